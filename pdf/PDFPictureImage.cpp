/*
 * Places a picture on a page and supplies its colour samples, its JPEG form and its opacity. When
 * objects are added, the picture takes over the XObject of a matching picture already in the
 * resources, or registers a new one; the page code then draws that XObject by its position in the
 * list, so adding must come first. Colours and opacity are derived from the same QImage and have
 * to agree: with a soft mask the colours are written unblended.
 */
#include "pdf/PDFPictureImage.h"

#include "pdf/PDFDocumentException.h"
#include "pdf/PDFImageXObject.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFTransform.h"
#include "pdf/PDFUtil.h"
#include "pdf/TGAPicture.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"

#include <QBuffer>
#include <algorithm>

using PDFUtil::FStr;

double PDFPictureImage::Event_GetObjectWidth() {
  // A display width of 0 or less falls back to the picture's width in pixels, so 640 pixels become
  // 640 points. Without a picture the display width stands as given.
  return DisplayWidth() > 0 || !Image ? DisplayWidth() : Image->width();
}

double PDFPictureImage::Event_GetObjectHeight() {
  return DisplayHeight() > 0 || !Image ? DisplayHeight() : Image->height();
}

std::shared_ptr<PDFVector> PDFPictureImage::Event_GetPointTopLeft() { return std::make_shared<PDFVector>(Left(), Top()); }

std::shared_ptr<PDFVector> PDFPictureImage::Event_GetPointTopRight() {
  return std::make_shared<PDFVector>(Left() + GetWidth(), Top());
}

std::shared_ptr<PDFVector> PDFPictureImage::Event_GetPointBottomLeft() {
  return std::make_shared<PDFVector>(Left(), Top() + GetHeight());
}

std::shared_ptr<PDFVector> PDFPictureImage::Event_GetPointBottomRight() {
  return std::make_shared<PDFVector>(Left() + GetWidth(), Top() + GetHeight());
}

std::shared_ptr<PDFVector> PDFPictureImage::Event_GetPointCenter() {
  return std::make_shared<PDFVector>(Left() + GetWidth() / 2, Top() + GetHeight() / 2);
}

namespace {

// A picture that failed to load has no pixels to show; an image of 0 by 0 samples is invalid.
bool HasPixels(const std::shared_ptr<QImage>& image) { return image && !image->isNull(); }

// Whether some pixel is not wholly opaque: only then does the picture need a soft mask.
bool SeeThrough(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  // ARGB32 holds colours not multiplied by alpha in 32-bit pixels, so rows can be read as QRgb
  // whatever the source format was.
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < straight.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    if (std::any_of(row, row + straight.width(), [](QRgb pixel) { return qAlpha(pixel) != 255; })) return true;
  }
  return false;
}

// Transparent pixels laid onto white paper.
QImage OnWhite(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  QImage out(straight.size(), QImage::Format_RGB32);
  for (int y = 0; y < straight.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < straight.width(); ++x) {
      const int a = qAlpha(in[x]);
      // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127 + 127) /
      // 255 = 127. At alpha 255 the colour comes out unchanged.
      const auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      row[x] = qRgb(blend(qRed(in[x])), blend(qGreen(in[x])), blend(qBlue(in[x])));
    }
  }
  return out;
}

// The colour samples. With a soft mask they are the pixels' own colours (the mask says how
// much of each shows); a picture without one is opaque already.
QImage Samples(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  if (SeeThrough(image)) {
    QImage own = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < own.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(own.scanLine(y));
      // qRgb sets alpha to 255 and leaves the colour alone, so pure red at alpha 0 stays (255, 0,
      // 0). Blending here as well as in the mask would apply the opacity twice.
      for (int x = 0; x < own.width(); ++x) row[x] = qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
    return own.convertToFormat(QImage::Format_RGB32);
  }
  return OnWhite(image);
}

}  // namespace

void PDFPictureImage::Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool) {
  // Event_GetPDFCode makes the same test, so a picture that registers no XObject draws none
  // either.
  if (!HasPixels(Image)) return;
  // Made before the search because the comparison is between XObjects. When a match is found it is
  // dropped without having taken an object number.
  auto own = std::make_shared<PDFImageXObject>(shared_from_this(), Image->width(), Image->height());
  for (const auto& xobject : resources.XObjects) {
    if (xobject && own->Matches(*xobject)) {
      mXObject = xobject;
      return;
    }
    platform::YieldToEventLoop();
  }
  mXObject = own;
  own->_AddObjects(objects, nullptr);
  // The position taken here, not the object number, becomes the name used in the page code.
  resources.XObjects.push_back(own);
}

QByteArray PDFPictureImage::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects,
                                             double visibleHeight, PDFGraphicsState&) {
  if (!HasPixels(Image)) return {};
  const double width = GetWidth();
  const double height = GetHeight();
  std::shared_ptr<PDFVector> rotationPoint = PointOfRotation();
  // By default the picture turns about its centre and scales from its top left corner.
  if (!rotationPoint) rotationPoint = GetCenterPoint();
  std::shared_ptr<PDFVector> scale = Scale();
  if (!scale) scale = std::make_shared<PDFVector>(1, 1);
  std::shared_ptr<PDFVector> scalePoint = PointOfScale();
  if (!scalePoint) scalePoint = GetTopLeftPoint();
  // PDF draws an image upwards from its lower left corner, so the position is the bottom edge: a
  // top of 100 and a height of 50 give 150, still measured downwards.
  const PDFVector position(Left(), Top() + height);
  const PDFVector size(width, height);
  const auto found = std::find(xobjects.begin(), xobjects.end(), mXObject);
  // Positions count from 0, so the third XObject is drawn as /XObj2. The q and Q around the code
  // keep the transform from reaching the content that follows.
  const double index = static_cast<double>(found - xobjects.begin());
  return "q " +
         PDFUtil::GetTransformCode(&position, visibleHeight, Rotation(), rotationPoint.get(), scale.get(),
                                   scalePoint.get(), &size) +
         "/XObj" + FStr(index, 3) + " Do Q" + PDFUtil::kLF;
}

QByteArray PDFPictureImage::GetImageData() {
  const int format = ImageFormat();
  if (format == PDFImageFormat::RawSamples) {
    // Each path that returns data records the format it really produced.
    mDataFormat = format;
    return CreateMemoryblockWithBitmapData();
  }
  if (format != PDFImageFormat::JPEGData) {
    throw PDFDocumentException("Invalid image format " + QString::fromLatin1(FStr(format, 3)) + ".",
                               PDFErrorCode::InvalidImageFormat);
  }
  if (!Image) throw platform::NilObjectException("PDFPictureImage: no picture");
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // Both a refused save and an empty result lead to the raw samples below.
  if (Samples(*Image).save(&buffer, "JPEG") && !jpeg.isEmpty()) {
    mDataFormat = PDFImageFormat::JPEGData;
    return jpeg;
  }
  // Without a JPEG the samples go out as they are, declared without a filter.
  mDataFormat = PDFImageFormat::RawSamples;
  return CreateMemoryblockWithBitmapData();
}

QByteArray PDFPictureImage::CreateMemoryblockWithBitmapData() const {
  if (!Image) throw platform::NilObjectException("PDFPictureImage: no picture");
  const QImage samples = Samples(*Image).convertToFormat(QImage::Format_RGB888);
  // QImage pads its rows to multiples of four bytes, while the PDF data has no padding. A row 3
  // pixels wide holds 9 bytes of samples within 12, and only the 9 are copied.
  const qsizetype rowBytes = static_cast<qsizetype>(samples.width()) * 3;
  QByteArray data(rowBytes * samples.height(), Qt::Uninitialized);
  for (int y = 0; y < samples.height(); ++y) {
    std::copy_n(reinterpret_cast<const char*>(samples.constScanLine(y)), rowBytes, data.data() + y * rowBytes);
  }
  return data;
}

QByteArray PDFPictureImage::_AlphaData() const {
  // An empty answer stands for an opaque picture and keeps the XObject from making a mask.
  if (!HasPixels(Image) || !SeeThrough(*Image)) return {};
  const QImage straight = Image->convertToFormat(QImage::Format_ARGB32);
  QByteArray alpha(static_cast<qsizetype>(straight.width()) * straight.height(), Qt::Uninitialized);
  for (int y = 0; y < straight.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    // One byte per pixel, row after row: in a picture 20 wide, pixel (3, 2) goes to 2 * 20 + 3 =
    // 43.
    for (int x = 0; x < straight.width(); ++x) alpha[static_cast<qsizetype>(y) * straight.width() + x] = static_cast<char>(qAlpha(row[x]));
  }
  return alpha;
}

bool PDFPictureImage::Matches(const PDFImage& other) const {
  const auto* picture = dynamic_cast<const PDFPictureImage*>(&other);
  // Pictures are compared by pointer, not by pixels: two QImage objects with equal content do not
  // match. The display sizes must be equal too, although the samples do not depend on them.
  return picture && picture->DisplayWidth() == DisplayWidth() && picture->DisplayHeight() == DisplayHeight() &&
         picture->Image == Image;
}

int PDFPictureImage::LoadTGA(const QString& path) {
  TGAPicture targa;
  const int result = targa.LoadFile(path, false);
  // On failure the reader's code is passed on and the current picture stays in place.
  if (result != TGAPicture::Loaded) return result;
  // RGB32 has no alpha channel, so a picture loaded this way never gets a soft mask.
  auto image = std::make_shared<QImage>(targa.Width(), targa.Height(), QImage::Format_RGB32);
  for (int y = 0; y < targa.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < targa.Width(); ++x) row[x] = targa.Pixel(x, y).rgb();
    platform::YieldToEventLoop();
  }
  // Assigned only when all rows are filled, so code run by the yields above still finds the
  // previous picture.
  Image = std::move(image);
  return TGAPicture::Loaded;
}
