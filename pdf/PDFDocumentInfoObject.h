#pragma once
// The document information dictionary: creation and modification date and the document's
// information strings.
#include "pdf/PDFObject.h"

#include <QString>

class PDFDocument;

class PDFDocumentInfoObject : public PDFObject {
public:
  // Copies the document's strings; the producer falls back to the creator.
  explicit PDFDocumentInfoObject(const PDFDocument* document);

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }

  QString mDocumentCreator;
  QString mDocumentProducer;

protected:
  QString mDocumentAuthor;
  QString mDocumentTitle;
  QString mDocumentSubject;
  QString mDocumentKeywords;
};
