/*
 * Turns one cmap encoding record into a subtable object that maps character codes to glyph
 * indices. ParseEncodingSubtable reads the format and picks the class, whose constructor sets
 * Format and then calls Parse; that reads the header, cuts out the subtable's bytes and hands over
 * to the class's own ParseData. Lookups start from a Unicode character, turn it into a code of the
 * subtable's encoding and end in the class's GlyphIndex, where 0 means no glyph.
 */
#include "pdf/PDFTrueTypeCMapSubtable.h"

#include "pdf/CodePages.h"
#include "pdf/MemoryBlockAccess.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFUtil.h"

#include <algorithm>

using namespace BlockAccess;

// Format must be set before this call, because it decides where length and language lie. The call
// belongs in the derived constructor's body: from the base constructor, ParseData would not reach
// the override.
void PDFTrueTypeCMapSubtable::Parse(const MemoryBlock& data, qint64 recordOffset) {
  PlatformID = UInt16(data, recordOffset);
  PlatformSpecificID = UInt16(data, recordOffset + 2);
  const qint64 start = Int32(data, recordOffset + 4);
  qint64 length = 0;
  if (Format == 14) {  // no language field
    length = UInt32(data, start + 2);
  } else if (Format > 6) {
    length = UInt32(data, start + 4);
    Language = UInt32(data, start + 8);
  } else {
    length = UInt16(data, start + 2);
    Language = UInt16(data, start + 4);
  }
  // The copy includes the header, so offsets in the ParseData overrides count from the start of
  // the subtable.
  RawData = Copy(data, start, length);
  ParseData();
}

int PDFTrueTypeCMapSubtable::CodeOfCharacter(char32_t character) const {
  if (PlatformID == 1) return CodePages::UnicodeToMacRoman(character);
  // Codes are passed on as int, so a value that does not fit becomes -1, which GlyphOfCharacter
  // turns into glyph 0.
  return character > 0x7FFFFFFF ? -1 : static_cast<int>(character);
}

int PDFTrueTypeCMapSubtable::GlyphOfCharacter(char32_t character) const {
  const int code = CodeOfCharacter(character);
  return code < 0 ? 0 : GetGlyphIndex(code);
}

PDFTrueTypeCMapSubtableType0::PDFTrueTypeCMapSubtableType0(const MemoryBlock& data, qint64 recordOffset) {
  Format = 0;
  Parse(data, recordOffset);
}

void PDFTrueTypeCMapSubtableType0::ParseData() {
  Characters.resize(256);
  for (int i = 0; i < 256; ++i) Characters[i] = UInt8(*RawData, 6 + i);
}

int PDFTrueTypeCMapSubtableType0::GlyphIndex(int code) const {
  return code >= 0 && code < static_cast<int>(Characters.size()) ? Characters[code] : 0;
}

PDFTrueTypeCMapSubtableType4::PDFTrueTypeCMapSubtableType4(const MemoryBlock& data, qint64 recordOffset) {
  Format = 4;
  Parse(data, recordOffset);
}

void PDFTrueTypeCMapSubtableType4::ParseData() {
  const MemoryBlock& raw = *RawData;
  SegCountX2 = UInt16(raw, 6);
  SearchRange = UInt16(raw, 8);
  EntrySelector = UInt16(raw, 10);
  RangeShift = UInt16(raw, 12);
  const int n = SegCountX2 / 2;
  // The four arrays hold n words each, with one padding word after the end codes. For n = 2 the
  // end codes start at byte 14, the padding is at 18, the start codes at 20, the deltas at 24, the
  // range offsets at 28 and the glyph array at 32.
  auto fill = [&raw, n](std::vector<int>& values, qint64 from) {
    values.resize(n);
    for (int i = 0; i < n; ++i) values[i] = UInt16(raw, from + 2 * i);
  };
  fill(EndCode, 14);
  ReservedPad = UInt16(raw, 14 + 2 * n);
  fill(StartCode, 16 + 2 * n);
  fill(IDDelta, 16 + 4 * n);
  fill(IDRangeOffset, 16 + 6 * n);
  GlyphIndexArray.clear();
  for (qint64 p = 16 + 8 * n; p <= raw.Data.size() - 2; p += 2) GlyphIndexArray.push_back(UInt16(raw, p));
}

int PDFTrueTypeCMapSubtableType4::GlyphIndex(int code) const {
  const int n = static_cast<int>(StartCode.size());
  if (n == 0 || code < StartCode[0]) return 0;
  for (int i = 0; i < n; ++i) {
    if (code < StartCode[i] || code > EndCode[i]) continue;
    // Deltas are read unsigned, and the modulo makes large ones act as negative: code 65 with
    // delta 65507 gives 65572 % 65536 = 36.
    if (IDRangeOffset[i] == 0) return (code + IDDelta[i]) % 65536;
    // The range offset counts bytes from its own slot, and n - i words lie between that slot and
    // the glyph array. With n = 3, i = 1 and offset 4, the segment's first code gives 2 + 0 - 2 =
    // 0, the first array entry.
    const qint64 k = IDRangeOffset[i] / 2 + (code - StartCode[i]) - (n - i);
    if (k < 0 || k >= static_cast<qint64>(GlyphIndexArray.size())) return 0;
    const int glyph = GlyphIndexArray[k];
    // A stored 0 means no glyph and must stay 0; adding the delta would turn it into a real glyph
    // index.
    return glyph == 0 ? 0 : (glyph + IDDelta[i]) % 65536;
  }
  return 0;
}

int PDFTrueTypeCMapSubtableType4::GetGlyphCount() const {
  int count = 0;
  for (size_t i = 0; i < StartCode.size(); ++i) count += EndCode[i] - StartCode[i] + 1;
  return count;
}

PDFTrueTypeCMapSubtableType6::PDFTrueTypeCMapSubtableType6(const MemoryBlock& data, qint64 recordOffset) {
  Format = 6;
  Parse(data, recordOffset);
}

void PDFTrueTypeCMapSubtableType6::ParseData() {
  FirstChar = UInt16(*RawData, 6);
  const int count = UInt16(*RawData, 8);
  mCharacters.resize(count);
  for (int i = 0; i < count; ++i) mCharacters[i] = UInt16(*RawData, 10 + 2 * i);
}

int PDFTrueTypeCMapSubtableType6::GlyphIndex(int code) const {
  // The array starts at FirstChar: with FirstChar 32, code 65 reads entry 33.
  const qint64 k = static_cast<qint64>(code) - FirstChar;
  return k >= 0 && k < static_cast<qint64>(mCharacters.size()) ? mCharacters[k] : 0;
}

PDFTrueTypeCMapSubtableType12::PDFTrueTypeCMapSubtableType12(const MemoryBlock& data, qint64 recordOffset) {
  Format = 12;
  Parse(data, recordOffset);
}

void PDFTrueTypeCMapSubtableType12::ParseData() {
  const MemoryBlock& data = *RawData;
  const qint64 count = UInt32(data, 12);
  // A count larger than the table holds reads what is there.
  const qint64 available = std::min<qint64>(count, (data.Data.size() - 16) / 12);
  for (qint64 i = 0; i < available; ++i) {
    const qint64 at = 16 + 12 * i;
    mGroups.push_back({UInt32(data, at), UInt32(data, at + 4), UInt32(data, at + 8)});
  }
}

int PDFTrueTypeCMapSubtableType12::GlyphIndex(int code) const {
  // Finds the first group that starts after the code, so the group before it is the only one that
  // can hold the code. This relies on groups sorted by start. A group starting at 1000 with glyph
  // 50 gives 53 for code 1003.
  const auto after = std::upper_bound(mGroups.begin(), mGroups.end(), static_cast<qint64>(code),
                                      [](qint64 value, const Group& group) { return value < group.start; });
  if (after == mGroups.begin()) return 0;
  const Group& group = *(after - 1);
  if (code > group.end) return 0;
  const qint64 glyph = group.glyph + (code - group.start);
  // Glyph indices in a TrueType font are 16 bits wide, so a larger result counts as unmapped.
  return glyph > 0xFFFF ? 0 : static_cast<int>(glyph);
}

PDFTrueTypeCMapSubtableUnmapped::PDFTrueTypeCMapSubtableUnmapped(float format, const MemoryBlock& data,
                                                                 qint64 recordOffset) {
  Format = format;
  Parse(data, recordOffset);
}

namespace PDFUtil {

std::shared_ptr<PDFTrueTypeCMapSubtable> ParseEncodingSubtable(const MemoryBlock& data, qint64 recordOffset) {
  const qint64 start = Int32(data, recordOffset + 4);
  const int format = UInt16(data, start);
  switch (format) {
    case 0: return std::make_shared<PDFTrueTypeCMapSubtableType0>(data, recordOffset);
    case 4: return std::make_shared<PDFTrueTypeCMapSubtableType4>(data, recordOffset);
    case 6: return std::make_shared<PDFTrueTypeCMapSubtableType6>(data, recordOffset);
    case 2:
    // Unicode variation sequences and many-to-one ranges: kept, mapping nothing, so a font
    // that carries them beside a usable subtable is still read.
    case 13:
    case 14: return std::make_shared<PDFTrueTypeCMapSubtableUnmapped>(static_cast<float>(format), data, recordOffset);
    default: break;
  }
  // Format 12 has a zero word after its format number, so the four bytes read as 16.16 fixed point
  // give 0x000C0000 / 65536 = 12.
  const double fixed = Int32(data, start) / 65536.0;
  if (fixed == 12) return std::make_shared<PDFTrueTypeCMapSubtableType12>(data, recordOffset);
  if (fixed == 8 || fixed == 10) {
    return std::make_shared<PDFTrueTypeCMapSubtableUnmapped>(static_cast<float>(fixed), data, recordOffset);
  }
  throw PDFDocumentException("Invalid encoding subtable version " + QString::fromLatin1(FStr(format, 3)) +
                                 " (int) or " + QString::fromLatin1(FStr(fixed, 3)) + " (float).",
                             PDFErrorCode::InvalidEncodingSubtable);
}

}  // namespace PDFUtil
