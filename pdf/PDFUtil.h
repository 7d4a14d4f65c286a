#pragma once
// Numbers and strings in PDF syntax, and the per-write font cache.
#include <QByteArray>
#include <QString>

class PDFFontDictionary;

namespace PDFUtil {

// The line end of all PDF text: one line feed, never a carriage return.
inline const QByteArray kLF("\n");

// The text of a number in PDF output: at most `decimals` decimals (0 to 10), no trailing
// zeros, no trailing point, no grouping, "." whatever the locale, and never "-0".
QByteArray FStr(double value, int decimals);

// The body of a PDF literal string holding `text` as a Unicode text string: FE FF, then the
// text in UTF-16 big-endian, with backslash, parentheses, CR and LF bytes escaped.
QByteArray EncodeStringForPDF(const QString& text);

// Two upper-case hexadecimal digits per byte.
QByteArray HexString(const QByteArray& data);

// One font per long font name, shared by the pages of one write.
PDFFontDictionary& FontCache();
// Every write starts and ends with an empty cache, so fonts are made anew for each file.
void ClearFontCache();

}  // namespace PDFUtil
