// A record operation that fails part-way shows its message while other work runs (a window's
// connection, the recurring check): whatever runs then, the file is left exactly as it was.
#include "db/Connection.h"
#include "records/RecurringCheckTimer.h"
#include "tests/records/CustomerTestData.h"
#include "tests/records/ProjectEntryFixture.h"

#include <functional>

namespace {

using Reentry = ProjectEntryTest;

struct Case {
  const char* name;
  std::function<void()> prepare;        // rows to work on, and the trigger that breaks the operation
  std::function<bool()> run;              // the operation; it must fail
  QString message;                        // the start of the message it shows
};

// What another handler does while a box is open: a short connection of its own...
void RunConnection() {
  Connection conn(QStringLiteral("Window.Refresh"));
  conn.Open();
  conn.Query(QStringLiteral("SELECT COUNT(*) FROM entry"));
  conn.Close();
}

// ...or the one-minute recurring check.
void RunRecurringCheck() {
  RecurringCheckTimer timer;
  timer.Event_Action();
}

TEST_F(Reentry, AFailedOperationLeavesTheFileAsItWasWhateverRunsDuringItsMessage) {
  // A still clock: the refresh that follows a failed operation rewrites time stamps alike.
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 1, 31), QTime(10, 0)));
  std::unique_ptr<Entry> entry;  // the stored entry the entry cases work on
  const auto storedEntry = [&] {
    entry = NewEntry("C1", NewProject("C1"), 30);
    entry->TaxSet(7);
    ASSERT_TRUE(entry->Save());
  };
  const Case cases[] = {
      {"customer delete, discount step refused",
       [&] {
         Sqlite(CustomerWithEverything("A", 10));
         BreakTable("discount");
       },
       [] { return Customer().Delete("A"); }, "Could not delete the discounts for the customer"},
      {"entry save, new tax link refused",
       [&] {
         storedEntry();
         BreakTable("tax_relation", "INSERT");
       },
       [&] {
         entry->TaxSet(8);
         return entry->Save();
       },
       "Could not create the entry tax assocation"},
      {"entry delete, schedule refused after the time log went",
       [&] {
         storedEntry();
         Sqlite(QStringLiteral("INSERT INTO entry_time_log (entry_time_log_id, entry_id) VALUES (1, %1);"
                               "INSERT INTO recurring (entry_id) VALUES (%1)")
                    .arg(entry->EntryID));
         BreakTable("recurring");
       },
       [&] { return Entry().Delete(entry->EntryID); }, "Database Error: Could not delete the recurring entry"},
      {"customer renumbering, invoices refused",
       [&] {
         Sqlite(CustomerWithEverything("A", 10));
         BreakTable("invoice", "UPDATE");
       },
       [] {
         Customer c;
         if (!c.Load("A", false)) return true;
         c.CustomerID = "B";
         return c.Save("A");
       },
       "Database Error"},
  };
  const std::pair<const char*, std::function<void()>> handlers[] = {{"connection", RunConnection},
                                                                    {"recurring check", RunRecurringCheck}};
  for (const Case& c : cases) {
    for (const auto& [handlerName, handler] : handlers) {
      SCOPED_TRACE(std::string(c.name) + " / " + handlerName);
      // A fresh business for each run.
      TearDown();
      SetUp();
      c.prepare();
      messages->shown.clear();
      const QString before = Sqlite(".dump");
      bool pendingWhileShown = true;
      messages->whileShown = [&, h = handler] {
        pendingWhileShown = ConnectionController::AnyTransactionPending();
        h();
      };
      EXPECT_FALSE(c.run());
      messages->whileShown = nullptr;
      ASSERT_FALSE(messages->shown.empty());
      EXPECT_TRUE(messages->Texts().first().startsWith(c.message)) << messages->Texts().first().toStdString();
      EXPECT_FALSE(pendingWhileShown);
      EXPECT_EQ(Sqlite(".dump"), before);
    }
  }
}

}  // namespace
