// Loading a resolved face and the width, metrics and table queries of a loaded font.
#include "pdf/ATS.h"
#include "pdf/CodePages.h"
#include "pdf/MemoryBlockAccess.h"
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFToUnicodeCMap.h"
#include "platform/Failures.h"
#include "platform/TextShaping.h"

#include <QFileInfo>
#include <stdexcept>

using namespace BlockAccess;

// The order matters. GetCharacterWidth needs both CIDFont and the width cache, and PDFFontMetrics
// reads font.CIDFont and measures the letter l through the same cache, so these two are set up
// first. A read outside a table surfaces as out_of_range and leaves as a PDFDocumentException
// naming the file.
void PDFFont::LoadFontData() {
  try {
    CIDFont = std::make_shared<PDFCIDFont>(this);
    mCachedCharacterWidths = std::make_unique<QHash<int, double>>();
    mSpaceWidth = GetCharacterWidth(32);
    CIDFont->GetFontMetrics();
    FindPostScriptName();
    ToUnicode = std::make_shared<PDFToUnicodeCMap>(this);
  } catch (const std::out_of_range&) {
    // A table too short for what it claims to hold: the file is damaged.
    throw PDFDocumentException("Could not read the font file for font \"" + mFontName + "\" located at " +
                                   ATS::ATSFontGetFileSpecification(mATSFontHandle) + ".",
                               PDFErrorCode::FontDataUnreadable);
  }
}

// Takes the first name record with id 6, the PostScript name, and decodes it by the record's
// platform. When no record has that id, mPostScriptFontName keeps the value it had.
void PDFFont::FindPostScriptName() {
  const auto table = GetTable("name");
  if (!table) {
    throw PDFDocumentException("'name' table missing from font \"" + mFontName + ".\"", PDFErrorCode::FontTableMissing);
  }
  const MemoryBlock& data = *table->Data;
  const int count = UInt16(data, 2);
  const int storage = UInt16(data, 4);
  for (int i = 0; i < count; ++i) {
    // Records of 12 bytes follow a 6-byte header, so record 2 starts at byte 30.
    const qint64 record = 6 + 12 * i;
    if (UInt16(data, record + 6) != 6) continue;
    const int platform = UInt16(data, record);
    // The record's string offset counts from the storage area, not from the start of the table.
    QByteArray bytes = Copy(data, storage + UInt16(data, record + 10), UInt16(data, record + 8))->Data;
    if (platform == 1) {
      mPostScriptFontName = CodePages::FromMacRoman(bytes).toUtf8();
    } else if (platform == 0 || platform == 3) {
      // Unicode and Windows names are both UTF-16 big-endian.
      if (bytes.size() % 2) bytes.append('\0');
      QString name(bytes.size() / 2, Qt::Uninitialized);
      for (qsizetype k = 0; k < name.size(); ++k) {
        name[k] = QChar(static_cast<char16_t>((static_cast<uchar>(bytes[2 * k]) << 8) | static_cast<uchar>(bytes[2 * k + 1])));
      }
      mPostScriptFontName = name.toUtf8();
    } else {
      mPostScriptFontName = bytes;
    }
    return;
  }
}

std::shared_ptr<PDFTrueTypeFontTable> PDFFont::GetTable(const QByteArray& tag) const {
  return RequireObject(CIDFont, "CID font of the font").GetTable(tag);
}

std::shared_ptr<PDFTrueTypeCMap> PDFFont::GetCMap() const { return RequireObject(CIDFont, "CID font of the font").GetCMap(); }

std::shared_ptr<PDFTrueTypeCMapSubtable> PDFFont::GetDefaultEncodingTable() const {
  return RequireObject(CIDFont, "CID font of the font").DefaultEncodingTable();
}

std::shared_ptr<PDFFontMetrics> PDFFont::GetFontMetrics() const {
  return RequireObject(CIDFont, "CID font of the font").FontMetrics();
}

double PDFFont::GetGlyphWidth(int glyph) const { return RequireObject(CIDFont, "CID font of the font").GlyphWidth(glyph); }

// Answers from the cache when it can. Otherwise it measures the character in this font and, when
// the font has no glyph for it, prefers the width from the fallback font, so that measured text
// matches the face that shows it. Control characters never look for a fallback.
double PDFFont::GetCharacterWidth(int code) {
  if (!mCachedCharacterWidths) throw platform::NilObjectException("Nil object: width cache of the font");
  const auto cached = mCachedCharacterWidths->constFind(code);
  if (cached != mCachedCharacterWidths->cend()) return *cached;
  double width = RequireObject(CIDFont, "CID font of the font").CharacterWidth(code);
  if (code >= 0x20 && !HasGlyph(static_cast<char32_t>(code))) {
    const auto fallback = FallbackFor(static_cast<char32_t>(code));
    // FallbackFor can answer this very font; without the comparison the call would recurse without
    // end.
    if (fallback && fallback.get() != this) width = fallback->GetCharacterWidth(code);
  }
  mCachedCharacterWidths->insert(code, width);
  return width;
}

double PDFFont::GetNormalizedStringWidth(const QString& text) {
  if (platform::NeedsShaping(text)) {
    // Shaped text advances as the shaper placed its glyphs.
    const platform::ShapedLine shaped = platform::ShapeLine(text, mFace);
    // When the shaper returns no runs, the sum of single characters below is used instead.
    if (!shaped.runs.empty()) return shaped.Advance(1000);
  }
  double width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text[i].unicode();
    // A surrogate pair counts as one character: D83D DE00 is measured once, as U+1F600. A
    // surrogate without its partner is measured by its own value.
    if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    width += GetCharacterWidth(static_cast<int>(code));
  }
  return width;
}

bool PDFFont::CanLegallyEmbed() const {
  const auto table = GetTable("OS/2");
  // Without an OS/2 table long enough to hold fsType at bytes 8 and 9 there is no restriction to
  // read, and embedding is allowed.
  if (!table || table->Data->Data.size() < 10) return true;
  const int fsType = UInt16(*table->Data, 8);
  // A restricted licence forbids embedding unless a less restrictive usage bit is set too;
  // "bitmap embedding only" forbids embedding the outlines.
  const bool restricted = (fsType & 0x0002) && !(fsType & 0x000C);
  // By example: fsType 0x0002 answers false, 0x0006 true because bit 0x0004 lifts the restriction,
  // and 0x0200 false whatever the other bits say.
  return !restricted && !(fsType & 0x0200);
}

bool PDFFont::_LocateFontFile() const {
  const QString path = ATS::ATSFontGetFileSpecification(mATSFontHandle);
  return !path.isEmpty() && QFileInfo::exists(path);
}
