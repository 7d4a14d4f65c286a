#pragma once
// The protocol of every piece of a written PDF file.
//
// A write runs in two phases. First the objects append themselves, and whatever they need, to
// one list; an object's position in that list is its object number, so every number is known
// before any text exists and an object may refer to objects before or after itself. Then every
// object is asked in list order for its text, given the number of bytes written before it.
// Afterwards each object drops the references it holds so that cycles between them break.
#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

class PDFObject;
struct PDFDocumentInfoForPDFPage;
using PDFObjectList = std::vector<std::shared_ptr<PDFObject>>;

class PDFObject : public std::enable_shared_from_this<PDFObject> {
public:
  virtual ~PDFObject() = default;

  // Records the byte offset at which the object's text starts and answers that text.
  virtual QByteArray _GetPDFCode(qint64 byteOffset) = 0;
  // Appends the object (and the objects it needs) to the end of the list.
  virtual void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) = 0;
  // The object number, or -1 for the pieces that are not numbered objects.
  virtual int _GetObjectIndex() const { return mObjectIndex; }
  virtual qint64 _GetByteOffset() const { return mByteOffset; }
  // Drops the references to other objects of the write.
  virtual void _ClearReferences() {}

protected:
  // Appends this object to the list and takes its position as object number.
  void AppendSelf(PDFObjectList& objects) {
    objects.push_back(shared_from_this());
    mObjectIndex = static_cast<int>(objects.size()) - 1;
  }

  int mObjectIndex = 0;
  qint64 mByteOffset = 0;
};
