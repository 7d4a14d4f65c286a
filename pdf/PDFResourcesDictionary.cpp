/*
 * Writes a page's resources as one PDF object that maps names to object numbers, leaving out the
 * XObject and Font sections when they are empty. Images and fonts need their object numbers before
 * this runs, because the references are written from them.
 */
#include "pdf/PDFResourcesDictionary.h"

#include "pdf/NilObject.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

using PDFUtil::FStr;

QByteArray PDFResourcesDictionary::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  StringBuffer text;
  text.Append(FStr(mObjectIndex, 3) + " 0 obj << /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] ");
  if (!XObjects.empty()) {
    StringBuffer entries;
    // The name comes from the position, so reordering or removing entries would redirect names
    // already used in a content stream.
    for (size_t i = 0; i < XObjects.size(); ++i) {
      const PDFXObject& xobject = RequireObject(XObjects[i], "XObject of the resources");
      entries.Append("/XObj" + FStr(static_cast<double>(i), 3) + " " + FStr(xobject._GetObjectIndex(), 3) + " 0 R ");
    }
    text.Append("/XObject << ");
    text.Append(entries);
    text.Append(">> ");
  }
  if (Fonts.Count() > 0) {
    text.Append("/Font << ");
    for (int i = 0; i < Fonts.Count(); ++i) {
      const PDFFont& font = RequireObject(Fonts.ValueAt(i), "font of the resources");
      text.Append("/" + Fonts.ResourceNameAt(i) + " " + FStr(font._GetObjectIndex(), 3) + " 0 R ");
    }
    text.Append(">> ");
  }
  text.Append(">> endobj" + PDFUtil::kLF);
  return text;
}

void PDFResourcesDictionary::_ClearReferences() {
  Fonts.Clear();
  XObjects.clear();
}
