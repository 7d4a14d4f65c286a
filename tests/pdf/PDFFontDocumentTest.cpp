// Fonts in written documents, checked by the PDF tools and by FreeType.
#include "FontTestSupport.h"
#include "PDFTestObjects.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontDictionary.h"
#include "pdf/PDFFontFileCache.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFUtil.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace fonttest;
using testsupport::RunTool;

// The parentheses and the backslash have to be escaped in a PDF literal string, and é and € lie
// outside ASCII, with € at byte 0x80 in code page 1252. Text that comes back unchanged shows that
// escaping and encoding both hold.
const QString kText = QString::fromUtf8("Café a(b)c\\d \"q\" €");

class FontDocumentTest : public ::testing::Test {
protected:
  // A skip in SetUp also keeps the test body from running, so the tests may rely on the serif face
  // being installed.
  void SetUp() override {
    if (InstalledFont("LiberationSerif-Regular.ttf").isEmpty()) GTEST_SKIP() << "fonts-liberation2 is needed";
  }
  // Writes one page with a line per family and answers the file's path.
  QString Write(const std::vector<QString>& families, bool embed, QByteArray* bytes = nullptr) {
    PDFDocument document;
    const auto page = pdftest::LetterPage();
    // Lines go down the page by 20 units in the order of the families, so line i of the extracted
    // text belongs to family i.
    double y = 700;
    for (const QString& family : families) {
      page->Append(std::make_shared<LineOfText>(kText, family, false, false, y));
      y -= 20;
    }
    document.AppendPage(page);
    PDFDocumentWriter writer;
    writer.SourceDocument = &document;
    writer.EmbedFonts = embed;
    // The name depends on embed alone, so a second call with the same flag overwrites the first
    // file. Tests that compare several writes take the bytes and not the path.
    const QString path = folder.path() + (embed ? "/embedded.pdf" : "/plain.pdf");
    EXPECT_TRUE(writer.WriteToFile(path, nullptr));
    if (bytes) *bytes = pdftest::ReadFile(path);
    return path;
  }

  QTemporaryDir folder;
};

TEST_F(FontDocumentTest, StandardAndTrueTypeFontsAreListedAndTheTextComesBackUnchanged) {
  QByteArray file;
  const QString path = Write({"Helvetica", "Times", "Courier", "Liberation Serif"}, false, &file);
  pdftest::CheckFileLayout(file);
  RunTool("qpdf", {"--check", path});
  const QString fonts = RunTool("pdffonts", {path});
  // Each " +" in these patterns matches the spaces between the columns of pdffonts, and the
  // closing "no" is its embedded column. "Times" is expected under its standard name Times-Roman.
  for (const char* line : {"Helvetica +Type 1 +WinAnsi +no", "Times-Roman +Type 1 +WinAnsi +no",
                           "Courier +Type 1 +WinAnsi +no", "LiberationSerif +TrueType +WinAnsi +no"}) {
    EXPECT_TRUE(fonts.contains(QRegularExpression(line))) << line << "\n" << fonts.toStdString();
  }
  const QStringList lines = RunTool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"}).split('\n', Qt::SkipEmptyParts);
  // pdftotext ends a page with a form feed, which can stay behind as a part of its own, so the
  // count is checked as a minimum.
  ASSERT_GE(lines.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].trimmed(), kText) << i;

  // The dictionaries: a standard font alone, a TrueType font after its descriptor and widths.
  EXPECT_TRUE(file.contains("0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n"));
  const QRegularExpression trueType(
      "\n(\\d+) 0 obj << /Type /Font /Subtype /TrueType /BaseFont /LiberationSerif /Encoding /WinAnsiEncoding "
      "/FirstChar 0 /LastChar 255 /Widths (\\d+) 0 R /FontDescriptor (\\d+) 0 R >> endobj\n");
  const auto match = trueType.match(QString::fromLatin1(file));
  ASSERT_TRUE(match.hasMatch());
  const int font = match.captured(1).toInt();
  // The objects a font refers to are numbered just before it: descriptor, widths, font. The later
  // checks find both by subtracting from the font's number.
  EXPECT_EQ(match.captured(2).toInt(), font - 1);
  EXPECT_EQ(match.captured(3).toInt(), font - 2);
  // WinAnsi code 0x80 is the euro sign: its width is the euro's, not the missing glyph's.
  const QList<QByteArray> widths = pdftest::ObjectText(file, font - 1).split(' ');
  // Split at spaces, the object is "N 0 obj [", which is four words, then 256 widths, then "]" and
  // "endobj". The width of code c is therefore word 4 + c.
  ASSERT_EQ(widths.size(), 4 + 256 + 2);
  EXPECT_EQ(widths[4 + 0x80], "500");
  EXPECT_EQ(widths[4 + 'A'], "722");
  EXPECT_TRUE(pdftest::ObjectText(file, font - 2)
                  .startsWith(QByteArray::number(font - 2) + " 0 obj << /Type /FontDescriptor /FontName /LiberationSerif /Flags 4 "));
}

TEST_F(FontDocumentTest, EmbeddedFontsAreCidTrueTypeWithToUnicodeAndALoadableProgram) {
  QByteArray file;
  const QString path = Write({"Liberation Serif", "Helvetica"}, true, &file);
  RunTool("qpdf", {"--check", path});
  const QString fonts = RunTool("pdffonts", {path});
  // Both fonts must be embedded, Helvetica too, although it is written without a program when
  // embedding is off. LiberationSans stands in for it, as the next check shows.
  EXPECT_EQ(fonts.count(QRegularExpression("CID TrueType +Identity-H +yes")), 2) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
  const QStringList lines = RunTool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"}).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(lines[i].trimmed(), kText) << i;

  // The font program of the first font loads in FreeType with the glyphs of the source face.
  const QRegularExpression fontFile("\n(\\d+) 0 obj\n<< /Length (\\d+) /Length1 \\2 >>\nstream\n");
  const auto match = fontFile.match(QString::fromLatin1(file));
  ASSERT_TRUE(match.hasMatch());
  // Latin-1 turns each byte into one character, so a position in the matched string is also a
  // position in the byte array. A UTF-8 conversion would shift it.
  const qsizetype start = match.capturedEnd(0);
  const QByteArray program = file.mid(start, match.captured(2).toLongLong());
  const QString programPath = pdftest::WriteFile(folder.path(), "program.ttf", program);
  FreeTypeFace embedded(programPath.toUtf8());
  FreeTypeFace source(InstalledFont("LiberationSerif-Regular.ttf").toUtf8());
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->num_glyphs, source->num_glyphs);
  // Equal glyph counts and an equal id for the euro show that the glyphs keep their numbers; the
  // text on the page is written as glyph ids and would show wrong shapes otherwise.
  EXPECT_EQ(FT_Get_Char_Index(embedded.get(), 0x20AC), FT_Get_Char_Index(source.get(), 0x20AC));
  EXPECT_EQ(FT_Load_Glyph(embedded.get(), FT_Get_Char_Index(embedded.get(), 'a'), FT_LOAD_NO_SCALE), 0);
}

// The widths a reader takes from a CID font's /W array: "0 [ w0 w1 ... ]" and then runs of the
// form "first last w".
std::map<int, double> ReadWidthArray(const QByteArray& cidFont) {
  // The offset 5 skips "/W [ " itself. The search for " ] >>" doesn't stop at the bracket of an
  // inner row, which is followed by more numbers or by the outer bracket.
  const qsizetype from = cidFont.indexOf("/W [ ") + 5;
  const QList<QByteArray> words = cidFont.mid(from, cidFont.indexOf(" ] >>", from) - from).simplified().split(' ');
  std::map<int, double> widths;
  // Each branch moves i past its own entry. From "0 [ 488 556 ] 5 6 250" the first branch gives
  // glyph 0 the width 488 and glyph 1 the width 556, and the second gives glyphs 5 and 6 the width
  // 250. The array must be well formed, as the words ahead are read without a length check.
  for (qsizetype i = 0; i < words.size();) {
    const int first = words[i].toInt();
    if (words[i + 1] == "[") {
      int glyph = first;
      for (i += 2; words[i] != "]"; ++i) widths[glyph++] = words[i].toDouble();
      ++i;
    } else {
      for (int glyph = first; glyph <= words[i + 1].toInt(); ++glyph) widths[glyph] = words[i + 2].toDouble();
      i += 3;
    }
  }
  return widths;
}

TEST_F(FontDocumentTest, EmbeddedTextBeyondCodePage1252ComesBackWithTheFontsOwnWidths) {
  const QString fontPath = InstalledFont("DejaVuSans.ttf");
  if (fontPath.isEmpty()) GTEST_SKIP() << "fonts-dejavu-core is needed";
  const QString text = QString::fromUtf8("Ω € Š ž ł");
  PDFDocument document;
  const auto page = pdftest::LetterPage();
  page->Append(std::make_shared<LineOfText>(text, "DejaVu Sans", false, false, 700));
  document.AppendPage(page);
  PDFDocumentWriter writer;
  writer.SourceDocument = &document;
  writer.EmbedFonts = true;
  const QString path = folder.path() + "/beyond.pdf";
  ASSERT_TRUE(writer.WriteToFile(path, nullptr));
  RunTool("qpdf", {"--check", path});
  // In content order: poppler's layout modes join words of one letter.
  EXPECT_EQ(RunTool("pdftotext", {"-raw", "-enc", "UTF-8", path, "-"}).trimmed(), text);

  // Every glyph of the face, those behind the last horizontal metric included, has in /W the
  // advance FreeType gives it, which is also what layout measured.
  const QByteArray file = pdftest::ReadFile(path);
  const auto match = QRegularExpression("\n(\\d+) 0 obj << /Type /Font /Subtype /CIDFontType2 ").match(QString::fromLatin1(file));
  ASSERT_TRUE(match.hasMatch());
  const std::map<int, double> widths = ReadWidthArray(pdftest::ObjectText(file, match.captured(1).toInt()));
  FreeTypeFace face(fontPath.toUtf8());
  ASSERT_TRUE(face);
  // With this size settled, the at() calls below find an entry for each glyph as long as the ids
  // run without gaps from 0.
  ASSERT_EQ(widths.size(), static_cast<size_t>(face->num_glyphs));
  PDFFont font("DejaVu Sans", false, false);
  font.LoadFontData();
  for (int glyph = 0; glyph < face->num_glyphs; ++glyph) {
    ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
    const double advance = face->glyph->advance.x * 1000.0 / face->units_per_EM;
    // /W holds whole numbers, so up to half a unit is lost to rounding. The font object keeps the
    // unrounded width and is held to a far smaller tolerance.
    EXPECT_NEAR(widths.at(glyph), advance, 0.5) << "glyph " << glyph;
    EXPECT_NEAR(font.GetGlyphWidth(glyph), advance, 1e-9) << "glyph " << glyph;
  }
  // Glyph 0 is the missing glyph. If the face lacked one of these characters, the comparison above
  // would say nothing about it.
  for (const char32_t character : text.toUcs4()) {
    const int glyph = static_cast<int>(FT_Get_Char_Index(face.get(), character));
    EXPECT_GT(glyph, 0) << static_cast<int>(character);
  }
}

TEST_F(FontDocumentTest, EachFaceIsLoadedOncePerWriteAndAddedOncePerPage) {
  PDFDocument document;
  for (int p = 0; p < 2; ++p) {
    const auto page = pdftest::LetterPage();
    page->Append(std::make_shared<LineOfText>("one", "helvetica", false, false, 700));
    page->Append(std::make_shared<LineOfText>("two", "Helvetica", false, false, 680));
    // "Arial" and "Liberation Sans" are one face under two families: two fonts, each under a
    // resource name of its own.
    page->Append(std::make_shared<LineOfText>("three", "Arial", false, false, 660));
    page->Append(std::make_shared<LineOfText>("four", "Liberation Sans", false, false, 640));
    document.AppendPage(page);
  }
  const QByteArray file = document.GeneratePDFCode();
  ASSERT_FALSE(file.isEmpty());
  // "helvetica" and "Helvetica" on two pages make four requests but one font object, so neither
  // case nor a new page creates another.
  EXPECT_EQ(file.count("/Subtype /Type1 /BaseFont /Helvetica "), 1);
  EXPECT_EQ(file.count("/Subtype /TrueType /BaseFont /LiberationSans "), 2);
  const QRegularExpression resources("/Font << /Helvetica (\\d+) 0 R /LiberationSans (\\d+) 0 R /LiberationSans_2 (\\d+) 0 R >>");
  const auto first = resources.match(QString::fromLatin1(file));
  ASSERT_TRUE(first.hasMatch()) << file.left(3000).toStdString();
  // Searching on from the end of the first match finds the second page's resources. Equal object
  // numbers in both show that the pages refer to the same fonts.
  const auto second = resources.match(QString::fromLatin1(file), first.capturedEnd());
  ASSERT_TRUE(second.hasMatch());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(first.captured(i), second.captured(i));
  // The write leaves the font cache empty, so the next document starts without fonts of this one.
  EXPECT_EQ(PDFUtil::FontCache().Count(), 0);
}

TEST_F(FontDocumentTest, DocumentsOfARunWriteWhatEachWritesAlone) {
  // The dates are the only bytes that may differ between two writes.
  const auto undated = [](QByteArray file) {
    return QString::fromLatin1(file).replace(QRegularExpression("\\(D:[0-9]+\\)"), "(D:)");
  };
  QByteArray serifAlone, bothAlone;
  // These reference files are written before the run begins, so no font file is kept between them.
  Write({"Liberation Serif"}, true, &serifAlone);
  Write({"Liberation Sans", "Liberation Serif"}, true, &bothAlone);
  ASSERT_TRUE(serifAlone.contains("/FontFile2"));

  PDFFontFileCache::RunScope run;
  // The first pass fills the cache and the second finds both faces in it. Liberation Serif comes
  // first in one document and second in the other, so its objects have different numbers; a number
  // kept with the cached file would show as a difference.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    QByteArray serif, both;
    Write({"Liberation Serif"}, true, &serif);
    EXPECT_EQ(undated(serif), undated(serifAlone));
    Write({"Liberation Sans", "Liberation Serif"}, true, &both);
    EXPECT_EQ(undated(both), undated(bothAlone));
  }
  EXPECT_EQ(PDFFontFileCache::Count(), 2);
}

TEST(FontCache, SharesOneFontPerLongNameAndForgetsAFontThatFailedToLoad) {
  ScopedFaces faces;
  faces.Add("Vellum", SmallFont().Build(), "Vellum.ttf");
  // The cache is shared by the whole process, so fonts left by earlier tests are dropped first.
  PDFUtil::ClearFontCache();
  const auto first = PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>("Vellum", false, false), "Vellum");
  // Neither the name's case nor the new font object matters: the call answers the font stored
  // first, and the comparison below is one of pointers.
  const auto second = PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>("vellum", false, false), "VELLUM");
  EXPECT_EQ(first, second);

  // A bold request of a family without bold shares the plain face's entries.
  PDFFontDictionary fonts;
  PDFObjectList objects;
  const auto plain = PDFUtil::CreateOrGetFont(fonts, objects, "Vellum", false, false, false);
  const size_t listed = objects.size();
  EXPECT_EQ(PDFUtil::CreateOrGetFont(fonts, objects, "Vellum", true, false, false), plain);
  EXPECT_EQ(objects.size(), listed);
  EXPECT_EQ(plain, first);

  // Forty bytes are the 12-byte header, one directory entry and 12 bytes of the second, so the
  // file ends before that entry's length.
  faces.Add("Damaged", SmallFont().Build().left(40), "Damaged.ttf");
  // The second attempt has to fail like the first. A font left in the cache by the failed load
  // would be answered without an exception.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>("Damaged", false, false), "Damaged");
      ADD_FAILURE() << "no exception";
    } catch (const PDFDocumentException& error) {
      EXPECT_EQ(error.ErrorNumber(), PDFErrorCode::FontDataUnreadable) << attempt;
    }
  }
  EXPECT_FALSE(PDFUtil::FontCache().HasKey("Damaged"));
  PDFUtil::ClearFontCache();
}

TEST(FontFileCache, DocumentsOfARunShareAParsedFileUntilTheFileChanges) {
  ScopedFaces faces;
  const QByteArray program = SmallFont().Build();
  faces.Add("Vellum", program, "Vellum.ttf");
  PDFFontFileCache::Clear();
  // Each document loads its own font object, as a write does.
  auto width = [] {
    PDFFont font("Vellum", false, false);
    font.LoadFontData();
    return font.GetNormalizedStringWidth("AB C");
  };
  const double first = width();
  EXPECT_GT(first, 0);
  EXPECT_EQ(PDFFontFileCache::Count(), 0);  // outside a run nothing is kept

  // The scope is held by a pointer so that the test can end it before its last check.
  auto run = std::make_unique<PDFFontFileCache::RunScope>();
  EXPECT_EQ(width(), first);
  EXPECT_EQ(PDFFontFileCache::Count(), 1);
  EXPECT_EQ(width(), first);
  EXPECT_EQ(PDFFontFileCache::Count(), 1);

  // The file replaced by a damaged copy is read again, so the damage shows.
  faces.Add("Vellum", program.left(40), "Vellum.ttf");
  try {
    width();
    ADD_FAILURE() << "no exception";
  } catch (const PDFDocumentException& error) {
    EXPECT_EQ(error.ErrorNumber(), PDFErrorCode::FontDataUnreadable);
  }
  // The entry of the replaced file is gone, and the damaged copy that failed to parse hasn't taken
  // its place.
  EXPECT_EQ(PDFFontFileCache::Count(), 0);

  faces.Add("Vellum", program, "Vellum.ttf");
  EXPECT_EQ(width(), first);
  EXPECT_EQ(PDFFontFileCache::Count(), 1);
  // Ending the run empties the cache, though the face is still registered.
  run.reset();
  EXPECT_EQ(PDFFontFileCache::Count(), 0);
}

TEST(FontTextEncoding, LiteralStringsInCodePage1252AndGlyphIdsForEmbeddedFonts) {
  ScopedFaces faces;
  faces.Add("Vellum", SmallFont().Build(), "Vellum.ttf");
  PDFFont font("Vellum", false, false);
  font.LoadFontData();
  EXPECT_EQ(PDFUtil::EncodeTextForPDFWithFont("", font), "");
  EXPECT_EQ(PDFUtil::EncodeTextForPDFWithFont("a(b)c\\d", font), "(a\\(b\\)c\\\\d)");
  // é becomes byte 0xE9, € 0x80 and the opening quote 0x93; the arrow has no place in code page
  // 1252 and becomes a question mark.
  EXPECT_EQ(PDFUtil::EncodeTextForPDFWithFont(QString::fromUtf8("Café €\xE2\x80\x9C\xE2\x86\x92"), font),
            QByteArray("(Caf\xE9 \x80\x93?)"));
  font.ShouldEmbed = true;
  // An embedded font takes four hex digits of glyph id per character: A is 1, B is 2, the space 4
  // and C 3. Characters without a glyph are written as 0000 and not dropped.
  EXPECT_EQ(PDFUtil::EncodeTextForPDFWithFont("AB C", font), "<0001000200040003>");
  EXPECT_EQ(PDFUtil::EncodeTextForPDFWithFont(QString::fromUtf8("Z\xE2\x82\xAC"), font), "<00000000>");
}

}  // namespace
