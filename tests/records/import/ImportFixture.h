#pragma once
// Sibling-product business databases made from the checked-in SQL script with the sqlite3
// program, inside a private home, and a scripted answerer of the frequent-item question.
#include "records/FrequentItemQuestion.h"
#include "tests/records/RecordsFixture.h"

#include <deque>
#include <memory>

#include "db/Connection.h"

class ScriptedQuestion : public FrequentItemQuestion {
public:
  FrequentItemChoice Ask(const QStringList& captions, const QString& message) override;
  std::deque<FrequentItemChoice> answers;  // an empty script answers as a closed box
  QStringList asked;
  QStringList lastCaptions;
};

class ImportTest : public RecordsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Makes "<business>/Account Database.db" under an installation's data folder from the
  // script, then runs extraSql on it; answers the file.
  QString MakeSource(const QString& business = "Acme", const QString& extraSql = QString());
  // A read-only connection on a source file, open until the test ends.
  Connection& SourceConnection(const QString& file);
  // The answers that sort the script's five frequent items: Consult and Design hourly,
  // Widget a product, the second Design a flat rate, "Old item" not imported.
  void ScriptFrequentAnswers();

  QString dataFolder;  // the installation's "Account Info"
  ScriptedQuestion question;
  std::vector<std::shared_ptr<ConnectionController>> sourceControllers;
  std::vector<std::unique_ptr<Connection>> sourceConnections;
};
