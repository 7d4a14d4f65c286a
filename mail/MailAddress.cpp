#include "mail/MailAddress.h"

#include <QUrl>

namespace MailAddress {

namespace {

bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 127) return false;
  return true;
}

// atext of RFC 5322, widened by RFC 6532 to every character beyond ASCII.
bool IsAtomText(QChar c) {
  const char16_t u = c.unicode();
  if (u > 127) return true;
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool IsDotAtom(const QString& text) {
  if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')) ||
      text.contains(QStringLiteral("..")))
    return false;
  for (QChar c : text)
    if (c != QLatin1Char('.') && !IsAtomText(c)) return false;
  return true;
}

// A local part that is no dot-atom ("john smith", "a..b") goes as a quoted string.
QString LocalPart(const QString& local) {
  if (IsDotAtom(local)) return local;
  QString quoted = local;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

std::optional<Wire> ToWire(const QString& address) {
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  // No domain (an empty setting): nothing to convert; the server judges it.
  if (at < 0) return Wire{address.toUtf8(), !IsAscii(address)};
  const QString local = address.left(at);
  const QString domain = address.mid(at + 1);
  QByteArray domainText;
  if (IsAscii(domain)) {
    domainText = domain.toLatin1();
  } else {
    domainText = QUrl::toAce(domain);
    if (domainText.isEmpty()) return std::nullopt;
  }
  const QString localText = LocalPart(local);
  return Wire{localText.toUtf8() + '@' + domainText, !IsAscii(local)};
}

}  // namespace MailAddress
