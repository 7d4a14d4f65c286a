/*
 * Writes the widths as one PDF array object, taking each byte code to its Unicode character, then
 * to a glyph through the font's default encoding table, then to that glyph's width.
 */
#include "pdf/PDFFontGlyphMetricsArray.h"

#include "pdf/CodePages.h"
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

using PDFUtil::FStr;

QByteArray PDFFontGlyphMetricsArray::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const PDFCIDFont& cidFont = RequireObject(mCIDFont, "CID font of the widths");
  const PDFTrueTypeCMapSubtable& table = RequireObject(cidFont.DefaultEncodingTable(), "default encoding table");
  StringBuffer text;
  text.Append(FStr(mObjectIndex, 3) + " 0 obj [ ");
  // The codes are WinAnsiEncoding bytes, so each is measured as the character it shows.
  for (int code = 0; code < 256; ++code) {
    // An entry's position is its code, so no code may be skipped. Code 0x80 is measured as U+20AC,
    // the euro sign.
    const double width = cidFont.GlyphWidth(table.GlyphOfCharacter(CodePages::Cp1252ToUnicode(static_cast<uchar>(code))));
    text.Append(FStr(width, 0) + " ");
  }
  text.Append("] endobj" + PDFUtil::kLF);
  return text;
}
