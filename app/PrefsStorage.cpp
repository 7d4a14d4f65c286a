#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SettingBounds.h"
#include "app/SharedLibrary.h"
#include "app/WholeCharacters.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/HolderBeat.h"

using SharedLibrary::EndOfLine;

namespace {

// A stored value as the message names it: a forged one may be megabytes long.
QString Excerpt(const QString& value) {
  constexpr int kShown = 24;
  const QString kept = SharedLibrary::LeftWhole(value, kShown);
  return kept.size() == value.size() ? value : kept + QStringLiteral("\u2026");
}

}  // namespace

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
  QStringList beyond;  // the settings stored past their bounds, as the message names them
  conn.Query(QStringLiteral("SELECT preference_name, preference_value "
                            "FROM   preference "
                            "ORDER BY preference_value, preference_name"));
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not load preferences") + EndOfLine +
                            conn.GetErrorMessage());
  } else if (conn.HasResults()) {
    // A stored value replaces its default; a name without a default follows the defaults.
    // A value its field could not have been given keeps the default, and is named below.
    for (platform::RecordSet& rs = *conn.results; !rs.AtEnd(); rs.MoveNext()) {
      const QString name = rs.Field(QStringLiteral("preference_name")).StringValue();
      if (!isValidPreference(name)) continue;
      const QString value = rs.Field(QStringLiteral("preference_value")).StringValue();
      if (SettingBounds::Within(name, value)) {
        Add(name, value);
      } else {
        beyond.append(QStringLiteral("\"") + name + QStringLiteral("\": ") + Excerpt(value));
      }
    }
  }
  conn.Close();
  // Said once: the next save stores the defaults in their place.
  if (!beyond.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("These settings in the business file are beyond what their fields take, "
                                           "so their defaults are used:") +
                            EndOfLine + beyond.join(EndOfLine));
  }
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
    // A file out of reach was said by the open that met it, or is said as the program ends.
    const auto controller = conn.Controller();
    if (!(controller && controller->FailureSaidAlready()) && !platform::HolderBeat::FolderLost()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Database Error: ") + failure + EndOfLine +
                              QStringLiteral("Your preferences could not be saved for this session."));
    }
  }
  conn.Close();
  SharedLibrary::MethodLeave(method);
  return failure.isEmpty();
}
