/*
 * Writes the trailer from its links to the table, the catalog and the information dictionary. The
 * last two need only their object numbers, but the table must already have produced its text,
 * because that step sets the count and offset read here.
 */
#include "pdf/PDFDocumentFooter.h"

#include "pdf/NilObject.h"
#include "pdf/PDFDocumentCatalogObject.h"
#include "pdf/PDFDocumentCrossReferenceTable.h"
#include "pdf/PDFDocumentInfoObject.h"
#include "pdf/PDFUtil.h"

using PDFUtil::FStr;
using PDFUtil::kLF;

QByteArray PDFDocumentFooter::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  // The table stands just before the trailer, so its count and offset are this write's.
  const auto& table = RequireObject(XrefTable, "cross-reference table of the trailer");
  const int root = RequireObject(DocumentCatalogObject, "catalog of the trailer")._GetObjectIndex();
  const int info = RequireObject(DocumentInfoObject, "information dictionary of the trailer")._GetObjectIndex();
  // The size includes object 0: 12 listed objects give 13.
  return "trailer" + kLF + "<< /Size " + FStr(table.GetDocumentObjectCount() + 1, 3) + " /Root " + FStr(root, 3) +
         " 0 R /Info " + FStr(info, 3) + " 0 R >>" + kLF + "startxref" + kLF +
         FStr(static_cast<double>(table._GetByteOffset()), 3) + kLF + "%%EOF";
}

// Gives up its shares of the three objects, so the trailer no longer keeps them alive.
void PDFDocumentFooter::_ClearReferences() {
  DocumentCatalogObject = nullptr;
  DocumentInfoObject = nullptr;
  XrefTable = nullptr;
}
