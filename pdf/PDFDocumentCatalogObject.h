#pragma once
// The root of the file's object graph: names the page tree and, when written, the outline.
#include "pdf/PDFObject.h"

#include <memory>

class PDFDocumentPagesObject;
class PDFDocumentOutlineNode;

class PDFDocumentCatalogObject : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override;

  std::shared_ptr<PDFDocumentPagesObject> PagesObject;
  std::shared_ptr<PDFDocumentOutlineNode> OutlinesObject;
};
