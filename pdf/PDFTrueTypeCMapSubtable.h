#pragma once
// One encoding subtable of a TrueType "cmap" table: the mapping from the character codes of
// one platform and encoding to glyph indices. Formats 0, 4, 6 and 12 (the full Unicode range)
// are read; the others are kept with their header and map every code to glyph 0, the missing
// glyph.
#include "pdf/MemoryBlock.h"

#include <memory>
#include <vector>

class PDFTrueTypeCMapSubtable {
public:
  virtual ~PDFTrueTypeCMapSubtable() = default;

  // Reads the encoding record at `recordOffset` of the cmap table and the subtable header,
  // cuts RawData and parses the body.
  void Parse(const MemoryBlock& data, qint64 recordOffset);
  // The glyph for a code of this subtable's encoding; 0 for a code it does not map.
  int GetGlyphIndex(int code) const { return GlyphIndex(code); }
  // The code of a Unicode character in this subtable's encoding (Mac OS Roman for a Macintosh
  // subtable, Unicode otherwise), or -1 when the encoding lacks it.
  int CodeOfCharacter(char32_t character) const;
  // The glyph that shows a Unicode character; 0 when the subtable has none.
  int GlyphOfCharacter(char32_t character) const;

  int PlatformID = 0;
  int PlatformSpecificID = 0;
  std::shared_ptr<MemoryBlock> RawData;
  float Format = 0;
  qint64 Language = 0;

protected:
  PDFTrueTypeCMapSubtable() = default;
  virtual void ParseData() {}
  virtual int GlyphIndex(int /*code*/) const { return 0; }
};

class PDFTrueTypeCMapSubtableType0 : public PDFTrueTypeCMapSubtable {
public:
  PDFTrueTypeCMapSubtableType0(const MemoryBlock& data, qint64 recordOffset);
  std::vector<int> Characters;

protected:
  void ParseData() override;
  int GlyphIndex(int code) const override;
};

class PDFTrueTypeCMapSubtableType4 : public PDFTrueTypeCMapSubtable {
public:
  PDFTrueTypeCMapSubtableType4(const MemoryBlock& data, qint64 recordOffset);
  // The number of codes the segments cover, the closing segment included.
  int GetGlyphCount() const;

  int SegCountX2 = 0;
  int SearchRange = 0;
  int EntrySelector = 0;
  int RangeShift = 0;
  std::vector<int> EndCode;
  int ReservedPad = 0;
  std::vector<int> StartCode;
  std::vector<int> IDDelta;
  std::vector<int> IDRangeOffset;
  std::vector<int> GlyphIndexArray;

protected:
  void ParseData() override;
  int GlyphIndex(int code) const override;
};

class PDFTrueTypeCMapSubtableType6 : public PDFTrueTypeCMapSubtable {
public:
  PDFTrueTypeCMapSubtableType6(const MemoryBlock& data, qint64 recordOffset);

protected:
  void ParseData() override;
  int GlyphIndex(int code) const override;

  std::vector<int> mCharacters;
  int FirstChar = 0;
};

// Groups of consecutive codes mapped to consecutive glyphs, over all of Unicode.
class PDFTrueTypeCMapSubtableType12 : public PDFTrueTypeCMapSubtable {
public:
  PDFTrueTypeCMapSubtableType12(const MemoryBlock& data, qint64 recordOffset);

protected:
  void ParseData() override;
  int GlyphIndex(int code) const override;

  struct Group {
    qint64 start, end, glyph;
  };
  std::vector<Group> mGroups;  // in the order of the file, which sorts them by code
};

// Formats kept for their header only: they map every code to glyph 0.
class PDFTrueTypeCMapSubtableUnmapped : public PDFTrueTypeCMapSubtable {
public:
  PDFTrueTypeCMapSubtableUnmapped(float format, const MemoryBlock& data, qint64 recordOffset);
};

namespace PDFUtil {
// The subtable of the encoding record at `recordOffset` of the cmap table's bytes. Raises
// PDFDocumentException code 6 for a format TrueType does not define.
std::shared_ptr<PDFTrueTypeCMapSubtable> ParseEncodingSubtable(const MemoryBlock& data, qint64 recordOffset);
}  // namespace PDFUtil
