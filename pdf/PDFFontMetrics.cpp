/*
 * Reads a font's metrics from its post, hhea and OS/2 tables and scales the lengths to an em of
 * 1000, so 1024 in a 2048-unit face becomes 500. A face without OS/2 gets strikeout values derived
 * from its underline thickness and ascent. Construction measures a character, so the font's
 * CIDFont and width cache must exist beforehand.
 */
#include "pdf/PDFFontMetrics.h"

#include "pdf/MemoryBlockAccess.h"
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"

#include <cstdlib>

using namespace BlockAccess;

PDFFontMetrics::PDFFontMetrics(PDFFont& font) { GetInfoFromFontFile(font); }

void PDFFontMetrics::GetInfoFromFontFile(PDFFont& font) {
  const double units = RequireObject(font.CIDFont, "CID font of the font").UnitsPerEM;
  auto scaled = [units](double value) { return static_cast<float>(value / units * 1000); };
  const auto post = font.GetTable("post");
  const auto hhea = font.GetTable("hhea");
  if (!post) {
    throw PDFDocumentException("'post' table missing from font \"" + font.FontName() + ".\"",
                               PDFErrorCode::FontTableMissing);
  }
  const MemoryBlock& p = *post->Data;
  // The angle is 16.16 fixed point in degrees and is not scaled by the em: -786432 gives -12.
  ItalicAngle = static_cast<float>(Int32(p, 4) / 65536.0);
  UnderlinePosition = scaled(Int16(p, 8));
  UnderlineThickness = scaled(std::abs(Int16(p, 10)));

  const MemoryBlock& h = *RequireObject(hhea, "hhea table").Data;
  Ascent = scaled(Int16(h, 4));
  Descent = scaled(Int16(h, 6));
  Leading = scaled(Int16(h, 8));
  MaxAdvanceWidth = scaled(UInt16(h, 10));
  MinLeftSideBearing = scaled(Int16(h, 12));
  MinRightSideBearing = scaled(Int16(h, 14));

  // The advance width of the letter l stands in for the stem width.
  StemV = static_cast<float>(font.GetCharacterWidth('l'));

  if (const auto os2 = font.GetTable("OS/2")) {
    StrikeoutThickness = scaled(Int16(*os2->Data, 26));
    StrikeoutPosition = scaled(Int16(*os2->Data, 28));
  } else {
    StrikeoutThickness = UnderlineThickness * 0.75f;
    StrikeoutPosition = Ascent * 0.3f;
  }
}
