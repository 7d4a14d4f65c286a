/*
 * Gives each test its own database file and the global controller and sequences that the records
 * rely on, and releases them afterwards. The helpers look at the file through the sqlite3 program,
 * so they see only what has been committed.
 */
#include "tests/records/RecordsFixture.h"

void RecordsTest::SetUp() {
  ctrl = NewDatabase("Business Database");
  file = ctrl->DatabaseFile();
  GlobalVariables::ConnController = ctrl;
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
}

void RecordsTest::TearDown() {
  GlobalVariables::ReleaseAll();
  ctrl.reset();
  SharedLibrary::TestMode = false;
}

QString RecordsTest::DebugLog() const { return testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt"); }

std::shared_ptr<ConnectionController> RecordsTest::NewDatabase(const QString& name) {
  // One controller creates the file and is closed; the caller gets a second one that opens it like
  // any existing business.
  auto controller = std::make_shared<ConnectionController>(home.Path() + "/" + name);
  EXPECT_TRUE(controller->CreateDatabase());
  controller->Close();
  return std::make_shared<ConnectionController>(home.Path() + "/" + name);
}

QString RecordsTest::SqliteOn(const QString& database, const QString& sql) {
  return testsupport::RunTool("sqlite3", {database, sql}).trimmed();
}

QString RecordsTest::ExpectListStoresAsOneByOne(const QString& rows, const QString& clear,
                                                const std::function<bool()>& oneByOne,
                                                const std::function<bool()>& asList) {
  // The result is kept, not asserted, so a refused store can be compared too.
  const bool stored = oneByOne();
  const QString oneByOneRows = Sqlite(rows);
  const QStringList shown = messages->Texts();
  // clear must restore the starting state, or the second run would store different rows.
  Sqlite(clear);
  messages->shown.clear();
  EXPECT_EQ(asList(), stored);
  EXPECT_EQ(Sqlite(rows), oneByOneRows);
  EXPECT_EQ(messages->Texts(), shown);
  return oneByOneRows;
}
