#pragma once
// The fonts and image XObjects one page's content stream uses, under the names the content
// objects write into that stream.
#include "pdf/PDFFontDictionary.h"
#include "pdf/PDFObject.h"
#include "pdf/PDFXObject.h"

#include <memory>
#include <vector>

class PDFResourcesDictionary : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override;

  // In order of first use; the position of an XObject is its resource name "/XObj<position>".
  std::vector<std::shared_ptr<PDFXObject>> XObjects;
  // Keyed by long font name; named in the file by PostScript name.
  PDFFontDictionary Fonts;
};
