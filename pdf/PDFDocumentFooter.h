#pragma once
// The trailer: the last bytes of the file, naming the catalog, the information dictionary and
// the offset of the cross-reference section. Nothing follows "%%EOF".
#include "pdf/PDFObject.h"

#include <memory>

class PDFDocumentCrossReferenceTable;
class PDFDocumentInfoObject;
class PDFDocumentCatalogObject;

class PDFDocumentFooter : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { objects.push_back(shared_from_this()); }
  int _GetObjectIndex() const override { return -1; }
  void _ClearReferences() override;

  std::shared_ptr<PDFDocumentCrossReferenceTable> XrefTable;
  std::shared_ptr<PDFDocumentInfoObject> DocumentInfoObject;
  std::shared_ptr<PDFDocumentCatalogObject> DocumentCatalogObject;
};
