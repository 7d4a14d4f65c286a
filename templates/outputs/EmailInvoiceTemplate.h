#pragma once
// Invoices mailed as PDF files: each invoice copy is drawn into its own PDF of the template's
// paper, saved in the temporary PDF folder and queued as one message to the customer; EndJob
// sends the whole run over one connection and deletes the files. One object serves one
// generation run; no failure stops it (each is shown and the run goes on).
#include "templates/InvoiceTemplate.h"

#include <QString>
#include <QStringList>
#include <memory>

class SMTPHandler;

class EmailInvoiceTemplate : public InvoiceTemplate {
public:
  EmailInvoiceTemplate();
  ~EmailInvoiceTemplate() override;

  // Sends the queued messages, then deletes every file made during the run.
  void EndJob() override;
  // Starts the copy on a new PDF whose drawing origin is the template's top-left margin corner.
  bool NewInvoice(std::shared_ptr<Invoice> invoice) override;
  // Saves the copy's PDF and queues its message.
  void EndInvoice() override;

private:
  void AppendEmailMessage(const QString& from, const QString& to, const QString& subject, const QString& body,
                          const QString& file, const QString& attachmentName);
  void SendEmails();

  // The PDF of every message built, in order (also of one dropped at the password prompt).
  QStringList TempFilesCreated;
  // The password typed at the prompt, kept for the rest of the run and never stored.
  QString SessionSavePassword;
  // Made at the first queued message, with the settings then in force.
  std::unique_ptr<SMTPHandler> TheSMTPHandler;
};
