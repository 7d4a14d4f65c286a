// Storing a large run: 1,000 invoices of 25 entries each, 200 of them settled by card, against
// bare inserts of the same rows in one transaction. Run on demand
// (--gtest_also_run_disabled_tests): it takes a while to set up.
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include "db/Connection.h"
#include "platform/DatabaseRecord.h"

#include <QElapsedTimer>

namespace {

// Notes when the status label is drawn with a given text.
class StatusTimes : public QObject {
public:
  explicit StatusTimes(QLabel* label) : label_(label) { timer_.start(); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) times[label_->text()] = timer_.nsecsElapsed() / 1e6;
    return false;
  }
  std::map<QString, double> times;

private:
  QLabel* label_;
  QElapsedTimer timer_;
};

using GenerateStoreBench = GenerateRunTest;

TEST_F(GenerateStoreBench, DISABLED_StoringAThousandInvoices) {
  constexpr int kCustomers = 1000, kEntries = 25, kCards = 200;
  QString sql = "BEGIN;";
  for (int c = 0; c < kCustomers; ++c) {
    const QString id = QString("K%1").arg(c, 4, 10, QChar('0'));
    sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                   "preferred_billing, auto_bill_credit) VALUES('%1', '%1', 10, 'CREDITDEBIT', 'Y', 'PAPER', '%2');")
               .arg(id, c < kCards ? "Y" : "N");
    // Zero totals for the others: nothing is rendered, everything is stored.
    for (int e = 0; e < kEntries; ++e) {
      const double amount = c < kCards ? 0.4 : (e == 0 ? 0 : (e % 2 ? 1 : -1));
      sql += QString("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                     "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(%1, '%2', 0, '2026 01 02 00 00 00', "
                     "'Work', %3, %3, 1, 'N', 'N');")
                 .arg(100000 + c * kEntries + e)
                 .arg(id)
                 .arg(amount);
    }
  }
  // Too long for a command line: read from a file.
  const QString script = home.Path() + "/bench.sql";
  WriteFile(script, sql + "COMMIT;");
  Sqlite(".read " + script);
  prefs->UpdatePreference("gi print zero balance", false);

  QPointer<GenerateInvoices> w = Open();
  for (int c = 0; c < kCustomers; ++c) AddRow(w, QString("K%1").arg(c, 4, 10, QChar('0')), "PAPER");
  StatusTimes status(w->lblStatus());
  w->lblStatus()->installEventFilter(&status);
  Press(w->btnAction());
  ASSERT_EQ(Q("SELECT COUNT(*) FROM invoice"), QString::number(kCustomers));
  ASSERT_EQ(Q("SELECT COUNT(*) FROM entry_invoice"), QString::number(kCustomers * kEntries + kCards));
  const double storing = status.times["Complete"] - status.times["Saving invoice data..."];

  // The same rows inserted bare, in one transaction, into a copy of the empty tables.
  Sqlite("CREATE TABLE bare_invoice AS SELECT * FROM invoice WHERE 0; CREATE TABLE bare_link AS SELECT * FROM "
         "entry_invoice WHERE 0; CREATE TABLE bare_entry AS SELECT * FROM entry WHERE 0;");
  QElapsedTimer bare;
  bare.start();
  {
    Connection conn(QStringLiteral("bench"));
    conn.Begin();
    for (int i = 0; i < kCustomers; ++i) {
      platform::DatabaseRecord invoice;
      invoice.IntegerColumn("invoice_id", i + 1);
      invoice.Column("customer_id", QString("K%1").arg(i));
      invoice.DoubleColumn("total_final", 0);
      conn.Insert("bare_invoice", invoice);
      for (int e = 0; e < kEntries + (i < kCards ? 1 : 0); ++e) {
        platform::DatabaseRecord link;
        link.IntegerColumn("entry_id", i * 100 + e);
        link.IntegerColumn("invoice_id", i + 1);
        conn.Insert("bare_link", link);
      }
      if (i < kCards) {
        platform::DatabaseRecord entry;
        entry.IntegerColumn("entry_id", 900000 + i);
        entry.Column("customer_id", QString("K%1").arg(i));
        entry.Column("entry_desc", "Credit Card Payment Received - Thank You");
        conn.Insert("bare_entry", entry);
      }
    }
    conn.Commit();
  }
  const double bareMs = bare.nsecsElapsed() / 1e6;
  std::printf("storing %d invoices x %d links, %d payments: %.0f ms; bare inserts in one transaction: %.0f ms "
              "(%.1fx)\n",
              kCustomers, kEntries, kCards, storing, bareMs, storing / bareMs);
}

}  // namespace
