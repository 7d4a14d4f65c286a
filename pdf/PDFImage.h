#pragma once
// What an image XObject needs of the image it writes. A picture on a page is both an image and
// a content object; a class deriving from both overrides ColorSpace and _ClearReferences once
// for the two.
#include <QByteArray>

namespace PDFImageFormat {
constexpr int RawSamples = 0;  // three 8-bit samples (R, G, B) per pixel, rows top to bottom
constexpr int JPEGData = 1;    // the bytes of a JPEG file
}  // namespace PDFImageFormat

class PDFImage {
public:
  virtual ~PDFImage() = default;
  virtual int ImageFormat() const = 0;
  virtual QByteArray _ImageData() = 0;
  // The format of the data the last _ImageData answered. An image that could not produce the
  // data of its format (a JPEG that failed to encode) answers raw samples in its place, and
  // says so here, so that no filter is declared over samples.
  virtual int _ImageDataFormat() const { return ImageFormat(); }
  // The picture's opacity, one byte per pixel in the samples' order, for a soft mask; empty
  // when every pixel is opaque.
  virtual QByteArray _AlphaData() const { return {}; }
  virtual bool _Matches(const PDFImage& other) const = 0;
  virtual int ColorSpace() const = 0;
  // Drops the image's own reference to its XObject.
  virtual void _ClearReferences() = 0;
};
