// Pages of shapes as real readers see them: qpdf checks the file, pdftoppm paints it.
#include "pdf/PDFBezierCurve.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFPolygon.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numbers>

namespace {

class ShapeRenderTest : public ::testing::Test {
protected:
  // Writes one 200 x 200 page of the shapes, checks the file and paints it at one pixel a point.
  QImage Render(const std::vector<std::shared_ptr<PDFPageContentObject>>& shapes) {
    auto page = std::make_shared<PDFPage>(200, 200, 0, 0, 0, 0);
    for (const auto& shape : shapes) page->Append(shape);
    PDFDocument document;
    document.AppendPage(page);
    const QString path = folder.path() + "/shapes.pdf";
    EXPECT_TRUE(document.SavePDF(path));
    const QString check = testsupport::RunTool("qpdf", {"--check", path});
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors found")) << check.toStdString();
    QProcess render;
    render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", path, folder.path() + "/render"});
    EXPECT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    // Poppler reports what it could not draw only on stderr.
    EXPECT_EQ(QString::fromUtf8(render.readAllStandardError()), "");
    QImage image(folder.path() + "/render.png");
    EXPECT_EQ(image.size(), QSize(200, 200));
    return image;
  }

  static bool IsInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

  QTemporaryDir folder;
};

TEST_F(ShapeRenderTest, APageOfEveryShapePassesTheChecker) {
  auto dashed = std::make_shared<PDFLine>(10, 10, 190, 10);
  dashed->SetDashPattern(std::make_shared<PDFDashPattern>(3, 2, 0));
  auto cmyk = std::make_shared<PDFRoundRectangle>(20, 120, 80, 40);
  cmyk->SetColorSpace(1);
  cmyk->SetFill(true);
  cmyk->SetFillColor(QColor(0, 128, 255));
  auto open = std::make_shared<PDFPolygon>(120, 120, 180, 120, 150, 180);
  open->CloseShape = false;
  auto neither = std::make_shared<PDFRectangle>(0, 0, 5, 5);
  neither->SetStroke(false);
  // A polygon made from too few values has no points and is left out of the page.
  auto empty = std::make_shared<PDFPolygon>(std::vector<double>{0, 10});
  const QImage image = Render({dashed, std::make_shared<PDFOval>(20, 20, 60, 40), empty,
                               std::make_shared<PDFBezierCurve>(100, 60, 120, 20, 160, 100, 180, 60),
                               std::make_shared<PDFRectangle>(20, 70, 60, 40), cmyk, open, neither});
  EXPECT_TRUE(IsInk(image, 20, 40));  // the oval's left end
  EXPECT_TRUE(IsInk(image, 20, 90));  // the rectangle's left side
}

TEST_F(ShapeRenderTest, FilledRectangleCoversExactlyItsBox) {
  auto rectangle = std::make_shared<PDFRectangle>(20, 30, 60, 40);
  rectangle->SetStroke(false);
  rectangle->SetFill(true);
  rectangle->SetFillColor(QColor(255, 0, 0));
  const QImage image = Render({rectangle});
  for (const QPoint inside : {QPoint(50, 50), QPoint(21, 31), QPoint(78, 68)}) {
    EXPECT_EQ(image.pixel(inside), qRgb(255, 0, 0)) << inside.x() << "," << inside.y();
  }
  for (const QPoint outside : {QPoint(50, 27), QPoint(50, 72), QPoint(17, 50), QPoint(82, 50)}) {
    EXPECT_EQ(image.pixel(outside), qRgb(255, 255, 255)) << outside.x() << "," << outside.y();
  }
}

TEST_F(ShapeRenderTest, StrokedOvalReachesTheMiddlesOfItsBoxSides) {
  auto oval = std::make_shared<PDFOval>(100, 20, 80, 60);
  oval->SetStrokeWidth(3);
  const QImage image = Render({oval});
  for (const QPoint extreme : {QPoint(100, 50), QPoint(179, 50), QPoint(140, 20), QPoint(140, 79)}) {
    EXPECT_TRUE(IsInk(image, extreme.x(), extreme.y())) << extreme.x() << "," << extreme.y();
  }
  // Not filled, and clear of the box's corners and of everything beyond the sides.
  for (const QPoint clear : {QPoint(140, 50), QPoint(103, 23), QPoint(176, 76), QPoint(95, 50), QPoint(140, 85)}) {
    EXPECT_FALSE(IsInk(image, clear.x(), clear.y())) << clear.x() << "," << clear.y();
  }
}

TEST_F(ShapeRenderTest, PolygonTurnsCounterClockwiseAboutItsCentre) {
  // The right angle at (20, 120) with legs to (100, 120) and (20, 180), a quarter turn about the
  // centre (60, 150) of its box: the right angle goes to (30, 190), the legs to (30, 110) and
  // (90, 190).
  auto polygon = std::make_shared<PDFPolygon>(20, 120, 100, 120, 20, 180);
  polygon->SetStroke(false);
  polygon->SetFill(true);
  polygon->SetFillColor(QColor(0, 0, 0));
  polygon->SetRotation(std::numbers::pi / 2);
  const QImage image = Render({polygon});
  EXPECT_TRUE(IsInk(image, 35, 185));
  EXPECT_TRUE(IsInk(image, 33, 120));
  EXPECT_TRUE(IsInk(image, 80, 187));
  EXPECT_FALSE(IsInk(image, 80, 125));  // inside the unturned triangle only
  EXPECT_FALSE(IsInk(image, 25, 125));
}

}  // namespace
