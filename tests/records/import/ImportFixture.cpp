/*
 * Builds source databases for the import tests by feeding an SQL script to the sqlite3 program,
 * opens connections on them and plays back scripted answers to the frequent-item question. Ask
 * records each message and takes answers from the front, so a script is used up by one read and
 * must be set again before the next.
 */
#include "tests/records/import/ImportFixture.h"

#include "db/Connection.h"

#include <QDir>

FrequentItemChoice ScriptedQuestion::Ask(const QStringList& captions, const QString& message) {
  asked.append(message);
  lastCaptions = captions;
  if (answers.empty()) return {};
  FrequentItemChoice choice = answers.front();
  answers.pop_front();
  return choice;
}

void ImportTest::SetUp() {
  RecordsTest::SetUp();
  dataFolder = home.Path() + "/Documents/Wexlor 2.8/Account Info";
  ASSERT_TRUE(QDir().mkpath(dataFolder));
}

void ImportTest::TearDown() {
  // The connections go before the controllers they were made from are closed.
  sourceConnections.clear();
  for (auto& c : sourceControllers) c->Close();
  RecordsTest::TearDown();
}

QString ImportTest::MakeSource(const QString& business, const QString& extraSql) {
  const QString folder = dataFolder + "/" + business;
  EXPECT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/Account Database.db";
  testsupport::RunTool("sqlite3", {file}, testsupport::ReadTextFile(TABRIX_IMPORT_FIXTURE).toUtf8());
  if (!extraSql.isEmpty()) testsupport::RunTool("sqlite3", {file}, extraSql.toUtf8());
  return file;
}

Connection& ImportTest::SourceConnection(const QString& file) {
  sourceControllers.push_back(std::make_shared<ConnectionController>(file, true));
  sourceConnections.push_back(std::make_unique<Connection>("Import.ImportWXData", sourceControllers.back()));
  sourceConnections.back()->Open();
  // The vector holds pointers, so this reference stays valid when later calls make the vector
  // grow.
  return *sourceConnections.back();
}

void ImportTest::ScriptFrequentAnswers() {
  question.answers = {{"H", false}, {"H", false}, {"P", false}, {"F", false}, {"", false}};
}
