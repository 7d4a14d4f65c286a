/*
 * Turns an exception that escaped some work into a text and puts it before the user. Guard catches
 * it and hands it to Event_UnhandledException, which has FailureMessage build the text around
 * KindName's answer, then calls the support opener or shows the message box. The opener and the
 * reporting flag are state shared by all calls.
 */
#include "app/FailureHandler.h"

#include "app/SharedLibrary.h"
#include "platform/Failures.h"

#include <new>
#include <typeinfo>
#include <variant>

namespace FailureHandler {

namespace {

// Built on first use, so an opener can be set even while other static objects are still being
// initialised.
std::function<void(const QString&, const QString&)>& SupportOpener() {
  static std::function<void(const QString&, const QString&)> opener;
  return opener;
}

// True while a failure is being reported: a failure inside the report is not reported again.
bool reporting = false;

// Matches classes derived from Kind too; a mismatch gives null instead of raising.
template <class Kind>
bool Is(const std::exception* e) {
  return dynamic_cast<const Kind*>(e) != nullptr;
}

}  // namespace

QString KindName(const std::exception* e) {
  using namespace platform;
  if (!e) return QStringLiteral("NilObjectException");
  if (Is<FunctionNotFoundException>(e)) return QStringLiteral("FunctionNotFoundException");
  // std::bad_variant_access does not derive from std::bad_cast, so it needs its own test.
  if (Is<IllegalCastException>(e) || Is<std::bad_cast>(e) || Is<std::bad_variant_access>(e))
    return QStringLiteral("IllegalCastException");
  if (Is<InvalidParentException>(e)) return QStringLiteral("InvalidParentException");
  if (Is<KeyChainException>(e)) return QStringLiteral("KeyChainException");
  if (Is<KeyNotFoundException>(e)) return QStringLiteral("KeyNotFoundException");
  if (Is<NilObjectException>(e)) return QStringLiteral("NilObjectException");
  if (Is<OutOfBoundsException>(e) || Is<std::out_of_range>(e)) return QStringLiteral("OutOfBoundsException");
  if (Is<OutOfMemoryException>(e) || Is<std::bad_alloc>(e)) return QStringLiteral("OutOfMemoryException");
  if (Is<RegExException>(e)) return QStringLiteral("RegExException");
  if (Is<StackOverflowException>(e)) return QStringLiteral("StackOverflowException");
  if (Is<ThreadAlreadyRunningException>(e)) return QStringLiteral("ThreadAlreadyRunningException");
  if (Is<TypeMismatchException>(e)) return QStringLiteral("TypeMismatchException");
  if (Is<UnsupportedFormatException>(e)) return QStringLiteral("UnsupportedFormatException");
  if (Is<XMLException>(e)) return QStringLiteral("XMLException");
  if (Is<XMLReaderException>(e)) return QStringLiteral("XMLReaderException");
  return QStringLiteral("Unknown Exception Type");
}

QString FailureMessage(const std::exception* e) {
  const auto* failure = dynamic_cast<const platform::Failure*>(e);
  // A standard exception carries no number: std::runtime_error("x") gives "Error: #0 : x" and the
  // type "Unknown Exception Type".
  const int number = failure ? failure->ErrorNumber() : 0;
  const QString message = failure ? failure->Message() : (e ? QString::fromLocal8Bit(e->what()) : QString());
  const QString eol = SharedLibrary::EndOfLine;
  QString text = QStringLiteral("An unknown problem has occured") + eol +
                 QStringLiteral("Please report this issue to Orlam Support") + eol;
  // With a null pointer both parts are empty, so this line is left out and only the type follows.
  if (number > 0 || !message.isEmpty()) {
    text += QStringLiteral("Error: #") + QString::number(number) + QStringLiteral(" : ") + message + eol;
  }
  return text + QStringLiteral("Type: ") + KindName(e);
}

bool Event_UnhandledException(const std::exception* e) {
  if (reporting) return true;
  reporting = true;
  try {
    const auto* failure = dynamic_cast<const platform::Failure*>(e);
    // Only the system's own failures know where they were raised.
    const QStringList stack = failure ? failure->Stack() : QStringList();
    QString stackText;
    for (const QString& entry : stack) stackText += SharedLibrary::EndOfLine + entry;
    const QString message = FailureMessage(e);
    // The message box never shows the stack; it reaches the log, in debug mode only, and the
    // support opener.
    if (!stackText.isEmpty()) SharedLibrary::WriteDebug(QStringLiteral("STACK: ") + stackText);
    // The opener is tested as well because calling an empty std::function raises, and the catch
    // below would swallow the whole report.
    if (SharedLibrary::EmailConfigured() && SupportOpener()) {
      SupportOpener()(message, stackText);
    } else {
      SharedLibrary::MyMsgBox(message);
    }
  } catch (...) {
    // Reporting failed too: nothing more can be said without risking the same failure.
  }
  // Reached after a caught failure too; left true, the flag would silence every later report.
  reporting = false;
  return true;
}

// A false from the work itself and a false after a failure look the same to the caller.
bool Guard(const std::function<bool()>& work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    Event_UnhandledException(&failure);
  } catch (...) {
    // What was thrown is no std::exception, so a default Failure stands in to give the report an
    // object to describe.
    const platform::Failure unknown;
    Event_UnhandledException(&unknown);
  }
  return false;
}

void SetSupportWindowOpener(std::function<void(const QString& message, const QString& stack)> opener) {
  SupportOpener() = std::move(opener);
}

}  // namespace FailureHandler
