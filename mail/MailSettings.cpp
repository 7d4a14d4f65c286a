/*
 * Turns the stored mail settings into what a send needs: first the credentials, then an
 * SMTPHandler configured with them. ObtainCredentials takes the password from the settings, from
 * the caller's remembered text or from the GetEmailPassword prompt, which answers through the same
 * settings. Its result goes to SetUpHandler, which adds server, port and security.
 */
#include "mail/MailSettings.h"

#include "app/FieldCipherText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "mail/GetEmailPassword.h"
#include "platform/ModalRunner.h"

#include <QCoreApplication>

namespace MailSettings {

namespace {

const QString kPassword = QStringLiteral("email password");
const QString kUserName = QStringLiteral("email username");

QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}

// Without settings every flag reads as false, so ObtainCredentials then asks for nothing.
bool Flag(const QString& name) { return SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(name); }

void Update(const QString& name, const QString& value) {
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(name, value);
}

}  // namespace

// An empty Credentials means that no authentication is wanted, while nullopt means that the user
// gave none and the send has to be given up. The remembered text belongs to the caller and may be
// null; once filled, it spares later calls the prompt.
std::optional<Credentials> ObtainCredentials(const QString& recipient, const QString& subject, QString* remembered) {
  Credentials credentials;
  if (!Flag(QStringLiteral("use email auth"))) return credentials;
  if (Flag(QStringLiteral("save password"))) {
    credentials.password = SharedLibrary::Decrypt(Setting(kPassword));
    SharedLibrary::WriteDebug(QStringLiteral("Using Saved Email Password"));
  } else if (remembered && !remembered->isEmpty()) {
    credentials.password = *remembered;
    // The password itself never goes into the log.
    SharedLibrary::WriteDebug(QStringLiteral("Using SessionSavePassword"));
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("Using User Entered Password"));
    // Emptying the old password makes the loop below show the prompt at least once, and lets a
    // cancelled prompt be told from an answered one.
    Update(kPassword, QString());
    // Both settings must be filled to end the loop early. Cancelling each time shows the prompt
    // for shown = 0, 1 and 2, and then the message below appears.
    for (int shown = 0; (Setting(kPassword).isEmpty() || Setting(kUserName).isEmpty()) && shown < 3; ++shown) {
      platform::ModalRunner::Current().RunModal(*GetEmailPassword::Instance());
      // Lets pending events such as repaints run before the settings are checked again, while keys
      // and clicks wait.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (Setting(kPassword).isEmpty() || Setting(kUserName).isEmpty()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Password not entered in 3 attempts, could not sent email to ") +
                              recipient + QStringLiteral(", ") + subject);
      // "save password" is off: an answer left from the prompt must not be saved later.
      Update(kPassword, QString());
      return std::nullopt;
    }
    // The password is read before the setting is emptied again; from here on it lives only in the
    // credentials and, if given, in the caller's remembered text.
    credentials.password = SharedLibrary::Decrypt(Setting(kPassword));
    Update(kPassword, QString());
    if (remembered) *remembered = credentials.password;
  }
  // Read last because the prompt may just have changed the user name, which stays stored, unlike
  // the prompted password.
  credentials.userName = Setting(kUserName);
  return credentials;
}

std::unique_ptr<SMTPHandler> SetUpHandler(const Credentials& credentials, QProgressBar* bar, QLabel* label) {
  auto handler = std::make_unique<SMTPHandler>(Flag(QStringLiteral("email use secure")));
  if (bar) handler->SetStatusBar(bar);
  if (label) handler->SetStatusField(label);
  handler->SetServer(Setting(QStringLiteral("email server")));
  // The configured port always counts, for a secure connection too.
  handler->SetPort(SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("email port number"))
                                       : 25);
  handler->SetUserName(credentials.userName);
  handler->SetPassword(credentials.password);
  return handler;
}

}  // namespace MailSettings
