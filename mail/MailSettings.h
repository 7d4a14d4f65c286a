#pragma once
// The one way a sender obtains the mail settings: user name and password (asking for the
// password up to three times when it is not saved), then an SMTP handler set up with the
// business's server, port and secure flag.
#include "mail/SMTPHandler.h"

#include <QString>
#include <memory>
#include <optional>

namespace MailSettings {

struct Credentials {
  QString userName;
  QString password;
};

// Runs once per message. `remembered` is the sender's remembered password, or nullptr for a
// sender that keeps none (it is then asked every time). Nothing when the user gave up: the
// failure was shown and the message must be neither queued nor sent.
std::optional<Credentials> ObtainCredentials(const QString& recipient, const QString& subject,
                                             QString* remembered);

// A new handler with the settings and the credentials; the progress controls are optional.
std::unique_ptr<SMTPHandler> SetUpHandler(const Credentials& credentials, QProgressBar* bar = nullptr,
                                          QLabel* label = nullptr);

}  // namespace MailSettings
