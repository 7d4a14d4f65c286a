// The drawing object: page geometry, what each drawing call appends, and text measurement.
#include "pdf/ATS.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFPictureImage.h"
#include "pdf/PDFPolygon.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "pdf/PDFText.h"
#include "pdf/PDFUtil.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

namespace {

// All page measures in one value, so that a single comparison covers them and a failure shows them
// together.
struct Geometry {
  int visibleWidth, visibleHeight, physicalWidth, physicalHeight, left, right, top, bottom;
  // Needed by EXPECT_EQ; the generated operator compares the fields one by one.
  bool operator==(const Geometry&) const = default;
};

// The getters read the current page, so this must not be called on a drawing object without pages.
Geometry Read(const PDFGraphics& g) {
  return {g.VisibleWidth(), g.VisibleHeight(), g.PhysicalWidth(), g.PhysicalHeight(),
          g.MarginLeft(),   g.MarginRight(),   g.MarginTop(),     g.MarginBottom()};
}

// GoogleTest finds this function by its name and argument type and uses it to print a Geometry
// when a comparison fails.
void PrintTo(const Geometry& g, std::ostream* os) {
  *os << g.visibleWidth << "x" << g.visibleHeight << " of " << g.physicalWidth << "x" << g.physicalHeight << " margins "
      << g.left << "," << g.right << "," << g.top << "," << g.bottom;
}

template <class T>
std::shared_ptr<T> Last(const PDFGraphics& g) {
  // Drawing calls append to the current page, so the newest object is the last item. The page must
  // hold at least one object, and a wrong kind gives a null pointer.
  const auto page = g.CurrentPage();
  auto object = std::dynamic_pointer_cast<T>(page->Item(page->Count() - 1));
  EXPECT_TRUE(object) << "the last object is not of the expected kind";
  return object;
}

TEST(PDFGraphicsTest, NewDrawingObjectHasOnePageOfTheGivenSizeAndTheDefaultState) {
  PDFGraphics g(612, 792);
  EXPECT_EQ(g.PageCount(), 1);
  EXPECT_EQ(Read(g), (Geometry{612, 792, 612, 792, 0, 0, 0, 0}));
  EXPECT_EQ(g.TextFont, "Helvetica");
  EXPECT_EQ(g.TextSize, 12);
  EXPECT_EQ(g.PenWidth, 1.0);
  EXPECT_EQ(g.ForeColor, QColor(0, 0, 0));
}

TEST(PDFGraphicsTest, MarginsKeepThePhysicalSizeAndNextPageRepeatsTheGeometry) {
  PDFGraphics g(700, 900);
  g.SetMarginTop(40);
  g.SetMarginBottom(60);
  g.SetMarginLeft(50);
  g.SetMarginRight(50);
  // Margins are taken out of the visible area: 700 - 50 - 50 = 600 and 900 - 40 - 60 = 800.
  const Geometry expected{600, 800, 700, 900, 50, 50, 40, 60};
  EXPECT_EQ(Read(g), expected);
  const auto first = g.CurrentPage();
  g.NextPage();
  EXPECT_EQ(g.PageCount(), 2);
  EXPECT_NE(g.CurrentPage(), first);
  EXPECT_EQ(Read(g), expected);
  // The first page is still reachable through its pointer and keeps its own geometry after the
  // second one starts.
  EXPECT_EQ(first->VisibleWidth, 600);

  PDFGraphics h(600, 800);
  h.SetMarginLeft(20);
  EXPECT_EQ(h.VisibleWidth(), 580);
  // The new margin replaces the old one and does not add to it: 600 - 30 = 570.
  h.SetMarginLeft(30);
  EXPECT_EQ(h.VisibleWidth(), 570);
  EXPECT_EQ(h.PhysicalWidth(), 600);
  h.SetMarginRight(50);
  h.SetMarginLeft(50);
  // Setting the visible width recomputes the physical one as 500 + 50 + 50 = 600. Setting the
  // physical width does the reverse, 700 - 100 = 600 visible, and the margins stay in both cases.
  h.SetVisibleWidth(500);
  EXPECT_EQ(h.PhysicalWidth(), 600);
  h.SetPhysicalWidth(700);
  EXPECT_EQ(h.VisibleWidth(), 600);
}

TEST(PDFGraphicsTest, ShapesTakeThePartsOfTheStateTheirKindUses) {
  PDFGraphics g(612, 792);
  g.ForeColor = QColor(200, 0, 0);
  g.PenWidth = 2.5;
  // Cap and join get different values other than zero, so the checks below can tell a style that
  // was taken over from one left at its default of 0.
  g.LineCapStyle = 1;
  g.LineJoinStyle = 2;
  g.LineDashPattern = std::make_shared<PDFDashPattern>(3, 2, 0);

  g.DrawLine(1, 2, 3, 4);
  auto line = Last<PDFLine>(g);
  EXPECT_EQ(line->LineCapStyle(), 1);
  // A line takes the cap style but not the join; a rectangle does the opposite and an oval takes
  // neither.
  EXPECT_EQ(line->LineJoinStyle(), 0);
  EXPECT_EQ(line->StrokeColor(), QColor(200, 0, 0));
  EXPECT_EQ(line->StrokeWidth(), 2.5);
  // Compares pointers: the object holds the very pattern of the drawing state, not a copy.
  EXPECT_EQ(line->DashPattern(), g.LineDashPattern);

  g.DrawRect(10, 20, 30, 40);
  auto rect = Last<PDFRectangle>(g);
  EXPECT_EQ(rect->LineCapStyle(), 0);
  EXPECT_EQ(rect->LineJoinStyle(), 2);
  EXPECT_TRUE(rect->Stroke());
  EXPECT_FALSE(rect->Fill());
  EXPECT_EQ(rect->Left, 10);
  EXPECT_EQ(rect->Height, 40);

  g.DrawOval(0, 0, 5, 5);
  auto oval = Last<PDFOval>(g);
  EXPECT_EQ(oval->LineCapStyle(), 0);
  EXPECT_EQ(oval->LineJoinStyle(), 0);
  EXPECT_EQ(oval->DashPattern(), g.LineDashPattern);

  g.FillRoundRect(0, 0, 50, 50, 8, 6);
  auto round = Last<PDFRoundRectangle>(g);
  EXPECT_EQ(round->CornerWidth, 8);
  EXPECT_EQ(round->CornerHeight, 6);
  EXPECT_TRUE(round->Fill());
  // Filled shapes have no outline, so the dash pattern is left out although one is set.
  EXPECT_FALSE(round->Stroke());
  EXPECT_EQ(round->FillColor(), QColor(200, 0, 0));
  EXPECT_EQ(round->DashPattern(), nullptr);

  // Clearing removes nothing from the page. It appends a white filled rectangle, whatever the
  // foreground colour is.
  g.ClearRect(10, 10, 100, 50);
  auto cleared = Last<PDFRectangle>(g);
  EXPECT_EQ(cleared->FillColor(), QColor(255, 255, 255));
  EXPECT_TRUE(cleared->Fill());
  EXPECT_FALSE(cleared->Stroke());

  // The drawn objects keep their own colours; the dash pattern stays shared.
  g.ForeColor = QColor(0, 0, 255);
  g.DrawLine(0, 0, 1, 1);
  EXPECT_EQ(line->StrokeColor(), QColor(200, 0, 0));
  // Changing the pattern in place reaches objects that were drawn earlier. To affect later drawing
  // alone, assign a new pattern to the state instead.
  g.LineDashPattern->OnLength = 7;
  EXPECT_EQ(Last<PDFLine>(g)->DashPattern()->OnLength, 7);
  EXPECT_EQ(line->DashPattern()->OnLength, 7);
}

TEST(PDFGraphicsTest, PolygonsReadPairsFromPositionOne) {
  PDFGraphics g(612, 792);
  const auto points = [](const PDFPolygon& p) {
    std::vector<std::pair<double, double>> list;
    for (int i = 0; i < p.PointCount(); ++i) list.emplace_back(p.Point(i)->X, p.Point(i)->Y);
    return list;
  };
  // The entry at index 0 is skipped, and the remaining six numbers make three points.
  g.DrawPolygon(std::vector<int>{0, 10, 20, 30, 40, 50, 60});
  EXPECT_EQ(points(*Last<PDFPolygon>(g)), (std::vector<std::pair<double, double>>{{10, 20}, {30, 40}, {50, 60}}));
  EXPECT_TRUE(Last<PDFPolygon>(g)->CloseShape);
  // The final 30 has no partner and is dropped, which leaves one point.
  g.DrawPolygon(std::vector<int>{0, 10, 20, 30});
  EXPECT_EQ(points(*Last<PDFPolygon>(g)), (std::vector<std::pair<double, double>>{{10, 20}}));
  // Fractions are cut off and not rounded: 10.7 becomes 10 and 40.9 becomes 40.
  g.FillPolygon(std::vector<double>{0, 10.7, 20.2, 30.0, 40.9});
  EXPECT_EQ(points(*Last<PDFPolygon>(g)), (std::vector<std::pair<double, double>>{{10, 20}, {30, 40}}));
  EXPECT_TRUE(Last<PDFPolygon>(g)->Fill());
}

TEST(PDFGraphicsTest, DrawStringMakesABlockAtTheBaselineWithTheTextState) {
  PDFGraphics g(612, 792);
  g.ForeColor = QColor(0, 128, 0);
  g.Bold = true;
  g.Underline = true;
  g.TextFont = "Times";
  g.TextSize = 9;
  g.DrawString("Total", 100, 200, 0);
  auto text = Last<PDFText>(g);
  EXPECT_EQ(text->Text, "Total");
  EXPECT_EQ(text->Font, "Times");
  EXPECT_EQ(text->Size, 9);
  // The coordinates are stored as passed in. Nothing is moved by the ascent at this stage.
  EXPECT_EQ(text->Left, 100);
  EXPECT_EQ(text->Top, 200);
  EXPECT_EQ(text->Width, 0);
  EXPECT_TRUE(text->Bold);
  EXPECT_FALSE(text->Italic);
  EXPECT_TRUE(text->Underline);
  // Text is filled with the foreground colour and has no outline, so the pen plays no part.
  EXPECT_EQ(text->FillColor(), QColor(0, 128, 0));
  EXPECT_TRUE(text->Fill());
  EXPECT_FALSE(text->Stroke());
}

TEST(PDFGraphicsTest, PicturesAreAppendedThemselves) {
  PDFGraphics g(612, 792);
  auto picture = std::make_shared<PDFPictureImage>(std::make_shared<QImage>(4, 4, QImage::Format_RGB32), 0, 0, 0, 0);
  g.DrawPicture(picture, 10, 20);
  g.DrawPicture(picture, 30, 40);
  const auto page = g.CurrentPage();
  ASSERT_EQ(page->Count(), 2);
  EXPECT_EQ(page->Item(0), page->Item(1));
  // Both entries on the page are the same object, so the second call also moves the picture drawn
  // first. Two positions need two picture objects.
  EXPECT_EQ(picture->Left(), 30);
  EXPECT_EQ(picture->Top(), 40);
  EXPECT_THROW(g.DrawPicture(nullptr, 0, 0), platform::NilObjectException);
  // The null picture is rejected before the page changes, so the count stays at 2.
  EXPECT_EQ(page->Count(), 2);
}

TEST(PDFGraphicsTest, WithoutPagesDrawingFailsAndNextPageStartsAfresh) {
  PDFGraphics g(700, 900);
  g.SetMarginLeft(50);
  g.RemovePage(0);
  // Removing the only page leaves none current, so page-dependent calls throw while measuring text
  // goes on working.
  EXPECT_EQ(g.CurrentPage(), nullptr);
  EXPECT_THROW(g.DrawLine(0, 0, 1, 1), platform::NilObjectException);
  EXPECT_THROW(g.MarginLeft(), platform::NilObjectException);
  EXPECT_GT(g.StringWidth("measuring needs no page"), 0);
  g.NextPage();
  // There is no page left to copy from, so the new one has 612 by 792 and no margins instead of
  // the earlier 700 by 900.
  EXPECT_EQ(Read(g), (Geometry{612, 792, 612, 792, 0, 0, 0, 0}));
  g.DrawLine(0, 0, 1, 1);
  EXPECT_EQ(g.CurrentPage()->Count(), 1);
}

TEST(PDFGraphicsTest, MeasuresWithTheFontsOfPDFOutput) {
  PDFGraphics g(612, 792);
  g.TextSize = 12;
  auto font = PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>("Helvetica", false, false), "Helvetica");
  // Character widths are in thousandths of the text size, so at size 12 the factor is 12 / 1000 =
  // 0.012.
  const double perMille = font->GetCharacterWidth('W') + font->GetCharacterWidth('i');
  EXPECT_EQ(g.StringWidth("Wi"), PDFUtil::ToInteger(perMille * 0.012));
  // The conversion to a whole number happens once, on the sum. Adding up converted widths could
  // drift with the length of the string.
  EXPECT_EQ(g.StringWidth("WiWiWiWi"), PDFUtil::ToInteger(4 * perMille * 0.012));
  g.TextSize = 10;
  const PDFFontMetrics& metrics = *font->GetFontMetrics();
  EXPECT_EQ(g.TextAscent(), PDFUtil::ToInteger(metrics.Ascent / 1000.0 * 10));
  // Descent is subtracted, so a value below the baseline must be negative: an ascent of 900 and a
  // descent of -200 would give 11 at size 10.
  EXPECT_EQ(g.TextHeight(), PDFUtil::ToInteger((metrics.Ascent - metrics.Descent) / 1000.0 * 10));

  PDFText block("x", "Helvetica", 10, 0, 0);
  // A width of 0 turns wrapping off, so the two line breaks alone make three lines. The descent is
  // added once, below the last of them.
  EXPECT_EQ(g.StringHeight("a\nb\nc", 0), PDFUtil::ToInteger(3 * block.LineHeight() + block.Descent()));
  // No word fits into a width of 1, so each takes its own line, which again makes three.
  EXPECT_EQ(g.StringHeight("aa aa aa", 1), PDFUtil::ToInteger(3 * block.LineHeight() + block.Descent()));

  // One cached font per face found.
  EXPECT_EQ(g.StringWidth("x"), g.StringWidth("x"));
  // Fontconfig substitutes any family; faces of a test lookup that lack it leave it unknown.
  const ATS::FaceLookup previous = ATS::SetFaceLookup([](const QString&) { return QString(); });
  g.TextFont = "No Such Family";
  EXPECT_THROW(g.StringWidth("x"), PDFDocumentException);
  // The lookup is shared by the whole process. Leaving the empty one in place would make fonts
  // unavailable to the tests that run afterwards.
  ATS::SetFaceLookup(previous);
}

}  // namespace
