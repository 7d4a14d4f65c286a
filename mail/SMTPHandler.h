#pragma once
// Sends a batch of messages over one SMTP connection and answers whether the batch went out
// without a recorded error. Synchronous: SendMail polls the client until the conversation
// has ended, the connection failed or the user cancelled; a message the server refuses does
// not stop the others. One handler serves one sending; afterwards NotSentReason tells what
// became of each message.
#include "mail/MySMTPSocket.h"

#include <memory>
#include <vector>

class SMTPHandler {
public:
  // The reason given for every message a cancel kept from going out.
  static inline const QString kCancelledReason = QStringLiteral("the sending was cancelled");
  // Secure: TLS from the first byte, port 465; otherwise plain, port 25.
  explicit SMTPHandler(bool secure);

  void SetStatusBar(QProgressBar* bar);
  void SetStatusField(QLabel* label);
  void AddMessage(std::shared_ptr<EmailMessage> message);
  void SetPort(int port);
  void SetUserName(const QString& name);
  void SetPassword(const QString& password);
  void SetServer(const QString& address);
  void Poll();
  // True when no error id above 0 was saved.
  bool SendMail();
  // Drops the queue first: only this message goes.
  bool SendMail(std::shared_ptr<EmailMessage> message);
  bool isConnectionOpened() const;
  bool isConnectionFinished() const;
  void DisconnectFromServer();
  int GetErrorID() const;
  QString GetErrorMessage() const;
  // Why the message did not go out, in words the user can act on; empty when the server
  // accepted it.
  QString NotSentReason(const std::shared_ptr<EmailMessage>& message) const;
  // True when the server gave its word on the message: it took it or refused that message alone.
  // A message not answered was under way when the sending stopped, or never started.
  bool Answered(const std::shared_ptr<EmailMessage>& message) const;

private:
  // Runs the operation on whichever socket the handler was made with.
  template <class Operation>
  decltype(auto) WithSocket(Operation operation) const {
    return secure ? operation(*SMTPSocketSecure) : operation(*SMTPSocketRegular);
  }

  bool secure;
  std::unique_ptr<MySMTPSocket> SMTPSocketRegular;
  std::unique_ptr<MySMTPSecureSocket> SMTPSocketSecure;
  std::vector<std::shared_ptr<EmailMessage>> EmailMessages;
  bool cancelled_ = false;
};
