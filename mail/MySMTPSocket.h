#pragma once
// The SMTP client as the handler uses it: its events set the flags and the saved error that
// the handler's wait loop reads, note what became of each message, write the trace, and move
// the caller's progress controls.
// The plain and the TLS client share this one implementation; only the class name that
// begins each debug line differs.
#include "mail/SMTPSocket.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <utility>
#include <vector>

template <class Base>
class SMTPSocketEvents : public Base {
public:
  bool isConnectionOpened = false;
  bool isConnectionFinished = false;
  bool hasErrorOccured = false;
  int SaveErrorID = 0;
  QString SaveErrorMsg;
  QPointer<QProgressBar> barStatus;
  QPointer<QLabel> lblStatus;
  // What became of the messages: accepted, or refused with the reason in words.
  std::vector<std::shared_ptr<EmailMessage>> SentMessages;
  std::vector<std::pair<std::shared_ptr<EmailMessage>, QString>> RefusedMessages;
  // The connection failed or the server refused to go on: the sending is over, for this reason.
  bool isConnectionFailed = false;
  QString FailureReason;

  void UpdateProgress(const QString& text);

protected:
  SMTPSocketEvents(const QString& className, QProgressBar* bar, QLabel* label)
      : barStatus(bar), lblStatus(label), className_(className) {}

  void ConnectionEstablished(const QString& greeting) override;
  void Error() override;
  void MailSent() override;
  void MessageSent(const std::shared_ptr<EmailMessage>& message) override;
  bool SendProgress(qint64 bytesSent, qint64 bytesLeft) override;
  void ServerError(int code, const QString& text, const std::shared_ptr<EmailMessage>& message) override;

private:
  void Trace(const QString& event) const;
  QString className_;
};

class MySMTPSocket : public SMTPSocketEvents<SMTPSocket> {
public:
  explicit MySMTPSocket(QProgressBar* bar = nullptr, QLabel* label = nullptr)
      : SMTPSocketEvents(QStringLiteral("MySMTPSocket"), bar, label) {}
};

class MySMTPSecureSocket : public SMTPSocketEvents<SMTPSecureSocket> {
public:
  explicit MySMTPSecureSocket(QProgressBar* bar = nullptr, QLabel* label = nullptr)
      : SMTPSocketEvents(QStringLiteral("MySMTPSecureSocket"), bar, label) {}
};
