#pragma once
// The classic cross-reference section: one 20-byte entry with the byte offset of every numbered
// object, read back from the objects after they were written.
#include "pdf/PDFObject.h"

class PDFDocumentCrossReferenceTable : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { objects.push_back(shared_from_this()); }
  int _GetObjectIndex() const override { return -1; }
  void _ClearReferences() override { ObjectArray = nullptr; }

  // The number of numbered objects the last text listed.
  int GetDocumentObjectCount() const { return mDocumentObjectCount; }

  // The writer's whole object list, which the writer keeps alive during the write.
  const PDFObjectList* ObjectArray = nullptr;

protected:
  int mDocumentObjectCount = 0;
};
