// Text printed into a PDF file is text, at the places the layout measured: a reader gets the
// words back, and the printed page shows the same lines, broken at the same words, as the
// picture surface of the preview draws them.
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kParagraph = QStringLiteral(
    "Worked on the requested tasks for the quarter, reviewed the accounts with the owner and "
    "prepared the statements that the bank asked for before the end of March.");

void DrawPage(platform::Graphics& g) {
  g.TextFont = QStringLiteral("Arial");
  g.TextSize = 11;
  g.DrawString(kParagraph, 20, 40, 190);
  g.TextFont = QStringLiteral("Times");
  g.TextSize = 14;
  g.Bold = true;
  g.DrawString(QStringLiteral("Total due:\n$1,234.50"), 300, 40);
  g.Bold = false;
  g.TextFont = QStringLiteral("Courier");
  g.TextSize = 10;
  g.DrawString(QStringLiteral("Łukasz Wąsowicz — Привет"), 20, 200);
}

// The bands of rows that hold ink (darker than mid grey) inside the rectangle, top to bottom.
std::vector<std::pair<int, int>> InkBands(const QImage& picture, const QRect& area) {
  std::vector<std::pair<int, int>> bands;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool ink = false;
    for (int x = area.left(); x <= area.right() && !ink; ++x) ink = qGray(picture.pixel(x, y)) < 128;
    const int row = y - area.top();
    if (ink && !bands.empty() && bands.back().second == row - 1) {
      bands.back().second = row;
    } else if (ink) {
      bands.emplace_back(row, row);
    }
  }
  return bands;
}

}  // namespace

TEST(PrintedText, IsTextAtTheMeasuredPlacesLineForLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath("printed.pdf");
  platform::PdfFilePrintService service(path);
  platform::PrinterSetup setup;
  QPointF corner;
  QSizeF printable;
  {
    const auto printer = service.OpenPrinter(setup);
    ASSERT_TRUE(printer && printer->IsOpen());
    corner = printer->Printer().pageLayout().paintRect(QPageLayout::Point).topLeft();
    printable = QSizeF(printer->Width(), printer->Height());
    DrawPage(*printer);
  }
  EXPECT_TRUE(testsupport::RunTool("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));

  // Text a reader can take back, every word of it.
  const QString text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).simplified();
  EXPECT_TRUE(text.contains(kParagraph.simplified())) << text.toStdString();
  EXPECT_TRUE(text.contains("Total due: $1,234.50")) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Łukasz Wąsowicz — Привет"))) << text.toStdString();
  EXPECT_TRUE(testsupport::RunTool("pdffonts", {path}).contains("Liberation")) << "faces are embedded";

  // The same drawing on a picture, as the preview makes it, one point per pixel.
  QImage picture = platform::NewPicture(qCeil(printable.width()), qCeil(printable.height()), 32);
  {
    platform::Graphics g(picture);
    DrawPage(g);
  }
  testsupport::RunTool("pdftoppm", {"-r", "72", "-gray", "-png", "-singlefile", path, dir.filePath("page")});
  const QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  // Column by column of text: the paragraph, the two-line total, nothing else beside them.
  for (const QRect& column : {QRect(20, 0, 200, 190), QRect(300, 0, 200, 190), QRect(20, 190, 400, 30)}) {
    const auto printed = InkBands(page, column.translated(qRound(corner.x()), qRound(corner.y())));
    const auto drawn = InkBands(picture, column);
    ASSERT_EQ(printed.size(), drawn.size()) << "lines in the column at " << column.x() << "," << column.y();
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_NEAR(printed[i].first, drawn[i].first, 1) << "line " << i;
      EXPECT_NEAR(printed[i].second, drawn[i].second, 1) << "line " << i;
    }
  }
  // The paragraph wraps into several lines, each started at the same left edge.
  const QString boxes = testsupport::RunTool("pdftotext", {"-bbox", path, "-"});
  static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">Worked<)re");
  const auto first = word.match(boxes);
  ASSERT_TRUE(first.hasMatch()) << boxes.toStdString();
  EXPECT_NEAR(first.captured(1).toDouble(), corner.x() + 20, 0.5);
  EXPECT_GE(InkBands(picture, QRect(20, 0, 200, 190)).size(), 4u);
}
