#include "records/EntryMove.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "records/Project.h"

#include <algorithm>

namespace EntryMove {

namespace {
// Well under the number of parameters a statement may bind.
constexpr qsizetype kEntriesPerStatement = 500;
}  // namespace

bool MoveEntries(const QList<int>& entryIDs, int sourceProjectID, int targetProjectID) {
  const QString failed = QStringLiteral("Database Error: Could not move entries");
  Connection conn(QStringLiteral("MoveEntries.MoveEntriesToNewProject"));
  if (!conn.Open() || !conn.Begin()) {
    SharedLibrary::MyMsgBox(failed + QLatin1Char('\n') + conn.GetErrorMessage());
    return false;
  }
  // A statement per run of entries, not per entry: twenty thousand of them are moved while the
  // window waits, and preparing a statement for each took longer than the writing.
  for (qsizetype first = 0; first < entryIDs.size(); first += kEntriesPerStatement) {
    const qsizetype count = std::min<qsizetype>(kEntriesPerStatement, entryIDs.size() - first);
    Connection::Params params{targetProjectID};
    params.reserve(count + 1);
    for (qsizetype i = first; i < first + count; ++i) params.emplace_back(entryIDs[i]);
    QString marks = QStringLiteral("?,").repeated(count);
    marks.chop(1);
    conn.Execute(QStringLiteral("UPDATE entry SET project_id = ? WHERE entry_id IN (%1)").arg(marks), params);
    if (conn.Error()) {
      const QString message = conn.GetErrorMessage();
      conn.RollBack();
      SharedLibrary::MyMsgBox(failed + QLatin1Char('\n') + message);
      return false;
    }
  }
  // The projects' own operations nest inside this transaction; their failures show their own
  // messages once it has been rolled back.
  Project source;
  Project target;
  const auto save = [](Project& project, int id) {
    return project.Load(id) && (id == UnassociatedProjectID || project.Save());
  };
  if (!save(source, sourceProjectID) || !save(target, targetProjectID)) {
    conn.RollBack();
    return false;
  }
  conn.Commit();
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(failed + QLatin1Char('\n') + conn.GetErrorMessage());
    return false;
  }
  return true;
}

}  // namespace EntryMove
