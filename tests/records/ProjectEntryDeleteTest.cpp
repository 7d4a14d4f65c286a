/*
 * Deletes entries, projects and customers and checks that the rows hanging on them go too, that
 * balances follow, and that a failed deletion changes no row count. FullEntry gives an entry one
 * row in each dependent table, so the counts from Rows show at once what a cascade removed.
 * Failures are provoked with BreakTable, whose trigger must be dropped before the next step can
 * succeed or fail elsewhere.
 */
#include "records/EntryTimeLog.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {

class Deletion : public ProjectEntryTest {
protected:
  // An entry of the project with a time log, a tax link, an invoice link and a schedule.
  std::unique_ptr<Entry> FullEntry(const std::shared_ptr<Project>& project, const QString& customer, double total) {
    auto entry = NewEntry(customer, project, total);
    // The entry row already exists from NewEntry; the tax is set afterwards, so it takes this Save
    // to store the tax link.
    entry->TaxSet(1);
    EXPECT_TRUE(entry->Save());
    EntryTimeLog log;
    log.EntryTimeLogID = log.GetNextSequence();
    log.EntryID = entry->EntryID;
    EXPECT_TRUE(log.Create());
    // The invoice link and the schedule are bare rows holding little more than the entry's
    // identifier, enough to be counted and deleted. No invoice 1 is created for them.
    Sqlite(QStringLiteral("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (%1, 1);"
                          "INSERT INTO recurring (entry_id) VALUES (%1)")
               .arg(entry->EntryID));
    return entry;
  }
};

TEST_F(Deletion, EntryGoesWithEverythingThatHangsOnIt) {
  auto project = NewProject("C1");
  auto kept = FullEntry(project, "C1", 5);
  auto gone = FullEntry(project, "C1", 20);
  Entry deleter;
  ASSERT_TRUE(deleter.Delete(gone->EntryID));
  EXPECT_EQ(deleter.EntryID, gone->EntryID) << "the object holds the deleted entry";
  EXPECT_EQ(Rows(), "entry=1 project=1 entry_time_log=1 tax_relation=1 entry_invoice=1 recurring=1");
  // Both balances started at 5 + 20 = 25, so taking out the entry of 20 must leave 5 with the
  // customer and with the project.
  EXPECT_EQ(Sqlite("SELECT (SELECT current_balance FROM customer WHERE customer_id = 'C1') || ' ' || "
                   "(SELECT current_balance FROM project)"),
            "5.0 5.0");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();

  // A vanished entry: two messages, nothing deleted, answered true.
  EXPECT_TRUE(Entry().Delete(gone->EntryID));
  EXPECT_EQ(messages->Texts().last(), "Entry not found in database.\n\nIt may have been changed in another Window.");
}

TEST_F(Deletion, FailedEntryDeletionLeavesEverythingInPlace) {
  auto project = NewProject("C1");
  auto entry = FullEntry(project, "C1", 20);
  const QString before = Rows();
  BreakTable("entry");
  EXPECT_FALSE(Entry().Delete(entry->EntryID));
  EXPECT_EQ(Rows(), before);
  messages->shown.clear();

  Sqlite("DROP TRIGGER break_entry");
  // The first failure came from the entry table itself, this one from a dependent table. Either
  // way the deletion must be undone as a whole.
  BreakTable("recurring");
  EXPECT_FALSE(Entry().Delete(entry->EntryID));
  EXPECT_TRUE(messages->Texts().last().startsWith("Database Error: Could not delete the recurring entry\n"));
  EXPECT_EQ(Rows(), before) << "the time logs stay as well";
}

TEST_F(Deletion, ProjectCascadeIsAllOrNothing) {
  auto project = NewProject("C1");
  auto other = NewProject("C1", "Other");
  FullEntry(project, "C1", 20);
  FullEntry(project, "C1", 30);
  FullEntry(other, "C1", 1);
  const QString before = Rows();
  // Only the project's own row refuses to go, so any entries deleted along with it have to come
  // back.
  BreakTable("project");
  EXPECT_FALSE(Project().Delete(project->ProjectID));
  EXPECT_EQ(messages->Texts().last(), "An Error has occured\n\nCould not delete the project");
  EXPECT_EQ(Rows(), before);

  Sqlite("DROP TRIGGER break_project");
  ASSERT_TRUE(Project().Delete(project->ProjectID));
  EXPECT_EQ(Rows(), "entry=1 project=1 entry_time_log=1 tax_relation=1 entry_invoice=1 recurring=1");
  // The entries of 20 and 30 are gone from the customer's balance of 51, leaving the 1 of the
  // other project.
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "1.0");
  EXPECT_TRUE(Project().Delete(project->ProjectID)) << "a project without a row counts as deleted";
  EXPECT_TRUE(Entry().FKProjDelete(UnassociatedProjectID));
}

TEST_F(Deletion, CustomerDeletionLeavesNoOrphans) {
  auto project = NewProject("C1");
  FullEntry(project, "C1", 20);
  FullEntry(nullptr, "C1", 3);
  auto survivor = FullEntry(nullptr, "C2", 4);
  ASSERT_TRUE(Customer().Delete("C1"));
  EXPECT_EQ(Rows(), "entry=1 project=0 entry_time_log=1 tax_relation=1 entry_invoice=1 recurring=1");
  // UNION drops duplicates, so a single identifier from both tables proves that each remaining row
  // belongs to the survivor.
  EXPECT_EQ(Sqlite("SELECT entry_id FROM entry_time_log UNION SELECT entry_id FROM tax_relation"),
            QString::number(survivor->EntryID));
}

TEST_F(Deletion, CustomerEntriesIncludeThoseOfProjects) {
  auto project = NewProject("C1");
  FullEntry(project, "C1", 20);
  FullEntry(nullptr, "C1", 3);
  ASSERT_TRUE(Entry().FKCustDelete("C1"));
  EXPECT_EQ(Rows(), "entry=0 project=1 entry_time_log=0 tax_relation=0 entry_invoice=0 recurring=0");
  // The project outlives its entries here. It was created OPEN, and losing its last entry brings
  // its balance to zero and its status to CLOSED.
  EXPECT_EQ(Sqlite("SELECT current_balance || status FROM project"), "0.0CLOSED");
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "0.0");
}

}  // namespace
