/*
 * Pins down how connections sharing one ConnectionController share its transaction. A write leaves
 * work pending even without Begin; Commit or a plain Close stores it, and RollBack discards it. A
 * connection that writes while another's work is pending is nested, and its work reaches the file
 * only when the outermost one commits. Until then messages are held back and yields are blocked.
 * Sqlite reads the file from outside, so it shows what is really stored at each step.
 */
#include "db/SequenceController.h"
#include "platform/EventLoop.h"
#include "tests/db/DbFixture.h"

namespace {

using Transactions = DbTest;

// status_id is the table's key, so using an id twice makes the statement fail, which one test
// below relies on.
const QString kInsert = "insert into status (status_id, status_name) values (?, ?)";

TEST_F(Transactions, RollBackDiscardsAndCloseCommits) {
  {
    Connection conn("Transactions.RollBack", ctrl);
    conn.Open();
    conn.Execute(kInsert, {1, "rolled back"});
    // Without this check a failed insert would also leave 0 rows, and the roll-back would seem to
    // work.
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    // Pending: another process does not see it yet.
    EXPECT_EQ(Sqlite("select count(*) from status"), "0");
    // The roll-back has to come before Close, which would otherwise commit the row.
    conn.RollBack();
    conn.Close();
  }
  EXPECT_EQ(Sqlite("select count(*) from status"), "0");
  {
    Connection conn("Transactions.Close", ctrl);
    conn.Open();
    conn.Execute(kInsert, {2, "kept"});
    conn.Close();
  }
  EXPECT_EQ(Sqlite("select status_name from status"), "kept");
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  EXPECT_TRUE(messages->shown.empty());
}

// Ending a transaction that was never started is harmless: with no connection given, or with one
// that was never opened, the calls neither open the file nor set an error.
TEST_F(Transactions, CommitAndRollBackOnClosedDatabaseOpenNothing) {
  ctrl->Commit(nullptr);
  ctrl->RollBack(nullptr);
  Connection conn("Transactions.Closed", ctrl);
  conn.Commit();
  conn.RollBack();
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  EXPECT_FALSE(ctrl->Error());
}

TEST_F(Transactions, ClosingTheLastConnectionCommitsAnothersWork) {
  Connection a("Transactions.A", ctrl);
  Connection b("Transactions.B", ctrl);
  a.Open();
  b.Open();
  a.Execute(kInsert, {3, "from A"});
  b.Query("select count(*) from status");
  a.Close();  // B is still registered: the file stays open, but A's close commits the database
  EXPECT_TRUE(ctrl->IsDatabaseOpened());
  EXPECT_EQ(Sqlite("select status_name from status"), "from A");
  // A's close ended the earlier transaction, so this write starts a new one, which B's own close
  // commits.
  b.Execute(kInsert, {4, "from B"});
  b.Close();
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  EXPECT_EQ(Sqlite("select count(*) from status"), "2");
}

// Closing the controller commits pending work as closing a connection does, so row 5 is stored. It
// also unregisters both connections although their objects still exist, and a second call finds
// nothing to close and sets no error.
TEST_F(Transactions, ControllerCloseClosesEveryConnectionOnce) {
  Connection a("Transactions.A", ctrl), b("Transactions.B", ctrl);
  a.Open();
  b.Open();
  a.Execute(kInsert, {5, "pending"});
  ctrl->Close();
  EXPECT_EQ(ctrl->ConnectionCount(), 0);
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  EXPECT_EQ(Sqlite("select count(*) from status"), "1");
  ctrl->Close();
  EXPECT_FALSE(ctrl->Error());
  // A statement after the controller closed fails in order.
  a.Open();
  a.Query("select 1");
  EXPECT_EQ(a.results, nullptr);
}

}  // namespace

namespace {

using Nesting = DbTest;

// Runs each pairing of inner and outer endings. An inner roll-back undoes only the inner row,
// while an outer roll-back also takes back an inner row that was already committed or closed.
TEST_F(Nesting, InnerWorkReachesTheFileOnlyWithTheOutermostCommit) {
  enum End { kCommit, kRollBack, kClose };
  struct Case {
    const char* name;
    End inner;
    End outer;
    const char* onDisk;  // status names stored, in key order
  };
  const Case cases[] = {
      {"both commit", kCommit, kCommit, "outer|inner"},
      {"both close", kClose, kClose, "outer|inner"},
      {"inner rolls back", kRollBack, kCommit, "outer"},
      {"outer rolls back a committed inner", kCommit, kRollBack, ""},
      {"outer rolls back a closed inner", kClose, kRollBack, ""},
  };
  // Close always comes last. After a commit or roll-back it has no work left to store; for kClose
  // it is itself the commit.
  const auto end = [](Connection& c, End how) {
    if (how == kCommit) c.Commit();
    if (how == kRollBack) c.RollBack();
    c.Close();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file and use ids 1 and 2 again, so rows kept by the previous case would
    // clash.
    Sqlite("delete from status");
    Connection outer("Window.Save", ctrl);
    outer.Open();
    ASSERT_TRUE(outer.Begin());
    outer.Execute(kInsert, {1, "outer"});
    {
      Connection inner("Record.Save", ctrl);
      inner.Open();
      inner.Execute(kInsert, {2, "inner"});
      end(inner, c.inner);
      EXPECT_FALSE(inner.Error()) << inner.GetErrorMessage().toStdString();
    }
    // Nothing reaches the file while the outer transaction is pending.
    EXPECT_EQ(Sqlite("select count(*) from status"), "0");
    end(outer, c.outer);
    EXPECT_FALSE(ctrl->TransactionPending());
    // The inner select sorts by key before the names are joined, which gives outer|inner whatever
    // order the rows are stored in.
    EXPECT_EQ(Sqlite("select group_concat(status_name, '|') from (select status_name from status order by status_id)"),
              c.onDisk);
  }
  EXPECT_TRUE(messages->shown.empty());
}

// The outer roll-back has already discarded the inner row, so the inner commit must end in an
// error. Reporting success would tell the caller that a lost record was saved.
TEST_F(Nesting, AnInnerCommitAfterTheOuterRolledBackReportsTheLoss) {
  Connection outer("Window.Save", ctrl), inner("Record.Save", ctrl);
  outer.Open();
  inner.Open();
  outer.Execute(kInsert, {1, "outer"});
  inner.Execute(kInsert, {2, "inner"});
  outer.RollBack();
  inner.Commit();
  EXPECT_TRUE(inner.Error());
  inner.Close();
  outer.Close();
  EXPECT_EQ(Sqlite("select count(*) from status"), "0");
}

// The number is drawn inside the pending operation, so counter and record stand or fall together.
// The file stays at 1 while 2 is in use; the roll-back drops both the row numbered 2 and the step
// of the counter, so 2 can be issued again without a gap or a duplicate.
TEST_F(Nesting, AnIdentifierDrawnInsideARolledBackOperationIsIssuedAgain) {
  SequenceController seq;
  ASSERT_EQ(seq.GetNextSequence("status"), 1);
  {
    Connection op("Record.Create", ctrl);
    op.Open();
    op.Execute(kInsert, {0, "pending"});  // written before the identifier is drawn
    const qint64 id = seq.GetNextSequence("status");
    EXPECT_EQ(id, 2);
    op.Execute(kInsert, {static_cast<int>(id), "numbered"});
    // Drawing the identifier committed nothing of the operation's work.
    EXPECT_EQ(Sqlite("select count(*) from status"), "0");
    EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'status'"), "1");
    op.RollBack();
    op.Close();
  }
  EXPECT_EQ(Sqlite("select count(*) from status"), "0");
  EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'status'"), "1");
  EXPECT_EQ(seq.GetNextSequence("status"), 2);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Nesting, MessagesWaitForTheRollBackAndNothingYieldsMeanwhile) {
  // Starts as true so that the test fails if the callback never runs.
  bool pendingWhileShown = true;
  QString onDiskWhileShown;
  // Runs at the moment a message is really shown and notes whether work was still pending and what
  // the file held then.
  messages->whileShown = [&] {
    pendingWhileShown = ConnectionController::AnyTransactionPending();
    onDiskWhileShown = Sqlite("select count(*) from status");
  };
  Connection outer("Window.Save", ctrl);
  outer.Open();
  outer.Execute(kInsert, {1, "outer"});
  EXPECT_TRUE(platform::YieldsBlocked());
  {
    Connection inner("Record.Save", ctrl);
    inner.Open();
    // Id 1 is already taken by the outer row, pending in the same transaction, so the key refuses
    // this one.
    inner.Execute(kInsert, {1, "clash"});
    ASSERT_TRUE(inner.Error());
    // This ends only the inner part. The outer work is still pending, so the message that follows
    // has to wait.
    inner.RollBack();
    SharedLibrary::MyMsgBox("Could not save");
  }
  EXPECT_TRUE(messages->shown.empty());
  // Ending the outermost transaction releases the yields and shows the held message before the
  // call returns. By then the roll-back is complete, so a user reading the message keeps no
  // transaction open.
  outer.RollBack();
  EXPECT_FALSE(platform::YieldsBlocked());
  EXPECT_EQ(messages->Texts(), QStringList{"Could not save"});
  EXPECT_FALSE(pendingWhileShown);
  EXPECT_EQ(onDiskWhileShown, "0");
}

}  // namespace
