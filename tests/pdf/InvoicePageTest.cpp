// A whole invoice-like page drawn as the template engine draws it, read back by the real tools.
#include "GraphicsTestSupport.h"

#include "pdf/PDFGraphics.h"
#include "pdf/PDFPictureImage.h"
#include "platform/Object2D.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// Both ends share y, so the line is horizontal.
std::shared_ptr<CurveShape> Rule(double x1, double y, double x2, double width) {
  auto rule = std::make_shared<CurveShape>();
  rule->X = x1;
  rule->Y = y;
  rule->X2 = x2;
  rule->Y2 = y;
  rule->Border = 100;
  rule->BorderWidth = width;
  return rule;
}

std::shared_ptr<StringShape> Field(const QString& text, const QString& font, double size, bool bold = false) {
  auto field = std::make_shared<StringShape>();
  field->Text = text;
  field->TextFont = font;
  field->TextSize = size;
  field->Bold = bold;
  return field;
}

TEST(InvoicePageTest, LinesTextInThreeFontsAPictureAndAGroupPassTheChecks) {
  // Margins of 36 on a 612 point wide page leave 540, the length of the rules below. Drawing
  // coordinates start inside the margins, which is why the pixel checks add 36.
  PDFGraphics g(612, 792);
  g.SetMarginTop(36);
  g.SetMarginBottom(36);
  g.SetMarginLeft(36);
  g.SetMarginRight(36);

  // The picture is drawn at half its size, so the yellow square covers 10 to 40 points. The pixel
  // checked at 5, 5 comes from 10, 10 of the image and is still blue.
  auto logo = std::make_shared<QImage>(200, 100, QImage::Format_RGB32);
  logo->fill(qRgb(30, 90, 160));
  QPainter painter(logo.get());
  painter.fillRect(20, 20, 60, 60, QColor(240, 200, 40));
  // Painting has to be finished before the image is handed on to the page.
  painter.end();
  g.DrawPicture(std::make_shared<PDFPictureImage>(logo, 0, 0, 100, 50), 0, 0);

  g.DrawObject(Field("INVOICE", "Helvetica", 24, true), 360, 30);
  g.DrawObject(Field("Number 1047", "Times", 12), 360, 50);
  g.DrawObject(Rule(0, 70, 540, 2), 0, 0);
  const QStringList items{"Design work", "Printing", "Delivery"};
  const QStringList amounts{"1,200.00", "345.50", "25.00"};
  for (int i = 0; i < items.size(); ++i) {
    // The baselines fall at 100, 120 and 140, each with a thin rule 5 points below.
    const int y = 100 + 20 * i;
    g.DrawObject(Field(items[i], "Courier", 10), 0, y);
    g.DrawString(amounts[i], 440, y, 100);
    g.DrawObject(Rule(0, y + 5, 540, 0.5), 0, 0);
  }

  // The total in a framed group; a string in a group stands at the group's origin.
  auto frame = std::make_shared<RectShape>();
  // X and Y act as the centre of the frame: 66 - 140 / 2 puts its left edge at -4, the offset used
  // in the last pixel check.
  frame->X = 66;
  frame->Y = -5;
  frame->Width = 140;
  frame->Height = 24;
  frame->Fill = 0;
  frame->Border = 100;
  auto total = std::make_shared<Group2D>();
  total->Append(frame);
  auto label = Field("Total 1,570.50", "Helvetica", 12, true);
  total->Append(label);
  g.DrawObject(total, 400, 180);
  g.NextPage();
  g.DrawString("Page 2", 0, 20);

  graphicstest::Files files;
  const QString path = files.Save(g, "invoice.pdf");
  // The -layout option keeps the arrangement of the page, so the order of the items in the text
  // follows their order from top to bottom.
  const QString text = files.Text(path, {"-layout"});
  for (const char* expected : {"INVOICE", "Number 1047", "Design work", "1,200.00", "Total 1,570.50", "Page 2"}) {
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  }
  EXPECT_LT(text.indexOf("Design work"), text.indexOf("Delivery"));
  const QString fonts = testsupport::RunTool("pdffonts", {path});
  for (const char* name : {"Helvetica-Bold", "Times-Roman", "Courier", "Helvetica"}) {
    EXPECT_TRUE(fonts.contains(name)) << name;
  }
  const QImage page = files.Render(path);
  // Stops the test here if rendering failed, since the pixel reads below need an image of the full
  // page size.
  ASSERT_EQ(page.size(), QSize(612, 792));
  EXPECT_EQ(page.pixel(36 + 5, 36 + 5), qRgb(30, 90, 160));  // the logo
  // A limit instead of an exact colour leaves room for antialiasing at the edges of the line.
  EXPECT_LT(qGray(page.pixel(300, 36 + 70)), 128);            // the heavy rule
  EXPECT_LT(qGray(page.pixel(400 + 36 - 4, 180 + 36)), 128);  // the group's frame, at the offset
}

}  // namespace
