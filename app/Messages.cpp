#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/MessageService.h"

namespace SharedLibrary {

void MyMsgBox(const QString& text) {
  // Consecutive lines show with an empty line between them; the log keeps them single.
  QString shown = text;
  shown.replace(EndOfLine, EndOfLine + EndOfLine);
  WriteDebug(text);
  // Never shown while a transaction is pending: the box would run the event loop inside it.
  if (ConnectionController::QueueMessage(shown)) return;
  platform::MessageService::Current().ShowMessage(shown);
}

bool MyMsgBox(const QString& text, bool okCancel) {
  const qsizetype lineEnd = text.indexOf(EndOfLine);
  const QString message = lineEnd < 0 ? text : text.left(lineEnd);
  const QString explanation = lineEnd < 0 ? QString() : text.mid(lineEnd);
  WriteDebug(text);
  const bool action = platform::MessageService::Current().AskQuestion(
      message, explanation, okCancel ? QStringLiteral("OK") : QStringLiteral("Yes"),
      okCancel ? QStringLiteral("Cancel") : QStringLiteral("No"));
  WriteDebug(action ? QStringLiteral(" OK Pressed") : QStringLiteral(" Cancel Pressed"));
  return action;
}

}  // namespace SharedLibrary
