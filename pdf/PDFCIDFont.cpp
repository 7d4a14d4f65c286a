/*
 * Reads the metrics and character maps of a TrueType face once, at construction, and answers width
 * and glyph lookups from them until the font is written as a CIDFontType2 dictionary. Table access
 * goes through the descriptor, so it has to exist before anything else is read. Lookups first turn
 * a character into a glyph and then the glyph into a width. Writing reads some tables again and
 * takes the widths either from the stored list or, for a subset, from the owning font.
 */
#include "pdf/PDFCIDFont.h"

#include "pdf/MemoryBlockAccess.h"
#include "pdf/NilObject.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

#include <cmath>

using namespace BlockAccess;
using PDFUtil::FStr;

PDFCIDFont::PDFCIDFont(PDFFont* font) : mFont(font) {
  FontDescriptor = std::make_shared<PDFFontDescriptor>(mFont);
  FillWidthsArray();
  const auto cmap = GetCMap();
  mDefaultEncodingTable = cmap->GetEncodingTable(3, 1);
  if (!mDefaultEncodingTable) mDefaultEncodingTable = cmap->GetEncodingTable(1, 0);
  mFullUnicodeTable = cmap->GetEncodingTable(3, 10);
  if (!mFullUnicodeTable) mFullUnicodeTable = cmap->GetEncodingTable(0, 4);
  // The full Unicode table only supplements the default one: a face with neither (3, 1) nor (1, 0)
  // is refused even when it has (3, 10).
  if (!mDefaultEncodingTable) {
    throw PDFDocumentException("Could not find a usable encoding table for font " + RequireObject(mFont, "font of the CID font").FontName() + ".",
                               PDFErrorCode::FontTableMissing);
  }
}

void PDFCIDFont::FillWidthsArray() {
  const auto hhea = GetTable("hhea");
  const auto head = GetTable("head");
  const auto hmtx = GetTable("hmtx");
  auto missing = [this](const char* tag) {
    return PDFDocumentException(QString("'%1' table missing from font \"").arg(tag) + RequireObject(mFont, "font of the CID font").FontName() +
                                    ".\"",
                                PDFErrorCode::FontTableMissing);
  };
  if (!hhea) throw missing("hhea");
  // A table that is present but too short raises std::out_of_range instead: this read needs at
  // least 36 bytes of "hhea".
  const int count = UInt16(*hhea->Data, 34);
  if (!head) throw missing("head");
  UnitsPerEM = UInt16(*head->Data, 18);
  // Every width divides by it; 0 lies outside the TrueType range.
  if (UnitsPerEM == 0) {
    throw PDFDocumentException("'head' table of font \"" + RequireObject(mFont, "font of the CID font").FontName() + ".\" gives 0 units per em",
                               PDFErrorCode::FontTableMissing);
  }
  if (!hmtx) throw missing("hmtx");
  // A short "hmtx" table gives as many widths as it holds.
  const qint64 available = std::min<qint64>(count, hmtx->Data->Data.size() / 4);
  // With 300 metrics announced and 400 bytes present, 100 widths are kept, four bytes to each
  // record.
  mGlyphWidths.resize(available);
  for (qint64 i = 0; i < available; ++i) {
    // The cast keeps the division from truncating: 1024 units at 2048 per em give 500, not 0.
    mGlyphWidths[i] = UInt16(*hmtx->Data, 4 * i) / static_cast<double>(UnitsPerEM) * 1000;
  }
  // A "maxp" too short for the count is treated like a missing one and leaves -1.
  if (const auto maxp = GetTable("maxp"); maxp && maxp->Data->Data.size() >= 6) mGlyphCount = UInt16(*maxp->Data, 4);
}

std::shared_ptr<PDFTrueTypeFontTable> PDFCIDFont::GetTable(const QByteArray& tag) const {
  return RequireObject(FontDescriptor, "descriptor of the CID font").GetTable(tag);
}

std::shared_ptr<PDFTrueTypeCMap> PDFCIDFont::GetCMap() const {
  return RequireObject(FontDescriptor, "descriptor of the CID font").GetCMap();
}

// With 3 stored widths and 5 glyphs, glyphs 3 and 4 take the width of glyph 2 and glyph 5 measures
// 0. When the glyph count is unknown, no upper limit applies.
double PDFCIDFont::GlyphWidth(int glyph) const {
  const int count = static_cast<int>(mGlyphWidths.size());
  if (glyph < 0 || count == 0) return 0;
  if (glyph < count) return mGlyphWidths[glyph];
  // TrueType stores one trailing run of equal widths once: the last metric covers the rest.
  if (mGlyphCount >= 0 && glyph >= mGlyphCount) return 0;
  return mGlyphWidths.back();
}

double PDFCIDFont::CharacterWidth(int code) const {
  int glyph = RequireObject(mDefaultEncodingTable, "default encoding table").GetGlyphIndex(code);
  // Only codes above 0xFFFF, such as 0x1F600, get a second try. A character found in neither table
  // stays glyph 0 and measures as that glyph does, not as zero.
  if (glyph == 0 && code > 0xFFFF && mFullUnicodeTable) glyph = mFullUnicodeTable->GetGlyphIndex(code);
  return GlyphWidth(glyph);
}

int PDFCIDFont::GlyphOfCharacter(char32_t character) const {
  const int glyph = RequireObject(mDefaultEncodingTable, "default encoding table").GlyphOfCharacter(character);
  if (glyph != 0 || character <= 0xFFFF || !mFullUnicodeTable) return glyph;
  return mFullUnicodeTable->GlyphOfCharacter(character);
}

std::shared_ptr<PDFFontMetrics> PDFCIDFont::FontMetrics() const {
  return RequireObject(FontDescriptor, "descriptor of the CID font").Metrics;
}

void PDFCIDFont::GetFontMetrics() { RequireObject(FontDescriptor, "descriptor of the CID font").GetFontMetrics(); }

QByteArray PDFCIDFont::GetWidthsArray() const {
  StringBuffer text;
  text.Append("0 [ ");
  if (mFont && mFont->Subset) {
    // A subset's ids are the glyphs in the order they were first shown.
    for (size_t id = 0; id < mFont->SubsetGlyphs().size(); ++id) {
      text.Append(FStr(mFont->SubsetGlyphWidth(static_cast<int>(id)), 0) + " ");
    }
    // The list already covers every id of the subset, so no trailing run follows.
    text.Append("]");
    return text;
  }
  for (const double width : mGlyphWidths) text.Append(FStr(width, 0) + " ");
  text.Append("]");
  // The glyphs behind the last horizontal metric take its width, as layout measures them;
  // without this run a reader would give them /DW.
  const int count = static_cast<int>(mGlyphWidths.size());
  // With 3 widths and 5 glyphs the run reads "3 4 w"; without a glyph count it extends to the
  // highest two-byte CID.
  const int last = mGlyphCount >= 0 ? mGlyphCount - 1 : 0xFFFF;
  if (count > 0 && last >= count) {
    text.Append(" " + FStr(count, 3) + " " + FStr(last, 3) + " " + FStr(mGlyphWidths.back(), 0));
  }
  return text;
}

QByteArray PDFCIDFont::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const PDFFont& font = RequireObject(mFont, "font of the CID font");
  const PDFFontDescriptor& descriptor = RequireObject(FontDescriptor, "descriptor of the CID font");
  const int advanceWidthMax = UInt16(*RequireObject(GetTable("hhea"), "hhea table").Data, 10);
  const int unitsPerEm = UInt16(*RequireObject(GetTable("head"), "head table").Data, 18);
  // An advance of 2500 at 2048 units per em becomes 1221. The constructor has already refused 0
  // units per em.
  const double defaultWidth = std::round(advanceWidthMax / static_cast<double>(unitsPerEm) * 1000);
  StringBuffer text;
  text.Append(FStr(mObjectIndex, 3) + " 0 obj << /Type /Font /Subtype /CIDFontType2 /BaseFont /" +
              PDFUtil::EncodeNameForPDF(font.PostScriptName()) + " ");
  text.Append("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> /FontDescriptor " +
              FStr(descriptor._GetObjectIndex(), 3) + " 0 R /CIDToGIDMap /Identity /DW " + FStr(defaultWidth, 3) + " ");
  const auto post = GetTable("post");
  // The field at 12 is isFixedPitch: a face embedded whole that sets it gets no /W and relies on
  // /DW alone. A subset always writes its widths, and its "post" table is not read here.
  if (font.Subset || !post || Int32(*post->Data, 12) == 0) text.Append("/W [ " + GetWidthsArray() + " ] ");
  text.Append(">> endobj" + PDFUtil::kLF);
  return text;
}

void PDFCIDFont::_AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) {
  RequireObject(FontDescriptor, "descriptor of the CID font")._AddObjects(objects, nullptr);
  AppendSelf(objects);
}

// Afterwards, calls that need the descriptor or the default table raise the nil-object error,
// while GlyphWidth still answers because the widths stay.
void PDFCIDFont::_ClearReferences() {
  FontDescriptor = nullptr;
  mDefaultEncodingTable = nullptr;
  mFullUnicodeTable = nullptr;
  mFont = nullptr;
}
