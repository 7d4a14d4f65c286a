/*
 * Checks what a Connection records, logs and leaves behind, through the database and controller of
 * the DbTest fixture. The tests follow a connection from its name and History, through queries
 * with and without a controller, to its end by Close or by the destructor.
 */
#include "tests/db/DbFixture.h"

namespace {

using Connections = DbTest;

TEST_F(Connections, NamesAndHistory) {
  EXPECT_EQ(Connection().Name, "UNKNOWN");
  EXPECT_EQ(Connection(ctrl).Name, "UNKNOWN");
  Connection conn("Customer.Save", ctrl);
  conn.Open();
  // Runs of spaces shrink to one in the history, while the tab is kept.
  conn.Query("select   count(*)  from\tcustomer");
  platform::DatabaseRecord row;
  row.Column("sequence_name", "x");
  conn.Insert("sequence", row);
  conn.Execute("delete from  sequence");
  // Names that differ only in case are recorded as given, and a table that comes up again is
  // listed again.
  for (const char* table : {"Sequence", "sequence", "status", "Sequence"}) conn.Insert(table, row);
  EXPECT_EQ(conn.History, (QStringList{"QUERY:     select count(*) from\tcustomer", "INSERT:    Table = sequence",
                                       "EXECUTE:   delete from sequence", "INSERT:    Table = Sequence",
                                       "INSERT:    Table = sequence", "INSERT:    Table = status",
                                       "INSERT:    Table = Sequence"}));
}

TEST_F(Connections, HasResultsLogsTheLastQueryNotTheInsert) {
  SharedLibrary::TestMode = true;
  Connection conn("Connections.Empty", ctrl);
  conn.Open();
  conn.Query("select * from customer");
  platform::DatabaseRecord row;
  row.Column("status_name", "x");
  // This insert comes between the query and HasResults on purpose: the log must still quote the
  // select.
  conn.Insert("status", row);
  EXPECT_FALSE(conn.HasResults());
  EXPECT_TRUE(testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt")
                  .endsWith(": NO RESULTS RETURNED FOR STATEMENT:\n    select * from customer\n"));
}

TEST_F(Connections, WithoutAController) {
  // With the global controller gone, a connection built from a name alone has none. Open still
  // succeeds and Error stays false, so only the null results and Check tell that nothing ran.
  GlobalVariables::ConnController.reset();
  Connection conn("Connections.None");
  EXPECT_TRUE(conn.Open());
  conn.Query("select 1");
  EXPECT_EQ(conn.results, nullptr);
  EXPECT_FALSE(conn.Error());
  EXPECT_EQ(conn.GetErrorMessage(), "UNKNOWN ERROR");
  EXPECT_FALSE(conn.Check());
  EXPECT_EQ(conn.QuerySingle("select 1").StringValue(), "");
  EXPECT_EQ(conn.History.size(), 2);  // queries are recorded even with nothing to run them
}

TEST_F(Connections, CloseTwiceAndDestructor) {
  auto conn = std::make_unique<Connection>("Connections.Twice", ctrl);
  conn->Open();
  conn->Execute("insert into status (status_id) values (1)");
  conn->Close();
  // The second Close, and then the destructor, meet a connection that has already let go of its
  // controller.
  conn->Close();
  EXPECT_EQ(conn->Controller(), nullptr);
  conn.reset();
  // A connection that is dropped without Close still unregisters and commits.
  {
    Connection forgotten("Connections.Forgotten", ctrl);
    forgotten.Open();
    forgotten.Execute("insert into status (status_id) values (2)");
  }
  EXPECT_EQ(ctrl->ConnectionCount(), 0);
  // Two rows mean that both inserts were committed, the one ended by Close and the one ended by
  // the destructor.
  EXPECT_EQ(Sqlite("select count(*) from status"), "2");
}

}  // namespace
