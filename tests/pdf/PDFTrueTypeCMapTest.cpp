/*
 * Builds small cmap tables in memory, parses them and looks up glyph numbers by character code.
 * Each test lists subtables by platform, encoding and body, passes the bytes through Parse and
 * then asks GetEncodingTable for one of them. Lookups answer glyph 0 for a code that isn't mapped,
 * and a missing subtable is a null pointer. The last two tests cover the failures, where parsing
 * itself throws.
 */
#include "FontTestSupport.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFTrueTypeCMap.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace fonttest;

class CMapTest : public ::testing::Test {
protected:
  // TrueType stores its numbers with the high byte first, hence LittleEndian is off. The block is
  // gone when Parse returns, so lookups made later can't rely on it. Exceptions pass through to
  // the test.
  PDFTrueTypeCMap Parse(const QByteArray& table) {
    PDFTrueTypeCMap cmap;
    MemoryBlock block(table);
    block.LittleEndian = false;
    cmap.ParseData(block);
    return cmap;
  }
};

TEST_F(CMapTest, PicksTheFirstSubtableOfAPlatformAndEncoding) {
  // Each format 4 segment is given as first code, last code, delta and range offset. The deltas
  // differ to show which subtable answered: 65 + 2 = 67 is the first one for (3, 1), while its
  // duplicate would give 68 and the (0, 3) subtable 66.
  const PDFTrueTypeCMap cmap =
      Parse(CMap({{0, 3, Format4({{65, 65, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}})},
                  {1, 0, Format6(65, {7})},
                  {3, 1, Format4({{65, 65, 2, 0}, {0xFFFF, 0xFFFF, 1, 0}})},
                  {3, 1, Format4({{65, 65, 3, 0}, {0xFFFF, 0xFFFF, 1, 0}})}}));
  EXPECT_EQ(cmap.GetEncodingTable(3, 1)->GetGlyphIndex(65), 67);
  EXPECT_EQ(cmap.GetEncodingTable(1, 0)->GetGlyphIndex(65), 7);
  EXPECT_EQ(cmap.GetEncodingTable(1, 0)->Format, 6);
  EXPECT_EQ(cmap.GetEncodingTable(3, 10), nullptr);
  EXPECT_EQ(Parse(CMap({})).GetEncodingTable(3, 1), nullptr);
}

TEST_F(CMapTest, FormatsZeroAndSixIndexTheirArrays) {
  // Format 0 has one entry for each of the codes 0 to 255. Codes on either side, such as -1 and
  // 256, must give 0 and not index the array.
  std::vector<int> glyphs(256, 0);
  glyphs[65] = 36;
  glyphs[255] = 200;
  const PDFTrueTypeCMap cmap = Parse(CMap({{1, 0, Format0(glyphs)}, {3, 1, Format6(32, {3, 4, 5})}, {3, 2, Format6(32, {})}}));
  const auto zero = cmap.GetEncodingTable(1, 0);
  EXPECT_EQ(zero->GetGlyphIndex(65), 36);
  EXPECT_EQ(zero->GetGlyphIndex(255), 200);
  EXPECT_EQ(zero->GetGlyphIndex(256), 0);
  EXPECT_EQ(zero->GetGlyphIndex(-1), 0);
  const auto six = cmap.GetEncodingTable(3, 1);
  // The array starts at code 32 and has three entries, so 33 reads entry 1, which is 4, and 35 is
  // already outside.
  for (const auto& [code, glyph] : std::vector<std::pair<int, int>>{{31, 0}, {32, 3}, {33, 4}, {34, 5}, {35, 0}}) {
    EXPECT_EQ(six->GetGlyphIndex(code), glyph) << code;
  }
  EXPECT_EQ(cmap.GetEncodingTable(3, 2)->GetGlyphIndex(32), 0);
}

TEST_F(CMapTest, FormatFourSegmentsWithDeltasAndRangeOffsets) {
  // The first two segments map by delta; the third (range offset 8, one segment behind it)
  // reads entries 2 and 3 of the glyph array, adding its delta to a non-zero entry.
  const PDFTrueTypeCMap cmap = Parse(CMap({{3, 1, Format4({{32, 34, 65536 - 29, 0},
                                                            {65, 67, 65535, 0},
                                                            {100, 101, 10, 8},
                                                            {0xFFFF, 0xFFFF, 1, 0}},
                                                           {0, 0, 40, 0})}}));
  const auto table = std::dynamic_pointer_cast<PDFTrueTypeCMapSubtableType4>(cmap.GetEncodingTable(3, 1));
  ASSERT_NE(table, nullptr);
  // Deltas are added modulo 65536: 32 + 65507 gives 3, and 65 + 65535 gives 64. Code 100 reads 40
  // from the glyph array and adds 10, giving 50; code 101 reads 0, which stays 0 without the
  // delta. The closing segment maps 0xFFFF to 0, as 65535 + 1 wraps round.
  for (const auto& [code, glyph] : std::vector<std::pair<int, int>>{
           {31, 0}, {32, 3}, {34, 5}, {40, 0}, {65, 64}, {100, 50}, {101, 0}, {102, 0}, {0xFFFF, 0}}) {
    EXPECT_EQ(table->GetGlyphIndex(code), glyph) << code;
  }
  // The count covers the codes of each segment, including the closing one and codes that end up at
  // glyph 0.
  EXPECT_EQ(table->GetGlyphCount(), 3 + 3 + 2 + 1);
}

TEST_F(CMapTest, SubtablesThatMapNothingAreKeptBesideUsableOnes) {
  const PDFTrueTypeCMap cmap = Parse(CMap({{0, 5, Format14()},
                                           {3, 10, Format12()},
                                           {3, 1, Format4({{65, 65, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}})}}));
  EXPECT_EQ(cmap.GetEncodingTable(3, 1)->GetGlyphIndex(65), 66);
  const auto twelve = cmap.GetEncodingTable(3, 10);
  EXPECT_EQ(twelve->Format, 12);
  EXPECT_EQ(twelve->Language, 7);
  // The raw bytes are kept whole: a 16-byte header and one group of 12 bytes.
  EXPECT_EQ(twelve->RawData->Data.size(), 28);
  // Format 12 maps the full Unicode range: its one group gives U+1F600 glyph 2, nothing else.
  EXPECT_EQ(twelve->GetGlyphIndex(0x1F600), 2);
  EXPECT_EQ(twelve->GetGlyphIndex(0x1F5FF), 0);
  EXPECT_EQ(twelve->GetGlyphIndex(0x1F601), 0);
  EXPECT_EQ(cmap.GetEncodingTable(0, 5)->Format, 14);
}

TEST_F(CMapTest, AnUndefinedFormatRaisesCodeSix) {
  try {
    // The body is complete at 6 bytes, so the unknown format number alone causes the failure.
    Parse(CMap({{3, 1, BE16(99) + BE16(6) + BE16(0)}}));
    FAIL() << "no exception";
  } catch (const PDFDocumentException& error) {
    EXPECT_EQ(error.ErrorNumber(), PDFErrorCode::InvalidEncodingSubtable);
    EXPECT_EQ(error.Message(), "Invalid encoding subtable version 99 (int) or 99 (float).");
  }
}

TEST_F(CMapTest, TruncatedOrMisplacedSubtablesNeverReadPastTheTable) {
  const QByteArray good = CMap({{3, 1, Format4({{65, 65, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}})}});
  // The header takes 4 bytes and a record 8, so 10 bytes end inside the first record, and 40
  // records would need 320 bytes where none follow. These cases raise std::out_of_range, not the
  // PDFDocumentException of an unknown format.
  for (const QByteArray& table : {good.left(good.size() - 3),             // body cut short
                                  good.left(10),                          // record cut short
                                  BE16(0) + BE16(1) + BE16(3) + BE16(1) + BE32(5000),  // offset outside
                                  BE16(0) + BE16(40)}) {                  // more records than bytes
    EXPECT_THROW(Parse(table), std::out_of_range);
  }
}

}  // namespace
