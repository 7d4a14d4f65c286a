#pragma once
// The last line of failure handling: a failure that nothing caught is reported to the user
// (or offered to support by e-mail) and the application goes on.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace FailureHandler {

// The kind name the user and support see for a failure.
QString KindName(const std::exception* failure);
// The message shown for a failure (lines joined by line ends).
QString FailureMessage(const std::exception* failure);

// Reports the failure; never raises. Answers true (handled).
bool Event_UnhandledException(const std::exception* failure);

// Runs work; a failure escaping it is reported and false is answered instead. The
// application object delivers every event through it.
bool Guard(const std::function<bool()>& work);

// Opens the support e-mail window with the message and the stack text; set by the mail
// subsystem. While none is set, the message box is shown instead.
void SetSupportWindowOpener(std::function<void(const QString& message, const QString& stack)> opener);

}  // namespace FailureHandler
