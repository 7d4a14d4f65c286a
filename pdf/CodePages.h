#pragma once
// The two single-byte code pages of PDF text and font files: Windows code page 1252 (the
// WinAnsiEncoding of simple fonts) and Mac OS Roman (Macintosh cmap subtables and names).
#include <QByteArray>
#include <QString>

namespace CodePages {

// The Unicode character of a byte; bytes the code page leaves undefined map to themselves.
char32_t Cp1252ToUnicode(uchar code);
char32_t MacRomanToUnicode(uchar code);
// The byte of a character, or -1 when the code page lacks it.
int UnicodeToCp1252(char32_t character);
int UnicodeToMacRoman(char32_t character);

// Text as bytes of the code page; a character the code page lacks becomes "?".
QByteArray ToCp1252(const QString& text);
QByteArray ToMacRoman(const QString& text);
QString FromMacRoman(const QByteArray& bytes);

}  // namespace CodePages
