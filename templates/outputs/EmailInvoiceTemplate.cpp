#include "templates/outputs/EmailInvoiceTemplate.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "mail/EmailMessage.h"
#include "mail/MailAddress.h"
#include "mail/MailSettings.h"
#include "mail/SMTPHandler.h"
#include "pdf/PDFGraphics.h"
#include "platform/EventLoop.h"
#include "platform/PrinterSetup.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Invoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using SharedLibrary::EndOfLine;

namespace {

QString Preference(const char* name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QString::fromUtf8(name)) : QString();
}

}  // namespace

EmailInvoiceTemplate::EmailInvoiceTemplate() = default;
EmailInvoiceTemplate::~EmailInvoiceTemplate() = default;

bool EmailInvoiceTemplate::NewInvoice(std::shared_ptr<Invoice> invoice) {
  const int paperWidth = attWidth + attLeftMargin + attRightMargin;
  const int paperHeight = attHeight + attTopMargin + attBottomMargin;
  if (!PageSetup) {
    // The template's own paper with its margins: the layout's page offsets are then minus the
    // margins, and the drawing lands at the margins of the PDF page, as it does on paper.
    PageSetup = std::make_shared<platform::PrinterSetup>();
    PageSetup->Layout = QPageLayout(QPageSize(QSizeF(paperWidth, paperHeight), QPageSize::Point), QPageLayout::Portrait,
                                    QMarginsF(attLeftMargin, attTopMargin, attRightMargin, attBottomMargin),
                                    QPageLayout::Point, QMarginsF());
  }
  p = std::make_shared<PDFGraphics>(paperWidth, paperHeight);
  p->SetMarginTop(attTopMargin);
  p->SetMarginBottom(attBottomMargin);
  p->SetMarginLeft(attLeftMargin);
  p->SetMarginRight(attRightMargin);
  PrintFlg = false;
  p->ForeColor = GetColor(QStringLiteral("00,00,00"));
  return InvoiceTemplate::NewInvoice(std::move(invoice));
}

void EmailInvoiceTemplate::EndInvoice() {
  const QString number = QString::number(CurrInvoice ? CurrInvoice->InvoiceID : 0);
  const QString folder = GlobalVariables::TempPDFInvoices;
  if (folder.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Error creating invoice file on local file system ") + EndOfLine +
                            QStringLiteral("Invoice: ") + number + EndOfLine + QStringLiteral("Customer: ") +
                            (CurrCust ? CurrCust->CustomerName : QString()));
    return NoteNotSent(QStringLiteral("its PDF file could not be made"));
  }
  // The business's own address, as its field holds it; a field that holds no one address goes
  // as typed, and the sending refuses it by name.
  const QString fromField = Preference("email");
  const QString from = MailAddress::ReadSingle(fromField).value_or(fromField);
  // The first billing or shipping contact in list order that has an address; billing is not
  // preferred over shipping, and a contact kept for the records only never counts.
  QString field;
  for (const Contact* contact = CurrCust ? CurrCust->ContactHeadPtr.get() : nullptr; contact && field.isEmpty();
       contact = contact->NextPtr.get()) {
    const int type = contact->AddressType;
    if ((type == 1 || type == 2 || type == 3) && !contact->Email.trimmed().isEmpty()) field = contact->Email;
    platform::YieldToEventLoop();
  }
  // The field is one address or a list of them; each goes as it was typed, and what is no
  // address is named, never mended into one.
  MailAddress::Field to;
  if (field.isEmpty()) {
    to.addresses = QStringList{from};
  } else {
    to = MailAddress::ReadField(field);
    // One that SMTP cannot carry as written (a domain that is no host name) is refused alone,
    // not with the others of its list.
    for (qsizetype i = to.addresses.size() - 1; i >= 0; --i) {
      if (MailAddress::ToWire(to.addresses[i])) continue;
      to.invalid.prepend(to.addresses.takeAt(i));
    }
  }
  if (to.addresses.isEmpty()) {
    return NoteNotSent(QStringLiteral("the address is not valid: ") + to.invalid.join(QStringLiteral(", ")));
  }
  // A folder that cannot be made shows up as the save failure below.
  QDir().mkpath(folder);
  const QString file = QDir(folder).absoluteFilePath(number + QStringLiteral(".tmp.pdf"));
  if (QFileInfo::exists(file)) QFile::remove(file);
  if (!p) {
    SharedLibrary::MyMsgBox(QStringLiteral("An Error has occured") + EndOfLine +
                            QStringLiteral("PDF is invalid and could not save invoice file to the local file system"));
    return NoteNotSent(QStringLiteral("its PDF file could not be made"));
  }
  // The file lives until the run's mails are sent, so it is written without a sync; its
  // message reads it back as it goes out, so a run holds one invoice's PDF at a time.
  // A write the disk refuses (a full disk) is said once, by the run that stops at it, not in a
  // box for each invoice after it.
  QByteArray pdf;
  QString why;
  if (!p->SaveTemporaryPDF(file, pdf, &why)) {
    const QString failure = QStringLiteral("its PDF file could not be saved in ") +
                            QDir::toNativeSeparators(folder) + QStringLiteral(": ") + why;
    if (diskFailure_.isEmpty()) diskFailure_ = failure;
    return NoteNotSent(failure);
  }
  const QString title = Preference("business name") + QStringLiteral(" - invoice #") + number;
  QString subject = title;
  // A message to the business's own address is marked so that it is not taken for the customer's.
  const bool toItself = std::all_of(to.addresses.cbegin(), to.addresses.cend(), [&from](const QString& address) {
    return address.compare(from, Qt::CaseInsensitive) == 0;
  });
  if (toItself) subject = QStringLiteral("ERROR: ") + subject;
  const QString attachmentName = QStringLiteral("invoice ") + number + QStringLiteral(".pdf");
  const QString body = title + EndOfLine + QStringLiteral("Attached File: ") + attachmentName;
  if (!AppendEmailMessage(from, to, subject, body, file, attachmentName))
    NoteNotSent(QStringLiteral("no mail password was given"));
}

void EmailInvoiceTemplate::NoteNotSent(const QString& reason) {
  outcomes_.push_back(
      {CurrInvoice ? CurrInvoice->InvoiceID : 0, CurrCust ? CurrCust->CustomerName : QString(), reason, {}, {}});
}

bool EmailInvoiceTemplate::AppendEmailMessage(const QString& from, const MailAddress::Field& to,
                                              const QString& subject, const QString& body, const QString& file,
                                              const QString& attachmentName) {
  auto message = std::make_shared<EmailMessage>();
  message->FromAddress = from;
  message->Subject = subject;
  message->BodyPlainText = body;
  for (const QString& address : to.addresses) message->AddRecipient(address);
  // One text shared by the run's thousands of queued messages.
  static const QString mailer = VersionRecords::AppVersionStage(VersionRecords::BuildVersion());
  message->AddHeader(QStringLiteral("X-Mailer"), mailer);
  if (SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("bcc emailed invoices"))) {
    message->AddBCCRecipient(from);
  }
  if (QFileInfo::exists(file)) {
    EmailAttachment attachment;
    attachment.Path = file;
    attachment.Name = attachmentName;
    attachment.MIMEType = QStringLiteral("application/pdf");
    message->Attachments.push_back(std::move(attachment));
  }
  // The file is deleted at the end of the run even when its message is dropped.
  TempFilesCreated << file;
  const std::optional<MailSettings::Credentials> credentials =
      MailSettings::ObtainCredentials(message->ToAddress(), subject, &SessionSavePassword);
  if (!credentials) return false;
  if (!TheSMTPHandler) TheSMTPHandler = MailSettings::SetUpHandler(*credentials, barStatus, lblStatus);
  // Until the sending tells otherwise, the message has not gone out.
  if (const int invoiceID = CurrInvoice ? CurrInvoice->InvoiceID : 0; invoiceID > 0) {
    message->DeliveryWatch = [this, invoiceID](EmailMessage::DeliveryStep step, const QString& reason) {
      return !DeliveryWatch || DeliveryWatch(invoiceID, step, reason);
    };
  }
  queued_.emplace_back(message, outcomes_.size());
  outcomes_.push_back({CurrInvoice ? CurrInvoice->InvoiceID : 0, CurrCust ? CurrCust->CustomerName : QString(),
                       QStringLiteral("the message was not sent"), to.list ? to.addresses : QStringList(), to.invalid});
  TheSMTPHandler->AddMessage(std::move(message));
  return true;
}

void EmailInvoiceTemplate::EndJob() { SendEmails(); }

QString EmailInvoiceTemplate::NeverSentReason(int stoppedAt) {
  return QStringLiteral("never sent: the run stopped at invoice ") + QString::number(stoppedAt);
}

void EmailInvoiceTemplate::AbortJob(const QString& reason) {
  for (const auto& [message, index] : queued_) outcomes_[index].reason = reason;
  TheSMTPHandler.reset();
  queued_.clear();
  DeleteFilesMade();
}

void EmailInvoiceTemplate::DeleteFilesMade() {
  for (const QString& file : TempFilesCreated) {
    if (QFileInfo::exists(file)) QFile::remove(file);
    platform::YieldToEventLoop();
  }
}

void EmailInvoiceTemplate::SendEmails() {
  SharedLibrary::WriteDebug(QStringLiteral("Sending emails..."));
  // The failures are the run's to report, once, per customer; the numbers stay in the log.
  if (TheSMTPHandler && !TheSMTPHandler->SendMail()) {
    SharedLibrary::WriteDebug(QStringLiteral("An email error has occured: ErrorID: ") +
                              QString::number(TheSMTPHandler->GetErrorID()) + QStringLiteral(" ") +
                              TheSMTPHandler->GetErrorMessage());
  }
  if (TheSMTPHandler) {
    // The sending's own failure is the reason of the invoice under way when it stopped; the
    // invoices after it were never tried, and say so rather than borrow its reason.
    int stoppedAt = 0;
    for (const auto& [message, index] : queued_) {
      QString reason = TheSMTPHandler->NotSentReason(message);
      const int invoiceID = outcomes_[index].invoiceID;
      if (!reason.isEmpty() && reason != SMTPHandler::kCancelledReason && !TheSMTPHandler->Answered(message)) {
        if (stoppedAt == 0) {
          stoppedAt = invoiceID;
        } else if (invoiceID != stoppedAt) {
          reason = NeverSentReason(stoppedAt);
        }
      }
      outcomes_[index].reason = reason;
      platform::YieldToEventLoop();
    }
  }
  // What became of each message is noted; the messages, an invoice's PDF each, are freed one at
  // a time with the window answering between them rather than all at once with the template.
  TheSMTPHandler.reset();
  while (!queued_.empty()) {
    queued_.pop_back();
    platform::YieldToEventLoop();
  }
  SharedLibrary::WriteDebug(QStringLiteral("Finished sending email"));
  DeleteFilesMade();
}
