#pragma once
// Turns a PDFDocument into a PDF file. Every write builds a fresh object list (header, catalog,
// page tree, outline, each page's run of objects, information dictionary, cross-reference
// table, trailer), writes each object's text in list order with its running byte offset, and
// then lets every object drop its references. A new writer is made for every write.
#include "pdf/PDFObject.h"

#include <QByteArray>
#include <QString>

class PDFDocument;
class PDFWriteEventListener;
class WritableStream;

class PDFDocumentWriter {
public:
  // Writes into the file through a temporary file that replaces it only when the whole
  // document was written; a failed or cancelled write leaves the old file (or none) in place.
  bool WriteToFile(const QString& file, PDFWriteEventListener* listener);
  // The write itself, onto any stream; True when every object was written without error.
  bool WriteDocument(WritableStream* stream, PDFWriteEventListener* listener);
  // On success stores the whole file in `result`; leaves it unchanged otherwise.
  bool WriteToString(QByteArray& result, PDFWriteEventListener* listener);

  bool EmbedFonts = false;
  // The document to write; the caller keeps it alive during the write.
  PDFDocument* SourceDocument = nullptr;

protected:
  // Fills the list in file order; object numbers are list positions.
  void CreateObjectArray(PDFObjectList& objects);
  void DeleteObjectArray(PDFObjectList& objects);

private:
  bool Compress = false;
};
