#pragma once
// Our SMTP client, driven by its owner's polling: SendMail connects and returns at once, and
// every call of Poll does the pending network work (waiting at most about 20 ms, asleep) and
// raises the events from inside Poll, on the caller's thread. It speaks EHLO (HELO when
// refused), STARTTLS before a login on a plain connection, AUTH PLAIN or LOGIN when a user
// name is set and the server offers a login, then MAIL FROM, RCPT TO and DATA for each
// message, and QUIT after the last. Addresses go with their domain in ASCII form; one whose
// local part is beyond ASCII needs SMTPUTF8, and a server that does not offer it is never
// given that message (it is refused before its data, with the reason). A password never travels unencrypted: a plain connection
// whose server offers no STARTTLS ends before the login. A message the server refuses is
// reset (RSET) and the next one goes; a failure of the connection ends the sending. TLS peers
// are always verified: certificate chain and host name.
#include "mail/EmailMessage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QTcpSocket>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class SMTPSocket : public QObject {
  Q_OBJECT
public:
  // The failures raised through Error, read from LastErrorCode.
  enum ErrorCodes {
    NetworkError = 100,        // refused, or another failure of the network
    ConnectionClosed = 102,    // the peer ended the connection before the conversation was over
    HostNotFound = 103,
    TLSFailed = 104,           // handshake, certificate or host name check failed
    NoEncryption = 105,        // a login was due but the server offers no encryption
    InactivityTimeout = 110,   // the server stayed silent too long; the client disconnected
    ReplyTooLong = 111,        // a reply longer than a server may send; the client disconnected
    NotRecorded = 112,         // a message's delivery watch could not record a step: the sending stopped
    AttachmentUnreadable = 113,  // a message's attachment file could not be read: that message is not sent
  };
  static inline const QString kNotRecordedReason =
      QStringLiteral("the sending stopped: the business's database could not record it");

  SMTPSocket();
  ~SMTPSocket() override;

  QString Address;
  int Port = 0;  // 0 means 25
  QString Username;
  QString Password;
  // The messages still to go; each is taken out as its sending starts.
  std::deque<std::shared_ptr<EmailMessage>> Messages;
  int LastErrorCode = 0;
  // Why the connection failed, in words the user can act on ("could not connect to
  // mail.example.com:587: connection refused").
  QString LastErrorReason;
  // While ServerError runs: the refusal in words, naming what was refused ("the server refused
  // jane@example.com: 550 No such user").
  QString LastRefusalReason;

  void SendMail();
  void Poll();
  // Ends the conversation with QUIT without waiting for the reply.
  void DisconnectFromServer();
  // Lets the message under way finish, then ends the conversation instead of starting the next.
  void StopAfterCurrentMessage();
  // Whether the conversation is still going on (QUIT sent but not yet answered counts).
  bool IsActive() const { return Active(); }

  // Extends the process's default TLS configuration with more trusted authorities.
  static void AddTrustedAuthorities(const QList<QSslCertificate>& authorities);
  // How long the server may stay silent (60 s); shortened by tests.
  static void SetInactivityTimeout(std::chrono::milliseconds timeout);

protected:
  // The events, raised only from inside Poll.
  virtual void ConnectionEstablished(const QString& greeting) { Q_UNUSED(greeting); }
  virtual void Error() {}
  virtual void MailSent() {}
  virtual void MessageSent(const std::shared_ptr<EmailMessage>& message) { Q_UNUSED(message); }
  // Answer true to stop the sending.
  virtual bool SendProgress(qint64 bytesSent, qint64 bytesLeft) {
    Q_UNUSED(bytesSent);
    Q_UNUSED(bytesLeft);
    return false;
  }
  // With a message: that message was refused and the sending goes on with the next one.
  // Without: the server refused the conversation, which ends.
  virtual void ServerError(int code, const QString& line, const std::shared_ptr<EmailMessage>& message) {
    Q_UNUSED(code);
    Q_UNUSED(line);
    Q_UNUSED(message);
  }

  // TLS from the moment of connection (the secure client's switch).
  virtual bool ImplicitTLS() const { return false; }

private:
  enum class Step {
    Idle, Connecting, Greeting, Ehlo, Helo, StartTLS, Handshake, AuthPlain, AuthLogin, AuthLoginUser,
    AuthLoginPassword, MailFrom, RcptTo, Data, Body, Reset, Quit, Closed
  };

  void OnConnected();
  void OnEncrypted();
  void OnReadyRead();
  void OnBytesWritten(qint64 bytes);
  void OnSocketError(QAbstractSocket::SocketError error);
  void OnSslErrors(const QList<QSslError>& errors);

  void HandleReply(int code, const QStringList& lines);
  void AfterHello(const QStringList& lines);
  void StartAuthentication();
  void StartNextMessage();
  void SendCommand(const QByteArray& command, Step next);
  void SendQuit();
  void Fail(int code, const QString& reason);
  void RefuseByServer(int code, const QString& line);
  void RefuseMessage(int code, const QString& line, const QString& reason);
  QString RefusedMessageReason(const QString& line) const;
  void Raise(std::function<void()> event);
  bool Active() const { return step_ != Step::Idle && step_ != Step::Closed; }
  bool Encrypted() const { return tls_ && tls_->isEncrypted(); }

  // Made at each sending. A plain sending without a login never encrypts, so it goes over a
  // plain socket: the TLS library (some 6 MB resident) is not loaded for it. tls_ is the same
  // socket when it is a TLS one.
  std::unique_ptr<QTcpSocket> socket_;
  QSslSocket* tls_ = nullptr;
  Step step_ = Step::Idle;
  QByteArray input_;
  QStringList replyLines_;
  QStringList extensions_;
  bool quitting_ = false;  // QUIT sent: the server's close is expected now
  bool stopAfterCurrent_ = false;
  QElapsedTimer sinceStop_;  // since the user cancelled
  bool greeted_ = false;   // the server's greeting has come: later failures happen while sending
  std::shared_ptr<EmailMessage> current_;
  QByteArray source_;  // the current message's data, read as it starts
  QStringList envelopeRecipients_;
  // The sender's address and then each recipient's, as they go in MAIL FROM and RCPT TO.
  QList<QByteArray> envelopeWires_;
  qsizetype nextRecipient_ = 0;
  qint64 dataTotal_ = 0;
  qint64 dataLeft_ = 0;
  // Since the command, the connection or the upload's last progress: a reply that trickles in
  // byte by byte does not keep the conversation alive.
  QElapsedTimer sinceActivity_;
  QString sslReason_;
  std::deque<std::function<void()>> events_;
};

// The same client over TLS from the first byte when Secure is on.
class SMTPSecureSocket : public SMTPSocket {
public:
  bool Secure = false;

protected:
  bool ImplicitTLS() const override { return Secure; }
};
