#pragma once
// Base of the images placed on a page: a position, a display size and a data format, and the
// image XObject through which the page being written draws the image. The subclass supplies the
// data, whether another image may share its XObject, and the page code.
#include "pdf/PDFContentBase.h"
#include "pdf/PDFImage.h"

#include <memory>

class PDFXObject;

class PDFImageBase : public PDFContentBase, public PDFImage, public std::enable_shared_from_this<PDFImageBase> {
public:
  // Nothing is validated: zero, negative and fractional values are kept as given.
  virtual double Left() const { return mLeft; }
  virtual void SetLeft(double value) { mLeft = value; }
  virtual double Top() const { return mTop; }
  virtual void SetTop(double value) { mTop = value; }
  virtual double DisplayWidth() const { return mDisplayWidth; }
  virtual void SetDisplayWidth(double value) { mDisplayWidth = value; }
  virtual double DisplayHeight() const { return mDisplayHeight; }
  virtual void SetDisplayHeight(double value) { mDisplayHeight = value; }
  // A PDFImageFormat value; any other is refused only when the image is written.
  int ImageFormat() const override { return mImageFormat; }
  virtual void SetImageFormat(int value) { mImageFormat = value; }

  QByteArray _ImageData() override { return GetImageData(); }
  bool _Matches(const PDFImage& other) const override { return Matches(other); }
  // One colour space and one reference drop serve both protocols.
  int ColorSpace() const override { return PDFContentBase::ColorSpace(); }
  void _ClearReferences() override { Event_ClearReferences(); }

protected:
  PDFImageBase(double left, double top, double displayWidth, double displayHeight)
      : mLeft(left), mTop(top), mDisplayWidth(displayWidth), mDisplayHeight(displayHeight) {}

  void Event_AdjustLeftEvent(double amount) override { SetLeft(Left() + amount); }
  void Event_AdjustTopEvent(double amount) override { SetTop(Top() + amount); }
  // Breaks the cycle between the image and the XObject it made.
  void Event_ClearReferences() override { mXObject = nullptr; }

  // The data in the format ImageFormat names; empty by default.
  virtual QByteArray GetImageData() { return {}; }
  // True when one XObject may draw both images; never by default.
  virtual bool Matches(const PDFImage&) const { return false; }

  double mLeft = 0;
  double mTop = 0;
  double mDisplayWidth = 0;
  double mDisplayHeight = 0;
  int mImageFormat = PDFImageFormat::RawSamples;
  // The XObject of the page being written: its own, or a matching image's.
  std::shared_ptr<PDFXObject> mXObject;
};
