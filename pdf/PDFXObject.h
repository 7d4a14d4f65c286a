#pragma once
// Base of XObjects. A subclass answers the hooks; unanswered ones give empty text, add the
// object normally, clear nothing and match nothing.
#include "pdf/PDFObject.h"

class PDFXObject : public PDFObject {
public:
  QByteArray _GetPDFCode(qint64 byteOffset) override {
    mByteOffset = byteOffset;
    return GetPDFCode();
  }
  // Adds the XObject once per list; an XObject is made fresh for every write.
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override {
    if (mObjectIndex >= 1) return;
    if (SubOverrideAddPDFObjects(objects)) return;
    AppendSelf(objects);
  }
  void _ClearReferences() override { ClearReferences(); }
  // Asked of a new XObject with one the page already holds.
  bool Matches(const PDFXObject& other) const { return DoesMatch(other); }

protected:
  virtual QByteArray GetPDFCode() { return {}; }
  // True when the subclass has added itself.
  virtual bool SubOverrideAddPDFObjects(PDFObjectList&) { return false; }
  virtual void ClearReferences() {}
  virtual bool DoesMatch(const PDFXObject&) const { return false; }
};
