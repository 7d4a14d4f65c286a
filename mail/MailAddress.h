#pragma once
// An address as a person typed it, in the form it travels in: the domain in its ASCII (IDNA)
// form, a local part that is no plain atom quoted. A local part beyond ASCII stays UTF-8 and can
// only go to a server that takes SMTPUTF8; the same form serves the envelope and the headers,
// so that a reader parses back the address the server was given.
#include <QByteArray>
#include <QString>
#include <optional>

namespace MailAddress {

struct Wire {
  QByteArray text;        // for MAIL FROM / RCPT TO and the From/To headers
  bool needsUtf8 = false;  // the local part is beyond ASCII
};

// None when the domain has no ASCII form (not a host name in any script).
std::optional<Wire> ToWire(const QString& address);

}  // namespace MailAddress
