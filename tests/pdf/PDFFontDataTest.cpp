/*
 * Checks what the font classes read out of TrueType bytes and what they write back as a font
 * program. The fixture's tests start from a synthetic font, change or remove tables, register the
 * built bytes as a face, and then look at the loaded font or at its font file. Registration comes
 * first because a font finds its data by face name; adding the name again makes later loads read
 * the new bytes. A subclass opens up a protected helper of the font file, and one plain test works
 * on table objects without registering a face.
 */
#include "FontTestSupport.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontFile.h"
#include "pdf/PDFFontMetrics.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace fonttest;

// A font file whose protected building blocks the tests reach.
class OpenFontFile : public PDFFontFile {
public:
  using PDFFontFile::PDFFontFile;
  using PDFFontFile::LargestSmallerOrEqualPowerOf2;
};

class FontDataTest : public ::testing::Test {
protected:
  // Installs the font as face "Small" and answers it loaded.
  std::shared_ptr<PDFFont> Load(const FontData& data) {
    faces.Add("Small", data.Build(), "Small.ttf");
    // A new font object is made on each call, so a test that loads twice with changed tables gets
    // the second result and not values kept by the first font.
    auto font = std::make_shared<PDFFont>("Small", false, false);
    font->LoadFontData();
    return font;
  }
  // The code and message of loading the font, 0 when it loads.
  int LoadError(const FontData& data, QString* message = nullptr) {
    // Only PDFDocumentException becomes a number; any other exception leaves this helper and fails
    // the test. The message is written on that path alone, so a font that loads leaves the
    // caller's string as it was.
    try {
      Load(data);
    } catch (const PDFDocumentException& error) {
      if (message) *message = error.Message();
      return error.ErrorNumber();
    }
    return 0;
  }

  ScopedFaces faces;
};

TEST_F(FontDataTest, WidthsComeFromTheHorizontalMetricsPerThousandEm) {
  const auto font = Load(SmallFont());
  // A width is the advance in font units over units per em, times 1000: 1139 / 2048 * 1000 =
  // 556.15234375. B has a glyph whose advance is 0, which must not be mistaken for a missing
  // character: Z has no glyph and takes glyph 0's 1000 units.
  EXPECT_DOUBLE_EQ(font->GetCharacterWidth('A'), 556.15234375);  // 1139 of 2048
  EXPECT_DOUBLE_EQ(font->GetCharacterWidth('B'), 0);
  EXPECT_DOUBLE_EQ(font->GetCharacterWidth('Z'), 488.28125);  // unmapped: the missing glyph
  EXPECT_DOUBLE_EQ(font->SpaceWidth(), 250);
  // Glyphs behind the last horizontal metric share its width; ids past the font measure 0.
  EXPECT_DOUBLE_EQ(font->GetGlyphWidth(4), 250);
  EXPECT_DOUBLE_EQ(font->GetGlyphWidth(6), 250);
  EXPECT_DOUBLE_EQ(font->GetGlyphWidth(7), 0);
  EXPECT_DOUBLE_EQ(font->GetGlyphWidth(-1), 0);
  EXPECT_DOUBLE_EQ(font->GetNormalizedStringWidth(""), 0);
  EXPECT_DOUBLE_EQ(font->GetNormalizedStringWidth("   "), 3 * font->SpaceWidth());
  EXPECT_DOUBLE_EQ(font->GetNormalizedStringWidth("AC"), 556.15234375 + 292.96875);
  // A character outside the BMP counts once.
  EXPECT_DOUBLE_EQ(font->GetNormalizedStringWidth(QString::fromUtf8("A\xF0\x9F\x98\x80")), 556.15234375 + 488.28125);
  EXPECT_EQ(font->PostScriptName(), "Small-Reg");
}

TEST_F(FontDataTest, MonospacedFontsWithOneHorizontalMetricMeasureEveryGlyph) {
  FontData data = SmallFont();
  data.Set("hhea", Hhea(1854, -434, 0, 1233, 1));
  // With one full metric, "hmtx" goes on with a two-byte side bearing for each of the other six
  // glyphs, hence the 12 zero bytes. The advance 1233 has to serve all seven glyphs.
  data.Set("hmtx", Hmtx({1233}) + QByteArray(12, '\0'));
  const auto font = Load(data);
  EXPECT_DOUBLE_EQ(font->GetCharacterWidth('A'), 1233 / 2048.0 * 1000);
  EXPECT_DOUBLE_EQ(font->GetNormalizedStringWidth("ABC "), 4 * 1233 / 2048.0 * 1000);
}

TEST_F(FontDataTest, MetricsAreReadFromPostHheaAndOs2) {
  FontData data = SmallFont();
  // The metrics are copied, because the font that Load answers is a temporary and its shared
  // pointer is gone at the end of this statement.
  const PDFFontMetrics metrics = *Load(data)->GetFontMetrics();
  EXPECT_FLOAT_EQ(metrics.Ascent, 905.2734375f);
  EXPECT_FLOAT_EQ(metrics.Descent, -211.9140625f);
  EXPECT_FLOAT_EQ(metrics.Leading, 67 / 2048.0f * 1000);
  EXPECT_FLOAT_EQ(metrics.MaxAdvanceWidth, 1000);
  EXPECT_FLOAT_EQ(metrics.ItalicAngle, -11.5f);
  EXPECT_FLOAT_EQ(metrics.UnderlinePosition, -217 / 2048.0f * 1000);
  EXPECT_FLOAT_EQ(metrics.UnderlineThickness, 150 / 2048.0f * 1000);
  EXPECT_FLOAT_EQ(metrics.StemV, 488.28125f);  // the width of "l", unmapped here
  EXPECT_FLOAT_EQ(metrics.StrikeoutThickness, 102 / 2048.0f * 1000);
  EXPECT_FLOAT_EQ(metrics.StrikeoutPosition, 530 / 2048.0f * 1000);
  EXPECT_FLOAT_EQ(metrics.CapHeight, 0);

  data.Remove("OS/2");
  // The angle is a 16.16 fixed-point number, so 0x00008000 is 0.5. Without "OS/2" the strikeout
  // values must come from elsewhere: the expected 37.5 equals three quarters of the underline
  // thickness 50, and 240 equals 0.3 of the ascent 800.
  data.Set("post", Post(0x00008000, -100, 50, 0));
  data.Set("head", Head(1000));
  data.Set("hhea", Hhea(800, -200, 0, 1000, 5));
  const PDFFontMetrics fallback = *Load(data)->GetFontMetrics();
  EXPECT_FLOAT_EQ(fallback.ItalicAngle, 0.5f);
  EXPECT_FLOAT_EQ(fallback.StrikeoutThickness, 37.5f);
  EXPECT_FLOAT_EQ(fallback.StrikeoutPosition, 240);
}

TEST_F(FontDataTest, FontsLackingWhatTheyNeedAreRefusedWithTheirReason) {
  struct Case {
    std::function<void(FontData&)> damage;
    int code;
    const char* message;
  };
  // Code 5 stands for a table that is absent or unusable, code 3 for data that ends too early:
  // "hhea" cut to 20 of its 36 bytes, or a "name" table that announces three records and then
  // stops. Rows with code 0 are variations that must still load.
  const std::vector<Case> cases = {
      {[](FontData& f) { f.Remove("hhea"), f.Remove("hmtx"); }, 5, "'hhea' table missing from font \"Small.\""},
      {[](FontData& f) { f.Remove("head"); }, 5, "'head' table missing from font \"Small.\""},
      {[](FontData& f) { f.Remove("hmtx"); }, 5, "'hmtx' table missing from font \"Small.\""},
      {[](FontData& f) { f.Set("head", Head(0)); }, 5, "'head' table of font \"Small.\" gives 0 units per em"},
      {[](FontData& f) { f.Set("cmap", CMap({{0, 3, Format6(32, {1})}})); }, 5,
       "Could not find a usable encoding table for font Small."},
      {[](FontData& f) { f.Remove("cmap"); }, 5, "The required font table \"cmap\" was not found for font \"Small\"."},
      {[](FontData& f) { f.Remove("name"); }, 5, "'name' table missing from font \"Small.\""},
      {[](FontData& f) { f.Remove("post"); }, 5, "'post' table missing from font \"Small.\""},
      {[](FontData& f) { f.Set("hhea", Hhea(0, 0, 0, 0, 5).left(20)); }, 3, "Could not read the font file for font \"Small\" located at "},
      {[](FontData& f) { f.Set("name", BE16(0) + BE16(3)); }, 3, "Could not read the font file for font \"Small\""},
      {[](FontData& f) { f.scaler = "true"; }, 0, ""},
      // A short "hmtx" gives the widths it holds.
      {[](FontData& f) { f.Set("hmtx", Hmtx({1000, 1139})); }, 0, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each row damages a fresh copy, so one row's damage doesn't reach the next. Messages are
    // compared by their beginning, since an unreadable file's message goes on with its location.
    FontData data = SmallFont();
    cases[i].damage(data);
    QString message("");
    EXPECT_EQ(LoadError(data, &message), cases[i].code) << i;
    EXPECT_TRUE(message.startsWith(cases[i].message)) << i << ": " << message.toStdString();
  }
}

TEST_F(FontDataTest, PostScriptNameIsTheFirstPostScriptNameRecord) {
  struct Case {
    std::vector<std::pair<int, QByteArray>> records;
    QByteArray expected;
  };
  // The number in a record is its platform: 1 holds Mac OS Roman bytes, 0 and 3 hold big-endian
  // UTF-16. In the first row the Mac record wins by coming first. Byte arrays with zeros are given
  // their length, or they would end at the first zero.
  for (const Case& c : std::vector<Case>{
           {{{1, "Caf\x8E"}, {3, QByteArray("\0X", 2)}}, "Caf\xC3\xA9"},           // Mac OS Roman
           {{{0, QByteArray("\0A\0B\x01", 5)}}, "AB\xC4\x80"},                      // odd length padded: U+0100
           {{{3, QByteArray("\0V\0-\0B", 6)}}, "V-B"},
           {{}, ""}}) {
    FontData data = SmallFont();
    data.Set("name", Name(c.records));
    EXPECT_EQ(Load(data)->PostScriptName(), c.expected);
  }
}

TEST_F(FontDataTest, EmbeddingPermissionTestsTheRestrictedLicenceBit) {
  // Bit 0x0002 alone forbids embedding, but 0x000A also carries the editable bit 0x0008, and the
  // more generous permission wins. 0x0200 allows bitmaps only, so outlines are refused even
  // without the restricted bit.
  for (const auto& [fsType, allowed] : std::vector<std::pair<int, bool>>{
           {0, true}, {4, true}, {8, true}, {0x000A, true}, {0x0100, true}, {2, false}, {0x0202, false}, {0x0200, false}}) {
    FontData data = SmallFont();
    data.Set("OS/2", OS2(fsType, 0, 0));
    EXPECT_EQ(Load(data)->CanLegallyEmbed(), allowed) << fsType;
  }
  FontData data = SmallFont();
  data.Remove("OS/2");
  EXPECT_TRUE(Load(data)->CanLegallyEmbed());
}

TEST_F(FontDataTest, TableDirectoryKeepsEveryTableByTagWithoutCase) {
  FontData data = SmallFont();
  // Two entries with one tag: the later one replaces the earlier, so the lookup below answers
  // "second".
  data.tables.emplace_back("kern", "first");
  data.tables.emplace_back("kern", "second");
  faces.Add("Small", data.Build(), "Small.ttf");
  PDFFont font("Small", false, false);
  OpenFontFile file(&font, true);
  EXPECT_EQ(file.GetTable("kern")->Data->Data, "second");
  EXPECT_EQ(file.GetTable("CMAP"), file.GetTable("cmap"));
  EXPECT_EQ(file.GetTable("os/2")->Data->Data.size(), 78);
  EXPECT_EQ(file.GetTable("zzzz"), nullptr);
  EXPECT_EQ(file.GetTable("cmap")->Checksum, 0x01020304);

  // An entry pointing past the data gets no bytes instead of reading beyond it.
  QByteArray bytes = SmallFont().Build();
  // The directory starts after a 12-byte header and has 16 bytes per entry: tag, checksum, offset,
  // length. Skipping one entry and 8 bytes lands on the second entry's offset field, at byte 36;
  // its length stays as it was.
  qToBigEndian<quint32>(0x7FFFFF00, bytes.data() + 12 + 16 + 8);  // the "head" entry
  faces.Add("Broken", bytes, "Broken.ttf");
  PDFFont broken("Broken", false, false);
  OpenFontFile brokenFile(&broken, true);
  EXPECT_TRUE(brokenFile.GetTable("head")->Data->Data.isEmpty());
  EXPECT_EQ(brokenFile.GetTable("hhea")->Data->Data.size(), 36);
}

TEST(FontFileProgram, ChecksumsAndPowersOfTwo) {
  PDFTrueTypeFontTable table;
  // The checksum adds big-endian 32-bit words, with the last one filled up by zeros: 0x01020304 +
  // 0x05000000 = 0x06020304. The sum wraps, so two words of 0xFFFFFFFF give 0xFFFFFFFE.
  table.Data = std::make_shared<MemoryBlock>(QByteArray("\x01\x02\x03\x04\x05", 5));
  EXPECT_EQ(table.CalculateChecksum(), 0x06020304);
  table.Data = std::make_shared<MemoryBlock>(QByteArray(8, '\xFF'));
  EXPECT_EQ(table.CalculateChecksum(), static_cast<qint32>(0xFFFFFFFE));
  table.Data = std::make_shared<MemoryBlock>();
  EXPECT_EQ(table.CalculateChecksum(), 0);
  for (const auto& [n, power] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {10, 8}, {16, 16}, {17, 16}}) {
    EXPECT_EQ(OpenFontFile::LargestSmallerOrEqualPowerOf2(n), power) << n;
  }
  PDFTrueTypeFontTable head, hhea;
  head.Tag = "head";
  hhea.Tag = "hhea";
  // Tables are ordered by tag, "head" before "hhea" because 'e' is less than 'h'. A null pointer
  // ranks below a table.
  EXPECT_FALSE(head.IsGreaterThan(&hhea));
  EXPECT_TRUE(hhea.IsGreaterThan(&head));
  EXPECT_TRUE(head.IsGreaterThan(nullptr));
}

TEST_F(FontDataTest, FontProgramHoldsTheTenTablesSortedAndPadded) {
  FontData data = SmallFont();
  // The lengths 6, 7 and 8 leave different remainders by four, so padding of two, one and no bytes
  // is covered. "zzzz" must not reach the program, which takes a fixed set of tables.
  data.Set("glyf", QByteArray(6, 'g'));
  data.Set("loca", QByteArray(7, 'l'));
  data.Set("prep", QByteArray(8, 'p'));
  data.Set("zzzz", "extra");
  faces.Add("Small", data.Build(), "Small.ttf");
  PDFFont font("Small", false, false);
  OpenFontFile file(&font, true);
  const QByteArray text = file._GetPDFCode(0);
  const qsizetype start = text.indexOf("stream\n") + 7;
  const qsizetype end = text.lastIndexOf("\nendstream\nendobj\n");
  const QByteArray program = text.mid(start, end - start);
  EXPECT_TRUE(text.startsWith("0 0 obj\n<< /Length " + QByteArray::number(program.size()) + " /Length1 " +
                              QByteArray::number(program.size()) + " >>\nstream\n"));
  // The header after the version holds 10 tables, then the search fields: the largest power of two
  // up to 10 is 8, so 8 * 16 = 0x80, its exponent is 3, and 10 * 16 - 0x80 = 0x20 remains.
  EXPECT_EQ(program.left(12), QByteArray("\x00\x01\x00\x00\x00\x0A\x00\x80\x00\x03\x00\x20", 12));
  QByteArrayList tags;
  // Table data starts behind the header and ten directory entries: 12 + 10 * 16 = 172.
  qint64 expectedOffset = 172;
  for (int i = 0; i < 10; ++i) {
    const char* entry = program.constData() + 12 + 16 * i;
    const QByteArray tag(entry, 4);
    tags << tag;
    const qint64 offset = qFromBigEndian<quint32>(entry + 8);
    const qint64 length = qFromBigEndian<quint32>(entry + 12);
    EXPECT_EQ(offset, expectedOffset) << tag.constData();
    EXPECT_EQ(program.mid(offset, length), file.GetTable(tag)->Data->Data) << tag.constData();
    expectedOffset += (length + 3) / 4 * 4;
  }
  EXPECT_EQ(tags, QByteArrayList({"cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}));
  EXPECT_EQ(program.size(), expectedOffset);
  // A 5-byte table is followed by three zero bytes.
  EXPECT_EQ(program.mid(qFromBigEndian<quint32>(program.constData() + 12 + 16 * 1 + 8) + 5, 3), QByteArray(3, '\0'));

  // Neither table is needed to open the font file, so the constructor passes and only writing the
  // program throws. With both gone, the message names "cvt ", the first in tag order.
  data.Remove("fpgm");
  data.Remove("cvt ");
  faces.Add("Small", data.Build(), "Small.ttf");
  PDFFont lacking("Small", false, false);
  OpenFontFile lackingFile(&lacking, true);
  try {
    lackingFile._GetPDFCode(0);
    FAIL() << "no exception";
  } catch (const PDFDocumentException& error) {
    EXPECT_EQ(error.ErrorNumber(), PDFErrorCode::FontTableMissing);
    EXPECT_EQ(error.Message(), "The required font table \"cvt \" was not found for font \"Small\".");
  }
}

}  // namespace
