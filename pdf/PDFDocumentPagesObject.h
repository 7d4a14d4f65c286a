#pragma once
// The one page tree node of a file: parent of every page, listing them all as kids.
#include "pdf/PDFObject.h"

#include <memory>
#include <vector>

class PDFPage;
class PDFResourcesDictionary;

class PDFDocumentPagesObject : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override;

  // The document's pages in order, appended by the writer after each page has added itself.
  std::vector<std::shared_ptr<PDFPage>> Pages;
  // Resources shared by all pages; nothing sets it, so every page makes its own.
  std::shared_ptr<PDFResourcesDictionary> ResourcesDictionary;
};
