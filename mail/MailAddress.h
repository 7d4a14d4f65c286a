#pragma once
// Addresses as people type them into an e-mail field, read by the rules of RFC 5322 (with its
// obsolete forms, and RFC 6532's characters beyond ASCII): one address or a list of them, each
// an addr-spec alone or inside a name's angle brackets, with comments and groups. An address
// travels exactly as it was written; what is not one, or cannot go over SMTP as written, is
// refused, never re-quoted into another address.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace MailAddress {

// What one e-mail field holds.
struct Field {
  QStringList addresses;  // each addr-spec as typed: display names, comments and blanks dropped
  QStringList invalid;    // each piece between separators that is no address, as typed (trimmed)
  // More than one piece between commas or semicolons: the field was read as a list.
  bool list = false;
};
// Commas and semicolons separate the addresses (a semicolon also ends a group); blanks around
// them do not count; empty pieces are skipped.
Field ReadField(const QString& text);
// The one address a field holds, or none when it holds no address, several, or something else.
std::optional<QString> ReadSingle(const QString& text);

struct Wire {
  QByteArray text;        // for MAIL FROM / RCPT TO and the From/To headers
  bool needsUtf8 = false;  // the local part is beyond ASCII
};

// An addr-spec (as ReadField gives it) in the form it travels in: the local part as written,
// the domain in its ASCII (IDNA) form. The empty text stays empty (no sender). None when it is
// no addr-spec, or SMTP cannot carry it as written: a local part holding a control character
// or a tab, a domain that is no host name, an address literal that is no IP address.
std::optional<Wire> ToWire(const QString& address);

}  // namespace MailAddress
