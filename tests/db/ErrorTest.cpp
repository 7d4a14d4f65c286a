#include "tests/db/DbFixture.h"

#include <QFile>

namespace {

using Errors = DbTest;

TEST_F(Errors, BadStatementSetsErrorUntilTheNextGoodOne) {
  Connection conn("Errors.Bad", ctrl);
  conn.Open();
  conn.Query("select nonsense from nowhere");
  EXPECT_TRUE(conn.Error());
  EXPECT_TRUE(conn.GetErrorMessage().contains("no such table: nowhere"));
  EXPECT_EQ(conn.results, nullptr);
  conn.Query("select count(*) from customer");
  EXPECT_FALSE(conn.Error());
  EXPECT_EQ(conn.GetErrorMessage(), "There is no current database error");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Errors, OnlyOneStatementPerCall) {
  Connection conn("Errors.Two", ctrl);
  conn.Open();
  conn.Execute("insert into status (status_id) values (1); drop table customer");
  EXPECT_TRUE(conn.Error());
  conn.Execute("insert into status (status_id) values (2);  -- a trailing comment is fine\n");
  EXPECT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
  conn.Close();
  EXPECT_EQ(Sqlite("select group_concat(status_id) from status") + Sqlite("select count(*) from customer"), "20");
}

TEST_F(Errors, MissingFileAndForeignFile) {
  struct Case {
    QString content;  // empty: no file at all
    QString expected;
    QString engineMessage;
    bool link = false;  // the business file is a link to a file holding the content
  };
  const QString path = home.Path() + "/Other";
  const QString text = "This is a text file, not a database, and long enough to have a header of its own.";
  const QString notADatabase = "Could not open database\n\nThe file is not a database, or is damaged: " + path;
  const std::vector<Case> cases = {
      {"", "Could not open database\n\nDatabase file could not be found: " + path, "Database file could not be found: " + path},
      {text, notADatabase, "file is not a database"},
      {text, notADatabase, "file is not a database", true},
  };
  for (const Case& c : cases) {
    QFile::remove(path);
    QFile::remove(path + ".txt");
    if (!c.content.isEmpty()) {
      QFile f(c.link ? path + ".txt" : path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content.toUtf8());
      if (c.link) {
        ASSERT_TRUE(QFile::link(path + ".txt", path));
      }
    }
    messages->shown.clear();
    auto other = std::make_shared<ConnectionController>(path);
    Connection conn("Errors.Open", other);
    conn.Open();
    conn.Query("select 1");
    EXPECT_EQ(conn.results, nullptr);
    EXPECT_FALSE(conn.HasResults());
    // A statement that never ran failed: its caller must not take "no rows" for an answer.
    EXPECT_TRUE(conn.Error());
    EXPECT_EQ(conn.GetErrorMessage(), c.engineMessage);
    EXPECT_EQ(messages->Texts(), QStringList{c.expected});
    // Closing has nothing to save: the open's message stays the only one.
    conn.Close();
    EXPECT_EQ(messages->Texts(), QStringList{c.expected});
    EXPECT_FALSE(other->Check());
  }
}

TEST_F(Errors, FileDeletedUnderAnOpenDatabase) {
  Connection conn("Errors.Deleted", ctrl);
  conn.Open();
  conn.Query("select 1");
  ASSERT_TRUE(ctrl->IsDatabaseOpened());
  ASSERT_TRUE(QFile::remove(file));
  conn.Query("select 1");
  EXPECT_EQ(conn.results, nullptr);
  EXPECT_EQ(messages->Texts(), QStringList{"Could not open database\n\nDatabase file could not be found: " + file});
}

TEST_F(Errors, OperationStartedFromInsideAMessageBoxCompletes) {
  // A message box lets the event loop run; a handler that uses the database meanwhile must
  // neither deadlock on the busy flag nor be refused.
  QString seen;
  messages->whileShown = [&] {
    Connection inner("Errors.Inner", ctrl);
    inner.Open();
    inner.Execute("insert into status (status_id, status_name) values (9, 'inner')");
    seen = inner.QuerySingle("select status_name from status where status_id = 9").StringValue();
    inner.Close();
  };
  auto missing = std::make_shared<ConnectionController>(home.Path() + "/Missing");
  Connection outer("Errors.Outer", missing);
  outer.Open();
  outer.Query("select 1");  // shows the open failure
  EXPECT_EQ(seen, "inner");
  EXPECT_EQ(Sqlite("select status_name from status"), "inner");
}

TEST_F(Errors, CopyWaitsForTheDestination) {
  const QString copy = home.Path() + "/Copy";
  QFile stale(copy);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();
  EXPECT_TRUE(ctrl->Copy(file, copy));
  EXPECT_EQ(QFile(copy).size(), QFile(file).size());
  EXPECT_FALSE(ctrl->Copy(home.Path() + "/Nothing", copy));
  EXPECT_FALSE(ctrl->Copy(file, home.Path() + "/no/such/folder/Copy"));
  // A copy that cannot be completed leaves the earlier copy as it was.
  QFile earlier(copy);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
  earlier.write("earlier");
  earlier.close();
  EXPECT_FALSE(ctrl->Copy(home.Path(), copy));  // a folder cannot be read as a file
  EXPECT_EQ(testsupport::ReadTextFile(copy), "earlier");
  EXPECT_EQ(messages->Texts(),
            (QStringList{"Original File not valid to be copied", "Copy of file failed", "Copy of file failed"}));
}

}  // namespace

namespace {

TEST_F(Errors, FileDeletedInsideATransactionIsNotCommittedInto) {
  {
    Connection conn("Errors.DeletedMidway", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (1, 'lost?')");
    ASSERT_FALSE(conn.Error());
    ASSERT_TRUE(QFile::remove(file));
    conn.Commit();
    EXPECT_TRUE(conn.Error());
    EXPECT_EQ(conn.GetErrorMessage(), "Database file could not be found: " + file);
  }
  // Closing rolled the work back and said it could not be saved.
  EXPECT_FALSE(ctrl->TransactionPending());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not save the changes to the database"));
}

}  // namespace
