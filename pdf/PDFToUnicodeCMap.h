#pragma once
// The ToUnicode CMap stream of an embedded font: maps each glyph that the write's text showed,
// and each glyph that one of the font's 256 single-byte codes reaches, back to a Unicode
// character, so a reader can recover the text shown by glyph ids.
#include "pdf/PDFObject.h"

class PDFFont;

class PDFToUnicodeCMap : public PDFObject {
public:
  // `font` owns the map and is not owned here.
  explicit PDFToUnicodeCMap(PDFFont* font) : mFont(font) {}

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override { mFont = nullptr; }

protected:
  PDFFont* mFont;
};
