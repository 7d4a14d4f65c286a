#pragma once
// A picture on a page, drawn through an image XObject that it shares with every image on the
// same page that draws the same picture at the same display size. Its data is the picture's raw
// RGB samples or a JPEG of it, encoded in memory.
#include "pdf/PDFImageBase.h"

#include <QImage>
#include <QString>
#include <memory>

class PDFPictureImage : public PDFImageBase {
public:
  // A display size of 0 or less means the picture's own size, one point per pixel.
  PDFPictureImage(std::shared_ptr<QImage> image, double left, double top, double displayWidth, double displayHeight)
      : PDFImageBase(left, top, displayWidth, displayHeight), Image(std::move(image)) {}

  // Replaces Image by the pixels of a Targa file on success; answers 0 or TGAPicture's code.
  int LoadTGA(const QString& path);

  int _ImageDataFormat() const override { return mDataFormat; }
  QByteArray _AlphaData() const override;

  // Shared with the caller; images match only when they hold the very same picture.
  std::shared_ptr<QImage> Image;

protected:
  // Three bytes per pixel, red, green, blue, rows from the top, no padding and no alpha.
  QByteArray CreateMemoryblockWithBitmapData() const;

  double Event_GetObjectLeft() override { return Left(); }
  double Event_GetObjectTop() override { return Top(); }
  double Event_GetObjectWidth() override;
  double Event_GetObjectHeight() override;
  std::shared_ptr<PDFVector> Event_GetPointTopLeft() override;
  std::shared_ptr<PDFVector> Event_GetPointTopRight() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomLeft() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomRight() override;
  std::shared_ptr<PDFVector> Event_GetPointCenter() override;
  void Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
  QByteArray GetImageData() override;
  bool Matches(const PDFImage& other) const override;

private:
  // The format of the data last answered.
  int mDataFormat = PDFImageFormat::RawSamples;
};
