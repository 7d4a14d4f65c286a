#pragma once
// The object holding the samples of one picture, drawn by name from a page's content stream.
#include "pdf/PDFImage.h"
#include "pdf/PDFXObject.h"

#include <memory>

class PDFImageXObject : public PDFXObject {
public:
  PDFImageXObject(std::shared_ptr<PDFImage> image, int width, int height)
      : mImage(std::move(image)), mWidth(width), mHeight(height) {}

protected:
  QByteArray GetPDFCode() override;
  // A picture that is partly see-through brings its soft mask, written before it.
  bool SubOverrideAddPDFObjects(PDFObjectList& objects) override;
  // Same size in samples and the same picture (as the image decides).
  bool DoesMatch(const PDFXObject& other) const override;
  // Breaks the cycle between the XObject and its image.
  void ClearReferences() override;

  std::shared_ptr<PDFImage> mImage;
  std::shared_ptr<PDFObject> mSoftMask;
  int mWidth;
  int mHeight;
};
