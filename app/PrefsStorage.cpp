#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"

using SharedLibrary::EndOfLine;

void Prefs::LoadPreferences() { LoadPreferences(GlobalVariables::ConnController); }

void Prefs::LoadPreferences(const std::shared_ptr<ConnectionController>& controller) {
  const QString method = QStringLiteral("Prefs.LoadPreferences");
  SharedLibrary::MethodEnter(method);
  Connection conn(method, controller);
  // Without a controller there is no file to read: the store stays as it is.
  if (!controller || !conn.Open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Open failed"));
    return;
  }
  SetDefaultPreferences();
  conn.Query(QStringLiteral("SELECT preference_name, preference_value "
                            "FROM   preference "
                            "ORDER BY preference_value, preference_name"));
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not load preferences") + EndOfLine +
                            conn.GetErrorMessage());
  } else if (conn.HasResults()) {
    // A stored value replaces its default; a name without a default follows the defaults.
    for (platform::RecordSet& rs = *conn.results; !rs.AtEnd(); rs.MoveNext()) {
      const QString name = rs.Field(QStringLiteral("preference_name")).StringValue();
      if (isValidPreference(name)) Add(name, rs.Field(QStringLiteral("preference_value")).StringValue());
    }
  }
  conn.Close();
  SharedLibrary::MethodLeave(method);
}

bool Prefs::SavePreferences() { return SavePreferences(GlobalVariables::ConnController); }

bool Prefs::SavePreferences(const std::shared_ptr<ConnectionController>& controller) {
  const QString method = QStringLiteral("Prefs.SavePreferences");
  SharedLibrary::MethodEnter(method);
  Connection conn(method, controller);
  if (!controller || !conn.Open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Open failed"));
    return false;
  }
  // The old rows go and the new ones come in one transaction, so a failed insert takes
  // the whole save back and the previous settings survive.
  conn.Execute(QStringLiteral("DELETE from preference"));
  QString failure = conn.Error() ? conn.GetErrorMessage() : QString();
  for (int i = 0; failure.isEmpty() && i <= Count; ++i) {
    platform::DatabaseRecord row;
    row.IntegerColumn(QStringLiteral("preference_id"), i);
    row.Column(QStringLiteral("preference_name"), Names[i]);
    row.Column(QStringLiteral("preference_value"), Values[i]);
    conn.Insert(QStringLiteral("preference"), row);
    if (conn.Error()) failure = conn.GetErrorMessage();
  }
  if (!failure.isEmpty()) {
    conn.RollBack();
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: ") + failure + EndOfLine +
                            QStringLiteral("Your preferences could not be saved for this session."));
  }
  conn.Close();
  SharedLibrary::MethodLeave(method);
  return failure.isEmpty();
}
