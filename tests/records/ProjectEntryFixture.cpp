/*
 * Supplies the records that the project and entry tests start from. SetUp adds two customers to
 * the fresh database of the base fixture, and NewProject and NewEntry store records for them
 * through the real Create, so balances change as they would in use. BreakTable and Rows then let a
 * test force a failure and compare row counts around it.
 */
#include "tests/records/ProjectEntryFixture.h"

#include "app/DateText.h"
#include "records/ProjectEntryLinks.h"

void ProjectEntryTest::SetUp() {
  RecordsTest::SetUp();
  RegisterProjectEntryLinks();
  Sqlite(
      "INSERT INTO customer (customer_id, customer_name, current_balance, entry_mode) VALUES "
      "('C1', 'One', 0, 'PROJECTS'), ('C2', 'Two', 0, 'CREDITDEBIT')");
}

std::shared_ptr<Project> ProjectEntryTest::NewProject(const QString& customer, const QString& name) {
  auto project = std::make_shared<Project>();
  project->ProjectID = project->GetNextSequence();
  project->CustomerID = customer;
  project->ProjectName = name;
  project->Status = QStringLiteral("OPEN");
  project->StartDate = platform::Date(2009, 3, 1);
  EXPECT_TRUE(project->Create());
  return project;
}

std::unique_ptr<Entry> ProjectEntryTest::NewEntry(const QString& customer, const std::shared_ptr<Project>& project,
                                                  double finalTotal, const QString& date) {
  auto entry = std::make_unique<Entry>();
  // Create does not number a record, so the identifier has to be drawn first.
  entry->EntryID = entry->GetNextSequence();
  entry->Cust = std::make_shared<Customer>();
  entry->Cust->CustomerID = customer;
  entry->Proj = project;
  entry->EntryTotal = finalTotal;
  entry->FinalTotal = finalTotal;
  entry->EntryDate = SharedLibrary::TextToDate(date);
  entry->Description = QStringLiteral("work");
  EXPECT_TRUE(entry->Create());
  return entry;
}

void ProjectEntryTest::BreakTable(const QString& table, const QString& event) const {
  // SQLite fires the trigger for each row, so a statement that matches no row still succeeds. The
  // name break_<table> is what tests drop to lift the failure, and it allows one such trigger per
  // table at a time.
  Sqlite(QStringLiteral("CREATE TRIGGER break_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
             .arg(table, event));
}

QString ProjectEntryTest::Rows() const {
  QStringList counts;
  for (const char* table : {"entry", "project", "entry_time_log", "tax_relation", "entry_invoice", "recurring"}) {
    counts << QStringLiteral("%1=%2").arg(QLatin1String(table), Sqlite(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
  }
  return counts.join(' ');
}
