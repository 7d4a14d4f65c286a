#include "mail/SMTPSocket.h"

#include "mail/MailAddress.h"
#include "platform/EventLoop.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSysInfo>
#include <QTimer>

namespace {

std::chrono::milliseconds inactivityTimeout{60000};

// The longest Poll sleeps waiting for something to happen.
constexpr int kPollWaitMs = 20;

// The answer to QUIT is a courtesy: a server that does not give it is not waited for long.
constexpr std::chrono::milliseconds kQuitWait{5000};

// A reply line is at most 512 octets with its code and line end (RFC 5321, 4.5.3.1.5). The RFC
// sets no count of lines; an EHLO reply lists a dozen extensions, so 100 lines is ample.
constexpr qsizetype kReplyLineBytes = 512;
constexpr qsizetype kReplyLines = 100;

// After the user cancels, the message under way may still finish (the server may hold it
// whole already), but a server that keeps the client waiting is left after this long: a cancel
// ends the run within 2 s, the withdrawal of what did not go out included.
constexpr std::chrono::milliseconds kCancelGrace{1000};

// A line break or another control character, or an angle bracket, would let an address
// change the SMTP conversation: such an address is never sent.
bool IsSafeAddress(const QString& address) {
  for (QChar c : address) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || u == '<' || u == '>') return false;
  }
  return true;
}

QByteArray ClientName() {
  const QString host = QSysInfo::machineHostName();
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+$"));
  return plain.match(host).hasMatch() ? host.toLatin1() : QByteArray("localhost");
}

// Each line that begins with a dot gets one more, so that no line ends the data early.
QByteArray DotStuffed(QByteArray data) {
  data.replace("\r\n.", "\r\n..");
  if (data.startsWith('.')) data.prepend('.');
  return data;
}

}  // namespace

SMTPSocket::SMTPSocket() = default;

SMTPSocket::~SMTPSocket() {
  step_ = Step::Closed;
  if (socket_) socket_->abort();
}

void SMTPSocket::AddTrustedAuthorities(const QList<QSslCertificate>& authorities) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  QList<QSslCertificate> trusted = configuration.caCertificates();
  // Setting authorities ends the loading of the system's on demand: keep them explicitly.
  if (trusted.isEmpty()) trusted = QSslConfiguration::systemCaCertificates();
  configuration.setCaCertificates(trusted + authorities);
  QSslConfiguration::setDefaultConfiguration(configuration);
}

void SMTPSocket::SetInactivityTimeout(std::chrono::milliseconds timeout) { inactivityTimeout = timeout; }

void SMTPSocket::SendMail() {
  if (Active()) return;
  events_.clear();
  input_.clear();
  replyLines_.clear();
  extensions_.clear();
  quitting_ = false;
  stopAfterCurrent_ = false;
  greeted_ = false;
  current_.reset();
  sslReason_.clear();
  LastErrorReason.clear();
  // The socket of the last sending may still be raising its last signals: it goes once they are.
  if (socket_) {
    socket_->disconnect(this);
    socket_.release()->deleteLater();
  }
  tls_ = nullptr;
  // Only a login (STARTTLS before it) or TLS from the first byte needs encryption.
  if (ImplicitTLS() || !Username.isEmpty()) {
    auto tls = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls->setSslConfiguration(configuration);
    tls_ = tls.get();
    connect(tls_, &QSslSocket::encrypted, this, &SMTPSocket::OnEncrypted);
    connect(tls_, &QSslSocket::sslErrors, this, &SMTPSocket::OnSslErrors);
    socket_ = std::move(tls);
  } else {
    socket_ = std::make_unique<QTcpSocket>();
  }
  connect(socket_.get(), &QAbstractSocket::connected, this, &SMTPSocket::OnConnected);
  connect(socket_.get(), &QAbstractSocket::readyRead, this, &SMTPSocket::OnReadyRead);
  connect(socket_.get(), &QAbstractSocket::bytesWritten, this, &SMTPSocket::OnBytesWritten);
  connect(socket_.get(), &QAbstractSocket::errorOccurred, this, &SMTPSocket::OnSocketError);
  connect(socket_.get(), &QAbstractSocket::disconnected, this,
          [this] { OnSocketError(QAbstractSocket::RemoteHostClosedError); });
  const quint16 port = static_cast<quint16>(Port == 0 ? 25 : Port);
  step_ = Step::Connecting;
  sinceActivity_.start();
  if (ImplicitTLS()) {
    tls_->connectToHostEncrypted(Address, port);
  } else {
    socket_->connectToHost(Address, port);
  }
}

void SMTPSocket::Poll() {
  if (events_.empty() && Active()) {
    // Sleep until the socket has news for the owner, at most kPollWaitMs.
    QEventLoop loop;
    QTimer::singleShot(kPollWaitMs, &loop, &QEventLoop::quit);
    connect(socket_.get(), &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    if (tls_) connect(tls_, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    connect(socket_.get(), &QAbstractSocket::readyRead, &loop, &QEventLoop::quit);
    connect(socket_.get(), &QAbstractSocket::bytesWritten, &loop, &QEventLoop::quit);
    connect(socket_.get(), &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(socket_.get(), &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    // Ctrl+"." must reach the user's cancel watcher while the server is awaited; the watcher
    // holds every other input back.
    loop.exec(platform::CancelWatcherActive() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  if (stopAfterCurrent_ && Active() && sinceStop_.elapsed() > kCancelGrace.count()) {
    step_ = Step::Closed;
    socket_->abort();
  }
  const auto limit = step_ == Step::Quit ? std::min(inactivityTimeout, kQuitWait) : inactivityTimeout;
  if (Active() && sinceActivity_.elapsed() > limit.count()) {
    if (step_ == Step::Quit) {
      // Everything is said already.
      step_ = Step::Closed;
      socket_->abort();
    } else {
      Fail(InactivityTimeout, QStringLiteral("the server did not reply for %1 seconds")
                                  .arg(inactivityTimeout.count() / 1000.0));
    }
  }
  while (!events_.empty()) {
    auto event = std::move(events_.front());
    events_.pop_front();
    event();
  }
}

void SMTPSocket::DisconnectFromServer() {
  if (!Active()) return;
  quitting_ = true;
  sinceActivity_.start();
  socket_->write("QUIT\r\n");
  socket_->flush();
  step_ = Step::Quit;
}

void SMTPSocket::StopAfterCurrentMessage() {
  if (!Active() || quitting_) return;
  stopAfterCurrent_ = true;
  sinceStop_.start();
  if (!greeted_) {
    // Nothing was said yet: there is nothing to end politely.
    step_ = Step::Closed;
    socket_->abort();
  } else if (!current_ && step_ != Step::Reset) {
    DisconnectFromServer();
  }
}

void SMTPSocket::Raise(std::function<void()> event) { events_.push_back(std::move(event)); }

void SMTPSocket::OnConnected() {
  sinceActivity_.start();
  // A TLS client waits for the handshake before the greeting.
  if (!ImplicitTLS()) step_ = Step::Greeting;
}

void SMTPSocket::OnEncrypted() {
  sinceActivity_.start();
  if (step_ == Step::Handshake) {
    // The server's extensions before the upgrade no longer count.
    extensions_.clear();
    SendCommand("EHLO " + ClientName(), Step::Ehlo);
  } else if (step_ == Step::Connecting) {
    step_ = Step::Greeting;
  }
}

void SMTPSocket::OnReadyRead() {
  input_ += socket_->readAll();
  qsizetype end;
  while (Active() && (end = input_.indexOf('\n')) >= 0) {
    if (end + 1 > kReplyLineBytes) break;
    const QString line = QString::fromUtf8(input_.left(end)).trimmed();
    input_.remove(0, end + 1);
    replyLines_ << line;
    // "250-..." continues a reply, "250 ..." or "250" ends it.
    if (line.size() > 3 && line.at(3) == QLatin1Char('-')) {
      if (replyLines_.size() < kReplyLines) continue;
      return Fail(ReplyTooLong, QStringLiteral("the server's reply ran past %1 lines").arg(kReplyLines));
    }
    const QStringList lines = std::exchange(replyLines_, {});
    sinceActivity_.start();
    HandleReply(line.left(3).toInt(), lines);
  }
  // What is left is part of one line: it may not outgrow a line.
  const qsizetype lineEnd = input_.indexOf('\n');
  if (Active() && (lineEnd < 0 ? input_.size() : lineEnd + 1) > kReplyLineBytes)
    Fail(ReplyTooLong, QStringLiteral("the server sent a reply line longer than %1 characters").arg(kReplyLineBytes));
}

void SMTPSocket::OnBytesWritten(qint64 bytes) {
  sinceActivity_.start();
  if (step_ != Step::Body || dataLeft_ <= 0) return;
  dataLeft_ = std::max<qint64>(0, dataLeft_ - bytes);
  const qint64 sent = dataTotal_ - dataLeft_;
  const qint64 left = dataLeft_;
  Raise([this, sent, left] {
    if (SendProgress(sent, left)) DisconnectFromServer();
  });
}

void SMTPSocket::OnSslErrors(const QList<QSslError>& errors) {
  for (const QSslError& error : errors) {
    if (error.error() == QSslError::HostNameMismatch) {
      sslReason_ = QStringLiteral("the server's certificate is not made out to ") + Address;
      return;
    }
  }
  if (!errors.isEmpty())
    sslReason_ = QStringLiteral("the server's certificate is not trusted (") + errors.first().errorString() + ")";
}

void SMTPSocket::OnSocketError(QAbstractSocket::SocketError error) {
  if (!Active()) return;
  if (quitting_) {
    // The close that follows QUIT ends the conversation in order.
    step_ = Step::Closed;
    return;
  }
  const bool inHandshake = step_ == Step::Handshake || (ImplicitTLS() && !Encrypted() &&
                                                        step_ == Step::Connecting);
  const QString server = Address + QLatin1Char(':') + QString::number(Port == 0 ? 25 : Port);
  const QString cannotConnect = QStringLiteral("could not connect to ") + server + QStringLiteral(": ");
  switch (error) {
    case QAbstractSocket::HostNotFoundError:
      Fail(HostNotFound, cannotConnect + QStringLiteral("host not found"));
      break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
      Fail(TLSFailed, sslReason_.isEmpty() ? socket_->errorString() : sslReason_);
      break;
    case QAbstractSocket::RemoteHostClosedError:
      if (inHandshake) {
        Fail(TLSFailed, QStringLiteral("the server ended the connection during the TLS handshake"));
      } else if (current_) {
        Fail(ConnectionClosed, QStringLiteral("the connection was dropped while sending"));
      } else {
        Fail(ConnectionClosed, QStringLiteral("the server ended the connection"));
      }
      break;
    default:
      Fail(NetworkError, (greeted_ ? QStringLiteral("the connection to ") + server + QStringLiteral(" failed: ")
                                   : cannotConnect) +
                             socket_->errorString().toLower());
      break;
  }
}

void SMTPSocket::Fail(int code, const QString& reason) {
  if (!Active()) return;
  step_ = Step::Closed;
  LastErrorCode = code;
  LastErrorReason = reason;
  Raise([this] { Error(); });
  socket_->abort();
}

void SMTPSocket::RefuseByServer(int code, const QString& line) {
  const QString reason = QStringLiteral("the server refused to go on: ") + line;
  Raise([this, code, line, reason] {
    LastRefusalReason = reason;
    ServerError(code, line, nullptr);
    LastRefusalReason.clear();
  });
  current_.reset();
  SendQuit();
}

void SMTPSocket::RefuseMessage(int code, const QString& line, const QString& reason) {
  // 421: the server is closing the connection, whatever the message.
  if (code == 421) return RefuseByServer(code, line);
  const std::shared_ptr<EmailMessage> message = std::exchange(current_, nullptr);
  Raise([this, code, line, message, reason] {
    LastRefusalReason = reason;
    ServerError(code, line, message);
    LastRefusalReason.clear();
  });
  // The refused message is forgotten by the server; the next one starts afresh.
  SendCommand("RSET", Step::Reset);
}

void SMTPSocket::SendCommand(const QByteArray& command, Step next) {
  step_ = next;
  sinceActivity_.start();
  socket_->write(command + "\r\n");
}

void SMTPSocket::SendQuit() {
  quitting_ = true;
  SendCommand("QUIT", Step::Quit);
}

void SMTPSocket::HandleReply(int code, const QStringList& lines) {
  const QString last = lines.isEmpty() ? QString() : lines.last();
  if (code < 200 || code > 599) return Fail(NetworkError, QStringLiteral("unreadable reply from the server: ") + last);
  switch (step_) {
    case Step::Greeting: {
      if (code != 220) return RefuseByServer(code, last);
      greeted_ = true;
      if (Messages.empty()) return SendQuit();
      QStringList texts;
      for (const QString& line : lines) texts << line.mid(4);
      const QString greeting = texts.join(QLatin1Char(' '));
      Raise([this, greeting] { ConnectionEstablished(greeting); });
      return SendCommand("EHLO " + ClientName(), Step::Ehlo);
    }
    case Step::Ehlo:
      if (code == 250) return AfterHello(lines.mid(1));
      return SendCommand("HELO " + ClientName(), Step::Helo);
    case Step::Helo:
      if (code == 250) return AfterHello({});
      return RefuseByServer(code, last);
    case Step::StartTLS:
      if (code != 220) return Fail(TLSFailed, QStringLiteral("the server did not start TLS (") + last + ")");
      step_ = Step::Handshake;
      return tls_->startClientEncryption();
    case Step::AuthPlain:
    case Step::AuthLoginPassword:
      if (code == 235) return StartNextMessage();
      return RefuseByServer(code, last);
    case Step::AuthLogin:
      if (code == 334) return SendCommand(Username.toUtf8().toBase64(), Step::AuthLoginUser);
      return RefuseByServer(code, last);
    case Step::AuthLoginUser:
      if (code == 334) return SendCommand(Password.toUtf8().toBase64(), Step::AuthLoginPassword);
      return RefuseByServer(code, last);
    case Step::MailFrom:
      if (code != 250)
        return RefuseMessage(code, last, QStringLiteral("the server refused the sender ") + current_->FromAddress +
                                             QStringLiteral(": ") + last);
      [[fallthrough]];
    case Step::RcptTo:
      if (step_ == Step::RcptTo && code != 250 && code != 251)
        return RefuseMessage(code, last, QStringLiteral("the server refused ") +
                                             envelopeRecipients_.value(nextRecipient_ - 1) + QStringLiteral(": ") +
                                             last);
      if (nextRecipient_ < envelopeRecipients_.size())
        return SendCommand("RCPT TO:<" + envelopeWires_[1 + nextRecipient_++] + ">", Step::RcptTo);
      return SendCommand("DATA", Step::Data);
    case Step::Data: {
      if (code != 354) return RefuseMessage(code, last, RefusedMessageReason(last));
      // From the first byte of the data on, nobody can know whether the message arrived until
      // the server answers: said before it goes, and it does not go unless that was recorded.
      if (current_->DeliveryWatch && !current_->DeliveryWatch(EmailMessage::DeliveryStep::Sending, {}))
        return Fail(NotRecorded, kNotRecordedReason);
      const QByteArray data = DotStuffed(std::exchange(source_, {})) + ".\r\n";
      dataTotal_ = dataLeft_ = data.size();
      step_ = Step::Body;
      socket_->write(data);
      return;
    }
    case Step::Body: {
      if (code != 250) {
        // Its data went, and the server says it did not take it.
        const QString reason = RefusedMessageReason(last);
        const bool recorded =
            !current_->DeliveryWatch || current_->DeliveryWatch(EmailMessage::DeliveryStep::Refused, reason);
        RefuseMessage(code, last, reason);
        if (!recorded) Fail(NotRecorded, kNotRecordedReason);
        return;
      }
      const std::shared_ptr<EmailMessage> sent = std::exchange(current_, nullptr);
      const bool recorded = !sent->DeliveryWatch || sent->DeliveryWatch(EmailMessage::DeliveryStep::Accepted, {});
      Raise([this, sent] { MessageSent(sent); });
      if (!recorded) return Fail(NotRecorded, kNotRecordedReason);
      return StartNextMessage();
    }
    case Step::Reset:
      if (code != 250) return RefuseByServer(code, last);
      return StartNextMessage();
    case Step::Quit:
      step_ = Step::Closed;
      socket_->disconnectFromHost();
      return;
    default:
      return;
  }
}

void SMTPSocket::AfterHello(const QStringList& extensionLines) {
  if (!extensionLines.isEmpty()) {
    extensions_.clear();
    for (const QString& line : extensionLines) extensions_ << line.mid(4).toUpper();
  }
  if (Username.isEmpty()) return StartNextMessage();
  // A password never travels in the clear: without encryption on offer (or with the offer
  // stripped on the way) the sending ends before the login.
  if (!Encrypted()) {
    if (extensions_.contains(QStringLiteral("STARTTLS"))) return SendCommand("STARTTLS", Step::StartTLS);
    return Fail(NoEncryption, QStringLiteral("the server offers no encryption, so the password was not sent"));
  }
  StartAuthentication();
}

void SMTPSocket::StartAuthentication() {
  QStringList mechanisms;
  for (const QString& extension : extensions_)
    if (extension.startsWith(QStringLiteral("AUTH ")) || extension.startsWith(QStringLiteral("AUTH=")))
      mechanisms = extension.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A server that takes no login is not given the password; it decides whether to take the mail.
  if (mechanisms.isEmpty()) return StartNextMessage();
  if (mechanisms.contains(QStringLiteral("LOGIN")) && !mechanisms.contains(QStringLiteral("PLAIN")))
    return SendCommand("AUTH LOGIN", Step::AuthLogin);
  const QByteArray credentials = '\0' + Username.toUtf8() + '\0' + Password.toUtf8();
  SendCommand("AUTH PLAIN " + credentials.toBase64(), Step::AuthPlain);
}

void SMTPSocket::StartNextMessage() {
  for (;;) {
    if (stopAfterCurrent_) return SendQuit();
    if (Messages.empty()) {
      Raise([this] { MailSent(); });
      return SendQuit();
    }
    current_ = Messages.front();
    Messages.pop_front();
    envelopeRecipients_ = current_->Recipients + current_->BCCAddresses;
    nextRecipient_ = 0;
    envelopeWires_.clear();
    QString unsafe, unwritable, beyondAscii;
    bool needsUtf8 = false;
    for (const QString& address : QStringList{current_->FromAddress} + envelopeRecipients_) {
      if (!IsSafeAddress(address)) {
        if (unsafe.isNull()) unsafe = address;
        continue;
      }
      const std::optional<MailAddress::Wire> wire = MailAddress::ToWire(address);
      if (!wire) {
        if (unwritable.isNull()) unwritable = address;
        continue;
      }
      envelopeWires_ << wire->text;
      if (wire->needsUtf8 && beyondAscii.isNull()) beyondAscii = address;
      needsUtf8 = needsUtf8 || wire->needsUtf8;
    }
    if (unsafe.isNull() && !unwritable.isNull()) unsafe = unwritable;
    int code = 553;
    QString line, reason;
    const bool takesUtf8 = extensions_.contains(QStringLiteral("SMTPUTF8"));
    if (unsafe.isNull() && needsUtf8 && !takesUtf8) {
      // Refused here, before its data: the server would have to mangle the address or bounce it.
      line = QStringLiteral("Address beyond ASCII without SMTPUTF8: ") + beyondAscii;
      reason = QStringLiteral("the server cannot take the address ") + beyondAscii +
               QStringLiteral(": it takes no addresses beyond ASCII (SMTPUTF8)");
    } else if (unsafe.isNull()) {
      // Its attachments are read now, one message at a time, rather than held from the start.
      std::optional<QByteArray> source = current_->Source(&reason);
      if (source) {
        source_ = std::move(*source);
        return SendCommand("MAIL FROM:<" + envelopeWires_.first() + ">" + (needsUtf8 ? " SMTPUTF8" : ""),
                           Step::MailFrom);
      }
      code = AttachmentUnreadable;
      line = QStringLiteral("Unreadable attachment: ") + reason;
    } else {
      line = QStringLiteral("Invalid address: ") + unsafe;
      reason = QStringLiteral("the address is not valid: ") + unsafe.simplified();
    }
    // Never sent, so nothing to reset: the next message follows at once.
    const std::shared_ptr<EmailMessage> message = std::exchange(current_, nullptr);
    Raise([this, code, line, message, reason] {
      LastRefusalReason = reason;
      ServerError(code, line, message);
      LastRefusalReason.clear();
    });
  }
}

QString SMTPSocket::RefusedMessageReason(const QString& line) const {
  return QStringLiteral("the server refused the message to ") + (current_ ? current_->ToAddress() : QString()) +
         QStringLiteral(": ") + line;
}
