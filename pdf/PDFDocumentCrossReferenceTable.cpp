/*
 * Lists the byte offsets of the numbered objects in list order. Entries carry no object number, so
 * that order must match the numbering, and the objects must have been written before, since that
 * is when they record their offsets.
 */
#include "pdf/PDFDocumentCrossReferenceTable.h"

#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"
#include "platform/Failures.h"

#include <cstdio>

QByteArray PDFDocumentCrossReferenceTable::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  mDocumentObjectCount = 0;
  if (!ObjectArray) throw platform::NilObjectException("Nil object: object list of the cross-reference table");
  StringBuffer entries;
  // Room for object 0 and the whole list; skipped objects make it an upper bound.
  entries.SetBufferSize(20 * (static_cast<qsizetype>(ObjectArray->size()) + 1));
  entries.Append("0000000000 65535 f \n");
  for (const auto& object : *ObjectArray) {
    if (object->_GetObjectIndex() == -1) continue;
    char entry[32];
    // Ten digits, five digits, the letter and the separators make exactly 20 bytes: offset 15
    // becomes "0000000015 00000 n" plus a space and a line feed.
    const int length = std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                                     static_cast<long long>(object->_GetByteOffset()));
    entries.Append(QByteArray(entry, length));
    ++mDocumentObjectCount;
  }
  StringBuffer text;
  // Object 0 counts too, so three listed objects give "0 4".
  text.Append("xref" + PDFUtil::kLF + "0 " + PDFUtil::FStr(mDocumentObjectCount + 1, 3) + PDFUtil::kLF);
  text.Append(entries);
  return text;
}
