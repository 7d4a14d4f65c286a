#pragma once
// Invoices mailed as PDF files: each invoice copy is drawn into its own PDF of the template's
// paper, saved in the temporary PDF folder and queued as one message to the customer; EndJob
// sends the whole run over one connection and deletes the files. One object serves one
// generation run; no failure stops it: what did not go out is kept in Outcomes, with the
// reason in words, for the run's one summary. A PDF file the disk refused is kept in DiskFailure
// too, for the run to stop at.
#include "mail/EmailMessage.h"
#include "mail/MailAddress.h"
#include "pdf/PDFFontFileCache.h"
#include "templates/InvoiceTemplate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class SMTPHandler;

class EmailInvoiceTemplate : public InvoiceTemplate {
public:
  EmailInvoiceTemplate();
  ~EmailInvoiceTemplate() override;

  // Sends the queued messages, then deletes every file made during the run.
  void EndJob() override;
  // Sends nothing: every queued copy is noted as not sent for reason, and the files are deleted.
  void AbortJob(const QString& reason);
  // Starts the copy on a new PDF whose drawing origin is the template's top-left margin corner.
  bool NewInvoice(std::shared_ptr<Invoice> invoice) override;
  // Saves the copy's PDF and queues its message.
  void EndInvoice() override;

  // One per invoice copy handed to EndInvoice, in order: sent when reason is empty.
  struct Outcome {
    int invoiceID = 0;
    QString customerName;
    QString reason;
    // Where a field read as a list sent it (empty for a field of one address), and the pieces
    // of the field that are no address.
    QStringList sentTo;
    QStringList notTo;
  };
  const std::vector<Outcome>& Outcomes() const { return outcomes_; }
  // Why the first PDF file the disk would not take could not be saved (naming the folder and the
  // system's reason), empty while every one was: the run stops making invoices there.
  const QString& DiskFailure() const { return diskFailure_; }
  // The reason of a copy the sending never reached, having stopped at that invoice.
  static QString NeverSentReason(int stoppedAt);
  // Told as each queued copy's data starts to go out, as the server accepts it, and as it
  // refuses it after its data, with its invoice's number; false stops the sending (see
  // EmailMessage::DeliveryWatch).
  std::function<bool(int invoiceID, EmailMessage::DeliveryStep step, const QString& reason)> DeliveryWatch;

private:
  // False when the message was dropped (no password given).
  bool AppendEmailMessage(const QString& from, const MailAddress::Field& to, const QString& subject,
                          const QString& body, const QString& file, const QString& attachmentName);
  void NoteNotSent(const QString& reason);
  void SendEmails();
  void DeleteFilesMade();

  // The PDF of every message built, in order (also of one dropped at the password prompt).
  QStringList TempFilesCreated;
  // The password typed at the prompt, kept for the rest of the run and never stored.
  QString SessionSavePassword;
  // Made at the first queued message, with the settings then in force.
  std::unique_ptr<SMTPHandler> TheSMTPHandler;
  // The queued messages, parallel to the outcomes that wait for the sending.
  std::vector<std::pair<std::shared_ptr<EmailMessage>, std::size_t>> queued_;
  std::vector<Outcome> outcomes_;
  QString diskFailure_;
  // Every copy of the run is drawn in the same few faces: their files are read once a run.
  PDFFontFileCache::RunScope fontFiles_;
};
