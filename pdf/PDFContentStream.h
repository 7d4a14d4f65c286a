#pragma once
// The stream object holding one page's content text.
#include "pdf/PDFObject.h"

class PDFContentStream : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }

  QByteArray Content;
};
