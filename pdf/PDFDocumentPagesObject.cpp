/*
 * Refers to the pages by object number, so each page needs its number before this text is made;
 * the writer therefore completes the whole object list first.
 */
#include "pdf/PDFDocumentPagesObject.h"

#include "pdf/NilObject.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

using PDFUtil::FStr;

QByteArray PDFDocumentPagesObject::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  StringBuffer text;
  text.Append(FStr(mObjectIndex, 3) + " 0 obj << /Type /Pages ");
  if (ResourcesDictionary) text.Append("/Resources " + FStr(ResourcesDictionary->_GetObjectIndex(), 3) + " 0 R ");
  text.Append("/Kids [ ");
  // A missing page raises an error; with no pages the result is an empty Kids array and a count of
  // 0.
  for (const auto& page : Pages) text.Append(FStr(RequireObject(page, "page")._GetObjectIndex(), 3) + " 0 R ");
  text.Append("] /Count " + FStr(static_cast<double>(Pages.size()), 3));
  text.Append(" >> endobj" + PDFUtil::kLF);
  return text;
}

void PDFDocumentPagesObject::_ClearReferences() {
  ResourcesDictionary = nullptr;
  Pages.clear();
}
