#include "mail/EmailMessage.h"

#include "mail/MailAddress.h"
#include "platform/EngineFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QByteArray CRLF = "\r\n";

// Printable ASCII (and tab): text a header may carry as it is.
bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 126 || (c.unicode() < 0x20 && c != QLatin1Char('\t'))) return false;
  return true;
}

// A header value may not break the header block: line ends become blanks.
QString OneLine(QString value) {
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

// The longest line of encoded words (RFC 2047, 2).
constexpr qsizetype kEncodedLine = 76;

// "Name: value". A value that is not plain ASCII, or that holds "=?" (which a reader would take
// for the start of an encoded word), or that is too long for one line is written as UTF-8
// encoded words, folded onto continuation lines of at most 76 characters.
QByteArray Header(const QString& name, const QString& rawValue) {
  const QString value = OneLine(rawValue);
  const QByteArray line = name.toLatin1() + ": ";
  if (IsAscii(value) && !value.contains(QStringLiteral("=?")) && value.size() < 900)
    return line + value.toLatin1() + CRLF;
  const QByteArray utf8 = value.toUtf8();
  QList<QByteArray> words;
  qsizetype start = 0;
  qsizetype room = kEncodedLine - line.size();  // the first word shares its line with the name
  while (start < utf8.size()) {
    // "=?UTF-8?B?" and "?=" take 12 characters; every 4 Base64 characters carry 3 bytes.
    const qsizetype bytes = std::max<qsizetype>(6, (room - 12) / 4 * 3);
    qsizetype end = std::min(start + bytes, utf8.size());
    // Never split a character between words.
    while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    words << "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
    start = end;
    room = kEncodedLine - 1;  // a continuation line begins with one blank
  }
  return line + words.join(CRLF + " ") + CRLF;
}

// "Name: address, address": each address as the envelope carries it, so that a reader parses
// it back whole. None names the address that has no such form.
std::optional<QByteArray> AddressHeader(const QString& name, const QStringList& addresses, QString* problem) {
  QList<QByteArray> wires;
  for (const QString& address : addresses) {
    const std::optional<MailAddress::Wire> wire = MailAddress::ToWire(OneLine(address));
    if (!wire) {
      if (problem) *problem = QStringLiteral("the address is not valid: ") + address.simplified();
      return std::nullopt;
    }
    wires << wire->text;
  }
  return name.toLatin1() + ": " + wires.join(", ") + CRLF;
}

// Quoted-printable text: CRLF line ends, soft breaks before 76 characters; no line end is
// added after the last line.
QByteArray QuotedPrintable(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QByteArray out;
  const QList<QByteArray> lines = normal.toUtf8().split('\n');
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QByteArray& line = lines[n];
    QByteArray current;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i == line.size() - 1;
      QByteArray piece;
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
        piece = QByteArray(1, static_cast<char>(c));
      } else {
        piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
      }
      if (current.size() + piece.size() > 75) {
        out += current + "=" + CRLF;
        current.clear();
      }
      current += piece;
    }
    out += current;
    if (n + 1 < lines.size()) out += CRLF;
  }
  return out;
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray out;
  out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + CRLF;
  return out;
}

// A file name as a MIME parameter: quoted ASCII, or the RFC 2231 form for other text.
QByteArray NameParameter(const char* parameter, const QString& rawName) {
  const QString name = OneLine(rawName);
  if (IsAscii(name)) {
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QByteArray(parameter) + "=\"" + quoted.toLatin1() + "\"";
  }
  return QByteArray(parameter) + "*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

}  // namespace

bool EmailAttachment::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Data = file.readAll();
  Name = QFileInfo(path).fileName();
  MIMEType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
  return true;
}

bool EmailAttachment::LoadFromDatabase(const QString& path) {
  platform::EngineFile file(path);
  if (!file.ReadAll(&Data)) return false;
  Name = QFileInfo(path).fileName();
  MIMEType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
  return true;
}

std::optional<QByteArray> EmailMessage::Source(QString* problem) const {
  // The Message-ID's domain is the sender's, in the ASCII form a message identifier needs.
  const std::optional<MailAddress::Wire> sender = MailAddress::ToWire(FromAddress);
  QString domain = QStringLiteral("localhost");
  if (sender && FromAddress.contains(QLatin1Char('@')))
    domain = QString::fromLatin1(sender->text.mid(sender->text.lastIndexOf('@') + 1));
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
  if (domain.isEmpty() || domain.contains(unsafe)) domain = QStringLiteral("localhost");
  QByteArray out;
  const std::optional<QByteArray> from = AddressHeader(QStringLiteral("From"), {FromAddress}, problem);
  if (!from) return std::nullopt;
  out += *from;
  if (!Recipients.isEmpty()) {
    const std::optional<QByteArray> to = AddressHeader(QStringLiteral("To"), Recipients, problem);
    if (!to) return std::nullopt;
    out += *to;
  }
  out += Header(QStringLiteral("Subject"), Subject);
  out += Header(QStringLiteral("Date"), QDateTime::currentDateTime().toString(Qt::RFC2822Date));
  out += Header(QStringLiteral("Message-ID"), QLatin1Char('<') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                  QLatin1Char('@') + domain + QLatin1Char('>'));
  for (const auto& [name, value] : Headers) out += Header(OneLine(name), value);
  out += "MIME-Version: 1.0" + CRLF;

  const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8" + CRLF +
                                 "Content-Transfer-Encoding: quoted-printable" + CRLF;
  const QByteArray text = QuotedPrintable(BodyPlainText);
  // The data must end with a line end; one the text has already is not doubled.
  if (Attachments.empty()) return out + textHeaders + CRLF + text + (text.endsWith(CRLF) ? "" : CRLF);

  const QByteArray boundary = "=_Tabrix_" + QUuid::createUuid().toByteArray(QUuid::Id128);
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + CRLF + CRLF;
  // The line end before a boundary belongs to the boundary.
  out += "--" + boundary + CRLF + textHeaders + CRLF + text + CRLF;
  for (const EmailAttachment& attachment : Attachments) {
    const QString type = attachment.MIMEType.isEmpty() ? QStringLiteral("application/octet-stream") : attachment.MIMEType;
    out += "--" + boundary + CRLF;
    out += "Content-Type: " + OneLine(type).toLatin1() + "; " + NameParameter("name", attachment.Name) + CRLF;
    out += "Content-Transfer-Encoding: base64" + CRLF;
    out += "Content-Disposition: attachment; " + NameParameter("filename", attachment.Name) + CRLF + CRLF;
    QByteArray data = attachment.Data;
    if (!attachment.Path.isEmpty()) {
      QFile file(attachment.Path);
      if (!file.open(QIODevice::ReadOnly)) {
        if (problem) *problem = QStringLiteral("its attachment \"%1\" could not be read: %2").arg(attachment.Name, file.errorString());
        return std::nullopt;
      }
      data = file.readAll();
    }
    out += Base64Lines(data);  // ends with the line end the boundary takes
  }
  return out + "--" + boundary + "--" + CRLF;
}
