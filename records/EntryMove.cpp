#include "records/EntryMove.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "records/Project.h"

#include <algorithm>

namespace EntryMove {

namespace {

const QString kFailed = QStringLiteral("Database Error: Could not move entries");

// Well under the number of parameters a statement may bind.
constexpr qsizetype kEntriesPerStatement = 500;

// One statement per run of entries, not per entry: twenty thousand of them are moved while the
// window waits, and preparing a statement for each took longer than the writing.
template <class Execute>
bool UpdateEntries(const QList<int>& entryIDs, int targetProjectID, Execute execute) {
  for (qsizetype first = 0; first < entryIDs.size(); first += kEntriesPerStatement) {
    const qsizetype count = std::min<qsizetype>(kEntriesPerStatement, entryIDs.size() - first);
    std::vector<platform::Variant> params{targetProjectID};
    params.reserve(count + 1);
    for (qsizetype i = first; i < first + count; ++i) params.emplace_back(entryIDs[i]);
    QString marks = QStringLiteral("?,").repeated(count);
    marks.chop(1);
    if (!execute(QStringLiteral("UPDATE entry SET project_id = ? WHERE entry_id IN (%1)").arg(marks), params)) return false;
  }
  return true;
}

// The move on the window's own connection, inside whatever transaction is pending there.
bool MoveInPlace(const QList<int>& entryIDs, int sourceProjectID, int targetProjectID) {
  Connection conn(QStringLiteral("MoveEntries.MoveEntriesToNewProject"));
  if (!conn.Open() || !conn.Begin()) {
    SharedLibrary::MyMsgBox(kFailed + QLatin1Char('\n') + conn.GetErrorMessage());
    return false;
  }
  const bool updated = UpdateEntries(entryIDs, targetProjectID, [&](const QString& sql, const Connection::Params& params) {
    conn.Execute(sql, params);
    return !conn.Error();
  });
  if (!updated) {
    const QString message = conn.GetErrorMessage();
    conn.RollBack();
    SharedLibrary::MyMsgBox(kFailed + QLatin1Char('\n') + message);
    return false;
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
    SharedLibrary::MyMsgBox(kFailed + QLatin1Char('\n') + conn.GetErrorMessage());
    return false;
  }
  return true;
}

}  // namespace

bool MoveEntries(const QList<int>& entryIDs, int sourceProjectID, int targetProjectID) {
  const QString file = GlobalVariables::ConnController ? GlobalVariables::ConnController->DatabaseFile() : QString();
  // With a transaction pending on the window's connection, only that connection sees it.
  if (file.isEmpty() || !ConnectionController::OwnReadersSeeEverything())
    return MoveInPlace(entryIDs, sourceProjectID, targetProjectID);

  // The projects are read here, and refused for their dates as a save refuses them.
  std::vector<std::unique_ptr<Project>> projects;
  for (const int id : {sourceProjectID, targetProjectID}) {
    auto project = std::make_unique<Project>();
    if (!project->Load(id)) return false;
    if (id == UnassociatedProjectID) continue;
    if (!project->CanBeSaved()) return false;
    projects.push_back(std::move(project));
  }
  // Thousands of entries take a while to write: the business's own connection is lent to a
  // thread beside the event loop for the one transaction, so the window answers and repaints.
  // Committed there, the move is this program's own write: the viewers' customer lists, which
  // read the whole table again after another connection's commit, see that no customer changed.
  QString failure;
  ConnectionController::RunBesideEventLoop(GlobalVariables::ConnController, [&] {
    Connection conn(QStringLiteral("MoveEntries.MoveEntriesToNewProject"));
    if (!conn.Open() || !conn.Begin()) {
      failure = conn.GetErrorMessage();
      return;
    }
    const bool updated = UpdateEntries(entryIDs, targetProjectID, [&](const QString& sql, const Connection::Params& params) {
      conn.Execute(sql, params);
      return !conn.Error();
    });
    if (!updated) failure = conn.GetErrorMessage();
    for (const auto& project : projects) {
      if (failure.isEmpty()) failure = project->SaveTotalsOn(conn);
    }
    if (failure.isEmpty()) {
      conn.Commit();
      if (conn.Error()) failure = conn.GetErrorMessage();
    }
    if (!failure.isEmpty()) conn.RollBack();
  });
  if (!failure.isEmpty()) {
    SharedLibrary::MyMsgBox(kFailed + QLatin1Char('\n') + failure);
    return false;
  }
  return true;
}

}  // namespace EntryMove
