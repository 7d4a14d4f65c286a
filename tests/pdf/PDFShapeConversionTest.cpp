// The framework's vector shapes as page content.
#include "pdf/PDFBezierCurve.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFGroup.h"
#include "pdf/PDFGUIOnlyFunctions.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFPictureImage.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "pdf/PDFText.h"
#include "platform/Failures.h"
#include "platform/Object2D.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using PDFGUIOnlyFunctions::ConvertObject2DToContentObject;

// The cast gives null when the conversion yields another kind. The helper returns a value, so it
// can only record the mismatch with EXPECT; gtest's ASSERT macros need a void function.
template <class T>
std::shared_ptr<T> Converted(const std::shared_ptr<Object2D>& shape, int x, int y) {
  auto content = std::dynamic_pointer_cast<T>(ConvertObject2DToContentObject(shape, x, y));
  EXPECT_TRUE(content) << "converted into another kind";
  return content;
}

// X and Y are the centre of the shape, so the box runs from 80 to 120 across and from 40 to 60
// down. The fill and border arguments are opacities in percent, not widths.
std::shared_ptr<RectShape> Rect(double fill, double border) {
  auto shape = std::make_shared<RectShape>();
  shape->X = 100;
  shape->Y = 50;
  shape->Width = 40;
  shape->Height = 20;
  shape->Fill = fill;
  shape->Border = border;
  shape->FillColor = QColor(0, 0, 255);
  shape->BorderColor = QColor(255, 0, 0);
  shape->BorderWidth = 3;
  return shape;
}

// BorderColor keeps its default, which the painting test below expects to be black.
std::shared_ptr<CurveShape> Line(double x1, double y1, double x2, double y2, double border, double width) {
  auto line = std::make_shared<CurveShape>();
  line->X = x1;
  line->Y = y1;
  line->X2 = x2;
  line->Y2 = y2;
  line->Border = border;
  line->BorderWidth = width;
  return line;
}

TEST(PDFShapeConversionTest, BoxShapesAreCentredAndPaintedOnlyAtFullOpacity) {
  // Only an opacity of exactly 100 switches painting on: 50 and even 99.9 leave that part
  // unpainted instead of making it translucent.
  const struct {
    double fill, border;
    bool filled, stroked;
  } cases[] = {{100, 0, true, false}, {50, 100, false, true}, {99.9, 99.9, false, false}};
  for (const auto& c : cases) {
    auto rect = Converted<PDFRectangle>(Rect(c.fill, c.border), 10, 5);
    // The offset is added after going from centre to corner: 100 - 40 / 2 + 10 = 90 across, and 50
    // - 20 / 2 + 5 = 45 down.
    EXPECT_EQ(rect->Left, 90);
    EXPECT_EQ(rect->Top, 45);
    EXPECT_EQ(rect->Width, 40);
    EXPECT_EQ(rect->Height, 20);
    EXPECT_EQ(rect->Fill(), c.filled) << c.fill;
    EXPECT_EQ(rect->Stroke(), c.stroked) << c.border;
    // Colours and pen width are carried over even in the cases where the fill or the stroke is
    // off.
    EXPECT_EQ(rect->FillColor(), QColor(0, 0, 255));
    EXPECT_EQ(rect->StrokeColor(), QColor(255, 0, 0));
    EXPECT_EQ(rect->StrokeWidth(), 3);
  }

  auto oval = std::make_shared<OvalShape>();
  oval->X = 100;
  oval->Y = 50;
  oval->Width = 40;
  oval->Height = 20;
  auto converted = Converted<PDFOval>(oval, 0, 0);
  EXPECT_EQ(converted->Left, 80);
  EXPECT_EQ(converted->Top, 40);

  auto round = std::make_shared<RoundRectShape>();
  // Corner sizes lose their fraction instead of being rounded: 9.7 becomes 9, not 10.
  round->CornerWidth = 9.7;
  round->CornerHeight = 4.2;
  auto rounded = Converted<PDFRoundRectangle>(round, 0, 0);
  EXPECT_EQ(rounded->CornerWidth, 9);
  EXPECT_EQ(rounded->CornerHeight, 4);
}

TEST(PDFShapeConversionTest, CurvesBecomeLinesOrCubicCurves) {
  auto line = Line(10, 20, 110, 20, 0, 2);
  line->BorderColor = QColor(0, 128, 0);
  auto converted = Converted<PDFLine>(line, 0, 0);
  EXPECT_EQ(converted->X1(), 10);
  EXPECT_EQ(converted->X2(), 110);
  EXPECT_TRUE(converted->Stroke());  // whatever the Border
  EXPECT_EQ(converted->StrokeWidth(), 2);
  EXPECT_EQ(converted->StrokeColor(), QColor(0, 128, 0));

  auto cubic = std::make_shared<CurveShape>();
  // Order is the number of control points in use. Two give a cubic curve, and the offset (1, 2) is
  // added to each: 30 becomes 31, 70 becomes 71 and the Y of 0 becomes 2.
  cubic->Order = 2;
  cubic->ControlX = {30, 70};
  cubic->ControlY = {0, 0};
  auto curve = Converted<PDFBezierCurve>(cubic, 1, 2);
  EXPECT_EQ(curve->X2(), 31);
  EXPECT_EQ(curve->Y2(), 2);
  EXPECT_EQ(curve->X3(), 71);
  auto quadratic = std::make_shared<CurveShape>();
  // With Order 1 only the first control point counts. It serves as both control points of the
  // cubic curve, and the 99 is ignored.
  quadratic->Order = 1;
  quadratic->ControlX = {50, 99};
  auto single = Converted<PDFBezierCurve>(quadratic, 0, 0);
  EXPECT_EQ(single->X2(), 50);
  EXPECT_EQ(single->X3(), 50);
}

TEST(PDFShapeConversionTest, StringsPicturesAndGroupsArePlacedAtTheOffset) {
  auto string = std::make_shared<StringShape>();
  // The string's own position must not show up in the result: strings, pictures and groups sit
  // exactly at the offset, unlike the box shapes.
  string->X = 300;
  string->Y = 300;
  string->Text = "Total";
  string->TextFont = "Times";
  string->TextSize = 9;
  string->Bold = true;
  string->Underline = true;
  string->FillColor = QColor(10, 20, 30);
  auto text = Converted<PDFText>(string, 72, 144);
  EXPECT_EQ(text->Left, 72);
  EXPECT_EQ(text->Top, 144);
  EXPECT_EQ(text->Text, "Total");
  EXPECT_EQ(text->Size, 9);
  EXPECT_TRUE(text->Bold);
  EXPECT_TRUE(text->Underline);
  EXPECT_EQ(text->FillColor(), QColor(10, 20, 30));
  EXPECT_TRUE(text->Fill());
  EXPECT_FALSE(text->Stroke());
  EXPECT_EQ(text->Width, 0);

  auto pixmap = std::make_shared<PixmapShape>();
  pixmap->X = 500;
  pixmap->Image = std::make_shared<QImage>(6, 3, QImage::Format_RGB32);
  auto picture = Converted<PDFPictureImage>(pixmap, 7, 8);
  EXPECT_EQ(picture->Left(), 7);
  EXPECT_EQ(picture->Top(), 8);
  // Compares pointers: the converted picture shares the pixmap's image and makes no copy of it.
  EXPECT_EQ(picture->Image, pixmap->Image);
  EXPECT_EQ(picture->GetWidth(), 6);

  auto group = std::make_shared<Group2D>();
  group->X = 999;
  group->Scale = 3;
  auto member = Rect(100, 0);
  member->Scale = 2;
  member->Rotation = 0.5;
  group->Append(member);
  group->Append(string);
  auto converted = Converted<PDFGroup>(group, 15, 25);
  EXPECT_EQ(converted->Left, 15);
  EXPECT_EQ(converted->Top, 25);
  ASSERT_EQ(converted->Count(), 2);
  EXPECT_EQ(converted->Scale()->X, 3);
  auto first = std::dynamic_pointer_cast<PDFRectangle>(converted->Item(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Left, 80);  // converted at (0, 0)
  EXPECT_EQ(first->Scale()->X, 2);
  EXPECT_EQ(first->Scale()->Y, 2);
  // The sign flips because page content turns counter-clockwise for a positive angle.
  EXPECT_EQ(first->Rotation(), -0.5);
  EXPECT_EQ(std::dynamic_pointer_cast<PDFText>(converted->Item(1))->Left, 0);
}

TEST(PDFShapeConversionTest, ShapesWithoutContentObjectFailAndDrawNothing) {
  auto badCurve = std::make_shared<CurveShape>();
  badCurve->Order = 3;
  auto groupWithArc = std::make_shared<Group2D>();
  // The rectangle could be converted alone, but the arc after it makes the whole group fail. The
  // empty page below shows that no part of the group was drawn.
  groupWithArc->Append(Rect(100, 0));
  groupWithArc->Append(std::make_shared<ArcShape>());
  PDFGraphics g(612, 792);
  for (const std::shared_ptr<Object2D>& shape : std::vector<std::shared_ptr<Object2D>>{
           std::make_shared<ArcShape>(), std::make_shared<FigureShape>(), badCurve, groupWithArc, nullptr}) {
    EXPECT_THROW(g.DrawObject(shape, 0, 0), NilObjectException);
  }
  EXPECT_EQ(g.CurrentPage()->Count(), 0);
  // The same graphics object still draws after the failures.
  g.DrawObject(Rect(100, 100), 0, 0);
  EXPECT_EQ(g.CurrentPage()->Count(), 1);
}

TEST(PDFShapeConversionTest, ShapesPaintWithQPainterWhereThePageHasThem) {
  QImage canvas(200, 100, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the white checks need this fill.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  auto rect = Rect(100, 0);  // blue box 80..120 x 40..60
  rect->Draw(painter, 10, 5);
  Line(10, 90, 190, 90, 100, 4)->Draw(painter);
  painter.end();
  // The offset moves the box to 90..130 x 45..65. Its centre (110, 55) is blue, while (85, 55)
  // lies only in the unmoved box and stays white.
  EXPECT_EQ(canvas.pixel(110, 55), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(85, 55), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(100, 90), qRgb(0, 0, 0));
}

}  // namespace
