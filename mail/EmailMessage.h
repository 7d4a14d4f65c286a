#pragma once
// One outgoing e-mail: sender, recipients, blind copies, subject, a plain body, extra header
// lines and file attachments, and the MIME text that goes over the wire for it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <QStringList>
#include <utility>
#include <vector>

class EmailAttachment {
public:
  // Reads the file's bytes now (later changes of the file do not count); the name becomes the
  // file's own name and the type follows its extension. False when the file cannot be read.
  bool LoadFromFile(const QString& path);
  // The same for a database file that may be a business open here: read through the engine's
  // own file, so that the locks this process's connections hold on it stay in place.
  bool LoadFromDatabase(const QString& path);

  QString Name;      // the file name the recipient sees
  QString MIMEType;  // "application/pdf" for ".pdf"
  QByteArray Data;   // carried Base64-encoded
  // Instead of Data: a file read only as the message goes out, so a run of thousands of
  // invoices holds one attachment in memory at a time.
  QString Path;
};

class EmailMessage {
public:
  QString FromAddress;
  QString Subject;
  QString BodyPlainText;
  QStringList Recipients;
  QStringList BCCAddresses;  // in the envelope only, never in a header
  std::vector<std::pair<QString, QString>> Headers;
  std::vector<EmailAttachment> Attachments;
  // Told, on the sending's thread, just before the message's data goes out (Sending), as the
  // server accepts it (Accepted), and as the server refuses it after its data (Refused): a run
  // records its deliveries durably from here. Answering false stops the sending at once: at
  // Sending the data does not go, and no later message starts. reason: the refusal in words.
  enum class DeliveryStep { Sending, Accepted, Refused };
  std::function<bool(DeliveryStep step, const QString& reason)> DeliveryWatch;

  void AddRecipient(const QString& address) { Recipients << address; }
  void AddBCCRecipient(const QString& address) { BCCAddresses << address; }
  void AddHeader(const QString& name, const QString& value) { Headers.emplace_back(name, value); }
  // The recipients as one text, as the trace and the progress show them.
  QString ToAddress() const { return Recipients.join(QStringLiteral(", ")); }

  // The whole message in MIME form: CRLF line ends, no line longer than 998 characters, not yet
  // dot-stuffed; 7-bit (UTF-8 texts encoded) except an address whose local part is beyond
  // ASCII, which only a server taking SMTPUTF8 is given. None when an address has no form to
  // travel in or an attachment kept as a file cannot be read; problem then says which, in words
  // for the run's summary.
  std::optional<QByteArray> Source(QString* problem = nullptr) const;
};
