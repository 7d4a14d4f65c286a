#include "mail/MailAddress.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace MailAddress {

namespace {

// atext of RFC 5322, widened by RFC 6532 to every character beyond ASCII.
bool IsAtomText(QChar c) {
  const char16_t u = c.unicode();
  if (u > 127) return true;
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Blanks and the line ends of folded text.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsSeparator(QChar c) { return c == u',' || c == u';'; }

struct Spec {
  QString local, domain;
  QString Text() const { return local + u'@' + domain; }
};

// A reader over one field. Each rule answers none and leaves the place where it began when
// the text there does not follow it; comments and blanks around the parts are passed over.
class Reader {
public:
  explicit Reader(const QString& text) : s_(text) {}

  qsizetype pos = 0;
  bool AtEnd() const { return pos >= s_.size(); }
  QChar Peek() const { return AtEnd() ? QChar() : s_.at(pos); }
  bool AtSeparatorOrEnd() const { return AtEnd() || IsSeparator(Peek()); }

  // Blanks, folded line ends and (nested) comments; false for a comment that never closes.
  bool SkipCFWS() {
    for (;;) {
      while (!AtEnd() && IsBlank(s_.at(pos))) ++pos;
      if (Peek() != u'(') return true;
      int depth = 0;
      while (!AtEnd()) {
        const QChar c = s_.at(pos++);
        if (c == u'\\') {
          if (AtEnd()) return false;
          ++pos;
        } else if (c == u'(') {
          ++depth;
        } else if (c == u')' && --depth == 0) {
          break;
        }
      }
      if (depth > 0) return false;
    }
  }

  std::optional<QString> Atom() {
    const qsizetype start = pos;
    if (!SkipCFWS()) return Fail(start);
    const qsizetype first = pos;
    while (!AtEnd() && IsAtomText(s_.at(pos))) ++pos;
    if (pos == first) return Fail(start);
    QString atom = s_.mid(first, pos - first);
    if (!SkipCFWS()) return Fail(start);
    return atom;
  }

  // As written, quotes and backslashes kept; only the line ends of a folded line are dropped.
  std::optional<QString> QuotedString() {
    const qsizetype start = pos;
    if (!SkipCFWS() || Peek() != u'"') return Fail(start);
    QString text(u'"');
    ++pos;
    for (;;) {
      if (AtEnd()) return Fail(start);
      const QChar c = s_.at(pos++);
      if (c == u'"') break;
      if (c == u'\\') {
        if (AtEnd()) return Fail(start);
        text += c;
        text += s_.at(pos++);
      } else if (c != u'\r' && c != u'\n') {
        text += c;
      }
    }
    text += u'"';
    if (!SkipCFWS()) return Fail(start);
    return text;
  }

  std::optional<QString> Word() {
    if (std::optional<QString> atom = Atom()) return atom;
    return QuotedString();
  }

  // Atoms joined by dots (blanks or comments around a dot being the obsolete form).
  std::optional<QString> DotAtoms() {
    const qsizetype start = pos;
    std::optional<QString> text = Atom();
    if (!text) return Fail(start);
    while (Peek() == u'.') {
      ++pos;
      const std::optional<QString> next = Atom();
      if (!next) return Fail(start);
      *text += u'.' + *next;
    }
    return text;
  }

  // A dot-atom or one quoted string. The obsolete mix of the two ("a b".c) has no form SMTP
  // carries without quoting it anew, so it is no address here.
  std::optional<QString> LocalPart() {
    const qsizetype start = pos;
    if (std::optional<QString> quoted = QuotedString()) {
      if (Peek() != u'.') return quoted;
      return Fail(start);
    }
    return DotAtoms();
  }

  std::optional<QString> Domain() {
    const qsizetype start = pos;
    if (!SkipCFWS()) return Fail(start);
    if (Peek() != u'[') return DotAtoms();
    QString text(u'[');
    ++pos;
    for (;;) {
      if (AtEnd()) return Fail(start);
      const QChar c = s_.at(pos++);
      if (c == u']') break;
      if (c == u'[') return Fail(start);
      if (c == u'\\') {
        if (AtEnd()) return Fail(start);
        text += c;
        text += s_.at(pos++);
      } else if (!IsBlank(c)) {
        text += c;
      }
    }
    text += u']';
    if (!SkipCFWS()) return Fail(start);
    return text;
  }

  std::optional<Spec> AddrSpec() {
    const qsizetype start = pos;
    const std::optional<QString> local = LocalPart();
    if (!local || Peek() != u'@') return FailSpec(start);
    ++pos;
    const std::optional<QString> domain = Domain();
    if (!domain) return FailSpec(start);
    return Spec{*local, *domain};
  }

  // A display name: words, and in the obsolete form dots between them.
  bool Phrase() {
    const qsizetype start = pos;
    if (!Word()) return false;
    for (;;) {
      if (Word()) continue;
      if (Peek() == u'.') {
        ++pos;
        continue;
      }
      break;
    }
    return pos > start;
  }

  // The obsolete source route before an address in angle brackets ("<@relay:a@b>"): passed
  // over, as a route is ignored.
  void ObsRoute() {
    const qsizetype start = pos;
    while (SkipCFWS() && Peek() == u',') ++pos;
    if (Peek() != u'@') {
      pos = start;
      return;
    }
    for (;;) {
      if (Peek() == u'@') {
        ++pos;
        if (!Domain()) {
          pos = start;
          return;
        }
      }
      if (Peek() != u',') break;
      ++pos;
      if (!SkipCFWS()) break;
    }
    if (Peek() != u':') {
      pos = start;
      return;
    }
    ++pos;
  }

  std::optional<QString> AngleAddr() {
    const qsizetype start = pos;
    if (!SkipCFWS() || Peek() != u'<') return Fail(start);
    ++pos;
    ObsRoute();
    const std::optional<Spec> spec = AddrSpec();
    if (!spec || Peek() != u'>') return Fail(start);
    ++pos;
    if (!SkipCFWS()) return Fail(start);
    return spec->Text();
  }

  // An addr-spec alone, or one in angle brackets after an optional display name.
  std::optional<QString> Mailbox() {
    const qsizetype start = pos;
    if (const std::optional<Spec> spec = AddrSpec()) return spec->Text();
    Phrase();
    if (std::optional<QString> address = AngleAddr()) return address;
    return Fail(start);
  }

  // "name: a, b;": its addresses (none for an empty group). The closing semicolon may be left
  // out at the end of the field.
  std::optional<QStringList> Group() {
    const qsizetype start = pos;
    if (!Phrase() || Peek() != u':') {
      pos = start;
      return std::nullopt;
    }
    ++pos;
    QStringList members;
    for (;;) {
      if (!SkipCFWS()) break;
      if (AtEnd() || Peek() == u';') {
        if (!AtEnd()) ++pos;
        if (!SkipCFWS()) break;
        return members;
      }
      if (Peek() == u',') {
        ++pos;
        continue;
      }
      const std::optional<QString> member = Mailbox();
      if (!member || !AtSeparatorOrEnd()) break;
      members << *member;
    }
    pos = start;
    return std::nullopt;
  }

  // Where the piece that begins here ends: at the next comma or semicolon that is not inside
  // quotes, a comment, brackets or angle brackets, or at the end.
  qsizetype NextSeparator() const {
    bool quoted = false;
    int comment = 0, square = 0, angle = 0;
    for (qsizetype i = pos; i < s_.size(); ++i) {
      const QChar c = s_.at(i);
      if (c == u'\\') {
        ++i;
      } else if (quoted) {
        quoted = c != u'"';
      } else if (c == u'"' && comment == 0) {
        quoted = true;
      } else if (c == u'(') {
        ++comment;
      } else if (c == u')' && comment > 0) {
        --comment;
      } else if (comment > 0) {
        continue;
      } else if (c == u'[') {
        ++square;
      } else if (c == u']' && square > 0) {
        --square;
      } else if (c == u'<') {
        ++angle;
      } else if (c == u'>' && angle > 0) {
        --angle;
      } else if (IsSeparator(c) && square == 0 && angle == 0) {
        return i;
      }
    }
    return s_.size();
  }

private:
  std::optional<QString> Fail(qsizetype start) {
    pos = start;
    return std::nullopt;
  }
  std::optional<Spec> FailSpec(qsizetype start) {
    pos = start;
    return std::nullopt;
  }

  const QString& s_;
};

// A host name's labels: letters, digits and hyphens, none at either end of a label.
bool IsHostName(const QByteArray& domain) {
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
  if (domain.isEmpty() || domain.size() > 253) return false;
  for (const QByteArray& part : domain.split('.')) {
    if (!label.match(QString::fromLatin1(part)).hasMatch()) return false;
  }
  return true;
}

// "[192.0.2.1]" or "[IPv6:2001:db8::1]", the address literals SMTP takes.
bool IsAddressLiteral(const QString& literal) {
  const QString inside = literal.mid(1, literal.size() - 2);
  static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
  if (const QRegularExpressionMatch m = ipv4.match(inside); m.hasMatch()) {
    for (int i = 1; i <= 4; ++i)
      if (m.captured(i).toInt() > 255) return false;
    return true;
  }
  if (!inside.startsWith(QStringLiteral("IPv6:"), Qt::CaseInsensitive)) return false;
  const QString ipv6 = inside.mid(5);
  static const QRegularExpression ipv6Characters(QStringLiteral("^[0-9A-Fa-f:.]+$"));
  return ipv6Characters.match(ipv6).hasMatch() && QHostAddress(ipv6).protocol() == QAbstractSocket::IPv6Protocol;
}

// A local part SMTP carries as written: a quoted one holds no control character or tab, and a
// backslash in it quotes a printable ASCII character.
bool IsSendableLocalPart(const QString& local) {
  if (!local.startsWith(u'"')) return true;
  for (qsizetype i = 1; i + 1 < local.size(); ++i) {
    const char16_t u = local.at(i).unicode();
    if (u == '\\') {
      const char16_t next = local.at(++i).unicode();
      if (next < 32 || next > 126) return false;
    } else if (u < 32 || u == 127) {
      return false;
    }
  }
  return true;
}

bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 127) return false;
  return true;
}

}  // namespace

Field ReadField(const QString& text) {
  Field field;
  Reader reader(text);
  for (;;) {
    if (!reader.SkipCFWS()) {
      // A comment that never closes: the rest is no address.
      field.invalid << text.mid(reader.pos).trimmed();
      break;
    }
    if (reader.AtEnd()) break;
    if (IsSeparator(reader.Peek())) {
      ++reader.pos;
      continue;
    }
    const qsizetype start = reader.pos;
    if (const std::optional<QString> mailbox = reader.Mailbox(); mailbox && reader.AtSeparatorOrEnd()) {
      field.addresses << *mailbox;
      continue;
    }
    reader.pos = start;
    if (const std::optional<QStringList> group = reader.Group(); group && reader.AtSeparatorOrEnd()) {
      field.addresses << *group;
      continue;
    }
    reader.pos = start;
    const qsizetype end = reader.NextSeparator();
    field.invalid << text.mid(start, end - start).trimmed();
    reader.pos = end;
  }
  field.list = field.addresses.size() + field.invalid.size() > 1;
  return field;
}

std::optional<QString> ReadSingle(const QString& text) {
  const Field field = ReadField(text);
  if (field.addresses.size() != 1 || !field.invalid.isEmpty()) return std::nullopt;
  return field.addresses.first();
}

std::optional<Wire> ToWire(const QString& address) {
  // No sender at all (an empty setting): the null reverse path.
  if (address.isEmpty()) return Wire{};
  Reader reader(address);
  const std::optional<Spec> spec = reader.AddrSpec();
  if (!spec || !reader.AtEnd() || !IsSendableLocalPart(spec->local)) return std::nullopt;
  QByteArray domain;
  if (spec->domain.startsWith(u'[')) {
    if (!IsAddressLiteral(spec->domain)) return std::nullopt;
    domain = spec->domain.toLatin1();
  } else {
    domain = IsAscii(spec->domain) ? spec->domain.toLatin1() : QUrl::toAce(spec->domain);
    if (!IsHostName(domain)) return std::nullopt;
  }
  return Wire{spec->local.toUtf8() + '@' + domain, !IsAscii(spec->local)};
}

}  // namespace MailAddress
