/*
 * Checks how a document's outline tree is written and how its nodes are edited. On generation the
 * root takes the document title if it has none, the nodes are numbered depth first after the page
 * tree and linked by object number, and the tree is then emptied. Expected objects are compared by
 * number, so an added node shifts the numbers of the nodes and pages behind it. One test has qpdf
 * read a saved file back, and the last works on nodes without a document.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentOutlineNode.h"

#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace pdftest;
using Node = PDFDocumentOutlineNode;

// Expected titles go through the same encoder as the written ones, so the object comparisons check
// where a title stands and not how it is encoded. The qpdf test reads the titles back as plain
// text.
QByteArray Title(const char* text) { return "(" + PDFUtil::EncodeStringForPDF(QString::fromUtf8(text)) + ")"; }

TEST(PDFOutlineTest, UntitledDocumentHasNoOutline) {
  PDFDocument document;
  // A child alone does not bring the outline into the file: with no title on the root or the
  // document, the catalog gets no /Outlines entry and the node is dropped.
  document.Outline->Append(std::make_shared<Node>("ignored"));
  const QByteArray file = document.GeneratePDFCode();
  EXPECT_EQ(ObjectText(file, 1), "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
  EXPECT_EQ(CheckFileLayout(file), 3);
}

TEST(PDFOutlineTest, RootTakesTheDocumentTitle) {
  PDFDocument document;
  document.Title = "Q3";
  const QByteArray file = document.GeneratePDFCode();
  EXPECT_EQ(ObjectText(file, 1), "1 0 obj << /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >> endobj\n");
  // The titled root is written as two objects, the /Outlines dictionary 3 and a visible item 4.
  // That item is the only one at its level, so /First and /Last both name it.
  EXPECT_EQ(ObjectText(file, 3), "3 0 obj\n<< /Type /Outlines /First 4 0 R /Last 4 0 R >>\nendobj\n");
  EXPECT_EQ(ObjectText(file, 4), "4 0 obj\n<< /Title " + Title("Q3") + " /Parent 3 0 R >>\nendobj\n");
  EXPECT_EQ(document.Outline->Title, "Q3");  // the change stays
}

// Root "Contents" on page 1 with children A (A1, A2) and B; A1 at (72, 100) on page 2.
TEST(PDFOutlineTest, ItemsAreNumberedDepthFirstAndLinked) {
  PDFDocument document;
  auto page1 = LetterPage();
  auto page2 = LetterPage();
  document.AppendPages({page1, page2});
  document.Outline->Title = "Contents";
  document.Outline->TargetPage = page1;
  document.Outline->PositionOnPage = PDFVector(50, 50);  // the root's own position is not used
  auto a = std::make_shared<Node>("A", page1);
  auto a1 = std::make_shared<Node>("A1", page2);
  // Positions count from the top of the page but /XYZ counts from the bottom, so 100 becomes 792 -
  // 100 = 692 in object 6. A, which has a page but no position set, points to 0 792, the top left
  // corner.
  a1->PositionOnPage = PDFVector(72, 100);
  auto a2 = std::make_shared<Node>("A2");
  auto b = std::make_shared<Node>("B");
  a->Append(a1);
  a->Append(a2);
  document.Outline->Append(a);
  document.Outline->Append(b);

  const QByteArray file = document.GeneratePDFCode();
  ASSERT_EQ(CheckFileLayout(file), 15);  // catalog, tree, root, item, A, A1, A2, B, 2 x 3 page objects, info
  // Pages follow the outline: page 1 is object 11, page 2 is object 14.
  EXPECT_EQ(ObjectText(file, 3), "3 0 obj\n<< /Type /Outlines /First 4 0 R /Last 4 0 R >>\nendobj\n");
  // A negative /Count marks a closed item, and its size is the number of items that opening it
  // would show. That is 2 here, A and B, and not 4, because A is closed too.
  EXPECT_EQ(ObjectText(file, 4), "4 0 obj\n<< /Title " + Title("Contents") +
                                      " /Parent 3 0 R /First 5 0 R /Last 8 0 R /Count -2 /Dest [ 11 0 R /XYZ 0 792 0 "
                                      "]>>\nendobj\n");
  // The children of A take numbers 6 and 7 before B gets 8, so /Next of A skips to 8.
  EXPECT_EQ(ObjectText(file, 5), "5 0 obj\n<< /Title " + Title("A") +
                                      " /Parent 4 0 R /Next 8 0 R /First 6 0 R /Last 7 0 R /Count -2 /Dest [ 11 0 R "
                                      "/XYZ 0 792 0 ]>>\nendobj\n");
  // A first child has no /Prev and a last child no /Next. A2 and B have no target page and
  // therefore no /Dest.
  EXPECT_EQ(ObjectText(file, 6), "6 0 obj\n<< /Title " + Title("A1") +
                                      " /Parent 5 0 R /Next 7 0 R /Dest [ 14 0 R /XYZ 72 692 0 ]>>\nendobj\n");
  EXPECT_EQ(ObjectText(file, 7), "7 0 obj\n<< /Title " + Title("A2") + " /Parent 5 0 R /Prev 6 0 R >>\nendobj\n");
  EXPECT_EQ(ObjectText(file, 8), "8 0 obj\n<< /Title " + Title("B") + " /Parent 4 0 R /Prev 5 0 R >>\nendobj\n");
  EXPECT_EQ(document.Outline->Count(), 0);  // writing consumes the outline
  // Nested nodes are emptied as well, so a tree has to be built again before another write.
  EXPECT_EQ(a->Count(), 0);
}

TEST(PDFOutlineTest, QpdfReadsTheOutline) {
  QTemporaryDir folder;
  PDFDocument document;
  auto page1 = LetterPage();
  auto page2 = LetterPage();
  document.AppendPages({page1, page2});
  // Here the title is set on the document and not on the outline root, so the one top item that
  // qpdf finds must have taken it over.
  document.Title = "Invoice";
  auto a = std::make_shared<Node>("A", page1);
  auto a1 = std::make_shared<Node>("A1", page2);
  a1->PositionOnPage = PDFVector(72, 100);
  a->Append(a1);
  a->Append(std::make_shared<Node>("A2", page2));
  document.Outline->Append(a);
  document.Outline->Append(std::make_shared<Node>("B", page2));
  const QString path = folder.path() + "/outline.pdf";
  ASSERT_TRUE(document.SavePDF(path));
  testsupport::RunTool("qpdf", {"--check", path});

  const QJsonObject json =
      QJsonDocument::fromJson(testsupport::RunTool("qpdf", {"--json", "--json-key=outlines", path}).toUtf8()).object();
  const QJsonArray top = json["outlines"].toArray();
  ASSERT_EQ(top.size(), 1);
  const QJsonObject item = top[0].toObject();
  EXPECT_EQ(item["title"].toString(), "Invoice");
  EXPECT_FALSE(item["open"].toBool());  // negative /Count: shown closed
  const QJsonArray kids = item["kids"].toArray();
  ASSERT_EQ(kids.size(), 2);
  EXPECT_EQ(kids[0].toObject()["title"].toString(), "A");
  EXPECT_EQ(kids[1].toObject()["title"].toString(), "B");
  EXPECT_EQ(kids[1].toObject()["destpageposfrom1"].toInt(), 2);
  const QJsonArray grandkids = kids[0].toObject()["kids"].toArray();
  ASSERT_EQ(grandkids.size(), 2);
  EXPECT_EQ(grandkids[0].toObject()["title"].toString(), "A1");
  EXPECT_EQ(grandkids[1].toObject()["title"].toString(), "A2");
  EXPECT_EQ(kids[0].toObject()["destpageposfrom1"].toInt(), 1);

  // The numbering is the same as in the test above: root 3, item 4, A 5, A1 6. With A2, B and
  // three objects for each page after that, page 2 is again object 14.
  const QString a1Object = testsupport::RunTool("qpdf", {"--show-object=6", path});
  EXPECT_TRUE(a1Object.contains("/Dest [ 14 0 R /XYZ 72 692 0 ]")) << a1Object.toStdString();
  const QString aObject = testsupport::RunTool("qpdf", {"--show-object=5", path});
  EXPECT_TRUE(aObject.contains("/Count -2")) << aObject.toStdString();
}

TEST(PDFOutlineTest, TreeOperationsWorkOnTheDirectChildren) {
  Node root;
  auto a = std::make_shared<Node>("a");
  auto b = std::make_shared<Node>("b");
  root.Append(a);
  root.Append(b);
  // The same node may be listed twice. Removing it by pointer then takes out one entry, so a, b, a
  // becomes b, a.
  root.Append(a);
  root.Remove(std::make_shared<Node>("x"));  // not a child
  EXPECT_EQ(root.Count(), 3);
  root.Remove(a);  // only the first entry goes
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.Child(0), b);
  EXPECT_EQ(root.Child(1), a);
  auto c = std::make_shared<Node>("c");
  // An index equal to Count() is accepted and appends.
  root.Insert(root.Count(), c);
  EXPECT_EQ(root.Child(2), c);
  root.Insert(0, c);
  EXPECT_EQ(root.Child(0), c);
  root.Remove(0);
  EXPECT_EQ(root.Child(0), b);
  // The children are now b, a, c. Index 3 is already too large for Child, while Insert would still
  // accept it as the end, so 4 is the first index it refuses.
  EXPECT_THROW(root.Child(3), std::out_of_range);
  EXPECT_THROW(root.Insert(4, c), std::out_of_range);
}

}  // namespace
