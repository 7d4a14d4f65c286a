// The Targa reader over files the tests write: both encodings, both row orders, alpha, and the
// refusals, hostile headers among them.
#include "pdf/PDFPictureImage.h"
#include "pdf/TGAPicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The defaults describe a valid file: 2 by 2 pixels, uncompressed, 24 bits, no id text and no
// colour map. A test therefore sets only the fields it is about.
struct Header {
  int idLength = 0;
  int colorMapType = 0;
  int type = 2;
  int colorMapLength = 0;
  int colorMapEntryBits = 0;
  int width = 2;
  int height = 2;
  int depth = 24;
  int descriptor = 0;
};

// Lays the fields out as the 18 bytes that open a Targa file. Two-byte fields go low byte first: a
// colour map length of 1000 (0x3E8) becomes E8 03. The bytes not set here, the first colour map
// entry and the picture's origin, stay zero.
QByteArray Bytes(const Header& h) {
  QByteArray header(18, '\0');
  header[0] = static_cast<char>(h.idLength);
  header[1] = static_cast<char>(h.colorMapType);
  header[2] = static_cast<char>(h.type);
  header[5] = static_cast<char>(h.colorMapLength & 0xFF);
  header[6] = static_cast<char>(h.colorMapLength >> 8);
  header[7] = static_cast<char>(h.colorMapEntryBits);
  header[12] = static_cast<char>(h.width & 0xFF);
  header[13] = static_cast<char>(h.width >> 8);
  header[14] = static_cast<char>(h.height & 0xFF);
  header[15] = static_cast<char>(h.height >> 8);
  header[16] = static_cast<char>(h.depth);
  header[17] = static_cast<char>(h.descriptor);
  return header;
}

// Takes ints because byte values above 127, such as 255, could not stand in a braced list of
// signed chars without a narrowing error.
QByteArray Raw(std::initializer_list<int> values) {
  QByteArray bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Stored rows (blue, green) then (red, white), each pixel blue, green, red.
const QByteArray kFourPixels = Raw({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});

// Shows the reader's byte blocks.
class Targa : public TGAPicture {
public:
  using TGAPicture::Get24BitBGRMemoryBlock;
  using TGAPicture::GetBGRMemoryBlock;
};

class TGAPictureTest : public ::testing::Test {
protected:
  // The counter gives each call its own file, so one test can write several. The QFile is closed
  // as the function returns, which puts the bytes on disk before the caller's reader opens the
  // path.
  QString Write(const QByteArray& bytes) {
    const QString path = folder.path() + "/" + QString::number(++files) + ".tga";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir folder;
  int files = 0;
};

TEST_F(TGAPictureTest, ReadsUncompressedPixelsInEitherRowOrder) {
  Targa bottomUp;
  // With descriptor 0 the first stored row is the bottom one. Pixel counts rows from the top, so
  // Pixel(0, 0) is the third stored pixel, bytes 0, 0, 255, which is red.
  ASSERT_EQ(bottomUp.LoadFile(Write(Bytes({}) + kFourPixels), false), 0);
  EXPECT_EQ(bottomUp.Pixel(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(bottomUp.Pixel(1, 0), QColor(255, 255, 255));
  EXPECT_EQ(bottomUp.Pixel(0, 1), QColor(0, 0, 255));
  EXPECT_EQ(bottomUp.Pixel(1, 1), QColor(0, 255, 0));
  EXPECT_FALSE(bottomUp.InRGBOrder());
  // The block keeps the stored row order: only Pixel turns the rows, the bytes themselves stay as
  // in the file.
  EXPECT_EQ(bottomUp.Get24BitBGRMemoryBlock(), kFourPixels);

  Header topDown;
  // Bit 5 of the descriptor (32) says that the first stored row is the top one, so blue is now at
  // (0, 0). The five id bytes come between header and pixels; if they were not skipped, "123"
  // would be read as the first pixel.
  topDown.descriptor = 32;
  topDown.idLength = 5;
  Targa flipped;
  ASSERT_EQ(flipped.LoadFile(Write(Bytes(topDown) + "12345" + kFourPixels), false), 0);
  EXPECT_EQ(flipped.Pixel(0, 0), QColor(0, 0, 255));

  // Swapping twice restores bytes and flag; the colours never change.
  bottomUp.SwapRedAndBlueBytes();
  EXPECT_TRUE(bottomUp.InRGBOrder());
  EXPECT_EQ(bottomUp.Pixel(0, 0), QColor(255, 0, 0));
  bottomUp.SwapRedAndBlueBytes();
  EXPECT_EQ(bottomUp.Data(), kFourPixels);
}

TEST_F(TGAPictureTest, DecodesRunLengthPacketsIntoRGBOrder) {
  Header rle;
  rle.type = 10;
  Targa run;
  // A packet byte of 128 or more is a run of its low seven bits plus one: 131 gives 3 + 1 = 4
  // pixels, the whole 2 by 2 picture. The pixel 16, 32, 48 is stored blue first and comes out red
  // first.
  ASSERT_EQ(run.LoadFile(Write(Bytes(rle) + Raw({131, 16, 32, 48})), false), 0);
  EXPECT_TRUE(run.InRGBOrder());
  EXPECT_EQ(run.Data(), Raw({48, 32, 16, 48, 32, 16, 48, 32, 16, 48, 32, 16}));
  // Data is in RGB order here, so the block has to be swapped back; for an uncompressed file it
  // equals the stored bytes.
  EXPECT_EQ(run.Get24BitBGRMemoryBlock(), Raw({16, 32, 48, 16, 32, 48, 16, 32, 48, 16, 32, 48}));

  rle.width = 2;
  rle.height = 1;
  Targa raw;
  // A packet byte below 128 announces pixels written out one by one: 1 means two pixels, six
  // bytes.
  ASSERT_EQ(raw.LoadFile(Write(Bytes(rle) + Raw({1, 1, 2, 3, 4, 5, 6})), false), 0);
  EXPECT_EQ(raw.Data(), Raw({3, 2, 1, 6, 5, 4}));

  // Damaged data: a run longer than the image and a cut-off packet stay inside the block.
  Targa damaged;
  // 255 asks for 128 pixels where the picture holds 2. The first two are filled and the load still
  // returns 0, whereas an uncompressed file with too few pixels is refused with 2.
  ASSERT_EQ(damaged.LoadFile(Write(Bytes(rle) + Raw({255, 1, 2, 3, 1, 9})), false), 0);
  EXPECT_EQ(damaged.Data(), Raw({3, 2, 1, 3, 2, 1}));
}

TEST_F(TGAPictureTest, KeepsOrDropsTheAlphaByte) {
  Header alpha;
  alpha.depth = 32;
  alpha.width = 2;
  alpha.height = 1;
  alpha.descriptor = 32;
  const QByteArray pixels = Raw({10, 20, 30, 40, 50, 60, 70, 80});
  Targa kept;
  ASSERT_EQ(kept.LoadFile(Write(Bytes(alpha) + pixels), false), 0);
  EXPECT_TRUE(kept.HasAlphaChannel());
  // QColor compares alpha too, so this also shows that Pixel gives an opaque colour and leaves the
  // stored 80 out.
  EXPECT_EQ(kept.Pixel(1, 0), QColor(70, 60, 50));
  Targa dropped;
  ASSERT_EQ(dropped.LoadFile(Write(Bytes(alpha) + pixels), true), 0);
  EXPECT_FALSE(dropped.HasAlphaChannel());
  // Each fourth byte is taken out, 8 bytes becoming 6, and the order stays blue first.
  EXPECT_EQ(dropped.Data(), Raw({10, 20, 30, 50, 60, 70}));

  alpha.type = 10;
  Targa runAlpha;
  // 129 is a run of two pixels of four bytes each. Only red and blue change places, the alpha byte
  // stays last: 1, 2, 3, 4 becomes 3, 2, 1, 4.
  ASSERT_EQ(runAlpha.LoadFile(Write(Bytes(alpha) + Raw({129, 1, 2, 3, 4})), false), 0);
  EXPECT_EQ(runAlpha.Data(), Raw({3, 2, 1, 4, 3, 2, 1, 4}));
  EXPECT_EQ(runAlpha.GetBGRMemoryBlock(), Raw({1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(TGAPictureTest, RefusesWhatItCannotReadWithItsCodes) {
  const auto with = [](auto change) {
    Header h;
    change(h);
    return Bytes(h);
  };
  Header huge;
  // These sizes claim 65535 * 65535 * 4 bytes, about 17 GB and far beyond a 32-bit int, with only
  // 100 bytes behind the header.
  huge.width = 65535;
  huge.height = 65535;
  huge.depth = 32;
  Header hugeRun = huge;
  hugeRun.type = 10;
  // Needs 10 * 10 * 3 = 300 bytes of pixels; its case supplies 200.
  Header tenByTen;
  tenByTen.width = 10;
  tenByTen.height = 10;
  // In these cases 3 stands for the image type, 4 for a depth or size that is not read, and 2 for
  // a file that ends before what its header promises. The colour map case promises 1000 entries of
  // 24 bits, 3000 bytes, and has none. A file that is not there gives 1, checked after the table.
  const struct {
    const char* what;
    QByteArray bytes;
    int code;
  } cases[] = {
      {"colour-mapped", with([](Header& h) { h.type = 1; }) + kFourPixels, 3},
      {"grey", with([](Header& h) { h.type = 3; }) + kFourPixels, 3},
      {"16 bits", with([](Header& h) { h.depth = 16; }) + kFourPixels, 4},
      {"width 0", with([](Header& h) { h.width = 0; }) + kFourPixels, 4},
      {"short header", QByteArray(10, '\0'), 2},
      {"pixels cut off", Bytes(tenByTen) + QByteArray(200, '\x7f'), 2},
      {"colour map past the end", with([](Header& h) { h.colorMapType = 1, h.colorMapLength = 1000, h.colorMapEntryBits = 24; }), 2},
      {"hostile uncompressed header", Bytes(huge) + QByteArray(100, '\0'), 2},
      {"hostile run-length header", Bytes(hugeRun) + QByteArray(100, '\0'), 2},
  };
  for (const auto& c : cases) {
    TGAPicture picture;
    EXPECT_EQ(picture.LoadFile(Write(c.bytes), false), c.code) << c.what;
    EXPECT_TRUE(picture.Data().isEmpty()) << c.what;
  }
  TGAPicture missing;
  EXPECT_EQ(missing.LoadFile(folder.path() + "/none.tga", false), 1);
}

TEST_F(TGAPictureTest, PictureImageLoadsTheColoursOrKeepsItsPicture) {
  auto previous = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
  PDFPictureImage image(previous, 0, 0, 0, 0);
  EXPECT_EQ(image.LoadTGA(folder.path() + "/none.tga"), 1);
  // Compares the pointers: after a failed load the image must still hold the very same picture
  // object, not a copy or an empty one.
  EXPECT_EQ(image.Image, previous);
  ASSERT_EQ(image.LoadTGA(Write(Bytes({}) + kFourPixels)), 0);
  ASSERT_EQ(image.Image->size(), QSize(2, 2));
  EXPECT_EQ(image.Image->pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.Image->pixel(1, 1), qRgb(0, 255, 0));
}

}  // namespace
