#include "tests/db/DbFixture.h"

namespace {

using Transactions = DbTest;

const QString kInsert = "insert into status (status_id, status_name) values (?, ?)";

TEST_F(Transactions, RollBackDiscardsAndCloseCommits) {
  {
    Connection conn("Transactions.RollBack", ctrl);
    conn.Open();
    conn.Execute(kInsert, {1, "rolled back"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    // Pending: another process does not see it yet.
    EXPECT_EQ(Sqlite("select count(*) from status"), "0");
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
  b.Execute(kInsert, {4, "from B"});
  b.Close();
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  EXPECT_EQ(Sqlite("select count(*) from status"), "2");
}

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
