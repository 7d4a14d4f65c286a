// The vector shapes' content text, their anchor points and moves, and the style operators
// shared through one page's graphics state.
#include "pdf/PDFBezierCurve.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFPolygon.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

// Angles are in radians, and positive ones turn counter-clockwise on the page.
constexpr double kQuarterTurn = std::numbers::pi / 2;
// What a stroked shape with default settings writes into a state that holds nothing yet: black
// stroke colour, no dashes, width 1, cap 0 and join 0.
const QByteArray kFreshStroke = "0 0 0 RG [ ] 0 d 1 w 0 J 0 j ";

// The shapes here use no XObjects, so that list is empty. visibleHeight turns the top-down Y of a
// shape into the bottom-up Y of the page: Y 20 at height 700 is written as 680.
QByteArray CodeOf(PDFPageContentObject& shape, double visibleHeight, PDFGraphicsState& state) {
  return shape._GetPDFCode({}, visibleHeight, state);
}

// Hands back the pointer it was given with its concrete type, so a case can build and turn a shape
// in one expression.
template <class Shape>
std::shared_ptr<Shape> Turned(std::shared_ptr<Shape> shape, double rotation) {
  shape->SetRotation(rotation);
  return shape;
}

// Turning is about the centre unless a point is set. The line from (10, 20) to (110, 20) has its
// centre at (60, 680) on the page, so a quarter turn makes it run from 630 to 730 at X 60.
TEST(PDFShapeTest, EveryShapeWritesItsExactPathAfterTheStyleItNeeds) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<PDFPageContentObject>()> make;
    double height;
    QByteArray path;
  } cases[] = {
      {"line", [] { return std::make_shared<PDFLine>(10, 20, 110, 20); }, 700, "10 680 m 110 680 l S\n"},
      {"line with fractions", [] { return std::make_shared<PDFLine>(10.5, 20.25, 110, 20); }, 700,
       "10.5 679.75 m 110 680 l S\n"},
      {"line drawn backwards", [] { return std::make_shared<PDFLine>(110, 50, 10, 20); }, 700,
       "110 650 m 10 680 l S\n"},
      {"line turned", [] { return Turned(std::make_shared<PDFLine>(10, 20, 110, 20), kQuarterTurn); }, 700,
       "60 630 m 60 730 l S\n"},
      {"oval", [] { return std::make_shared<PDFOval>(100, 100, 200, 100); }, 700,
       "100 550 m 100 577.5 145 600 200 600 c 255 600 300 577.5 300 550 c 300 522.5 255 500 200 500 c "
       "145 500 100 522.5 100 550 c S\n"},
      {"oval turned", [] { return Turned(std::make_shared<PDFOval>(100, 100, 200, 100), kQuarterTurn); }, 700,
       "200 450 m 172.5 450 150 495 150 550 c 150 605 172.5 650 200 650 c 227.5 650 250 605 250 550 c "
       "250 495 227.5 450 200 450 c S\n"},
      {"bezier curve", [] { return std::make_shared<PDFBezierCurve>(10, 10, 20, 0, 30, 20, 40, 10); }, 792,
       "10 782 m 20 792 30 772 40 782 c S\n"},
      {"bezier curve of the origin", [] { return std::make_shared<PDFBezierCurve>(); }, 792,
       "0 792 m 0 792 0 792 0 792 c S\n"},
      {"rounded rectangle", [] { return std::make_shared<PDFRoundRectangle>(100, 100, 200, 100); }, 792,
       "284 692 m 296.4 692 300 688.4 300 676 c 300 608 l 300 595.6 296.4 592 284 592 c 116 592 l "
       "103.6 592 100 595.6 100 608 c 100 676 l 100 688.4 103.6 692 116 692 c h S\n"},
      {"rectangle", [] { return std::make_shared<PDFRectangle>(10, 20, 100, 50); }, 792,
       "10 772 m 110 772 l 110 722 l 10 722 l h S\n"},
      {"rectangle turned", [] { return Turned(std::make_shared<PDFRectangle>(10, 20, 100, 50), kQuarterTurn); },
       792, "35 697 m 35 797 l 85 797 l 85 697 l h S\n"},
      {"rectangle turned about its corner",
       [] {
         auto r = Turned(std::make_shared<PDFRectangle>(10, 20, 100, 50), kQuarterTurn);
         // The corner (10, 20) is (10, 772) on the page and stays put. The width of 100 then runs
         // upwards to 872 and the height of 50 runs right to 60.
         r->SetPointOfRotation(std::make_shared<PDFVector>(10, 20));
         return r;
       },
       792, "10 772 m 10 872 l 60 872 l 60 772 l h S\n"},
      {"rectangle scaled twice",
       [] {
         auto r = std::make_shared<PDFRectangle>(10, 20, 100, 50);
         // Scaling also works from the centre, here (60, 45). The half width grows from 50 to 100,
         // giving -40 to 160, and the half height from 25 to 50, giving Y -5 to 95, or 797 to 697
         // on the page.
         r->SetScale(std::make_shared<PDFVector>(2, 2));
         return r;
       },
       792, "-40 797 m 160 797 l 160 697 l -40 697 l h S\n"},
      {"polygon", [] { return std::make_shared<PDFPolygon>(std::vector<int>{0, 10, 20, 110, 20, 60, 70}); }, 792,
       "10 772 m 110 772 l 60 722 l h S\n"},
      {"polygon turned",
       [] { return Turned(std::make_shared<PDFPolygon>(std::vector<int>{0, 10, 20, 110, 20, 60, 70}), kQuarterTurn); },
       792, "35 697 m 35 797 l 85 747 l h S\n"},
      {"open polygon",
       [] {
         // This constructor takes bare coordinates, while the vector form used above skips its
         // first entry.
         auto p = std::make_shared<PDFPolygon>(10, 20, 110, 20, 60, 70);
         p->CloseShape = false;
         return p;
       },
       792, "10 772 m 110 772 l 60 722 l S\n"},
      {"open polygon ending at its start",
       [] {
         // A last point equal to the first closes the path with h even though CloseShape is off.
         auto p = std::make_shared<PDFPolygon>(10, 20, 110, 20, 10, 20);
         p->CloseShape = false;
         return p;
       },
       792, "10 772 m 110 772 l 10 772 l h S\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shape = c.make();
    // A new state for each case makes the first call write the full style, whatever the cases
    // before it did.
    PDFGraphicsState state;
    EXPECT_EQ(CodeOf(*shape, c.height, state), kFreshStroke + c.path);
    EXPECT_EQ(CodeOf(*shape, c.height, state), c.path);  // the page's state holds the style now
  }
}

TEST(PDFShapeTest, StyleOperatorsAndPaintOperator) {
  // The common part has a fixed order: fill colour, stroke colour, dash, width, cap, join. Each
  // colour appears only if its paint is on, and width, cap and join only for a stroke, but the
  // dash is written even when neither paint is on.
  const struct {
    const char* name;
    std::function<void(PDFRectangle&)> style;
    QByteArray common;
    QByteArray paint;
  } cases[] = {
      {"defaults", [](PDFRectangle&) {}, kFreshStroke, "S"},
      {"fill only", [](PDFRectangle& r) { r.SetStroke(false), r.SetFill(true); }, "1 1 1 rg [ ] 0 d ", "f"},
      {"even-odd fill", [](PDFRectangle& r) { r.SetStroke(false), r.SetFill(true), r.SetFillRule(1); },
       "1 1 1 rg [ ] 0 d ", "f*"},
      {"fill and stroke, even-odd", [](PDFRectangle& r) { r.SetFill(true), r.SetFillRule(1); },
       "1 1 1 rg " + kFreshStroke, "B*"},
      {"fill and stroke, rule 2", [](PDFRectangle& r) { r.SetFill(true), r.SetFillRule(2); },
       "1 1 1 rg " + kFreshStroke, "B"},
      {"neither", [](PDFRectangle& r) { r.SetStroke(false), r.SetFillRule(1); }, "[ ] 0 d ", "n"},
      {"dashed", [](PDFRectangle& r) { r.SetDashPattern(std::make_shared<PDFDashPattern>(3, 2, 0)); },
       "0 0 0 RG [ 3 2 ] 0 d 1 w 0 J 0 j ", "S"},
      {"styled pen",
       [](PDFRectangle& r) {
         // The cap number is passed through as given, so 7 is written as 7 J.
         r.SetStrokeColor(QColor(255, 0, 0)), r.SetStrokeWidth(2.5), r.SetLineCapStyle(7), r.SetLineJoinStyle(1);
       },
       "1 0 0 RG [ ] 0 d 2.5 w 7 J 1 j ", "S"},
      {"CMYK", [](PDFRectangle& r) { r.SetColorSpace(1); }, "0 0 0 1 K [ ] 0 d 1 w 0 J 0 j ", "S"},
      {"unknown colour space", [](PDFRectangle& r) { r.SetColorSpace(2); }, "[ ] 0 d 1 w 0 J 0 j ", "S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFRectangle rectangle(10, 20, 100, 50);
    c.style(rectangle);
    PDFGraphicsState state;
    // Colour space 1 writes black as 0 0 0 1 K. An unknown space such as 2 leaves out the colour
    // operator and keeps the rest of the style.
    EXPECT_EQ(rectangle.CommonPDFCode(state), c.common);
    EXPECT_EQ(rectangle.CommonPDFCode(state), "");
    // The star for even-odd filling appears only with rule 1 and an active fill. Rule 2 gives a
    // plain B, and rule 1 without a fill still gives n.
    EXPECT_EQ(rectangle.DrawCommand(), c.paint);
  }
}

// The five shapes share one state, so each expected text depends on what the shapes before it
// wrote. Changing their order changes the results.
TEST(PDFShapeTest, ConsecutiveShapesWriteOnlyTheStyleThatChanges) {
  PDFGraphicsState state;
  PDFLine first(0, 0, 10, 10);
  PDFOval wider(0, 0, 10, 10);
  wider.SetStrokeWidth(2.5);
  PDFRectangle filled(0, 0, 10, 10);
  filled.SetStroke(false);
  filled.SetFill(true);
  filled.SetFillColor(QColor(255, 0, 0));
  PDFLine dashed(0, 0, 10, 10);
  auto pattern = std::make_shared<PDFDashPattern>(3, 2, 0);
  dashed.SetDashPattern(pattern);
  PDFLine solid(0, 0, 10, 10);

  EXPECT_EQ(first.CommonPDFCode(state), kFreshStroke);
  EXPECT_EQ(wider.CommonPDFCode(state), "2.5 w ");
  EXPECT_EQ(filled.CommonPDFCode(state), "1 0 0 rg ");  // unstroked: width, cap and join stay
  // The width returns to 1 because the oval left 2.5 in the state. No RG is needed: the filled
  // rectangle changed only the fill colour, so the stroke colour is still black.
  EXPECT_EQ(dashed.CommonPDFCode(state), "[ 3 2 ] 0 d 1 w ");
  pattern->OnLength = 4;  // the shape holds the pattern itself
  EXPECT_EQ(dashed.CommonPDFCode(state), "[ 4 2 ] 0 d ");
  // A shape without a pattern must write the empty dash itself, or it would inherit the dashes of
  // the line before it.
  EXPECT_EQ(solid.CommonPDFCode(state), "[ ] 0 d ");
}

// The content stream texts of a written document, page by page.
std::vector<QByteArray> PageContents(PDFDocument& document) {
  const QByteArray file = document.GeneratePDFCode();
  std::vector<QByteArray> contents;
  for (qsizetype at = file.indexOf("stream\n"); at >= 0; at = file.indexOf("stream\n", at)) {
    // Skips the 7 bytes of the keyword and its line feed, so the text starts with the first
    // content operator.
    const qsizetype start = at + 7;
    const qsizetype end = file.indexOf("endstream\n", start);
    contents.push_back(file.mid(start, end - start));
    // Moves past the 10 bytes of the end keyword and its line feed. It contains the searched word
    // too, so a search from its start would find a false stream there.
    at = end + 10;
  }
  return contents;
}

// Both pages are 100 high, so Y 20 is written as 80. The second page repeats the whole style
// although the first page ended with the same one, because graphics state doesn't carry over
// between PDF pages.
TEST(PDFShapeTest, EachPageStartsWithAFreshGraphicsState) {
  auto first = std::make_shared<PDFPage>(200, 100, 0, 0, 0, 0);
  auto second = std::make_shared<PDFPage>(200, 100, 0, 0, 0, 0);
  first->Append(std::make_shared<PDFLine>(10, 20, 110, 20));
  first->Append(std::make_shared<PDFRectangle>(10, 20, 100, 50));
  second->Append(std::make_shared<PDFLine>(10, 20, 110, 20));
  PDFDocument document;
  document.AppendPage(first);
  document.AppendPage(second);
  const auto contents = PageContents(document);
  // Stops the test before the indexing below if a stream is missing.
  ASSERT_EQ(contents.size(), 2u);
  // The rectangle adds only its path, since the line before it on the page already wrote the
  // style.
  EXPECT_EQ(contents[0], kFreshStroke + "10 80 m 110 80 l S\n10 80 m 110 80 l 110 30 l 10 30 l h S\n");
  EXPECT_EQ(contents[1], kFreshStroke + "10 80 m 110 80 l S\n");
}

TEST(PDFShapeTest, BoxShapesAnchorAndMoveTheirBox) {
  const std::vector<std::shared_ptr<PDFBoxShapeBase>> shapes = {
      std::make_shared<PDFRectangle>(10, 20, -100, 50), std::make_shared<PDFOval>(10, 20, -100, 50),
      std::make_shared<PDFRoundRectangle>(10, 20, -100, 50)};
  for (const auto& shape : shapes) {
    // Unsorted: a negative width puts the right-hand anchors left of Left.
    EXPECT_TRUE(shape->GetTopLeftPoint()->Equals(PDFVector(10, 20)));
    EXPECT_TRUE(shape->GetTopRightPoint()->Equals(PDFVector(-90, 20)));
    EXPECT_TRUE(shape->GetBottomLeftPoint()->Equals(PDFVector(10, 70)));
    EXPECT_TRUE(shape->GetBottomRightPoint()->Equals(PDFVector(-90, 70)));
    // The centre is half the signed size from the corner: 10 - 50 = -40 and 20 + 25 = 45.
    EXPECT_TRUE(shape->GetCenterPoint()->Equals(PDFVector(-40, 45)));
    // Moves add up and are not absolute positions: 10 + 5 + 5 = 20 across and 20 - 3 = 17 down.
    shape->AdjustLeft(5);
    shape->AdjustLeft(5);
    shape->AdjustTop(-3);
    EXPECT_TRUE(shape->GetTopLeftPoint()->Equals(PDFVector(20, 17)));
    EXPECT_EQ(shape->GetWidth(), 0);  // the vector shapes leave the size hooks unanswered
  }
}

TEST(PDFShapeTest, RoundRectangleCornersAreNeverClamped) {
  PDFRoundRectangle square(0, 0, 10, 10);
  // With corners of size 0 the four curves are still written, each with all its points on the box
  // corner.
  square.CornerWidth = 0;
  square.CornerHeight = 0;
  PDFGraphicsState state;
  // Uses up the style first, so that the comparisons below see only the path.
  square.CommonPDFCode(state);
  EXPECT_EQ(CodeOf(square, 10, state),
            "10 10 m 10 10 10 10 10 10 c 10 0 l 10 0 10 0 10 0 c 0 0 l 0 0 0 0 0 0 c 0 10 l 0 10 0 10 0 10 c h S\n");
  PDFRoundRectangle narrow(0, 0, 20, 40);  // corners wider than half the box cross over
  // The default corner width is 16, so the top edge's right end is at 20 - 16 = 4, left of the
  // left corner's end at 16.
  EXPECT_TRUE(CodeOf(narrow, 40, state).startsWith("4 40 m "));
}

TEST(PDFShapeTest, OvalCurveFactorPlacesTheControlPoints) {
  PDFOval diamond(0, 0, 100, 100);
  // The factor is a share of the whole box side, measured from the opposite side. At 0.5 of 100
  // the control points fall on the curve ends at 50, so the arcs become straight lines. The oval
  // path in the first test fits 0.775: 500 + 77.5 = 577.5.
  diamond.CurveFactor = 0.5;
  diamond.SetFill(true);
  diamond.SetFillRule(1);
  PDFGraphicsState state;
  diamond.CommonPDFCode(state);
  EXPECT_EQ(CodeOf(diamond, 100, state),
            "0 50 m 0 50 50 100 50 100 c 50 100 100 50 100 50 c 100 50 50 0 50 0 c 50 0 0 50 0 50 c B*\n");
}

TEST(PDFLineTest, SharesItsVectorsAndMakesMissingOnes) {
  auto a = std::make_shared<PDFVector>(10, 20);
  auto b = std::make_shared<PDFVector>(110, 20);
  // The line keeps these two vectors and doesn't copy them, so changes pass both ways: writing to
  // a changes X1, and SetX2 changes b.
  PDFLine line(a, b);
  a->X = 30;
  EXPECT_EQ(line.X1(), 30);
  line.SetX2(120);
  EXPECT_EQ(b->X, 120);

  PDFLine same(a, a);
  same.AdjustLeft(5);  // each end's move reaches the one vector
  EXPECT_EQ(a->X, 40);

  PDFLine moved(10, 20, 110, 50);
  moved.AdjustLeft(5);
  moved.AdjustTop(-3);
  EXPECT_TRUE(moved.GetTopLeftPoint()->Equals(PDFVector(15, 17)));
  EXPECT_TRUE(moved.GetBottomRightPoint()->Equals(PDFVector(115, 47)));
  // The centre lies midway between the moved ends: (15 + 115) / 2 = 65 and (17 + 47) / 2 = 32.
  EXPECT_TRUE(moved.GetCenterPoint()->Equals(PDFVector(65, 32)));

  PDFLine missing(10, 20, 110, 20);
  // Reading a coordinate of a missing end gives 0 and leaves the end null. Only writing the code
  // puts a vector at (0, 0) in its place.
  missing.PointA = nullptr;
  EXPECT_EQ(missing.X1(), 0);
  EXPECT_EQ(missing.PointA, nullptr);
  missing.SetFill(true);
  missing.SetStroke(false);
  PDFGraphicsState state;
  // The path ends with S even though the stroke is off and the fill is on. The style part does
  // follow those settings, so it has a fill colour but no width, cap or join.
  EXPECT_EQ(CodeOf(missing, 700, state), "1 1 1 rg [ ] 0 d 0 700 m 110 680 l S\n");
  ASSERT_NE(missing.PointA, nullptr);
  EXPECT_TRUE(missing.PointA->Equals(PDFVector(0, 0)));
}

TEST(PDFBezierCurveTest, PointsAreSharedAndTheBoxHoldsTheControlPoints) {
  auto control = std::make_shared<PDFVector>(50, -40);
  // The null end point is replaced by a new vector at (0, 0), while both control points are the
  // same vector.
  PDFBezierCurve curve(std::make_shared<PDFVector>(0, 0), control, control, nullptr);
  EXPECT_TRUE(curve.EndPointB->Equals(PDFVector(0, 0)));
  curve.SetX2(100);  // one vector for both control points
  EXPECT_EQ(curve.X3(), 100);
  curve.SetX4(150);
  EXPECT_TRUE(curve.GetTopLeftPoint()->Equals(PDFVector(0, -40)));
  // The box spans all four points, X 0 to 150 and Y -40 to 0, so its centre is (75, -20), whether
  // or not the curve itself reaches that far.
  EXPECT_TRUE(curve.GetCenterPoint()->Equals(PDFVector(75, -20)));
  curve.AdjustTop(5);  // control points move with the ends; the shared one moves twice
  EXPECT_EQ(curve.Y1(), 5);
  EXPECT_EQ(control->Y, -30);

  // A missing control point is treated in three ways: reading its coordinate gives 0, asking for
  // the box throws, and writing the code creates it at (0, 0).
  curve.ControlPointB = nullptr;
  EXPECT_EQ(curve.X3(), 0);
  EXPECT_THROW(curve.GetTopLeftPoint(), platform::NilObjectException);
  PDFGraphicsState state;
  // At height 100 the ends at Y 5 become 95, the shared control point at Y -30 becomes 130, and
  // the newly made one at Y 0 becomes 100.
  EXPECT_EQ(CodeOf(curve, 100, state), kFreshStroke + "0 95 m 100 130 0 100 150 95 c S\n");
  ASSERT_NE(curve.ControlPointB, nullptr);
  curve.ControlPointB = nullptr;
  // Setting one coordinate also makes the missing vector, with the other coordinate at 0.
  curve.SetX3(5);
  EXPECT_TRUE(curve.ControlPointB->Equals(PDFVector(5, 0)));
}

// The vector forms skip their first entry and read pairs from the second one on. A value left
// without a partner is dropped, as the 30 in {0, 10, 20, 30}.
TEST(PDFPolygonTest, ConstructorsReadPairsAndDropFractions) {
  const auto points = [](const PDFPolygon& p) {
    QByteArray text;
    for (int i = 0; i < p.PointCount(); ++i) text += p.Point(i)->_ToString() + ';';
    return text;
  };
  EXPECT_EQ(points(PDFPolygon(std::vector<int>{0, 10, 20, 30, 40, 50, 60})), "10 20;30 40;50 60;");
  EXPECT_EQ(points(PDFPolygon(std::vector<int>{0, 10, 20, 30})), "10 20;");
  EXPECT_EQ(points(PDFPolygon(std::vector<double>{0, 10.7, 20.0, 30.0, 40.9})), "10 20;30 40;");
  // Fractions are cut towards zero, so -10.7 becomes -10 and not -11.
  EXPECT_EQ(points(PDFPolygon(std::vector<float>{0, -10.7f, 20.2f})), "-10 20;");
  // Bare coordinates have no entry to skip, so pairs start at the first value and only the 60 is
  // left over.
  EXPECT_EQ(points(PDFPolygon(10, 20, 110, 20, 60)), "10 20;110 20;");
  EXPECT_EQ(PDFPolygon(std::vector<int>{0, 10}).PointCount(), 0);
  EXPECT_TRUE(PDFPolygon(1, 2).CloseShape);
}

TEST(PDFPolygonTest, PointListOperations) {
  PDFPolygon polygon(1, 1, 2, 2, 1, 1, 3, 3);
  // Two doubles mean coordinates, and every point equal to them goes: both (1, 1) entries are
  // removed, leaving (2, 2) and (3, 3). If none matches, nothing happens.
  polygon.RemovePoint(1.0, 1.0);
  ASSERT_EQ(polygon.PointCount(), 2);
  EXPECT_TRUE(polygon.Point(0)->Equals(PDFVector(2, 2)));
  polygon.RemovePoint(9.0, 9.0);
  EXPECT_EQ(polygon.PointCount(), 2);

  auto shared = std::make_shared<PDFVector>(4, 4);
  polygon.AppendPoint(shared);
  polygon.AppendPoint(5, 5);
  // A single integer is an index: from (2, 2), (3, 3), (4, 4), (5, 5) it takes out the shared
  // vector at index 2, and (5, 5) moves up.
  polygon.RemovePoint(2);
  EXPECT_EQ(polygon.PointCount(), 3);
  EXPECT_TRUE(polygon.Point(2)->Equals(PDFVector(5, 5)));
  // The polygon stores the vector itself, so later changes to it show in the point, and moving the
  // polygon changes the vector: 7 + 5 = 12.
  polygon.SetPoint(0, shared);
  shared->X = 7;
  EXPECT_EQ(polygon.Point(0)->X, 7);
  polygon.AdjustLeft(5);
  EXPECT_EQ(shared->X, 12);
  polygon.RemovePoint(std::make_shared<PDFVector>(12, 4));  // equal, but not that vector
  EXPECT_EQ(polygon.PointCount(), 3);
  polygon.RemovePoint(shared);
  EXPECT_EQ(polygon.PointCount(), 2);

  // Two points are left, so index 2 is just past the end. Each failing call throws and leaves the
  // list as it was.
  EXPECT_THROW(polygon.Point(2), std::out_of_range);
  EXPECT_THROW(polygon.SetPoint(-1, shared), std::out_of_range);
  EXPECT_THROW(polygon.RemovePoint(2), std::out_of_range);
  EXPECT_EQ(polygon.PointCount(), 2);
}

TEST(PDFPolygonTest, AnchorsAreTheBoundingBoxAndAnEmptyPolygonHasNoneAndWritesNothing) {
  PDFPolygon polygon(10, 20, 110, 20, 60, 70);
  EXPECT_TRUE(polygon.GetTopLeftPoint()->Equals(PDFVector(10, 20)));
  EXPECT_TRUE(polygon.GetTopRightPoint()->Equals(PDFVector(110, 20)));
  EXPECT_TRUE(polygon.GetBottomLeftPoint()->Equals(PDFVector(10, 70)));
  EXPECT_TRUE(polygon.GetBottomRightPoint()->Equals(PDFVector(110, 70)));
  // The centre of the box is at Y (20 + 70) / 2 = 45, while the mean of the three Y values would
  // be about 36.7.
  EXPECT_TRUE(polygon.GetCenterPoint()->Equals(PDFVector(60, 45)));  // not the mean of the points

  PDFPolygon empty(std::vector<int>{});
  PDFGraphicsState state;
  // There is no box without points, so anchors throw, whereas writing gives an empty text without
  // even the style operators.
  EXPECT_THROW(empty.GetCenterPoint(), std::out_of_range);
  EXPECT_EQ(CodeOf(empty, 100, state), "");
}

TEST(PDFContentBaseTest, SettingsAreHeldByReference) {
  PDFRectangle first(0, 0, 10, 10);
  PDFRectangle second(0, 0, 10, 10);
  // Each shape has its own scale vector; with a common default, changing one shape would scale the
  // other.
  EXPECT_NE(first.Scale(), second.Scale());
  first.Scale()->X = 2;
  EXPECT_EQ(second.Scale()->X, 1);
  EXPECT_EQ(first.Rotation(), 0);
  EXPECT_EQ(first.ColorSpace(), 0);
  // A null point of rotation or scale stands for the shape's own centre.
  EXPECT_EQ(first.PointOfRotation(), nullptr);
  EXPECT_EQ(first.PointOfScale(), nullptr);

  // The rectangle turns about the point's position at the time of writing.
  PDFRectangle turned(10, 20, 100, 50);
  auto pivot = std::make_shared<PDFVector>(0, 0);
  turned.SetRotation(kQuarterTurn);
  turned.SetPointOfRotation(pivot);
  pivot->X = 10;
  pivot->Y = 20;
  PDFGraphicsState state;
  EXPECT_EQ(CodeOf(turned, 792, state), kFreshStroke + "10 772 m 10 872 l 60 872 l 60 772 l h S\n");

  // The style was already written into this state, so only the path follows. With no scale and no
  // turn it is the plain rectangle again, whatever the pivot.
  turned.SetScale(nullptr);  // no scaling
  turned.SetRotation(0);
  EXPECT_EQ(CodeOf(turned, 792, state), "10 772 m 110 772 l 110 722 l 10 722 l h S\n");
}

}  // namespace
