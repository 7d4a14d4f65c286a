/*
 * Drives one of two SMTP clients, plain or TLS, through a synchronous sending. The constructor
 * creates just the client that `secure` selects; the settings go straight into it through
 * WithSocket and must be made before SendMail. SendMail queues the messages, starts the connection
 * and polls until the client's flags or its inactivity end the wait; NotSentReason and Answered
 * then read what its events recorded. The flags and the saved error are not reset between
 * sendings.
 */
#include "mail/SMTPHandler.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

#include <QThread>
#include <algorithm>

using SharedLibrary::WriteDebug;

SMTPHandler::SMTPHandler(bool secure) : secure(secure) {
  if (secure) {
    WriteDebug(QStringLiteral("Using Secure SMTP"));
    SMTPSocketSecure = std::make_unique<MySMTPSecureSocket>(nullptr, nullptr);
    SMTPSocketSecure->Secure = true;
    SMTPSocketSecure->Port = 465;
  } else {
    WriteDebug(QStringLiteral("Using Regular SMTP"));
    SMTPSocketRegular = std::make_unique<MySMTPSocket>(nullptr, nullptr);
    SMTPSocketRegular->Port = 25;
  }
}

void SMTPHandler::SetStatusBar(QProgressBar* bar) {
  // barStatus is a QPointer: it turns null if the bar is destroyed while polling runs the event
  // loop.
  WithSocket([bar](auto& socket) { socket.barStatus = bar; });
}

void SMTPHandler::SetStatusField(QLabel* label) {
  WithSocket([label](auto& socket) { socket.lblStatus = label; });
}

void SMTPHandler::AddMessage(std::shared_ptr<EmailMessage> message) { EmailMessages.push_back(std::move(message)); }

void SMTPHandler::SetPort(int port) {
  WithSocket([port](auto& socket) { socket.Port = port; });
}

void SMTPHandler::SetUserName(const QString& name) {
  WithSocket([&name](auto& socket) { socket.Username = name; });
}

void SMTPHandler::SetPassword(const QString& password) {
  WithSocket([&password](auto& socket) { socket.Password = password; });
}

void SMTPHandler::SetServer(const QString& address) {
  WithSocket([&address](auto& socket) { socket.Address = address; });
}

// Waits up to about 20 ms for news, then runs the client's queued events; the flags that SendMail
// reads change in here.
void SMTPHandler::Poll() {
  WithSocket([](auto& socket) { socket.Poll(); });
}

bool SMTPHandler::isConnectionOpened() const {
  return WithSocket([](const auto& socket) { return socket.isConnectionOpened; });
}

bool SMTPHandler::isConnectionFinished() const {
  return WithSocket([](const auto& socket) { return socket.isConnectionFinished; });
}

void SMTPHandler::DisconnectFromServer() {
  WithSocket([](auto& socket) { socket.DisconnectFromServer(); });
}

int SMTPHandler::GetErrorID() const {
  return WithSocket([](const auto& socket) { return socket.SaveErrorID; });
}

QString SMTPHandler::GetErrorMessage() const {
  return WithSocket([](const auto& socket) { return socket.SaveErrorMsg; });
}

bool SMTPHandler::SendMail(std::shared_ptr<EmailMessage> message) {
  EmailMessages.clear();
  EmailMessages.push_back(std::move(message));
  return SendMail();
}

bool SMTPHandler::SendMail() {
  WithSocket([this](auto& socket) {
    WriteDebug(QStringLiteral("  Server:   ") + socket.Address);
    WriteDebug(QStringLiteral("  Username: ") + socket.Username);
    WriteDebug(QStringLiteral("  Port:     ") + QString::number(socket.Port));
    int number = 0;
    for (const auto& message : EmailMessages) {
      WriteDebug(QStringLiteral("  Email Message #") + QString::number(++number));
      WriteDebug(QStringLiteral("    Sender:     ") + message->FromAddress);
      WriteDebug(QStringLiteral("    Recipient:  ") + message->ToAddress());
      WriteDebug(QStringLiteral("    Subject:    ") + message->Subject);
      for (const EmailAttachment& attachment : message->Attachments)
        WriteDebug(QStringLiteral("    Attachment: ") + attachment.Name);
    }
    // The messages are shared, not copied: Answered and NotSentReason later find a message by this
    // same pointer.
    for (const auto& message : EmailMessages) socket.Messages.push_back(message);
  });
  // Nothing to send: no connection is opened (the wait would otherwise never end).
  if (EmailMessages.empty()) return true;
  WithSocket([](auto& socket) { socket.SendMail(); });

  bool goOn = true;
  while (goOn) {
    Poll();
    // Both are needed: a connection closed before the greeting is finished but was never opened,
    // and ends in the next branch as failed.
    if (isConnectionOpened() && isConnectionFinished()) {
      WriteDebug(QStringLiteral("Connection was opened and finished"));
      goOn = false;
    } else if (WithSocket([](const auto& socket) { return socket.isConnectionFailed; })) {
      WriteDebug(QStringLiteral("Connection had an error occur"));
      goOn = false;
    } else if (!cancelled_ && platform::UserCancelled()) {
      // The message under way is finished (the server may already hold it whole); no other starts.
      WriteDebug(QStringLiteral("Connection was canceled by user"));
      // Set once, so the client is asked to stop a single time; a second request would restart its
      // one-second grace period.
      cancelled_ = true;
      WithSocket([](auto& socket) { socket.StopAfterCurrentMessage(); });
    } else if (!WithSocket([](const auto& socket) { return socket.IsActive(); })) {
      // Reached after a cancel, for example: the client then closes without raising MailSent or
      // Error, so no flag would end the wait.
      goOn = false;
    }
    QThread::yieldCurrentThread();
  }
  // The conversation ends in order: the wait is over as soon as the server answers QUIT or closes.
  while (WithSocket([](const auto& socket) { return socket.IsActive(); })) Poll();
  // One message refused with 550 makes this false though the others went out; a cancel alone saves
  // no error and leaves it true.
  return GetErrorID() < 1;
}

// Also true for a message the client itself turned down, say for an invalid address: that arrives
// through ServerError with its message too.
bool SMTPHandler::Answered(const std::shared_ptr<EmailMessage>& message) const {
  return WithSocket([&message](const auto& socket) {
    if (std::find(socket.SentMessages.begin(), socket.SentMessages.end(), message) != socket.SentMessages.end())
      return true;
    return std::any_of(socket.RefusedMessages.begin(), socket.RefusedMessages.end(),
                       [&message](const auto& refused) { return refused.first == message; });
  });
}

// The order matters: the message's own outcome comes first, then the cancel, then the failure that
// stopped everything. A message accepted before the connection dropped thus gives an empty reason.
QString SMTPHandler::NotSentReason(const std::shared_ptr<EmailMessage>& message) const {
  return WithSocket([this, &message](const auto& socket) -> QString {
    if (std::find(socket.SentMessages.begin(), socket.SentMessages.end(), message) != socket.SentMessages.end())
      return {};
    for (const auto& [refused, reason] : socket.RefusedMessages)
      if (refused == message) return reason;
    if (cancelled_) return kCancelledReason;
    if (!socket.FailureReason.isEmpty()) return socket.FailureReason;
    return QStringLiteral("the message was not sent");
  });
}
