/*
 * Builds the window that sends a message to support, either a plain request or an error report
 * with its stack trace. The public constructors choose the mode, which later decides the icon and
 * the parts of the body. Send gathers the text and the optional database, passes them to SendEmail
 * and closes the window once that returns. SendEmail builds the message, obtains credentials and
 * hands both to the mail handler.
 */
#include "mail/EmailSupport.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "controls/MyEditFieldMultiline.h"
#include "mail/MailSettings.h"
#include "frame/App.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>

using SharedLibrary::EndOfLine;
using SharedLibrary::WriteDebug;

namespace {
const QString kRule(50, QLatin1Char('-'));

// Empty while no preferences object exists, so callers need no check of their own.
QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}

QString ShortVersionText() { return VersionRecords::AppVersionStage(VersionRecords::BuildVersion()); }
}  // namespace

EmailSupport::EmailSupport() : EmailSupport(false, QStringLiteral("Send message to support"), QString()) {}

EmailSupport::EmailSupport(const QString& message, const QString& stack) : EmailSupport(true, message, stack) {}

// Both public constructors end here. Layout comes first because the connections and the label use
// the controls; placement comes last, when the window has its size.
EmailSupport::EmailSupport(bool isError, const QString& message, const QString& stack)
    : MyWindow(true, 1), isError(isError), ErrorMessage(message), StackTrace(stack) {
  Layout();
  connect(btnCancel_, &QPushButton::clicked, this, &EmailSupport::btnCancel_Action);
  connect(btnSend_, &QPushButton::clicked, this, &EmailSupport::btnSend_Action);
  lblErrorMessage_->setText(message);
  PlaceOnParentScreen();
}

// Centres the window on the screen of the front window, or on the primary screen when there is
// none. The available geometry leaves out panels and docks.
void EmailSupport::PlaceOnParentScreen() {
  MyWindow* parent = WindowList::Front();
  QScreen* screen = parent && parent != this ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = geometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

// Takes carriage return and character 3 as Send. The click goes through the button, so a disabled
// button sends nothing.
bool EmailSupport::KeyDown(const QString& key) {
  // Return in the message field is typed there; elsewhere it presses the default button.
  if (key == QStringLiteral("\r") || key == QString(QChar(3))) {
    btnSend_->click();
    return true;
  }
  return false;
}

void EmailSupport::Canvas1_Paint(QPainter& g) {
  const QIcon icon = style()->standardIcon(isError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation);
  g.drawPixmap(0, 0, icon.pixmap(64, 64));
}

// Error reports gain the error text at the top and a heading above the trace. The last rule and
// the trace line are written in both modes; a plain request has an empty trace.
QString EmailSupport::ComposeBody() const {
  const QString appVersion = VersionRecords::AppVersion.isEmpty() ? ShortVersionText() : VersionRecords::AppVersion;
  QString body;
  const auto line = [&body](const QString& text) { body += text + EndOfLine; };
  if (isError) {
    line(ErrorMessage);
    line(QString());
  }
  line(QStringLiteral("USER MESSAGE:"));
  line(kRule);
  line(txtUserMessage_->Text());
  line(QString());
  line(QStringLiteral("INFORMATION:"));
  line(kRule);
  line(QStringLiteral("Product:      Tabrix"));
  line(QStringLiteral("App Version:  ") + appVersion);
  line(QStringLiteral("DB Version:   ") + VersionRecords::CurrentDBVersion);
  line(QStringLiteral("OS:           Linux - ") + QGuiApplication::platformName());
  line(QStringLiteral("Architecture: ") + QSysInfo::buildCpuArchitecture());
  if (isError) {
    line(QString());
    line(QStringLiteral("STACK TRACE:"));
  }
  line(kRule);
  line(StackTrace);
  return body;
}

void EmailSupport::btnCancel_Action() { close(); }

// The window stays open until SendEmail returns, and then closes whatever the outcome.
void EmailSupport::btnSend_Action() {
  // With no business database known the message goes without it.
  const bool attach = chkIncludeDB_->isChecked() && !GlobalVariables::BusinessDatabase.isEmpty();
  const QString file = attach ? GlobalVariables::BusinessDatabase : QString();
  SendEmail(Setting(QStringLiteral("email")), App::SupportAddress, QStringLiteral("SUPPORT ISSUE: Tabrix"),
            ComposeBody(), file, attach ? QFileInfo(file).fileName() : QString());
  close();
}

void EmailSupport::SendEmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                             const QString& file, const QString& fileName) {
  auto message = std::make_shared<EmailMessage>();
  message->FromAddress = from;
  message->Subject = subject;
  message->BodyPlainText = body;
  message->AddRecipient(to);
  message->AddHeader(QStringLiteral("X-Mailer"), ShortVersionText());
  // A file that is missing or cannot be read is left out, and the message still goes.
  if (!file.isEmpty() && QFileInfo::exists(file)) {
    EmailAttachment attachment;
    if (attachment.LoadFromDatabase(file)) {
      // Loading has set the name from the path, so the caller's name must be assigned afterwards.
      attachment.Name = fileName;
      message->Attachments.push_back(std::move(attachment));
    }
  }
  // No password is remembered between support messages.
  const std::optional<MailSettings::Credentials> credentials = MailSettings::ObtainCredentials(to, subject, nullptr);
  // Without credentials nothing is sent and no message is shown from here.
  if (!credentials) return;
  const std::unique_ptr<SMTPHandler> handler = MailSettings::SetUpHandler(*credentials);
  handler->AddMessage(message);
  WriteDebug(QStringLiteral("Sending emails..."));
  // A failed sending is reported with the handler's error number and text, and is not tried again
  // here.
  if (!handler->SendMail()) {
    SharedLibrary::MyMsgBox(QStringLiteral("An email error has occured:") + QString::number(handler->GetErrorID()) +
                            EndOfLine + handler->GetErrorMessage() + EndOfLine +
                            QStringLiteral("Please report this issue manually."));
  }
  WriteDebug(QStringLiteral("Finished sending email"));
}
