#pragma once
// Numbers and strings in PDF syntax, and the per-write font cache.
#include "pdf/PDFObject.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class PDFFont;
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

// The bytes of a PDF name without its slash: delimiters, "#", blanks and bytes outside the
// printable ASCII range written as "#" and two hexadecimal digits.
QByteArray EncodeNameForPDF(const QByteArray& name);

// One font per long font name, shared by the pages of one write.
PDFFontDictionary& FontCache();
// Every write starts and ends with an empty cache, so fonts are made anew for each file.
void ClearFontCache();

// The key of a face in the font cache and in a page's fonts: the family, then " Bold" and
// " Italic" as the flags say.
QString GenerateLongFontName(const QString& name, bool bold, bool italic);
// The font cached under the long name, or `font` itself, cached and then loaded. A font whose
// loading fails leaves the cache again, so the next use reports the same failure.
std::shared_ptr<PDFFont> CreateOrGetCachedFont(std::shared_ptr<PDFFont> font, const QString& longName);
// The page's font for the face, taken from the cache and added to the write's object list the
// first time the page names it. Raises PDFDocumentException for an unknown family (code 7) or
// a font file that cannot be used.
std::shared_ptr<PDFFont> CreateOrGetFont(PDFFontDictionary& fonts, PDFObjectList& objects, const QString& name,
                                         bool bold, bool italic, bool embed);
// The string operand that shows `text` with a font of the write: a literal string of Windows
// code page 1252 bytes, or for an embedded font a hexadecimal string of glyph ids; "" for "".
// An embedded font notes the characters it shows, for its ToUnicode map.
QByteArray EncodeTextForPDFWithFont(const QString& text, PDFFont& font);

// A piece of a line shown with one font: the font itself (no fallback), or the fallback that
// shows characters the font cannot.
struct TextRun {
  std::shared_ptr<PDFFont> fallback;
  QString text;
};
// The line cut where the font that shows its characters changes. A character that no face can
// show stays with the font, as its missing glyph.
std::vector<TextRun> TextRuns(const QString& text, PDFFont& font);
// Adds the fallbacks that the text needs to the page's fonts and, once per write, to the
// write's object list, embedded.
void AddFallbackFonts(const QString& text, PDFFont& font, PDFFontDictionary& fonts, PDFObjectList& objects);

}  // namespace PDFUtil
