// The objects of an embedded font, written for a small synthetic face.
#include "FontTestSupport.h"
#include "PDFTestObjects.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFPage.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace fonttest;

// The tests find an embedded font's objects by counting back from the Type 0 font's number, which
// Write reports as -1 when the file has no such font.
class EmbeddedFontObjects : public ::testing::Test {
protected:
  // Writes "AB C" with the face embedded; answers the file and the Type 0 font's number.
  QByteArray Write(const FontData& data, int* fontNumber) {
    faces.Add("Vellum", data.Build(), "Vellum.ttf");
    PDFDocument document;
    const auto page = pdftest::LetterPage();
    page->Append(std::make_shared<LineOfText>("AB C", "Vellum", false, false, 700));
    document.AppendPage(page);
    PDFDocumentWriter writer;
    writer.SourceDocument = &document;
    writer.EmbedFonts = true;
    QByteArray file;
    EXPECT_TRUE(writer.WriteToString(file, nullptr));
    const auto match = QRegularExpression("\n(\\d+) 0 obj << /Type /Font /Subtype /Type0 ").match(QString::fromLatin1(file));
    *fontNumber = match.hasMatch() ? match.captured(1).toInt() : -1;
    return file;
  }
  static QByteArray Mapping(const QByteArray& toUnicode) {
    // The offset 18 is the length of "endcodespacerange\n", so the result starts at the first
    // mapping block and stops before "endcmap".
    const qsizetype from = toUnicode.indexOf("endcodespacerange\n") + 18;
    return toUnicode.mid(from, toUnicode.indexOf("endcmap\n") - from);
  }

  ScopedFaces faces;
};

TEST_F(EmbeddedFontObjects, TheFontFollowsItsProgramDescriptorCidFontAndToUnicodeMap) {
  int n = 0;
  const QByteArray file = Write(SmallFont(), &n);
  // Four objects are looked up before the font, down to n - 4, so n must be larger than 4. This
  // also stops the test when no font was found.
  ASSERT_GT(n, 4);
  EXPECT_EQ(pdftest::ObjectText(file, n),
            QByteArray::number(n) + " 0 obj << /Type /Font /Subtype /Type0 /BaseFont /Small-Reg /Encoding /Identity-H "
                                    "/DescendantFonts [ " + QByteArray::number(n - 2) + " 0 R ] /ToUnicode " +
                QByteArray::number(n - 1) + " 0 R >> endobj\n");
  // The widths are rounded: 488.28125 becomes 488 and 292.96875 becomes 293. Glyphs 5 and 6 share
  // the last metric and are written as one run.
  EXPECT_EQ(pdftest::ObjectText(file, n - 2),
            QByteArray::number(n - 2) + " 0 obj << /Type /Font /Subtype /CIDFontType2 /BaseFont /Small-Reg "
                                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                                        "/FontDescriptor " + QByteArray::number(n - 3) +
                " 0 R /CIDToGIDMap /Identity /DW 1000 /W [ 0 [ 488 556 0 293 250 ] 5 6 250 ] >> endobj\n");
  const QByteArray descriptor = pdftest::ObjectText(file, n - 3);
  EXPECT_TRUE(descriptor.contains("/FontBBox [ 0 -212 1000 693 ] /ItalicAngle -11.5 /Ascent 905.273 /Descent -211.914 "));
  EXPECT_TRUE(descriptor.endsWith(" /FontFile2 " + QByteArray::number(n - 4) + " 0 R >> endobj\n"));
  EXPECT_TRUE(pdftest::ObjectText(file, n - 4).startsWith(QByteArray::number(n - 4) + " 0 obj\n<< /Length "));
  // Glyphs 0 to 4 in a row, each back to its lowest code.
  const QByteArray toUnicode = pdftest::ObjectText(file, n - 1);
  EXPECT_EQ(Mapping(toUnicode), "1 beginbfrange\n<0000><0004> [<0000><0041><0042><0043><0020>]\nendbfrange\n");
  const qsizetype stream = toUnicode.indexOf("stream\n") + 7;
  // The stated length must count the bytes between the two keywords, since a reader uses it to
  // find the end of the stream.
  EXPECT_TRUE(toUnicode.contains("<< /Length " + QByteArray::number(toUnicode.indexOf("endstream\n") - stream) + " >>"));
  EXPECT_TRUE(file.contains("BT /Small-Reg 12 Tf 72 700 Td <0001000200040003> Tj ET\n"));

  // A fixed-pitch face leaves the widths to /DW.
  FontData fixed = SmallFont();
  // The last value marks the face as fixed-pitch. The second Write registers the name again and
  // gives n the number in the new file.
  fixed.Set("post", Post(0, -100, 50, 1));
  const QByteArray fixedFile = Write(fixed, &n);
  EXPECT_TRUE(pdftest::ObjectText(fixedFile, n - 2).endsWith("/CIDToGIDMap /Identity /DW 1000 >> endobj\n"));
}

TEST_F(EmbeddedFontObjects, ToUnicodeEntriesComeInBlocksOfAHundred) {
  // Code c shows glyph 2c + 1, so no two of those glyphs are in a row; the euro (a cp1252 byte
  // the subtable lacks) gets glyph 0, which runs into glyph 1 of code 0.
  std::vector<int> glyphs;
  for (int c = 0; c < 256; ++c) glyphs.push_back(2 * c + 1);
  FontData data = SmallFont();
  data.Set("cmap", CMap({{3, 1, Format6(0, glyphs)}}));
  int n = 0;
  const QByteArray file = Write(data, &n);
  const QByteArray mapping = Mapping(pdftest::ObjectText(file, n - 1));
  // In code page 1252, 27 bytes stand for characters above U+00FF, which this subtable lacks. Of
  // 256 codes 229 keep a glyph; code 0 goes into the range, which leaves 228 single entries, in
  // blocks of 100, 100 and 28.
  EXPECT_EQ(mapping.count("100 beginbfchar\n"), 2);
  EXPECT_EQ(mapping.count("28 beginbfchar\n"), 1);
  EXPECT_EQ(mapping.count("endbfchar\n"), 3);
  EXPECT_TRUE(mapping.startsWith("100 beginbfchar\n<0003><0001>\n<0005><0002>\n"));
  // All 27 characters without a glyph share glyph 0, and the euro stands for them as the one with
  // the lowest byte, 0x80. Ranges are written after the single entries.
  EXPECT_TRUE(mapping.endsWith("<01FF><00FF>\nendbfchar\n1 beginbfrange\n<0000><0001> [<20AC><0000>]\nendbfrange\n"));
}

}  // namespace
