/*
 * Checks how pictures placed on a page turn into image objects of the generated PDF: their
 * dictionary and stream bytes, the reuse of one object for matching pictures, the errors for bad
 * settings and the release of memory after a write. Most tests wrap picture data in a TestPicture,
 * append it to a page, generate the whole file and compare objects by number, so they depend on
 * the order in which a page adds its objects. The fixture near the end saves to a temporary folder
 * instead and lets qpdf, pdftoppm and pdfimages read the result.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFImageXObject.h"
#include "pdf/PDFWriteEventListener.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace pdftest;

// The bytes are not checked against width and height, so a case can pass empty or JPEG-like data.
// Format 0 is written as raw samples, 1 as a /DCTDecode stream. Each call returns a new object,
// which matters because sharing goes by identity and not by content.
std::shared_ptr<TestPictureData> Picture(int width, int height, QByteArray bytes, int format = 0) {
  auto picture = std::make_shared<TestPictureData>();
  picture->width = width;
  picture->height = height;
  picture->bytes = std::move(bytes);
  picture->format = format;
  return picture;
}

// Two RGB pixels, red then blue. The length 6 must be given because the bytes include zeros, at
// which a plain C string would end.
const QByteArray kRedBlue("\xFF\x00\x00\x00\x00\xFF", 6);

// The file of one letter page holding the pictures.
QByteArray WritePage(const std::vector<std::shared_ptr<TestPicture>>& pictures) {
  PDFDocument document;
  auto page = LetterPage();
  for (const auto& picture : pictures) page->Append(picture);
  document.AppendPage(page);
  return document.GeneratePDFCode();
}

TEST(PDFImageXObjectTest, WritesSamplesAndJpegDataAsStreams) {
  // Line feed, carriage return and bytes above 127 are included so that a newline translation or
  // text conversion on the way to the file would change the stream and fail the comparison.
  const QByteArray jpegLike("\xFF\xD8\x80\x0A\x0D\xFF\xD9", 7);
  // /Length follows the bytes and not the picture size: the 120 x 80 case has seven bytes and
  // expects 7, and the 1 x 1 case without bytes expects 0 and an empty stream.
  const struct {
    std::shared_ptr<TestPictureData> picture;
    int colorSpace;
    QByteArray dictionary;
    QByteArray data;
  } cases[] = {
      {Picture(2, 1, kRedBlue), 0, "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 6 >>", kRedBlue},
      {Picture(120, 80, jpegLike, 1), 1,
       "/Width 120 /Height 80 /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode /Length 7 >>", jpegLike},
      {Picture(1, 1, {}), 0, "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 0 >>", {}},
  };
  for (const auto& c : cases) {
    auto picture = std::make_shared<TestPicture>(c.picture, 0, 0, 10, 10);
    picture->colorSpace = c.colorSpace;
    const QByteArray file = WritePage({picture});
    CheckFileLayout(file);
    // The run of the page: resources 3, image 4, stream 5, page 6.
    EXPECT_EQ(ObjectText(file, 4), "4 0 obj << /Type /XObject /Subtype /Image " + c.dictionary + "\nstream\n" + c.data +
                                       "\nendstream\nendobj\n");
    EXPECT_EQ(ObjectText(file, 3),
              "3 0 obj << /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] /XObject << /XObj0 4 0 R >> >> endobj\n");
  }
}

// Keeps each reported failure as message and error number, so a test can look at them once
// WriteToString has returned.
class RecordingListener : public PDFWriteEventListener {
public:
  bool WriteProgress(double) override { return false; }
  void WriteFailed(const PDFDocumentException& error) override {
    failures.push_back({error.Message(), error.ErrorNumber()});
  }
  std::vector<std::pair<QString, int>> failures;
};

TEST(PDFImageXObjectTest, InvalidFormatOrColorSpaceFailsTheWrite) {
  const struct {
    int format, colorSpace;
    QString message;
    int code;
  } cases[] = {
      {5, 0, "Invalid image format 5.", 9},
      {0, 7, "Invalid colorspace 7.", 11},
      {2, -1, "Invalid image format 2.", 9},  // the format is tested first
  };
  for (const auto& c : cases) {
    PDFDocument document;
    auto page = LetterPage();
    auto picture = std::make_shared<TestPicture>(Picture(2, 1, kRedBlue, c.format), 0, 0, 10, 10);
    picture->colorSpace = c.colorSpace;
    page->Append(picture);
    document.AppendPage(page);
    PDFDocumentWriter writer;
    writer.SourceDocument = &document;
    RecordingListener listener;
    // A known text in the buffer proves that a failed write leaves the caller's result alone
    // instead of clearing it or filling it halfway.
    QByteArray result("unchanged");
    EXPECT_FALSE(writer.WriteToString(result, &listener));
    EXPECT_EQ(result, "unchanged");
    // ASSERT stops the test here if nothing was reported, since the next lines index element 0.
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].first, c.message);
    EXPECT_EQ(listener.failures[0].second, c.code);
  }
}

// Two pictures share an object when they hold the same picture data object and have the same
// display size. The position plays no part, and equal bytes in another data object are not enough.
TEST(PDFImageXObjectTest, MatchingPicturesOfAPageShareOneObject) {
  const auto logo = Picture(2, 1, kRedBlue);
  const auto sameBytes = Picture(2, 1, kRedBlue);
  const QByteArray file = WritePage({
      std::make_shared<TestPicture>(logo, 0, 0, 20, 10),
      std::make_shared<TestPicture>(logo, 100, 0, 20, 10),      // same picture, same size: shared
      std::make_shared<TestPicture>(logo, 200, 0, 40, 20),      // another display size
      std::make_shared<TestPicture>(sameBytes, 300, 0, 20, 10),  // equal pixels, another picture
  });
  ASSERT_EQ(CheckFileLayout(file), 9);  // catalog, tree, resources, 3 images, stream, page, info
  EXPECT_EQ(file.count("/Subtype /Image"), 3);
  EXPECT_TRUE(ObjectText(file, 3).contains("/XObject << /XObj0 4 0 R /XObj1 5 0 R /XObj2 6 0 R >> >>"));
  // The cm operands hold width, height, x and the lower edge counted from the foot of the page:
  // 792 - 0 - 10 = 782, and 792 - 0 - 20 = 772 for the taller picture. The first two lines both
  // name XObj0, each with its own x.
  EXPECT_TRUE(ObjectText(file, 7).contains("q 20 0 0 10 0 782 cm /XObj0 Do Q\n"
                                           "q 20 0 0 10 100 782 cm /XObj0 Do Q\n"
                                           "q 40 0 0 20 200 772 cm /XObj1 Do Q\n"
                                           "q 20 0 0 10 300 782 cm /XObj2 Do Q\n"));
}

TEST(PDFImageXObjectTest, SharingNeverCrossesPages) {
  const auto logo = Picture(2, 1, kRedBlue);
  PDFDocument document;
  for (int i = 0; i < 2; ++i) {
    auto page = LetterPage();
    page->Append(std::make_shared<TestPicture>(logo, 0, 0, 20, 10));
    document.AppendPage(page);
  }
  const QByteArray file = document.GeneratePDFCode();
  EXPECT_EQ(file.count("/Subtype /Image"), 2);
  // The first page takes objects 3 to 6 (resources, image, stream, page), so the second has its
  // resources in 7 and its image in 8. The names start again at XObj0 because each page has its
  // own resources.
  EXPECT_TRUE(ObjectText(file, 3).contains("/XObj0 4 0 R"));
  EXPECT_TRUE(ObjectText(file, 7).contains("/XObj0 8 0 R"));
}

TEST(PDFImageXObjectTest, WriteBreaksTheCycleBetweenPictureAndXObject) {
  // A weak_ptr watches without owning. If picture and XObject still held each other after the
  // write, their reference counts would never reach zero and the picture would outlive the block
  // below.
  std::weak_ptr<TestPicture> watched;
  {
    PDFDocument document;
    auto page = LetterPage();
    auto picture = std::make_shared<TestPicture>(Picture(2, 1, kRedBlue), 0, 0, 20, 10);
    watched = picture;
    page->Append(picture);
    page->Append(std::make_shared<TestPicture>(Picture(2, 1, kRedBlue), 0, 0, 20, 10));
    document.AppendPage(page);
    ASSERT_FALSE(document.GeneratePDFCode().isEmpty());
  }
  EXPECT_TRUE(watched.expired());
}

// An XObject that answers none of the hooks.
class BareXObject : public PDFXObject {};

TEST(PDFImageXObjectTest, XObjectIsAddedOnceAndUnansweredHooksAreHarmless) {
  // Three entries are present beforehand, so the first _AddObjects must append at index 3. The
  // second must notice that the object is already listed and leave the size at 4.
  PDFObjectList objects(3);
  auto xobject = std::make_shared<BareXObject>();
  EXPECT_EQ(xobject->_GetByteOffset(), 0);
  xobject->_AddObjects(objects, nullptr);
  xobject->_AddObjects(objects, nullptr);
  EXPECT_EQ(objects.size(), 4u);
  EXPECT_EQ(xobject->_GetObjectIndex(), 3);
  // The offset passed in is recorded even though there is no code to write, which the next line
  // confirms.
  EXPECT_EQ(xobject->_GetPDFCode(1234), QByteArray());
  EXPECT_EQ(xobject->_GetByteOffset(), 1234);
  // The inherited Matches says no even to the object itself, so a type has to override it before
  // it can match anything.
  EXPECT_FALSE(xobject->Matches(*xobject));
  auto image = std::make_shared<TestPicture>(Picture(2, 1, kRedBlue), 0, 0, 2, 1);
  EXPECT_FALSE(PDFImageXObject(image, 2, 1).Matches(*xobject));  // not an image XObject
  // Pictures are compared by identity, so two missing ones count as equal while a missing and a
  // real one do not. The size must agree as well: 2 x 1 does not match 2 x 2.
  EXPECT_TRUE(PDFImageXObject(nullptr, 2, 1).Matches(PDFImageXObject(nullptr, 2, 1)));
  EXPECT_FALSE(PDFImageXObject(image, 2, 1).Matches(PDFImageXObject(nullptr, 2, 1)));
  EXPECT_FALSE(PDFImageXObject(image, 2, 1).Matches(PDFImageXObject(image, 2, 2)));
  EXPECT_TRUE(PDFImageXObject(image, 2, 1).Matches(PDFImageXObject(image, 2, 1)));
}

// Gives each test its own temporary folder, removed with the fixture, and a way to save a one-page
// file that outside tools can open.
class ImagePeersTest : public ::testing::Test {
protected:
  // The page has no margins, so a picture at 0, 0 with the page's size fills it completely. The
  // file name is fixed, so a second call in one test would replace the first file.
  QString Save(const std::vector<std::shared_ptr<TestPicture>>& pictures, double width, double height) {
    PDFDocument document;
    auto page = std::make_shared<PDFPage>(width, height, 0, 0, 0, 0);
    for (const auto& picture : pictures) page->Append(picture);
    document.AppendPage(page);
    const QString path = folder.path() + "/image.pdf";
    EXPECT_TRUE(document.SavePDF(path));
    testsupport::RunTool("qpdf", {"--check", path});
    return path;
  }
  QTemporaryDir folder;
};

TEST_F(ImagePeersTest, RawPictureRendersItsExactColours) {
  const QString path = Save({std::make_shared<TestPicture>(Picture(2, 1, kRedBlue), 0, 0, 20, 10)}, 20, 10);
  // At 72 dpi a point becomes a pixel, so the 20 x 10 page gives a 20 x 10 image. With -singlefile
  // no page number is added to the name, which is why render.png can be opened below.
  testsupport::RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", path, folder.path() + "/render"});
  const QImage image(folder.path() + "/render.png");
  ASSERT_EQ(image.size(), QSize(20, 10));
  // Each source pixel covers 10 x 10 rendered ones. Columns 3 and 16 lie well inside the two
  // halves, away from the border at x = 10 where smoothing could mix the colours.
  EXPECT_EQ(image.pixel(3, 5), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(16, 5), qRgb(0, 0, 255));

  const QString list = testsupport::RunTool("pdfimages", {"-list", path});
  // Two heading lines come first, so index 2 is the first image. value(2) gives an empty string if
  // that row is absent, and the size check below then stops the test before any column is read.
  const QStringList row = list.split('\n').value(2).simplified().split(' ');
  ASSERT_GE(row.size(), 9) << list.toStdString();
  EXPECT_EQ(row[2], "image");
  EXPECT_EQ(row[3], "2");  // width
  EXPECT_EQ(row[4], "1");  // height
  EXPECT_EQ(row[5], "rgb");
  EXPECT_EQ(row[7], "8");  // bits per component
  EXPECT_EQ(row[8], "image");  // raw samples, no filter
}

TEST_F(ImagePeersTest, JpegBytesPassThroughUnchanged) {
  QImage source(16, 8, QImage::Format_RGB32);
  source.fill(qRgb(0, 128, 0));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.save(&buffer, "JPEG"));
  const auto picture = Picture(16, 8, jpeg, 1);
  // Both pictures use the same data and size, so they must end up as one object drawn twice.
  const QString path = Save({std::make_shared<TestPicture>(picture, 0, 0, 16, 8),
                             std::make_shared<TestPicture>(picture, 0, 0, 16, 8)},
                            16, 8);
  const QByteArray file = ReadFile(path);
  // Comparing the whole stream together with its length would reveal a JPEG that had been decoded
  // and encoded again.
  EXPECT_TRUE(file.contains("/Length " + QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"));

  const QStringList rows = testsupport::RunTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 4);  // two heading lines, then one image drawn twice shares one object
  const QStringList first = rows[2].simplified().split(' ');
  const QStringList second = rows[3].simplified().split(' ');
  EXPECT_EQ(first[8], "jpeg");
  EXPECT_EQ(first[10], second[10]);  // same object number
}

}  // namespace
