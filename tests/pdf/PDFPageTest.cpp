/*
 * Checks the content stream and resources that a page writes, and how its size, margins and list
 * of contents behave. Test contents return fixed operators, which the page joins behind a
 * translation and clip taken from its margins, and the generated objects are read back by number.
 * One graphics state runs through the contents of a page, while fonts are shared by the whole
 * document. Writing uses a page up: its contents are gone afterwards, but its object index stays.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFDocumentPagesObject.h"
#include "pdf/PDFGraphicsState.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

namespace {

using namespace pdftest;

// The content text of the only page of a document holding `page`.
QByteArray ContentOf(const std::shared_ptr<PDFPage>& page) {
  PDFDocument document;
  document.AppendPage(page);
  // Object 4 is the content stream only while the page has no fonts or images, because those are
  // numbered between the resources in 3 and the stream.
  const QByteArray stream = ObjectText(document.GeneratePDFCode(), 4);
  // The first match is the opening keyword, and 7 is the length of that keyword with its line
  // break. Searching for the end from the back keeps everything between the two.
  const qsizetype start = stream.indexOf("stream\n") + 7;
  return stream.mid(start, stream.lastIndexOf("endstream\n") - start);
}

TEST(PDFPageTest, MarginsKeepThePhysicalSize) {
  PDFPage page(612, 792, 36, 36, 36, 36);
  EXPECT_EQ(page.VisibleWidth, 540);
  EXPECT_EQ(page.VisibleHeight, 720);
  EXPECT_EQ(page.PhysicalWidth(), 612);
  EXPECT_EQ(page.PhysicalHeight(), 792);
  // The physical width is held and the visible width gives way: 612 - 0 - 36 = 576.
  page.SetMarginLeft(0);
  EXPECT_EQ(page.VisibleWidth, 576);
  EXPECT_EQ(page.PhysicalWidth(), 612);
  page.SetMarginLeft(36);
  // With both margins back at 36, the visible width becomes 600 - 72 = 528. The height below works
  // the same way, 800 - 72 = 728.
  page.SetPhysicalWidth(600);
  EXPECT_EQ(page.VisibleWidth, 528);
  page.SetPhysicalHeight(800);
  EXPECT_EQ(page.VisibleHeight, 728);
  EXPECT_EQ(page.MarginTop(), 36);
}

TEST(PDFPageTest, ContentIsFramedByTranslationAndClip) {
  // The origin moves to the left and bottom margins, so a top margin alone needs no cm line. The
  // clip is the visible area: a top margin of 20 leaves 792 - 20 = 772.
  const struct {
    int left, right, top, bottom;
    QByteArray prefix;
  } cases[] = {
      {36, 36, 36, 36, "1 0 0 1 36 36 cm\n0 0 540 720 re W n\n"},
      {0, 0, 0, 20, "1 0 0 1 0 20 cm\n0 0 612 772 re W n\n"},
      {0, 0, 20, 0, "0 0 612 772 re W n\n"},
      {10, -10, 0, 0, "1 0 0 1 10 0 cm\n"},  // margins adding up to 0 clip nothing
      {0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    auto page = std::make_shared<PDFPage>(612, 792, c.left, c.right, c.top, c.bottom);
    page->Append(std::make_shared<TextContent>("BT ET\n"));
    // An empty content must leave no trace, not even a blank line.
    page->Append(std::make_shared<TextContent>(""));
    page->Append(std::make_shared<TextContent>("0 0 m 1 1 l S\n"));
    EXPECT_EQ(ContentOf(page), c.prefix + "BT ET\n0 0 m 1 1 l S\n") << c.left << c.right << c.top << c.bottom;
  }
}

TEST(PDFPageTest, StreamLengthCountsBytes) {
  auto page = LetterPage();
  // The text has 10 bytes. Converted to UTF-8, the four high ones would take two bytes each and
  // give 14, and both the stream and its /Length would be wrong.
  const QByteArray text("(\xE4\xF6\xFC\x80) Tj\n");  // bytes above 127 count once each
  page->Append(std::make_shared<TextContent>(text));
  PDFDocument document;
  document.AppendPage(page);
  EXPECT_EQ(ObjectText(document.GeneratePDFCode(), 4),
            "4 0 obj << /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "endstream\nendobj\n");
}

// Writes the page's one graphics state through, so repeated state operators drop out.
class StateContent : public PDFContentBase {
public:
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState& state) override {
    // Process gives the operator with a trailing space when the value is new for its key, and
    // nothing when it is already set. The S is written either way.
    return state.Process("2 w", PDFStateKey::LineWidth) + "S\n";
  }
};

TEST(PDFPageTest, ContentObjectsShareOneGraphicsStatePerPage) {
  auto first = LetterPage();
  first->Append(std::make_shared<StateContent>());
  first->Append(std::make_shared<StateContent>());
  EXPECT_EQ(ContentOf(first), "2 w S\nS\n");
}

TEST(PDFPageTest, ResourcesNameFontsAndFontsAreSharedAcrossPages) {
  const auto helvetica = std::make_shared<TestFont>("Helvetica");
  const auto courier = std::make_shared<TestFont>("Courier");
  PDFDocument document;
  auto first = LetterPage();
  first->Append(std::make_shared<TextContent>("BT /Helvetica 12 Tf ET\n", helvetica));
  first->Append(std::make_shared<TextContent>("BT /Courier 12 Tf ET\n", courier));
  // A font used again on the same page adds neither an object nor a second entry in the resources.
  first->Append(std::make_shared<TextContent>("BT /Helvetica 10 Tf ET\n", helvetica));
  auto second = LetterPage();
  second->Append(std::make_shared<TextContent>("BT /Helvetica 12 Tf ET\n", helvetica));
  document.AppendPages({first, second});
  const QByteArray file = document.GeneratePDFCode();
  CheckFileLayout(file);
  // Run of the first page: resources 3, fonts 4 and 5, stream 6, page 7.
  EXPECT_EQ(ObjectText(file, 3),
            "3 0 obj << /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] /Font << /Helvetica 4 0 R /Courier 5 0 R "
            ">> >> endobj\n");
  EXPECT_TRUE(ObjectText(file, 7).contains("/Contents 6 0 R /Resources 3 0 R"));
  // The second page adds no font: resources 8, stream 9, page 10.
  EXPECT_EQ(ObjectText(file, 8),
            "8 0 obj << /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] /Font << /Helvetica 4 0 R >> >> endobj\n");
  EXPECT_TRUE(ObjectText(file, 10).contains("/Contents 9 0 R /Resources 8 0 R"));
}

TEST(PDFPageTest, PageIsAddedOnceAndSpentByTheWrite) {
  auto page = LetterPage();
  page->Append(std::make_shared<TextContent>("BT ET\n"));
  PDFObjectList objects;
  PDFDocumentInfoForPDFPage info;
  // The page needs the pages object from this info. Passing no info at all throws, as checked
  // below.
  info.PagesObject = std::make_shared<PDFDocumentPagesObject>();
  page->_AddObjects(objects, &info);
  ASSERT_EQ(objects.size(), 3u);  // resources, content stream, page
  page->_AddObjects(objects, &info);
  EXPECT_EQ(objects.size(), 3u);
  // The page comes last in its run, after resources and stream, so its index in the list that
  // began empty is 2.
  EXPECT_EQ(page->_GetObjectIndex(), 2);
  EXPECT_THROW(LetterPage()->_AddObjects(objects, nullptr), platform::NilObjectException);

  PDFDocument document;
  auto written = LetterPage();
  written->Append(std::make_shared<TextContent>("BT ET\n"));
  document.AppendPage(written);
  ASSERT_FALSE(document.GeneratePDFCode().isEmpty());
  EXPECT_EQ(written->Count(), 0);
  // The index survives the write although the contents do not. In a whole document it equals the
  // object number: catalog 1, tree 2, resources 3, stream 4, page 5.
  EXPECT_EQ(written->_GetObjectIndex(), 5);
}

TEST(PDFPageTest, RemoveTakesTheFirstOccurrence) {
  auto page = LetterPage();
  const auto a = std::make_shared<TextContent>("a\n");
  const auto b = std::make_shared<TextContent>("b\n");
  page->Append(a);
  page->Append(b);
  page->Append(a);
  page->Remove(a);
  ASSERT_EQ(page->Count(), 2);
  EXPECT_EQ(page->Item(0), b);
  EXPECT_EQ(page->Item(1), a);
  // Removing a content that the page does not hold is silently ignored, whereas an index out of
  // range throws, as the last line shows.
  page->Remove(std::make_shared<TextContent>("c\n"));
  EXPECT_EQ(page->Count(), 2);
  page->Remove(0);
  EXPECT_EQ(page->Item(0), a);
  EXPECT_THROW(page->Remove(5), std::out_of_range);
}

}  // namespace
