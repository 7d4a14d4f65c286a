/*
 * Checks how SequenceController issues identifiers from the sequence table, where a row holds the
 * last number issued under its name. The next number is normally that value plus one, and a name
 * without a row starts at 1. A result of 0 means that nothing was issued, so 0 must not be handed
 * out as an identifier. Returned numbers are compared with what Sqlite reads from the file,
 * because the two differ while a transaction is pending.
 */
#include "db/Connection.h"
#include "db/SequenceController.h"
#include "tests/db/DbFixture.h"

namespace {

using Sequences = DbTest;

TEST_F(Sequences, IssueAndCreate) {
  SequenceController seq;
  EXPECT_EQ(seq.GetNextSequence("customer"), 1);
  EXPECT_EQ(seq.GetNextSequence("customer"), 2);
  EXPECT_EQ(Sqlite("select sequence_name || '=' || current_value from sequence"), "customer=2");
  // Asking for the current value only reads: an unknown name gives 0 and no row is made for it.
  EXPECT_EQ(seq.GetCurrentValue("invoice"), 0);
  EXPECT_EQ(Sqlite("select count(*) from sequence where sequence_name = 'invoice'"), "0");
  // The starting value counts as already issued, so 41 makes 42 the next number.
  EXPECT_TRUE(seq.CreateSequence("invoice", 41));
  EXPECT_EQ(seq.GetCurrentValue("invoice"), 41);
  EXPECT_EQ(seq.GetNextSequence("invoice"), 42);
  EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'invoice'"), "42");
  EXPECT_TRUE(seq.CreateSequence("tax", -5));
  EXPECT_EQ(seq.GetNextSequence("tax"), -4);
  EXPECT_TRUE(messages->shown.empty());
}

// Adding one to a stored -1 gives 0, which callers would take for a failure, so that value is
// passed over and 1 is issued. A stored 0 goes to 1 and then 2 as usual, and neither case leaves a
// second row for its name.
TEST_F(Sequences, StoredZeroAndMinusOneNeverIssueZeroOrRepeat) {
  SequenceController seq;
  ASSERT_TRUE(seq.CreateSequence("invoice", 0));
  EXPECT_EQ(seq.GetNextSequence("invoice"), 1);
  EXPECT_EQ(seq.GetNextSequence("invoice"), 2);
  ASSERT_TRUE(seq.CreateSequence("entry", -1));
  EXPECT_EQ(seq.GetNextSequence("entry"), 1);
  EXPECT_EQ(Sqlite("select count(*) from sequence"), "2");
}

TEST_F(Sequences, FailedWriteIsReportedAndNotIssued) {
  SequenceController seq;
  // This first issue creates the row. The trigger below fires on updates only, so without it the
  // next call would not reach the trigger.
  EXPECT_EQ(seq.GetNextSequence("project"), 1);
  Sqlite("create trigger no_write before update on sequence begin select raise(abort, 'disk is full'); end");
  EXPECT_EQ(seq.GetNextSequence("project"), 0);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not issue a new identifier for project\n\n"));
  EXPECT_TRUE(messages->Texts()[0].contains("disk is full"));
  Sqlite("drop trigger no_write");
  // The failed issue left the counter where it was: the next one is not a repeat.
  EXPECT_EQ(seq.GetNextSequence("project"), 2);
}

// Without a table or a database the calls return their failure values, 0 or false. For
// GetCurrentValue that is the same 0 an unknown name gives, so callers cannot tell the two apart.
TEST_F(Sequences, MissingTableOrDatabaseIssuesNothing) {
  SequenceController seq;
  Sqlite("drop table sequence");
  EXPECT_EQ(seq.GetNextSequence("entry"), 0);
  EXPECT_FALSE(seq.CreateSequence("entry", 3));
  EXPECT_EQ(seq.GetCurrentValue("entry"), 0);
  auto missing = std::make_shared<ConnectionController>(home.Path() + "/Missing");
  EXPECT_EQ(seq.GetNextSequence("entry", missing), 0);
  EXPECT_FALSE(seq.CreateSequence("entry", 3, missing));
}

// Issued inside an enclosing transaction (an invoice run's storing), the numbers reach the file
// with it, in one commit, and go back with its roll-back: none is lost or issued twice.
TEST_F(Sequences, IssuesInsideAnEnclosingTransactionFollowIt) {
  SequenceController seq;
  ASSERT_TRUE(seq.CreateSequence("invoice", 100));
  // The roll-back pass comes first: it leaves the file at 100, so the second pass draws 101 and
  // 102 again. After the commit the file holds 102, and the next number is 103.
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    Connection run(QStringLiteral("Test.Run"));
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(run.Begin());
    EXPECT_EQ(seq.GetNextSequence("invoice"), 101);
    EXPECT_EQ(seq.GetNextSequence("invoice"), 102);
    // Nothing of it is in the file before the enclosing commit.
    EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'invoice'"), "100");
    if (commit) {
      run.Commit();
    } else {
      run.RollBack();
    }
    run.Close();
    EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'invoice'"), commit ? "102" : "100");
  }
  EXPECT_EQ(seq.GetNextSequence("invoice"), 103);
  EXPECT_TRUE(messages->shown.empty());
}

// Creating a name that exists replaces its counter. When the insert is refused, whatever was done
// to the old row must be undone, or numbers from 11 on would be lost track of.
TEST_F(Sequences, FailedReplacementKeepsTheOldCounter) {
  SequenceController seq;
  ASSERT_TRUE(seq.CreateSequence("invoice", 10));
  Sqlite("create trigger no_insert before insert on sequence begin select raise(abort, 'refused'); end");
  EXPECT_FALSE(seq.CreateSequence("invoice", 99));
  EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'invoice'"), "10");
}

}  // namespace
