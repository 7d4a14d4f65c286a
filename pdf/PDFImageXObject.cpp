/*
 * Writes a picture as an image XObject, with a second grey image for its opacity when some of it
 * shows through. While the object list is built, the mask is numbered first and the picture after
 * it; when the text is produced, the picture's dictionary refers to the mask by that number. The
 * data, its real format and the equality of two pictures come from the held image.
 */
#include "pdf/PDFImageXObject.h"

#include "pdf/NilObject.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFPageContentObject.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

using PDFUtil::FStr;
using PDFUtil::kLF;

namespace {

// The opacity of a picture's pixels as a grey image: how much of each pixel covers the page.
class PDFSoftMask : public PDFObject {
public:
  PDFSoftMask(QByteArray alpha, int width, int height) : mAlpha(std::move(alpha)), mWidth(width), mHeight(height) {}
  QByteArray _GetPDFCode(qint64 byteOffset) override {
    mByteOffset = byteOffset;
    StringBuffer text;
    text.SetBufferSize(mAlpha.size() + 200);
    text.Append(FStr(mObjectIndex, 3) + " 0 obj << /Type /XObject /Subtype /Image /Width " + FStr(mWidth, 3) +
                " /Height " + FStr(mHeight, 3) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                FStr(mAlpha.size(), 3) + " >>" + kLF);
    text.Append("stream" + kLF);
    text.Append(mAlpha);
    text.Append(kLF + "endstream" + kLF + "endobj" + kLF);
    return text;
  }
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }

private:
  QByteArray mAlpha;
  int mWidth;
  int mHeight;
};

}  // namespace

// True means that the mask and this object were both appended here; false means that nothing was
// appended.
bool PDFImageXObject::SubOverrideAddPDFObjects(PDFObjectList& objects) {
  mSoftMask = nullptr;
  if (!mImage) return false;
  QByteArray alpha = mImage->_AlphaData();
  // An opaque picture answers an empty array and stops here. A picture of 20 by 10 samples needs
  // exactly 200 bytes; the product is computed in qsizetype, so large sizes do not overflow int.
  if (alpha.size() != static_cast<qsizetype>(mWidth) * mHeight) return false;
  mSoftMask = std::make_shared<PDFSoftMask>(std::move(alpha), mWidth, mHeight);
  mSoftMask->_AddObjects(objects, nullptr);
  AppendSelf(objects);
  return true;
}

QByteArray PDFImageXObject::GetPDFCode() {
  const PDFImage& image = RequireObject(mImage, "image of the XObject");
  const int format = image.ImageFormat();
  if (format != PDFImageFormat::JPEGData && format != PDFImageFormat::RawSamples) {
    throw PDFDocumentException("Invalid image format " + QString::fromLatin1(FStr(format, 3)) + ".",
                               PDFErrorCode::InvalidImageFormat);
  }
  QByteArray colorSpace;
  const int space = image.ColorSpace();
  if (space == PDFColorSpace::RGB) {
    colorSpace = "DeviceRGB";
  } else if (space == PDFColorSpace::CMYK) {
    colorSpace = "DeviceCMYK";
  } else {
    throw PDFDocumentException("Invalid colorspace " + QString::fromLatin1(FStr(space, 3)) + ".",
                               PDFErrorCode::InvalidColorSpace);
  }
  // The data must be fetched before _ImageDataFormat is asked, because a failed JPEG encoding
  // changes that answer to raw samples.
  const QByteArray data = mImage->_ImageData();
  const QByteArray filter = image._ImageDataFormat() == PDFImageFormat::JPEGData ? "/Filter /DCTDecode " : "";

  StringBuffer text;
  text.SetBufferSize(data.size() + 200);
  text.Append(FStr(mObjectIndex, 3));
  text.Append(" 0 obj << /Type /XObject /Subtype /Image ");
  text.Append("/Width " + FStr(mWidth, 3) + " ");
  text.Append("/Height " + FStr(mHeight, 3) + " ");
  text.Append("/ColorSpace /" + colorSpace + " /BitsPerComponent 8 ");
  if (mSoftMask) text.Append("/SMask " + FStr(mSoftMask->_GetObjectIndex(), 3) + " 0 R ");
  text.Append(filter);
  // Length counts the data alone, without the line feed that precedes "endstream".
  text.Append("/Length " + FStr(data.size(), 3) + " >>" + kLF);
  text.Append("stream" + kLF);
  text.Append(data);
  text.Append(kLF + "endstream" + kLF + "endobj" + kLF);
  return text;
}

bool PDFImageXObject::DoesMatch(const PDFXObject& other) const {
  const auto* image = dynamic_cast<const PDFImageXObject*>(&other);
  if (!image || mWidth != image->mWidth || mHeight != image->mHeight) return false;
  // Two XObjects of equal size match when neither has an image; with an image on one side only
  // they do not.
  if (!mImage && !image->mImage) return true;
  if (mImage && image->mImage) return mImage->_Matches(*image->mImage);
  return false;
}

void PDFImageXObject::ClearReferences() {
  mSoftMask = nullptr;
  if (mImage) {
    // The local keeps the image alive during the call, and mImage is already null when the image
    // lets go of this XObject.
    const std::shared_ptr<PDFImage> image = std::move(mImage);
    mImage = nullptr;
    image->_ClearReferences();
  }
}
