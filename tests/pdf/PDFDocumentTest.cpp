/*
 * Checks the page list of PDFDocument: order, identity of the shared pages, index limits, and that
 * the second names such as Append and Remove end in the virtual InsertPage and RemovePage.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentOutlineNode.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using pdftest::LetterPage;

TEST(PDFDocumentTest, NewDocumentIsEmptyWithAnUntitledOutline) {
  PDFDocument document;
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.Count(), 0);
  ASSERT_TRUE(document.Outline);
  EXPECT_TRUE(document.Outline->Title.isEmpty());
  EXPECT_FALSE(document.Outline->TargetPage);
}

TEST(PDFDocumentTest, PageListKeepsOrderAndIdentity) {
  PDFDocument document;
  const auto a = LetterPage(), b = LetterPage(), c = LetterPage(), d = LetterPage();
  document.AppendPages({a, b, c});
  document.InsertPage(1, d);
  ASSERT_EQ(document.PageCount(), 4);
  EXPECT_EQ(document.Page(0), a);
  EXPECT_EQ(document.Page(1), d);
  EXPECT_EQ(document.Page(2), b);
  EXPECT_EQ(document.Page(3), c);
  EXPECT_EQ(document.PageIndex(b), 2);

  // Pages are matched by identity, so a new page of the same size is not found and nothing is
  // removed.
  document.RemovePage(LetterPage());  // not in the list
  EXPECT_EQ(document.PageCount(), 4);
  document.Remove(d);
  EXPECT_EQ(document.PageIndex(d), -1);
  // The list was a, b, c after d went; dropping index 0 leaves b, c, and the insert below makes it
  // b, c, a.
  document.Remove(0);
  EXPECT_EQ(document.Page(0), b);
  document.Insert(document.Count(), a);  // inserting at the count appends
  EXPECT_EQ(document.Page(2), a);
  document.AppendPages({});
  EXPECT_EQ(document.Count(), 3);

  EXPECT_THROW(document.Page(3), std::out_of_range);
  // With three pages, 3 is still a valid place to insert but no longer a valid page to read.
  EXPECT_THROW(document.InsertPage(5, a), std::out_of_range);
  EXPECT_THROW(document.RemovePage(-1), std::out_of_range);
}

// The second names reach the first ones through the virtual table.
class CountingDocument : public PDFDocument {
public:
  void InsertPage(int index, std::shared_ptr<PDFPage> page) override {
    ++inserts;
    PDFDocument::InsertPage(index, std::move(page));
  }
  // Overriding one overload hides the others of that name, so the using declaration below brings
  // back removal by page.
  void RemovePage(int index) override {
    ++removes;
    PDFDocument::RemovePage(index);
  }
  using PDFDocument::RemovePage;
  int inserts = 0;
  int removes = 0;
};

TEST(PDFDocumentTest, SecondNamesGoThroughTheOverrides) {
  CountingDocument document;
  const auto page = LetterPage();
  document.Append(page);
  document.AppendPages({LetterPage()});
  document.Insert(0, LetterPage());
  document.Remove(page);
  document.Remove(0);
  // Append, AppendPages with one page and Insert make three inserts; removal by page and by index
  // makes two removes, which leaves one page.
  EXPECT_EQ(document.inserts, 3);
  EXPECT_EQ(document.removes, 2);
  EXPECT_EQ(document.Count(), 1);
}

}  // namespace
