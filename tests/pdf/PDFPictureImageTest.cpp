// Picture images: extent, page code, data formats, sharing of XObjects, and the real readers.
#include "GraphicsTestSupport.h"

#include "pdf/PDFDocumentException.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFPictureImage.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace {

using graphicstest::PageCode;

// RGB32 has no transparency, so the colour reaches the page unblended. Each call makes a separate
// image, which the sharing test needs for its twin.
std::shared_ptr<QImage> Picture(int width, int height, QRgb color) {
  auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
  image->fill(color);
  return image;
}

// Shows the image's data as the XObject asks for it.
class Probe : public PDFPictureImage {
public:
  using PDFPictureImage::PDFPictureImage;
  QByteArray Data() { return _ImageData(); }
};

TEST(PDFPictureImageTest, ExtentUsesThePicturesSizeUnlessADisplaySizeIsSet) {
  // A display size of 0 means that none is set, so the picture's 120 x 40 apply. The right edge is
  // then 10 + 120 = 130 and the centre 10 + 60 = 70 by 20 + 20 = 40.
  PDFPictureImage image(Picture(120, 40, qRgb(0, 0, 0)), 10, 20, 0, 0);
  EXPECT_EQ(image.GetWidth(), 120);
  EXPECT_EQ(image.GetHeight(), 40);
  EXPECT_EQ(image.GetTopRightPoint()->X, 130);
  EXPECT_EQ(image.GetCenterPoint()->X, 70);
  EXPECT_EQ(image.GetCenterPoint()->Y, 40);
  // A negative width counts as not set, just like 0, while a small positive one such as 0.5 is
  // used as it stands.
  image.SetDisplayWidth(-5);
  EXPECT_EQ(image.GetWidth(), 120);
  image.SetDisplayWidth(0.5);
  EXPECT_EQ(image.GetWidth(), 0.5);
  // The adjustments are added to the current position: 10 + 5 = 15 and 20 - 3 = 17.
  image.AdjustLeft(5);
  image.AdjustTop(-3);
  EXPECT_EQ(image.Left(), 15);
  EXPECT_EQ(image.Top(), 17);

  // With no picture there is no size to fall back on, and painting must produce no code instead of
  // failing.
  PDFPictureImage none(nullptr, 0, 0, 0, 0);
  EXPECT_EQ(none.GetWidth(), 0);
  EXPECT_EQ(PageCode(none), "");
}

TEST(PDFPictureImageTest, PaintsItsXObjectScaledToTheDisplaySize) {
  auto image = std::make_shared<PDFPictureImage>(Picture(10, 5, qRgb(0, 0, 0)), 72, 100, 100, 50);
  // The matrix stretches the image to the display size, so the picture's own 10 x 5 does not
  // appear. The lower edge is 792 - 100 - 50 = 642.
  EXPECT_EQ(PageCode(*image), "q 100 0 0 50 72 642 cm /XObj0 Do Q\n");
}

TEST(PDFPictureImageTest, RawSamplesAreRedGreenBlueRowsFromTheTop) {
  auto image = std::make_shared<QImage>(2, 2, QImage::Format_ARGB32);
  image->setPixel(0, 0, qRgba(255, 0, 0, 255));
  image->setPixel(1, 0, qRgba(0, 0, 255, 255));
  image->setPixel(0, 1, qRgba(1, 2, 3, 255));
  image->setPixel(1, 1, qRgba(4, 5, 6, 255));
  Probe probe(image, 0, 0, 0, 0);
  // Rows must follow each other without padding: 2 x 2 pixels of 3 bytes make 12. Scan lines
  // padded to four bytes would take 8 each, 16 in all. The alpha value is left out.
  EXPECT_EQ(probe.Data(), QByteArray("\xFF\x00\x00\x00\x00\xFF\x01\x02\x03\x04\x05\x06", 12));
  EXPECT_EQ(probe._ImageDataFormat(), 0);

  probe.SetImageFormat(1);
  const QByteArray jpeg = probe.Data();
  // FF D8 is the marker that opens every JPEG stream. The exact bytes are not compared because
  // they depend on the encoder.
  EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
  EXPECT_EQ(probe._ImageDataFormat(), 1);

  // The setter takes the unknown format without complaint, and the refusal comes only when the
  // data is asked for.
  probe.SetImageFormat(2);
  try {
    probe.Data();
    // Without this line the test would also pass if nothing were thrown.
    FAIL() << "format 2 must be refused";
  } catch (const PDFDocumentException& error) {
    EXPECT_EQ(error.Message(), "Invalid image format 2.");
    EXPECT_EQ(error.ErrorNumber(), 9);
  }
}

TEST(PDFPictureImageTest, APictureThatFailedToLoadAddsAndWritesNothing) {
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format);
    // A default QImage is null, like one whose file could not be read. The display size of 10 x 10
    // is still set, so a size above zero does not prove that there is something to draw.
    auto image = std::make_shared<PDFPictureImage>(std::make_shared<QImage>(), 0, 0, 10, 10);
    image->SetImageFormat(format);
    PDFGraphics g(200, 200);
    g.DrawPicture(image, 0, 0);
    EXPECT_EQ(PageCode(*image), "");
    graphicstest::Files files;
    const QString path = files.Save(g);
    EXPECT_FALSE(testsupport::ReadTextFile(path).contains("/Subtype /Image"));
    // Point 5, 5 lies inside the area that the picture would have covered, so white means that
    // nothing was painted there.
    EXPECT_EQ(files.Render(path).pixel(5, 5), qRgb(255, 255, 255));
  }
}

// A logo with a transparent background, read from a 32-bit PNG: the transparent pixels hold
// black samples, as most painting programs leave them.
std::shared_ptr<QImage> TransparentLogo(const QString& folder) {
  QImage logo(40, 40, QImage::Format_ARGB32);
  logo.fill(qRgba(0, 0, 0, 0));
  // The left half stays fully transparent. The right half is opaque red in its upper quarter and
  // blue at alpha 128 in its lower one.
  for (int y = 0; y < 40; ++y) {
    for (int x = 20; x < 40; ++x) logo.setPixel(x, y, y < 20 ? qRgba(200, 30, 40, 255) : qRgba(0, 0, 255, 128));
  }
  const QString path = folder + "/logo.png";
  EXPECT_TRUE(logo.save(path));
  // Reading the file back tests the pixel format that Qt's PNG reader delivers, and the check
  // below makes sure that the transparency survived the round trip.
  auto read = std::make_shared<QImage>(path);
  EXPECT_TRUE(read->hasAlphaChannel());
  return read;
}

TEST(PDFPictureImageTest, TransparentPixelsAreLaidOntoWhiteInBothFormats) {
  graphicstest::Files files;
  const auto logo = TransparentLogo(files.Path(""));
  PDFGraphics g(200, 200);
  g.DrawPicture(std::make_shared<PDFPictureImage>(logo, 0, 0, 0, 0), 0, 0);
  auto jpeg = std::make_shared<PDFPictureImage>(logo, 0, 0, 0, 0);
  jpeg->SetImageFormat(1);
  // The JPEG copy stands 100 to the right of the raw one, so the same points can be checked in
  // both by adding that offset.
  g.DrawPicture(jpeg, 100, 0);
  const QString path = files.Save(g);
  const QImage page = files.Render(path);
  // The points are the centres of the four 20 x 20 quarters, away from edges that smoothing or
  // JPEG loss could blur. Blue at alpha 128 over white leaves 255 - 128 = 127 for red and green,
  // and 255 for blue.
  const struct {
    QPoint at;
    QRgb expected;
  } cases[] = {
      {{10, 10}, qRgb(255, 255, 255)},  // transparent
      {{10, 30}, qRgb(255, 255, 255)},
      {{30, 10}, qRgb(200, 30, 40)},    // opaque
      {{30, 30}, qRgb(127, 127, 255)},  // half-transparent blue over white
  };
  for (const int left : {0, 100}) {
    const int tolerance = left == 0 ? 1 : 12;  // the JPEG is lossy
    for (const auto& c : cases) {
      const QColor seen = page.pixelColor(c.at + QPoint(left, 0));
      SCOPED_TRACE(testing::Message() << "x " << c.at.x() + left << " y " << c.at.y() << " seen " << seen.name().toStdString());
      EXPECT_NEAR(seen.red(), qRed(c.expected), tolerance);
      EXPECT_NEAR(seen.green(), qGreen(c.expected), tolerance);
      EXPECT_NEAR(seen.blue(), qBlue(c.expected), tolerance);
    }
  }
}

// Object numbers of the images each page draws, as pdfimages lists them.
std::vector<std::set<QString>> ImagesPerPage(const QString& pdf) {
  const QString list = testsupport::RunTool("pdfimages", {"-list", pdf});
  std::vector<std::set<QString>> pages;
  // The first two lines are headings. The empty piece after the last line break has too few
  // columns and is skipped below.
  for (const QString& line : list.split('\n').mid(2)) {
    const QStringList columns = line.simplified().split(' ');
    if (columns.size() < 12) continue;
    const int page = columns[0].toInt();
    // Page numbers start at 1. A page without images in front of one that has some keeps an empty
    // set, but such pages at the end do not appear in the result.
    if (static_cast<int>(pages.size()) < page) pages.resize(page);
    // Column 10 is the object number. The set folds repeated drawings of one object into a single
    // entry, so its size is the number of different images on the page.
    pages[page - 1].insert(columns[10]);
  }
  return pages;
}

TEST(PDFPictureImageTest, ImagesOnAPageShareAnXObjectOnlyForTheSamePictureAndSize) {
  auto logo = Picture(4, 4, qRgb(200, 0, 0));
  auto twin = Picture(4, 4, qRgb(200, 0, 0));
  PDFGraphics g(300, 300);
  // Kept in a variable because the very same image object is drawn again on the second page.
  auto first = std::make_shared<PDFPictureImage>(logo, 0, 0, 20, 20);
  g.DrawPicture(first, 0, 0);
  g.DrawPicture(std::make_shared<PDFPictureImage>(logo, 0, 0, 20, 20), 50, 0);
  g.DrawPicture(std::make_shared<PDFPictureImage>(logo, 0, 0, 30, 20), 100, 0);  // another size
  g.DrawPicture(std::make_shared<PDFPictureImage>(twin, 0, 0, 20, 20), 150, 0);  // equal pixels
  g.NextPage();
  g.DrawPicture(first, 0, 0);
  graphicstest::Files files;
  const auto pages = ImagesPerPage(files.Save(g));
  ASSERT_EQ(pages.size(), 2u);
  // Four drawings give three objects: one for the first two, one for the other size and one for
  // the twin.
  EXPECT_EQ(pages[0].size(), 3u);
  EXPECT_EQ(pages[1].size(), 1u);
  // Even the same image object needs a new XObject on another page, so the number on page two must
  // not occur on page one.
  EXPECT_FALSE(pages[0].contains(*pages[1].begin()));
}

TEST(PDFPictureImageTest, PixelsLandAtThePicturesPlace) {
  auto quarters = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
  quarters->setPixel(0, 0, qRgb(255, 0, 0));
  quarters->setPixel(1, 0, qRgb(0, 255, 0));
  quarters->setPixel(0, 1, qRgb(0, 0, 255));
  quarters->setPixel(1, 1, qRgb(255, 255, 255));
  PDFGraphics g(200, 200);
  g.SetMarginLeft(10);
  g.SetMarginTop(10);
  // The margins add to the position, so the picture covers 50 to 150 in both directions and each
  // source pixel a 50 x 50 quarter. The points 75 and 125 used below are the centres of those
  // quarters.
  g.DrawPicture(std::make_shared<PDFPictureImage>(quarters, 0, 0, 100, 100), 40, 40);
  auto jpeg = std::make_shared<PDFPictureImage>(Picture(8, 8, qRgb(0, 0, 255)), 0, 0, 20, 20);
  jpeg->SetImageFormat(1);
  g.DrawPicture(jpeg, 160, 0);
  graphicstest::Files files;
  const QString path = files.Save(g);
  EXPECT_TRUE(testsupport::ReadTextFile(path).contains("/Filter /DCTDecode"));
  const QImage page = files.Render(path);
  ASSERT_EQ(page.size(), QSize(200, 200));
  EXPECT_EQ(page.pixel(75, 75), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(125, 75), qRgb(0, 255, 0));
  EXPECT_EQ(page.pixel(75, 125), qRgb(0, 0, 255));
  EXPECT_EQ(page.pixel(125, 125), qRgb(255, 255, 255));
  // Without the margins the picture would start at 40, and this point would be red.
  EXPECT_EQ(page.pixel(45, 45), qRgb(255, 255, 255));  // the margin moves the picture
  // The JPEG covers 170 to 190 across and 10 to 30 down, so this is its centre. The limits leave
  // room for the loss of the encoding.
  const QColor decoded = page.pixelColor(180, 20);
  EXPECT_LT(decoded.red(), 30);
  EXPECT_GT(decoded.blue(), 220);
}

}  // namespace
