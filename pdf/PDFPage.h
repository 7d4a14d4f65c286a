#pragma once
// One page: its size and margins and the content objects drawn on it, in drawing order.
// Writing a page adds its resources dictionary, the objects its content needs, its content
// stream and then the page itself to the write's object list.
#include "pdf/PDFObject.h"
#include "pdf/PDFPageContentObject.h"

#include <memory>
#include <vector>

class PDFContentStream;
class PDFDocumentPagesObject;
class PDFResourcesDictionary;

class PDFPage : public PDFObject {
public:
  // A page of width x height on paper; the visible area is that less the margins.
  PDFPage(double width, double height, int marginLeft, int marginRight, int marginTop, int marginBottom);

  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) override;
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  // Drops the write's objects and the content: a page is written once.
  void _ClearReferences() override;

  void Append(std::shared_ptr<PDFPageContentObject> object) { mContents.push_back(std::move(object)); }
  // Removes the first occurrence of that very object; nothing when it is not on the page.
  void Remove(const std::shared_ptr<PDFPageContentObject>& object);
  void Remove(int index);
  int Count() const { return static_cast<int>(mContents.size()); }
  std::shared_ptr<PDFPageContentObject> Item(int index) const { return mContents.at(index); }

  double MarginLeft() const { return mMarginLeft; }
  double MarginRight() const { return mMarginRight; }
  double MarginTop() const { return mMarginTop; }
  double MarginBottom() const { return mMarginBottom; }
  // A margin setter keeps the physical size and changes the visible one.
  void SetMarginLeft(double x);
  void SetMarginRight(double x);
  void SetMarginTop(double x);
  void SetMarginBottom(double x);
  double PhysicalWidth() const { return VisibleWidth + mMarginLeft + mMarginRight; }
  double PhysicalHeight() const { return VisibleHeight + mMarginTop + mMarginBottom; }
  // A physical-size setter keeps the margins.
  void SetPhysicalWidth(double x) { VisibleWidth = x - (mMarginLeft + mMarginRight); }
  void SetPhysicalHeight(double x) { VisibleHeight = x - (mMarginTop + mMarginBottom); }

  double VisibleWidth = 0;
  double VisibleHeight = 0;

protected:
  QByteArray BuildContent();

  std::vector<std::shared_ptr<PDFPageContentObject>> mContents;
  std::shared_ptr<PDFResourcesDictionary> mResourcesObject;
  std::shared_ptr<PDFDocumentPagesObject> mParentPagesObject;
  std::shared_ptr<PDFContentStream> mContentsObject;
  // Set while the page stands in a list being built, so it is added once.
  bool AlreadyAdded = false;
  double mMarginTop = 0;
  double mMarginRight = 0;
  double mMarginLeft = 0;
  double mMarginBottom = 0;
};
