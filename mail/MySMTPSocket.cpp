/*
 * Turns the events of the SMTP client into state that outlives them: flags, a saved error and
 * lists of accepted and refused messages. The base queues its events and runs them in Poll, so
 * this state changes there, between two looks of the handler's wait loop. Nothing here sets a flag
 * back or clears the saved error, so an early refusal still counts at the end.
 */
#include "mail/MySMTPSocket.h"

#include "app/SharedLibrary.h"

template <class Base>
void SMTPSocketEvents<Base>::Trace(const QString& event) const {
  SharedLibrary::WriteDebug(className_ + QStringLiteral(": ") + event);
}

template <class Base>
void SMTPSocketEvents<Base>::ConnectionEstablished(const QString& greeting) {
  Trace(QStringLiteral("ConnectionEstablished(") + greeting + ")");
  isConnectionOpened = true;
}

template <class Base>
void SMTPSocketEvents<Base>::Error() {
  const int code = this->LastErrorCode;
  Trace(QStringLiteral("Error(") + QString::number(code) + ")");
  // A closed connection counts as finished, yet isConnectionFailed is set below for it too, so a
  // wait that never saw the greeting still ends.
  if (code == SMTPSocket::ConnectionClosed) {
    isConnectionFinished = true;
  } else {
    hasErrorOccured = true;
  }
  SaveErrorID = code;
  SaveErrorMsg = QStringLiteral("Error: ") + QString::number(code);
  // A bare number does not tell the user what to mend.
  if (!this->LastErrorReason.isEmpty()) SaveErrorMsg += QStringLiteral(" - ") + this->LastErrorReason;
  isConnectionFailed = true;
  FailureReason = this->LastErrorReason.isEmpty() ? SaveErrorMsg : this->LastErrorReason;
}

template <class Base>
void SMTPSocketEvents<Base>::MailSent() {
  Trace(QStringLiteral("MailSent()"));
  isConnectionFinished = true;
}

template <class Base>
void SMTPSocketEvents<Base>::MessageSent(const std::shared_ptr<EmailMessage>& message) {
  const QString to = message ? message->ToAddress() : QString();
  Trace(QStringLiteral("MessageSent(") + to + ")");
  if (message) SentMessages.push_back(message);
  UpdateProgress(QStringLiteral("Message sent: ") + to);
}

template <class Base>
bool SMTPSocketEvents<Base>::SendProgress(qint64 bytesSent, qint64 bytesLeft) {
  Trace(QStringLiteral("SendProgress(") + QString::number(bytesSent) + QStringLiteral(" bytes of ") +
        QString::number(bytesSent + bytesLeft) + QStringLiteral(" bytes total sent)"));
  // True would make the base break off with QUIT.
  return false;
}

template <class Base>
void SMTPSocketEvents<Base>::ServerError(int code, const QString& text, const std::shared_ptr<EmailMessage>& message) {
  Trace(QStringLiteral("ServerError(") + QString::number(code) + QStringLiteral(", ") + text + QStringLiteral(", ") +
        (message ? message->ToAddress() : QStringLiteral("UNKNOWN")) + ")");
  // Later successes leave this in place: one 550 among three messages still makes the handler's
  // SendMail return false.
  SaveErrorID = code;
  SaveErrorMsg = text;
  // The base sets LastRefusalReason only around this call, so the words are copied now.
  const QString reason = this->LastRefusalReason.isEmpty() ? text : this->LastRefusalReason;
  if (message) {
    RefusedMessages.emplace_back(message, reason);
  } else {
    isConnectionFailed = true;
    FailureReason = reason;
  }
}

template <class Base>
void SMTPSocketEvents<Base>::UpdateProgress(const QString& text) {
  if (barStatus) {
    if (barStatus->value() < barStatus->maximum()) {
      barStatus->setValue(barStatus->value() + 1);
      barStatus->repaint();
    }
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("Could not update progress bar, was not setup"));
  }
  if (lblStatus) {
    lblStatus->setText(text);
    lblStatus->repaint();
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("Could not update progress text, was not setup"));
  }
  SharedLibrary::WriteDebug(className_ + QStringLiteral(".UpdateProgress: ") + text);
}

// The member bodies live here, so both clients must be instantiated here or the linker finds no
// definitions.
template class SMTPSocketEvents<SMTPSocket>;
template class SMTPSocketEvents<SMTPSecureSocket>;
