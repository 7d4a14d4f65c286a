// The page canvas alone, with plain rectangle and curve shapes: hit testing, dragging with
// confinement, the page origin, and what it paints (judged by the pixels of grab()).
#include "windows/templateeditor/VectorCanvas.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives a real, shown canvas with synthesized mouse events, direct calls and grab(), then checks
// selection, shape coordinates, signal counts and pixels. Each test gets its own canvas with the
// page already set by the fixture, adds shapes, and presses in page units that the fixture turns
// into control pixels. Shapes are shared pointers, so a test reads a drag's result from the very
// object it appended. The expected numbers depend on the control size, the page size and the
// origin together, so changing one means recalculating the others.
std::shared_ptr<platform::RectShape> Rect(double x, double y, double w, double h, double border = 0) {
  auto shape = std::make_shared<platform::RectShape>();
  // X and Y are the centre, not a corner: X 100 with width 40 covers 80 to 120.
  shape->X = x;
  shape->Y = y;
  shape->Width = w;
  shape->Height = h;
  shape->BorderWidth = border;
  shape->Fill = 0;
  return shape;
}

// A page 612 x 100 in a control 672 x 414: its origin lies at (30, 157).
class VectorCanvasTest : public ::testing::Test {
protected:
  // The page is centred: (672 - 612) / 2 = 30 and (414 - 100) / 2 = 157, the offsets that Press
  // and the pixel checks repeat as literals.
  void SetUp() override {
    canvas.resize(672, 414);
    canvas.SetPageDimensions(612, 100);
    canvas.show();
  }
  void Press(double px, double py) { QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(int(px) + 30, int(py) + 157)); }
  // With no position given, QTest releases at the widget's centre, not where the press was, so the
  // drag results below also require that a release moves nothing.
  void Release() { QTest::mouseRelease(&canvas, Qt::LeftButton); }

  VectorCanvas canvas;
};

}  // namespace

TEST_F(VectorCanvasTest, OpensWithAOneUnitPageAndNothingSelected) {
  // A separate canvas is needed because SetUp has already given the fixture's one a page.
  VectorCanvas fresh;
  EXPECT_EQ(fresh.PageWidth(), 1);
  EXPECT_EQ(fresh.PageHeight(), 1);
  EXPECT_EQ(fresh.ShapeCount(), 0);
  EXPECT_EQ(fresh.Selection(), nullptr);
  EXPECT_EQ(fresh.Outline().Border, 0);
  EXPECT_EQ(fresh.Outline().Fill, 0);
  EXPECT_EQ(fresh.backgroundColor, QColor(255, 255, 255));
  EXPECT_EQ(fresh.selectionColor, fresh.palette().color(QPalette::Highlight));
  EXPECT_EQ(fresh.selectionWidth, 3);
}

TEST_F(VectorCanvasTest, APressPicksTheTopmostRectangleUnderIt) {
  auto a = Rect(100, 50, 40, 20, 2);
  auto b = Rect(130, 50, 40, 20, 2);
  auto curve = std::make_shared<platform::CurveShape>();
  curve->X = 300, curve->Y = 10, curve->X2 = 400, curve->Y2 = 90, curve->BorderWidth = 4;
  canvas.AppendShape(a);
  canvas.AppendShape(b);
  canvas.AppendShape(curve);
  QSignalSpy changed(&canvas, &VectorCanvas::SelectionChanged);

  const struct {
    const char* what;
    double px, py;
    // Half the border counts as part of the shape: the left edge is 100 - 20 = 80, and a border of
    // 2 reaches out to 79, so 78 misses.
    std::shared_ptr<platform::Object2D> hit;
  } cases[] = {
      {"outer edge of the left border", 100 - 20 - 1, 50, a},
      {"one unit further out", 100 - 20 - 2, 50, nullptr},
      {"outer edge of the top border", 100, 50 - 10 - 1, a},
      {"one unit above", 100, 50 - 10 - 2, nullptr},
      {"overlap: the later shape", 115, 50, b},
      {"inside the curve's bounds", 350, 50, nullptr},
      {"the selected shape again", 115, 50, b},
  };
  int events = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Press(c.px, c.py);
    Release();
    EXPECT_EQ(canvas.Selection(), c.hit);
    // Every press here emits exactly one signal, including those that hit nothing.
    EXPECT_EQ(changed.count(), ++events);
    EXPECT_EQ(canvas.Outline().Border, c.hit ? 100 : 0);
  }
}

TEST_F(VectorCanvasTest, DraggingMovesByTheMouseAndKeepsTheShapeOnThePage) {
  QSignalSpy moved(&canvas, &VectorCanvas::SelectionMoved);
  const struct {
    const char* what;
    double width, height;
    QPoint by;
    double x, y;
  } cases[] = {
      {"within the page", 40, 20, {10, 5}, 110, 55},
      {"past the left edge", 40, 20, {-200, 0}, 20, 50},
      {"past the right edge", 40, 20, {600, 0}, 592, 50},
      {"past the top edge", 40, 20, {0, -100}, 100, 10},
      {"past the bottom edge", 40, 20, {0, 100}, 100, 90},
      {"wider than the page", 700, 20, {5, 0}, 350, 50},
      {"width 0 to the left edge", 0, 20, {-100, 0}, 0, 50},
      {"width 0 to the right edge", 0, 20, {512, 0}, 612, 50},
      {"width 0 beyond the right edge", 0, 20, {600, 0}, 612, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.RemoveAllShapes();
    auto shape = Rect(100, 50, c.width, c.height, 4);
    canvas.AppendShape(shape);
    const int before = moved.count();
    Press(100, 50);
    // (130, 207) is the pressed point (100, 50) in control pixels, so the shape is dragged by
    // exactly c.by.
    QTest::mouseMove(&canvas, QPoint(130, 207) + c.by);
    Release();
    EXPECT_EQ(moved.count(), before + 1);
    EXPECT_DOUBLE_EQ(shape->X, c.x);
    EXPECT_DOUBLE_EQ(shape->Y, c.y);
    EXPECT_DOUBLE_EQ(canvas.Outline().X, c.x);
    // The outline's line is centred on its rectangle, so adding the border and one selection
    // width, 40 + 4 + 3 = 47, puts it wholly outside the shape.
    EXPECT_DOUBLE_EQ(canvas.Outline().Width, c.width + 4 + 3);
  }
  // A press beside every shape brings no drag.
  auto shape = canvas.Shape(0);
  const double x = shape->X;
  Press(300, 10);
  QTest::mouseMove(&canvas, QPoint(400, 200));
  Release();
  EXPECT_EQ(shape->X, x);
}

TEST_F(VectorCanvasTest, ShapesAndSelectionSurviveTheOperationsThatKeepThem) {
  auto a = Rect(100, 50, 40, 20);
  auto b = Rect(200, 50, 40, 20);
  canvas.AppendShape(a);
  canvas.AppendShape(b);
  canvas.SetSelection(a);
  // Shrinking the page does not confine shapes already placed: b keeps its X of 200.
  canvas.SetPageDimensions(300, 60);
  ASSERT_EQ(canvas.ShapeCount(), 2);
  EXPECT_EQ(canvas.Shape(1), b);
  EXPECT_EQ(b->X, 200);
  // The selection is held apart from the shape list, so removing the selected shape leaves both it
  // and its outline in place until SetSelection changes them.
  canvas.RemoveShape(a);
  EXPECT_EQ(canvas.Selection(), a);
  EXPECT_EQ(canvas.Outline().X, 100);
  EXPECT_EQ(canvas.Outline().Border, 100);
  canvas.RemoveAllShapes();
  EXPECT_EQ(canvas.ShapeCount(), 0);
  EXPECT_EQ(canvas.Selection(), a);
  canvas.SetSelection(nullptr);
  EXPECT_EQ(canvas.Outline().Border, 0);
  EXPECT_EQ(canvas.Outline().X, 100);  // a hidden outline keeps its place
}

TEST_F(VectorCanvasTest, PaintsTheFrameTheRulersAndTheOutline) {
  auto shape = Rect(100, 50, 40, 20);
  canvas.AppendShape(shape);
  canvas.SetSelection(shape);
  const QImage image = canvas.grab().toImage();
  // Control coordinates serve as image pixels, which holds only at a device pixel ratio of 1.
  const auto at = [&image](int x, int y) { return image.pixelColor(x, y); };
  const QColor white(255, 255, 255), frame(0x80, 0x80, 0x80), highlight = canvas.selectionColor;

  // The page frame around (30, 157) 612 x 100, white outside the rulers' ticks.
  EXPECT_EQ(at(35, 157 + 99), frame);
  EXPECT_EQ(at(30 + 611, 200), frame);
  EXPECT_EQ(at(35, 157 + 100), white);
  EXPECT_EQ(at(30 + 612, 200), white);
  // Ticks above the page: rows cut by every kind, by the 36 and 72 kinds, by the 72 kind.
  const auto ticksInRow = [&](int y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += at(x, y) != white;
    return count;
  };
  const auto ticksInColumn = [&](int x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) count += at(x, y) != white;
    return count;
  };
  // Ticks stand every 18 units from 0: 612 / 18 = 34 steps give 35 ticks, 612 / 36 gives 18, and
  // 612 / 72 = 8.5 gives 9. Down the side, 100 units give 6, 3 and 2.
  EXPECT_EQ(ticksInRow(157 - 4), 35);
  EXPECT_EQ(ticksInRow(157 - 12), 18);
  EXPECT_EQ(ticksInRow(157 - 20), 9);
  EXPECT_EQ(ticksInColumn(30 - 4), 6);
  EXPECT_EQ(ticksInColumn(30 - 12), 3);
  EXPECT_EQ(ticksInColumn(30 - 20), 2);
  EXPECT_EQ(at(30 + 72, 157 - 20), frame);  // a whole-inch tick
  EXPECT_EQ(at(30 + 18, 157 - 4), QColor(0xCC, 0xCC, 0xCC));

  // The outline: 3 wide, just outside the shape's edge (the shape spans 80 to 120).
  EXPECT_EQ(at(30 + 120, 157 + 50), highlight);
  EXPECT_EQ(at(30 + 122, 157 + 50), highlight);
  EXPECT_EQ(at(30 + 119, 157 + 50), white);
  EXPECT_EQ(at(30 + 123, 157 + 50), white);
}

// Centring would put the origin at (672 - 700) / 2 = -14; it is held at 0, so the left frame stays
// visible while the right one falls at 699.
TEST_F(VectorCanvasTest, APageAtLeastAsWideAsTheControlStartsAtItsEdge) {
  canvas.SetPageDimensions(700, 100);
  const QImage image = canvas.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 200), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(671, 200), QColor(255, 255, 255));  // its right edge lies beyond the control
}
