#include "records/EntryMove.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "records/Project.h"

namespace EntryMove {

bool MoveEntries(const QList<int>& entryIDs, int sourceProjectID, int targetProjectID) {
  const QString failed = QStringLiteral("Database Error: Could not move entries");
  Connection conn(QStringLiteral("MoveEntries.MoveEntriesToNewProject"));
  if (!conn.Open() || !conn.Begin()) {
    SharedLibrary::MyMsgBox(failed + QLatin1Char('\n') + conn.GetErrorMessage());
    return false;
  }
  for (const int entryID : entryIDs) {
    conn.Execute(QStringLiteral("UPDATE entry SET project_id = ? WHERE entry_id = ?"), {targetProjectID, entryID});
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
