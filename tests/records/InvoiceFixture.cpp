/*
 * Prepares the preferences and the customer row that invoice tests rely on, and supplies their
 * helpers: entry lists built in memory, stored sample invoices, and triggers that make chosen
 * statements fail. SetUp needs the base fixture's database before it can insert the customer.
 */
#include "tests/records/InvoiceFixture.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <QStringList>

void InvoiceTest::SetUp() {
  RecordsTest::SetUp();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  Sqlite(
      "INSERT INTO customer (customer_id, customer_name, current_balance, entry_mode) "
      "VALUES ('C1', 'One', 0, 'CREDITDEBIT')");
}

void InvoiceTest::TearDown() {
  SharedLibrary::Pref.reset();
  RecordsTest::TearDown();
}

std::unique_ptr<Entry> InvoiceTest::Entries(std::initializer_list<std::pair<int, double>> idAndTotal) {
  std::unique_ptr<Entry> head;
  // Points at the empty slot the next entry goes into, first the head and then the last entry's
  // NextPtr, so the list keeps the given order.
  std::unique_ptr<Entry>* tail = &head;
  for (const auto& [id, total] : idAndTotal) {
    *tail = std::make_unique<Entry>();
    (*tail)->EntryID = id;
    (*tail)->EntryTotal = total;
    (*tail)->FinalTotal = total;
    tail = &(*tail)->NextPtr;
  }
  return head;
}

QString InvoiceTest::Ids(const Entry* head) {
  QStringList ids;
  for (const Entry* e = head; e; e = e->NextPtr.get()) {
    ids << (e->Description.isEmpty() ? QString::number(e->EntryID) : e->Description);
  }
  return ids.join(' ');
}

void InvoiceTest::StoreInvoice(int number, int projectID) {
  Invoice invoice;
  invoice.InvoiceID = number;
  invoice.CustomerID = QStringLiteral("C1");
  invoice.ProjectID = projectID;
  // The number doubles as the day of January, so it must stay within 1 to 31, and a higher number
  // means a later invoice.
  invoice.PrintDate = platform::Date(2009, 1, number, 10, 30);
  invoice.EntryHeadPtr = Entries({{1, 10}, {2, 20}});
  ASSERT_TRUE(invoice.Create());
}

void InvoiceTest::BreakTable(const QString& table, const QString& event, const QString& when) const {
  // Table and event form the trigger's name, by which tests drop it again; a second trigger for
  // the same pair needs the first dropped.
  Sqlite(QStringLiteral("CREATE TRIGGER break_%1_%2 BEFORE %2 ON %1 WHEN %3 BEGIN SELECT RAISE(ABORT, 'disk is "
                        "full'); END;")
             .arg(table, event, when));
}
