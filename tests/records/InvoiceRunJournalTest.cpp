// The run's record in the business's database: the take-back believes the books, not the record;
// another copy of the program is known by its lock; messages stay until closed.
#include "records/InvoiceRunJournal.h"

#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/FileLock.h"
#include "records/RecordOperation.h"
#include "tests/records/RecordsFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace {

using InvoiceRunJournal::Pending;
using InvoiceRunJournal::Settling;
using InvoiceRunJournal::State;
using InvoiceRunJournal::Way;

class RunJournal : public RecordsTest {
protected:
  // Records the invoices as a run's store does, in one transaction.
  void Record(const std::vector<Pending>& invoices) {
    RecordOperation step("RunJournal.Record");
    ASSERT_TRUE(step.conn.Begin());
    QString failure;
    ASSERT_TRUE(InvoiceRunJournal::Record(step.conn, invoices, &failure)) << failure.toStdString();
    step.conn.Commit();
  }
  QString Q(const QString& sql) const { return Sqlite(sql).trimmed(); }
};

// A record that names another customer's payment entry and project, or a status no project
// can have, takes back only its own invoice: the books say what belongs to it.
TEST_F(RunJournal, ATakeBackTouchesOnlyWhatTheBooksSayIsTheInvoicesOwn) {
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 0, 'Y'), "
         "('B', 'Bob', 0, 'Y');"
         "INSERT INTO project(project_id, customer_id, project_name, status) VALUES(30, 'B', 'Bob''s', 'INVOICED'), "
         "(31, 'A', 'Ann''s', 'INVOICED');"
         "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, final_total, entry_total, quantity, "
         "payment_rcvd_flg, paid_flg) VALUES(10, 'A', 31, '2026 01 02 00 00 00', 10, 10, 1, 'N', 'N'), "
         "(20, 'B', 30, '2026 01 02 00 00 00', -5, -5, 1, 'Y', 'N'), (21, 'A', 31, '2026 01 02 00 00 00', -10, -10, 1, "
         "'Y', 'N');"
         "INSERT INTO invoice(invoice_id, customer_id, project_id, total_final) VALUES(1, 'A', 31, 10), (2, 'A', 31, 0);"
         "INSERT INTO entry_invoice(entry_id, invoice_id) VALUES(10, 1), (21, 2), (20, 7);");
  struct Case {
    const char* name;
    Pending recorded;
    QString entriesLeft;  // after the take-back
    QString statuses;     // project 30, project 31
  };
  const std::vector<Case> cases = {
      {"another customer's payment and project", {1, Way::Card, 20, 30, "OPEN", "Ann"}, "10,20,21", "INVOICED,INVOICED"},
      {"a status no project has", {1, Way::Paper, 0, 31, "HACKED", "Ann"}, "10,20,21", "INVOICED,INVOICED"},
      {"a payment of its customer not linked to it", {1, Way::Card, 21, 31, "OPEN", "Ann"}, "10,20,21", "INVOICED,OPEN"},
      {"its own card payment and project", {2, Way::Card, 21, 31, "OPEN", "Ann"}, "10,20", "INVOICED,OPEN"},
  };
  const QString before = file + ".pristine";
  ctrl->Close();
  ASSERT_TRUE(QFile::copy(file, before));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctrl->Close();
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(before, file));
    ctrl = GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
    Record({c.recorded});
    QString notice;
    EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Settled) << notice.toStdString();
    EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM invoice WHERE invoice_id = %1").arg(c.recorded.invoiceID)), "0");
    EXPECT_EQ(Q("SELECT group_concat(entry_id) FROM (SELECT entry_id FROM entry ORDER BY entry_id)"), c.entriesLeft);
    EXPECT_EQ(Q("SELECT group_concat(status) FROM (SELECT status FROM project ORDER BY project_id)"), c.statuses);
    EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice WHERE invoice_id = " + QString::number(c.recorded.invoiceID)), "0");
    EXPECT_FALSE(InvoiceRunJournal::Unsettled());
  }
}

// The next start acts only on rows that name the invoice the run stored, as it stored it, in a
// state the program writes; every other row is left as it is and named, and the words claim only
// what was done.
TEST_F(RunJournal, OnlyTheInvoicesTheRunStoredAreTakenBack) {
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 0, 'Y');"
         "INSERT INTO invoice(invoice_id, customer_id, print_date, total_final) VALUES(1, 'A', '2026 01 05 00 00 00', 10), "
         "(2, 'A', '2026 01 05 00 00 00', 20), (3, 'A', '2026 01 05 00 00 00', 30), (4, 'A', '2026 01 05 00 00 00', 40), "
         "(5, 'A', '2026 01 05 00 00 00', 50);");
  Record({{1, Way::Email, 0, 0, "", "Ann"}, {2, Way::Email, 0, 0, "", "Ann"}, {3, Way::Card, 77, 0, "", "Ann"},
          {4, Way::Paper, 0, 0, "", "Ann"}, {5, Way::Paper, 0, 0, "", "Ann"}, {6, Way::Paper, 0, 0, "", "Nobody"}});
  // 1: another invoice under the same number now (taken back and billed again by hand);
  // 2: a state the program never writes; 3: a card payment the books do not link to it;
  // 4: "delivered" in another hand; 5: as the run left it; 6: no invoice of that number.
  Sqlite("UPDATE invoice SET total_final = 11 WHERE invoice_id = 1;"
         "UPDATE tabrix_run_invoice SET state = 'abc' WHERE invoice_id = 2;"
         "UPDATE tabrix_run_invoice SET state = 'delivered' WHERE invoice_id = 4;");
  QString notice;
  ASSERT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Settled) << notice.toStdString();
  EXPECT_EQ(Q("SELECT group_concat(invoice_id) FROM invoice"), "1,2,4") << "3 and 5 taken back, the rest untouched";
  const std::vector<InvoiceRunJournal::Message> kept = InvoiceRunJournal::UnshownMessages();
  ASSERT_EQ(kept.size(), 1u);
  const QString& said = kept[0].text;
  EXPECT_TRUE(said.contains(InvoiceRunJournal::kEndedHead + "\nInvoice 3 for Ann\nInvoice 5 for Ann\n"))
      << said.toStdString();
  EXPECT_FALSE(said.contains("card payment")) << "no payment of its went with it";
  for (const char* named : {"Invoice 1 for Ann", "Invoice 6 for Nobody"}) {
    EXPECT_TRUE(said.contains(QString(named) + ": left as it is; it is not the invoice the run stored"))
        << said.toStdString();
  }
  for (const int id : {2, 4}) {
    EXPECT_TRUE(said.contains(QString("Invoice %1 for Ann: left as it is; the run's record holds a state the program "
                                      "never writes")
                                  .arg(id)))
        << said.toStdString();
  }
  EXPECT_FALSE(InvoiceRunJournal::Unsettled());
}

// Whether the business file refuses every commit, as a full disk or an I/O error refuses it.
std::atomic<bool> refuseCommits{false};

void RefuseCommitsWhenAsked() {
  static const bool installed = [] {
    using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
    const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
      sqlite3_commit_hook(db, [](void*) -> int { return refuseCommits ? 1 : 0; }, nullptr);
      return SQLITE_OK;
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
    return true;
  }();
  (void)installed;
}

// A start whose settling the file refuses to commit changes nothing, keeps the record and says
// why; the next start settles it.
TEST_F(RunJournal, ASettlingTheFileRefusesChangesNothingAndIsSaid) {
  RefuseCommitsWhenAsked();
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 0, 'Y');"
         "INSERT INTO invoice(invoice_id, customer_id, print_date, total_final) VALUES(1, 'A', '2026 01 05 00 00 00', 10), "
         "(2, 'A', '2026 01 05 00 00 00', 20);");
  Record({{1, Way::Paper, 0, 0, "", "Ann"}, {2, Way::Email, 0, 0, "", "Ann"}});
  // A connection of its own, opened with the refusal in place.
  ctrl->Close();
  ctrl = GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  refuseCommits = true;
  QString notice;
  const Settling refused = InvoiceRunJournal::SettleUnfinishedRun(&notice);
  refuseCommits = false;
  EXPECT_EQ(refused, Settling::Failed);
  EXPECT_TRUE(notice.startsWith("The last invoice run ended before it finished, and the invoices that did not go out "
                                "could not be taken back out of the books:\n"))
      << notice.toStdString();
  EXPECT_GT(notice.size(), 140) << "the reason follows: " << notice.toStdString();
  EXPECT_EQ(Q("SELECT group_concat(invoice_id) FROM invoice"), "1,2");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM tabrix_run_invoice"), "2");
  EXPECT_TRUE(InvoiceRunJournal::UnshownMessages().empty());
  EXPECT_TRUE(InvoiceRunJournal::Unsettled());

  notice.clear();
  EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Settled) << notice.toStdString();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(InvoiceRunJournal::UnshownMessages().size(), 1u);
}

// What a start says is kept until closed; a run's summary comes back with what happened to it.
TEST_F(RunJournal, MessagesStayUntilClosedInTheOrderKept) {
  EXPECT_TRUE(InvoiceRunJournal::UnshownMessages().empty()) << "a business no run touched has none, and gets no table";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'tabrix_%'"), "0");
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 0, 'Y');"
         "INSERT INTO invoice(invoice_id, customer_id, total_final) VALUES(4, 'A', 10), (5, 'A', 20), (6, 'A', 30);");
  qint64 summary = 0;
  ASSERT_TRUE(InvoiceRunJournal::KeepMessage("Invoices printed: 1, e-mailed: 0.", &summary));
  Record({{4, Way::Email, 0, 0, "", "Ann"}, {5, Way::Email, 0, 0, "", "Ann"}, {6, Way::Paper, 0, 0, "", "Ann"}});
  QString failure;
  ASSERT_TRUE(InvoiceRunJournal::Mark({4}, State::Delivered, "", &failure));
  ASSERT_TRUE(InvoiceRunJournal::Mark({5}, State::Sending, "", &failure));
  ASSERT_TRUE(InvoiceRunJournal::Mark({4}, State::Sending, "", &failure));  // a later copy of a delivered one
  QString notice;
  ASSERT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Settled);
  const std::vector<InvoiceRunJournal::Message> kept = InvoiceRunJournal::UnshownMessages();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].text, "The last invoice run ended before its summary was closed:\nInvoices printed: 1, e-mailed: 0.");
  EXPECT_EQ(kept[1].text, "The last invoice run ended before it finished.\n" + InvoiceRunJournal::kMayHaveGoneOutHead +
                              "\nInvoice 5 for Ann\n" + InvoiceRunJournal::kEndedHead + "\nInvoice 6 for Ann");
  EXPECT_EQ(Q("SELECT group_concat(invoice_id) FROM invoice"), "4,5");
  ASSERT_TRUE(InvoiceRunJournal::ForgetMessage(kept[0].id, &failure));
  ASSERT_EQ(InvoiceRunJournal::UnshownMessages().size(), 1u);
  EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Nothing) << "said once";
}

// The lock, not a process number, tells a run that still goes on: held by another process it
// keeps the record untouched and says why; let go with its process, the record is settled.
TEST_F(RunJournal, ARunOfAnotherProcessIsKnownByItsLock) {
  const QString flock = QStandardPaths::findExecutable("flock");
  if (flock.isEmpty()) GTEST_SKIP() << "needs flock(1) to hold the lock from another process";
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 0, 'Y');"
         "INSERT INTO invoice(invoice_id, customer_id, total_final) VALUES(4, 'A', 10);");
  Record({{4, Way::Email, 0, 0, "", "Ann"}});
  QProcess holder;  // another copy of the program, mid-run: it holds the lock, whatever its number
  holder.start(flock, {"--exclusive", "--no-fork", InvoiceRunJournal::LockFilePath(), "sleep", "30"});
  ASSERT_TRUE(holder.waitForStarted());
  for (int i = 0; i < 250; ++i) {  // until flock(1) has the lock
    platform::FileLock probe;
    if (probe.TryLock(InvoiceRunJournal::LockFilePath()) == platform::FileLock::Outcome::HeldElsewhere) break;
    probe.Unlock();
    QThread::msleep(20);
  }
  QString notice;
  EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::RunningElsewhere);
  EXPECT_EQ(notice, InvoiceRunJournal::kRunningElsewhere);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "1") << "untouched while it runs";
  InvoiceRunJournal::RunLock lock;
  QString refused;
  EXPECT_FALSE(lock.Acquire(&refused)) << "no second run starts";
  EXPECT_EQ(refused, InvoiceRunJournal::kRunningElsewhere);
  holder.kill();
  holder.waitForFinished();
  notice.clear();
  EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), Settling::Settled) << notice.toStdString();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  // Within one process: a second run's lock is refused while the first is held.
  InvoiceRunJournal::RunLock first, second;
  ASSERT_TRUE(first.Acquire(&refused));
  EXPECT_FALSE(second.Acquire(&refused));
  EXPECT_TRUE(InvoiceRunJournal::RunUnderwayHere());
}

}  // namespace
