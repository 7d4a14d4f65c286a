/*
 * Checks what creating and saving entries and time logs leaves in the database. Tests build
 * objects through the fixture or by hand, write them, and read the tables back with plain SQL, so
 * that the reading code under test elsewhere plays no part. They follow an entry's row together
 * with its tax links and the balances of its customer and project, on success, on refusal and on
 * failure. The last two tests store whole lists and look at where a list stops.
 */
#include "app/DateText.h"
#include "records/EntryTimeLog.h"
#include "records/ListTail.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {

using EntryWrite = ProjectEntryTest;

TEST_F(EntryWrite, CreateAndSaveKeepBalancesAndLinks) {
  auto project = NewProject("C1");
  // The customer's balance covers both entries, 195.8 + 4.2 = 200, while the project's holds the
  // one that belongs to it. An entry without a project stores NULL and not 0.
  auto entry = NewEntry("C1", project, 195.8);
  auto other = NewEntry("C1", nullptr, 4.2);
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "200.0");
  EXPECT_EQ(Sqlite("SELECT current_balance, status FROM project"), "195.8|OPEN");
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT quote(project_id) FROM entry WHERE entry_id = %1").arg(other->EntryID)),
            "NULL");

  // The new total brings the customer to 4.2 - 4.2 = 0. The project goes to -4.2 and stays open,
  // since a credit is still a balance.
  entry->FinalTotal = -4.2;
  // Saving must not change who created the entry, so this name is not to appear in the row.
  entry->CreatedBy = QStringLiteral("someone else");
  entry->TaxSet(3);
  entry->TaxSet(1);
  entry->EntryDate.reset();
  ASSERT_TRUE(entry->Save());
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "0.0");
  EXPECT_EQ(Sqlite("SELECT current_balance, status FROM project"), "-4.2|OPEN");
  // quote tells an empty text from NULL: a date that was reset is stored as ''.
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT created_by, quote(entry_date) FROM entry WHERE entry_id = %1")
                       .arg(entry->EntryID)),
            "|''");
  // The links are stored in the order in which the taxes were set, 3 before 1.
  EXPECT_EQ(Sqlite("SELECT group_concat(tax_id) FROM (SELECT tax_id FROM tax_relation ORDER BY rowid)"), "3,1");

  // A save replaces the stored links with the taxes now set, so removing one in memory removes its
  // row.
  entry->TaxUnset(3);
  ASSERT_TRUE(entry->Save());
  EXPECT_EQ(Sqlite("SELECT entry_id || ':' || tax_id FROM tax_relation"), QStringLiteral("%1:1").arg(entry->EntryID));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(EntryWrite, BilledQuestionAnsweredNoWritesNothing) {
  auto entry = NewEntry("C1", nullptr, 10);
  // The link to an invoice is what makes Save ask before it writes.
  Sqlite(QStringLiteral("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (%1, 1)").arg(entry->EntryID));
  entry->FinalTotal = 99;
  entry->TaxSet(4);
  // Queued answers stand in for the user. After "no", Save returns false with the row, the balance
  // and the tax links all as they were.
  messages->answers = {false};
  EXPECT_FALSE(entry->Save());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, "This entry was previously printed on an invoice, are you sure you want to save?");
  EXPECT_EQ(Sqlite("SELECT final_total FROM entry"), "10.0");
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "10.0");
  EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM tax_relation"), "0");

  // The object kept its changes through the refusal, so saving again writes the 99 without setting
  // it anew.
  messages->answers = {true};
  EXPECT_TRUE(entry->Save());
  EXPECT_EQ(Sqlite("SELECT final_total FROM entry"), "99.0");

  entry->Importing = true;  // the import is never asked
  EXPECT_TRUE(entry->Save());
  // Still two, one for each of the first two saves; the third showed nothing.
  EXPECT_EQ(messages->shown.size(), 2u);
}

TEST_F(EntryWrite, RefusedEntriesWriteNothing) {
  Entry withoutCustomer;
  withoutCustomer.EntryID = 50;
  // Two messages are shown here: the reason for the refusal, then the failed check.
  EXPECT_FALSE(withoutCustomer.Create());
  EXPECT_EQ(messages->Texts(), (QStringList{"No customer was associated with the entry.\n\nThis entry cannot be created.",
                                            "Check failed"}));
  // With a customer but no number the entry gets as far as the insert, which the database refuses,
  // so the message is a database error this time.
  Entry unnumbered;
  unnumbered.Cust = std::make_shared<Customer>();
  unnumbered.Cust->CustomerID = QStringLiteral("C1");
  EXPECT_FALSE(unnumbered.Create());
  EXPECT_TRUE(messages->Texts().last().startsWith("Database Error: Could not create Entry\n"));
  // Neither attempt may leave a row in these tables.
  EXPECT_EQ(Rows(), "entry=0 project=0 entry_time_log=0 tax_relation=0 entry_invoice=0 recurring=0");
}

TEST_F(EntryWrite, FailedWriteLeavesOtherEntriesLinksAlone) {
  auto project = NewProject("C1");
  auto stored = NewEntry("C1", project, 30);
  stored->TaxSet(7);
  ASSERT_TRUE(stored->Save());

  // A second entry under the stored one's identifier: its insert fails.
  Entry clash;
  clash.EntryID = stored->EntryID;
  clash.Cust = stored->Cust;
  clash.Proj = project;
  clash.FinalTotal = 5;
  // A different tax from the stored entry's 7. Links are kept by entry number, so writing them
  // after the failed insert would touch those of the stored entry.
  clash.TaxSet(8);
  EXPECT_FALSE(clash.Create());
  EXPECT_TRUE(messages->Texts().last().startsWith("Database Error: Could not create Entry\n"));
  EXPECT_EQ(Sqlite("SELECT tax_id FROM tax_relation"), "7");

  // An entry whose row another window deleted: reported, balance recomputed, no orphan links.
  Sqlite(QStringLiteral("DELETE FROM entry WHERE entry_id = %1").arg(stored->EntryID));
  // An update that matches no row is no error to SQLite, so Save has to notice it for itself. The
  // balance falls from 30 to 0 because the deleted row no longer counts.
  EXPECT_FALSE(stored->Save());
  EXPECT_EQ(messages->Texts().last(), "Entry not found in database.\n\nIt may have been changed by another Window.");
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "0.0");
  EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM entry"), "0");
}

TEST_F(EntryWrite, CreateOnAnotherControllerWritesEverythingThere) {
  auto other = NewDatabase("Other Business");
  // Customer C1 exists in both databases, so a balance written to the wrong one would show up
  // instead of failing.
  SqliteOn(other->DatabaseFile(),
           "INSERT INTO customer (customer_id, current_balance) VALUES ('C1', 0);"
           "INSERT INTO project (project_id, customer_id, status) VALUES (5, 'C1', 'OPEN')");
  auto project = std::make_shared<Project>();
  project->ProjectID = 5;
  project->CustomerID = QStringLiteral("C1");
  Entry entry;
  entry.Importing = true;
  entry.EntryID = 41;
  entry.Cust = std::make_shared<Customer>();
  entry.Cust->CustomerID = QStringLiteral("C1");
  entry.Proj = project;
  entry.FinalTotal = 12.5;
  entry.TaxSet(2);
  // Row, links, balance and project status must all go through the controller passed in, not just
  // the insert.
  ASSERT_TRUE(entry.Create(other));
  EXPECT_EQ(SqliteOn(other->DatabaseFile(),
                     "SELECT (SELECT current_balance FROM customer) || ' ' || (SELECT current_balance || status "
                     "FROM project) || ' ' || (SELECT entry_id || ':' || tax_id FROM tax_relation)"),
            "12.5 12.5OPEN 41:2");
  // The fixture's own database keeps no trace: no rows in the counted tables and C1's balance
  // still 0.
  EXPECT_EQ(Rows(), "entry=0 project=0 entry_time_log=0 tax_relation=0 entry_invoice=0 recurring=0");
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "0.0");
}

TEST_F(EntryWrite, BalanceFailureIsReported) {
  // Has to come before the table is broken, as creating an entry updates the customer's balance.
  NewEntry("C1", nullptr, 3);
  BreakTable("customer", "UPDATE");
  auto entry = std::make_unique<Entry>();
  entry->EntryID = entry->GetNextSequence();
  entry->Cust = std::make_shared<Customer>();
  entry->Cust->CustomerID = QStringLiteral("C1");
  entry->FinalTotal = 2;
  // Create returns false even though it is the balance, and not the entry's own insert, that
  // fails.
  EXPECT_FALSE(entry->Create());
  EXPECT_TRUE(messages->Texts().last().startsWith("Could not update the customer current balance\n"));
}

TEST_F(EntryWrite, AListOfTimeLogsStoresWhatEachLogsCreateStoresAndStopsWhereItStops) {
  // The third log is refused: its number is taken, or it has none.
  for (int refused : {5, 0}) {
    SCOPED_TRACE(refused);
    ListTail<EntryTimeLog> logs;
    // The third log repeats number 5 or has number 0, and 7 follows it, so a list that carried on
    // after the refusal would store a row too many.
    for (int id : {5, 6, refused, 7}) {
      logs.Append(std::make_unique<EntryTimeLog>());
      logs.Last()->EntryTimeLogID = id;
      logs.Last()->EntryID = 40 + id;
      logs.Last()->StartDateTime = platform::Date(2009, 3, 31, 9, id);
      if (id != 6) logs.Last()->EndDateTime = platform::Date(2009, 3, 31, 10, id);  // 6: no end recorded
    }
    // The chain is owned here and passed on as a plain pointer, since both ways of storing walk
    // the same logs.
    const std::unique_ptr<EntryTimeLog> head = logs.Take();
    const QString rows = ExpectListStoresAsOneByOne(
        "SELECT entry_time_log_id, entry_id, quote(start_date_time), quote(end_date_time), quote(delete_flg) "
        "FROM entry_time_log ORDER BY entry_time_log_id",
        "DELETE FROM entry_time_log",
        [&] { return CreateOneByOne(head.get(), ctrl); },
        [&] { return EntryTimeLog::CreateList(head.get(), ctrl); });
    // Logs 5 and 6 are stored, and neither the refused log nor 7. A log without an end gets the
    // date 1904 01 01 in its column, not NULL or an empty text.
    EXPECT_EQ(rows, "5|45|'2009 03 31 09 05 00'|'2009 03 31 10 05 00'|NULL\n"
                    "6|46|'2009 03 31 09 06 00'|'1904 01 01 00 00 00'|NULL");
    ASSERT_EQ(messages->Texts().size(), 1);
    EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not create Entry Time Log record\n\n"));
    // Clears rows and messages for the next round, which uses the same numbers again and expects a
    // single message.
    Sqlite("DELETE FROM entry_time_log");
    messages->shown.clear();
  }
}

}  // namespace

namespace {

// The balances written after a list of imported entries look at a stop between customers, as
// the rows do: asked to stop as they begin, the list ends there, no entry refused and no balance
// written (the import then keeps nothing); not asked, every balance follows its rows.
TEST_F(EntryWrite, AStopWhileAListsBalancesAreWrittenEndsItThere) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    // Both rounds use the same three numbers and customers, so rows and balances start afresh.
    Sqlite("DELETE FROM entry; UPDATE customer SET current_balance = 0");
    ListTail<Entry> entries;
    for (int id : {101, 102, 103}) {
      entries.Append(std::make_unique<Entry>());
      Entry& entry = *entries.Last();
      entry.EntryID = id;
      entry.Importing = true;
      entry.Cust = std::make_shared<Customer>();
      // C1 has the first and the last entry and C2 the one between, so a balance has to gather
      // rows that are not next to each other: 101 + 103 = 204 for C1 and 102 for C2.
      entry.Cust->CustomerID = id == 102 ? QStringLiteral("C2") : QStringLiteral("C1");
      entry.FinalTotal = id;
    }
    const std::unique_ptr<Entry> head = entries.Take();
    // Asked once before each row and each row's links: the seventh ask is the first balance's.
    int asked = 0;
    // Three rows with two questions each make six, so the count passes 6 at the seventh. When stop
    // is false the count isn't reached and the answer stays no.
    platform::SetUserCancelledTest([&asked, stop] { return stop && ++asked > 6; });
    Entry* refused = nullptr;
    // A false result with refused still null means the list was stopped; no single entry is to
    // blame.
    const bool stored = Entry::CreateList(head.get(), ctrl, &refused);
    // Taken out again before asked goes out of scope, because the test holds a reference to it.
    platform::SetUserCancelledTest({});
    EXPECT_EQ(stored, !stop);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(Sqlite("SELECT group_concat(current_balance, ' ') FROM (SELECT current_balance FROM customer "
                     "WHERE customer_id IN ('C1', 'C2') ORDER BY customer_id)"),
              stop ? "0.0 0.0" : "204.0 102.0");
  }
}

}  // namespace
