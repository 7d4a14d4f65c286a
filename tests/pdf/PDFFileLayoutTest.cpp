/*
 * Checks the bytes of whole generated files: object numbers and order, cross-reference offsets,
 * the trailer and the information dictionary. Tests that compare dates set a fixed clock first,
 * since the creation and modification dates come from the current time. The last two tests save
 * documents and let qpdf and pdfinfo judge them, so the layout is also held against independent
 * readers.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentOutlineNode.h"

#include "tests/support/TestSupport.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace pdftest;

// Appears in the files as D:20240309223005, year to second without separators.
const QDateTime kNow(QDate(2024, 3, 9), QTime(22, 30, 5));

TEST(PDFFileLayoutTest, EmptyDocumentIsCompleteByteForByte) {
  testsupport::ScopedClock clock(kNow);
  PDFDocument document;
  const QByteArray file = document.GeneratePDFCode();
  // The three objects of an empty document are the catalog, the page tree and the information
  // dictionary.
  ASSERT_EQ(CheckFileLayout(file), 3);

  const QByteArray catalog = "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
  const QByteArray pages = "2 0 obj << /Type /Pages /Kids [ ] /Count 0 >> endobj\n";
  const QByteArray info = "3 0 obj << /CreationDate (D:20240309223005) /ModDate (D:20240309223005) >> endobj\n";
  // Each object starts where the one before it ends, after the 15-byte header: the catalog at 15,
  // the page tree at 64, the information at 117 and the table at 199.
  const qsizetype xref = 15 + catalog.size() + pages.size() + info.size();
  // The four bytes above 127 in the second line mark the file as binary for tools that guess its
  // type. Offsets in the table are padded to ten digits because every entry must be exactly 20
  // bytes long.
  const QByteArray expected = QByteArray("%PDF-1.5\n%\x82\x9D\xF3\xC7\n", 15) + catalog + pages + info +
                              "xref\n0 4\n0000000000 65535 f \n0000000015 00000 n \n" +
                              QByteArray::number(15 + catalog.size()).rightJustified(10, '0') + " 00000 n \n" +
                              QByteArray::number(15 + catalog.size() + pages.size()).rightJustified(10, '0') +
                              " 00000 n \ntrailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
                              QByteArray::number(xref) + "\n%%EOF";
  EXPECT_EQ(file, expected);
}

TEST(PDFFileLayoutTest, PagesAddTheirRunsInOrder) {
  PDFDocument document;
  document.AppendPage(LetterPage());
  document.AppendPage(std::make_shared<PDFPage>(595, 842, 0, 0, 0, 0));
  const QByteArray file = document.GeneratePDFCode();
  // Each page takes three numbers in a row, so the pages themselves are objects 5 and 8 and the
  // information comes last as 9.
  ASSERT_EQ(CheckFileLayout(file), 9);  // catalog, tree, 2 x (resources, stream, page), info
  EXPECT_EQ(ObjectText(file, 2), "2 0 obj << /Type /Pages /Kids [ 5 0 R 8 0 R ] /Count 2 >> endobj\n");
  EXPECT_EQ(ObjectText(file, 3), "3 0 obj << /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] >> endobj\n");
  // A page without content still gets a stream, of length 0, for its /Contents entry to refer to.
  EXPECT_EQ(ObjectText(file, 4), "4 0 obj << /Length 0 >>\nstream\nendstream\nendobj\n");
  EXPECT_EQ(ObjectText(file, 5),
            "5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [ 0 0 612 792 ] /Contents 4 0 R /Resources 3 0 R >> "
            "endobj\n");
  EXPECT_EQ(ObjectText(file, 8),
            "8 0 obj << /Type /Page /Parent 2 0 R /MediaBox [ 0 0 595 842 ] /Contents 7 0 R /Resources 6 0 R >> "
            "endobj\n");
  // The size is one more than the highest object number, because the free entry 0 counts as well.
  EXPECT_TRUE(file.contains("trailer\n<< /Size 10 /Root 1 0 R /Info 9 0 R >>\n"));
}

TEST(PDFFileLayoutTest, InformationDictionaryWritesStringsInFixedOrder) {
  testsupport::ScopedClock clock(kNow);
  const QByteArray dates = "<< /CreationDate (D:20240309223005) /ModDate (D:20240309223005) ";
  // Strings go through the same encoder as in the program, so this test fixes the order of the
  // entries, not the encoding.
  const auto encoded = [](const char* text) { return "(" + PDFUtil::EncodeStringForPDF(QString::fromUtf8(text)) + ") "; };

  PDFDocument document;  // set in another order than written
  document.ProducerApp = "P";
  document.CreatorApp = "C";
  document.Keywords = "K";
  document.Subject = "S";
  document.Author = "A";
  // An outline object would also move the information dictionary away from number 3, where it is
  // looked up below.
  document.Outline = nullptr;  // keeps the title from adding an outline
  document.Title = "T";
  EXPECT_EQ(ObjectText(document.GeneratePDFCode(), 3),
            "3 0 obj " + dates + "/Title " + encoded("T") + "/Author " + encoded("A") + "/Subject " + encoded("S") +
                "/Keywords " + encoded("K") + "/Creator " + encoded("C") + "/Producer " + encoded("P") +
                ">> endobj\n");

  // With no producer set, the creator's name is written for both entries.
  PDFDocument creatorOnly;
  creatorOnly.CreatorApp = "Tabrix";
  EXPECT_EQ(ObjectText(creatorOnly.GeneratePDFCode(), 3),
            "3 0 obj " + dates + "/Creator " + encoded("Tabrix") + "/Producer " + encoded("Tabrix") + ">> endobj\n");
}

TEST(PDFFileLayoutTest, PeersAcceptDocumentsOfZeroOneAndThreePages) {
  QTemporaryDir folder;
  for (int pages : {0, 1, 3}) {
    // The case with an outline but no pages gives a titled outline without any children.
    for (bool outline : {false, true}) {
      PDFDocument document;
      std::vector<std::shared_ptr<PDFPage>> list;
      for (int i = 0; i < pages; ++i) {
        auto page = std::make_shared<PDFPage>(612, 792, 36, 36, 36, 36);
        page->Append(std::make_shared<TextContent>("0 0 1 rg 10 10 100 50 re f\n"));
        list.push_back(page);
      }
      document.AppendPages(list);
      if (outline) {
        document.Title = "Outline";
        for (const auto& page : list) document.Outline->Append(std::make_shared<PDFDocumentOutlineNode>("Page", page));
      }
      const QString path = folder.path() + QString("/doc-%1-%2.pdf").arg(pages).arg(outline);
      ASSERT_TRUE(document.SavePDF(path));
      // Checks the layout of the saved file itself before qpdf reads it.
      CheckFileLayout(ReadFile(path));
      const QString check = testsupport::RunTool("qpdf", {"--check", path});
      EXPECT_TRUE(check.contains("No syntax or stream encoding errors found")) << check.toStdString();
    }
  }
}

TEST(PDFFileLayoutTest, PdfinfoReadsPageSizeAndEscapedTitle) {
  QTemporaryDir folder;
  PDFDocument document;
  // Parentheses and the backslash have a meaning inside PDF strings, and č lies outside Latin-1,
  // so the title needs both escaping and a wider encoding to come back unchanged.
  const QString title = QString::fromUtf8("Rechnung (Nr. 5) \\ Kč 3 – č€");
  document.Title = title;
  document.AppendPage(std::make_shared<PDFPage>(595, 842, 20, 20, 20, 20));
  const QString path = folder.path() + "/info.pdf";
  ASSERT_TRUE(document.SavePDF(path));
  QMap<QString, QString> info;
  for (const QString& line : testsupport::RunTool("pdfinfo", {"-enc", "UTF-8", path}).split('\n')) {
    // Splits at the first colon only, so values that contain colons, such as times, stay whole;
    // lines without a name in front of a colon are skipped.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) info.insert(line.left(colon), line.mid(colon + 1).trimmed());
  }
  EXPECT_EQ(info["Title"], title);
  // The name in brackets is added by pdfinfo, which recognises 595 x 842 as A4.
  EXPECT_EQ(info["Page size"], "595 x 842 pts (A4)");
  EXPECT_EQ(info["Pages"], "1");
  EXPECT_EQ(info["PDF version"], "1.5");
}

}  // namespace
