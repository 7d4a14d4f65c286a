/*
 * Registers the support mail window with the window factory, and gives the failure handler an
 * opener that passes on message and stack.
 */
#include "mail/MailWindows.h"

#include "app/FailureHandler.h"
#include "mail/EmailSupport.h"
#include "frame/WindowFactory.h"

void RegisterMailWindows() {
  WindowFactory::Register(QStringLiteral("EmailSupport"), [] { WindowFactory::Open<EmailSupport>(); });
  FailureHandler::SetSupportWindowOpener([](const QString& message, const QString& stack) {
    WindowFactory::Open<EmailSupport>(message, stack);
  });
}
