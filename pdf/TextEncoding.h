#pragma once
// The text encodings PDF text passes through: UTF-8, UTF-16 (big-endian, as PDF strings hold
// it), Mac OS Roman and Windows code page 1252.
#include <QByteArray>
#include <QString>

enum class TextEncoding { UTF8, UTF16, MacRoman, WindowsLatin1 };

namespace TextEncodings {

// Text as bytes of the encoding; a character a code page lacks becomes "?".
QByteArray Encode(const QString& text, TextEncoding encoding);
// Bytes of the encoding as text; malformed UTF-8 or UTF-16 becomes U+FFFD.
QString Decode(const QByteArray& bytes, TextEncoding encoding);

}  // namespace TextEncodings
