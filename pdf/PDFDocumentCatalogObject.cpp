/*
 * Writes the catalog, which refers to the page tree and the outline by object number, so both must
 * have their numbers before _GetPDFCode runs.
 */
#include "pdf/PDFDocumentCatalogObject.h"

#include "pdf/NilObject.h"
#include "pdf/PDFDocumentOutlineNode.h"
#include "pdf/PDFDocumentPagesObject.h"
#include "pdf/PDFUtil.h"

using PDFUtil::FStr;

QByteArray PDFDocumentCatalogObject::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  QByteArray text = FStr(mObjectIndex, 3) + " 0 obj << /Type /Catalog /Pages " +
                    FStr(RequireObject(PagesObject, "page tree of the catalog")._GetObjectIndex(), 3) + " 0 R ";
  // The outline is optional: without one the key is left out altogether.
  if (OutlinesObject) text += "/Outlines " + FStr(OutlinesObject->_GetObjectIndex(), 3) + " 0 R ";
  text += ">> endobj" + PDFUtil::kLF;
  return text;
}

void PDFDocumentCatalogObject::_ClearReferences() {
  OutlinesObject = nullptr;
  PagesObject = nullptr;
}
