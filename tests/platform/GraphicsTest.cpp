// Pictures and the drawing surface over them: sizes that may be had, the pen's geometry, the
// text's baseline and cut, and widths that agree with the PDF fonts.
#include "pdf/PDFGraphics.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/WholeNumber.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The smallest rectangle holding every pixel darker than mid grey; empty when there is none.
QRect DarkArea(const QImage& picture) {
  // Starts as a null rectangle, which united ignores, so the first dark pixel alone sets the area.
  QRect area;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) area = area.united(QRect(x, y, 1, 1));
    }
  }
  return area;
}

}  // namespace

// A side may be 20000 at most, and the whole is limited as well: 20000 by 20000 keeps to the side
// limit but would take 1.6 GB at four bytes a pixel. Zero or negative sides and a depth of 8 give
// a null picture too.
TEST(Picture, SizesAndDepthsThatMayBeHad) {
  struct Case {
    int width, height, depth;
    bool made;
  } cases[] = {
      {72, 72, 32, true},         {1, 1, 1, true},          {612, 792, 16, true},
      {20000, 100, 32, true},     {20001, 100, 32, false},  {100, 20001, 1, false},
      {100000, 792, 16, false},   {20000, 20000, 32, false},  // 1.6 GB
      {0, 10, 32, false},         {10, -1, 32, false},      {10, 10, 8, false},
  };
  // The peak only ever rises, so memory filled and freed again inside NewPicture would still show.
  // Linux counts it in kilobytes, which makes the limit below 16 MB.
  const auto peakKb = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  for (const Case& c : cases) {
    const long before = peakKb();
    const QImage picture = platform::NewPicture(c.width, c.height, c.depth);
    EXPECT_EQ(!picture.isNull(), c.made) << c.width << "x" << c.height << "x" << c.depth;
    if (!c.made) {
      // Refused before any memory is touched: the process's peak stays where it was.
      EXPECT_LT(peakKb() - before, 16 * 1024) << c.width << "x" << c.height << "x" << c.depth;
      continue;
    }
    EXPECT_EQ(picture.size(), QSize(c.width, c.height));
    // The last pixel of the last row shows that the white fill reaches the far corner.
    EXPECT_EQ(picture.pixel(c.width - 1, c.height - 1), QColor(Qt::white).rgb());
  }
}

TEST(Graphics, StartsBlackInSystemTwelveWithAOnePointPen) {
  QImage picture = platform::NewPicture(10, 10, 32);
  platform::Graphics g(picture);
  EXPECT_EQ(g.ForeColor, QColor(0, 0, 0));
  EXPECT_EQ(g.TextFont, "System");
  EXPECT_EQ(g.TextSize, 12);
  EXPECT_EQ(g.PenWidth, 1);
  EXPECT_EQ(g.PenHeight, 1);
  EXPECT_FALSE(g.Bold || g.Italic || g.Underline);
  EXPECT_EQ(g.Width(), 10);
}

// Along each axis the line covers the smaller coordinate up to the larger one plus the pen's size,
// less one. From y 5 to 15 with a pen 1 high that is rows 5 to 15, 11 of them; from x 10 back to 5
// it is columns 5 to 10, 6 of them.
TEST(Graphics, ThePenHangsRightOfAndBelowThePoint) {
  struct Case {
    double x1, y1, x2, y2, penWidth, penHeight;
    QRect covered;
  } cases[] = {
      {5, 5, 10, 5, 3, 2, QRect(5, 5, 8, 2)},    // horizontal: 5..12 by 5..6
      {5, 5, 5, 15, 1, 1, QRect(5, 5, 1, 11)},   // vertical
      {0, 0, 0, 0, 4, 4, QRect(0, 0, 4, 4)},     // a point is the pen itself
      {2, 2, 12, 12, 2, 2, QRect(2, 2, 12, 12)}, // diagonal: from the first pen to the last
      {10, 5, 5, 5, 1, 1, QRect(5, 5, 6, 1)},    // drawn backwards
  };
  for (const Case& c : cases) {
    QImage picture = platform::NewPicture(30, 30, 32);
    {
      // The braces end the Graphics before the picture is read, here and in the tests below, so
      // nothing is measured while a surface over it is still open.
      platform::Graphics g(picture);
      g.PenWidth = c.penWidth;
      g.PenHeight = c.penHeight;
      g.DrawLine(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_EQ(DarkArea(picture), c.covered) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Graphics, TextSitsOnItsBaselineAndCondensedTextIsCutAtTheWidth) {
  QImage picture = platform::NewPicture(200, 100, 32);
  {
    platform::Graphics g(picture);
    g.TextSize = 20;
    g.DrawString("H", 10, 40);
  }
  const QRect h = DarkArea(picture);
  // The baseline y = 40 is the upper edge of row 40, so the letter's last dark row is 39. Its top
  // is expected near 40 - 14.58 = 25.4, with room for smoothed edges.
  EXPECT_EQ(h.bottom(), 39);  // stands on the baseline
  EXPECT_NEAR(h.top(), 40 - 0.729 * 20, 1.5);  // Liberation Sans cap height
  EXPECT_GE(h.left(), 10);

  QImage cut = platform::NewPicture(200, 100, 32);
  {
    platform::Graphics g(cut);
    // The text starts at x = 10 and may be 30 wide, so column 39 is the last it may touch. The
    // line break in it must not start a second line either.
    g.DrawString("WWWWWWWWWWWW\nsecond line", 10, 40, 30, true);
  }
  const QRect line = DarkArea(cut);
  EXPECT_LE(line.right(), 39);
  EXPECT_LE(line.bottom(), 42);  // one line only

  QImage wrapped = platform::NewPicture(200, 100, 32);
  {
    platform::Graphics g(wrapped);
    // Without the last argument the text wraps at the width of 25 instead of being cut. None of
    // its letters hang below the baseline at 20, so dark pixels below row 30 can only come from a
    // second line.
    g.DrawString("aaa bbb", 10, 20, 25);
  }
  // Two lines: the second one a line spacing further down.
  EXPECT_GT(DarkArea(wrapped).bottom(), 30);
}

TEST(Graphics, PicturesAreDrawnScaledIntoTheirRectangle) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.fill(Qt::black);
  QImage picture = platform::NewPicture(30, 30, 16);
  {
    platform::Graphics g(picture);
    g.DrawPicture(source, 5, 6, 10, 12);
  }
  // An exact match also shows that scaling 2 by 2 up to 10 by 12 leaves no dark fringe outside the
  // rectangle.
  EXPECT_EQ(DarkArea(picture), QRect(5, 6, 10, 12));
}

TEST(Graphics, BlackAndWhitePicturesPaintEveryColourButWhiteBlack) {
  QImage picture = platform::NewPicture(10, 10, 1);
  {
    platform::Graphics g(picture);
    g.ForeColor = QColor(200, 0, 0);
    g.FillRect(0, 0, 5, 10);
    g.ForeColor = QColor(255, 255, 255);
    g.FillRect(5, 0, 5, 10);
  }
  // At depth 1 the picture has just two colours, so the red of the left half has to become one of
  // them and reads back as full black.
  EXPECT_EQ(qGray(picture.pixel(2, 2)), 0);
  EXPECT_EQ(qGray(picture.pixel(7, 2)), 255);
}

// "System" is the name replaced here; the others come back exactly as given, "arial" with its
// small letter, even when no such font is installed.
TEST(Graphics, TheSystemFamilyIsDrawnAsHelveticaAndOthersAsThemselves) {
  EXPECT_EQ(platform::DrawnFamily("System"), "Helvetica");
  // Not installed: fontconfig's substitute draws it.
  EXPECT_EQ(platform::DrawnFamily("No Such Family"), "No Such Family");
  EXPECT_EQ(platform::DrawnFamily("arial"), "arial");
  EXPECT_EQ(platform::DrawnFamily("Liberation Serif"), "Liberation Serif");
}

TEST(Graphics, WidthsAgreeWithThePDFFonts) {
  struct Case {
    const char* surfaceFont;
    const char* pdfFont;  // what the PDF measures with
    double size;
    bool bold, italic;
  } cases[] = {
      {"System", "Helvetica", 12, false, false}, {"arial", "Helvetica", 10, true, false},
      {"Times", "Times", 14, false, true},       {"Courier", "Courier", 9, true, true},
      {"No Such Family", "No Such Family", 11, false, false},
  };
  // Pairs such as "WA" and "AV" may be kerned and "ffi" may be joined into one sign; if only one
  // side did so, the widths would part. The euro sign lies outside Latin-1.
  const QString texts[] = {"Invoice Number: 1234", "The quick brown fox jumps over the lazy dog.", "WAVE ffi €1,00"};
  // Text is only measured, never drawn, so one pixel is enough.
  QImage picture = platform::NewPicture(1, 1, 1);
  platform::Graphics g(picture);
  PDFGraphics pdf(612, 792);
  for (const Case& c : cases) {
    // Both surfaces serve all the cases, so every setting is written each time; a bold left from
    // the case before would change the widths.
    g.TextFont = c.surfaceFont;
    g.TextSize = c.size;
    g.Bold = c.bold;
    g.Italic = c.italic;
    pdf.TextFont = c.pdfFont;
    pdf.TextSize = c.size;
    pdf.Bold = c.bold;
    pdf.Italic = c.italic;
    for (const QString& text : texts) {
      const double width = g.StringWidth(text);
      // Two widths of zero would agree as well, so the width must first be more than nothing.
      EXPECT_GT(width, 0);
      // The surface measures in fractions; ToInteger makes that a whole number first, so the two
      // have to agree to the point, not beyond it.
      EXPECT_EQ(platform::ToInteger(width), pdf.StringWidth(text)) << c.surfaceFont << ": " << text.toStdString();
    }
  }
}
