#pragma once
// The first 15 bytes of the file: the version line and a comment of four bytes above 127 that
// marks the file as binary.
#include "pdf/PDFObject.h"

class PDFDocumentHeader : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override {
    mByteOffset = byteOffset;
    return QByteArray("%PDF-1.5\n%\x82\x9D\xF3\xC7\n", 15);
  }
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { objects.push_back(shared_from_this()); }
  int _GetObjectIndex() const override { return -1; }
};
