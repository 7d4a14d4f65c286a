#pragma once
// The /Widths array of a simple TrueType font: the widths of the 256 WinAnsiEncoding codes.
#include "pdf/PDFObject.h"

#include <memory>

class PDFCIDFont;

class PDFFontGlyphMetricsArray : public PDFObject {
public:
  explicit PDFFontGlyphMetricsArray(std::shared_ptr<PDFCIDFont> cidFont) : mCIDFont(std::move(cidFont)) {}

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override { mCIDFont = nullptr; }

protected:
  std::shared_ptr<PDFCIDFont> mCIDFont;
};
