/*
 * Keeps a page's visible size, margins and content, and turns them into a content stream and a
 * page object. The content text is built while the object list is being filled, as soon as the
 * content objects have added what they need. _GetPDFCode later writes only the page dictionary
 * with references to the parent, stream and resources, so _AddObjects must have run before it.
 * _ClearReferences ends the write by dropping those objects and the content.
 */
#include "pdf/PDFPage.h"

#include "pdf/NilObject.h"
#include "pdf/PDFContentStream.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFDocumentPagesObject.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"
#include "platform/Failures.h"

#include <algorithm>
#include <stdexcept>

using PDFUtil::FStr;
using PDFUtil::kLF;

PDFPage::PDFPage(double width, double height, int marginLeft, int marginRight, int marginTop, int marginBottom)
    : VisibleWidth(width), VisibleHeight(height) {
  // The visible size starts as the full size with zero margins, and each setter takes its margin
  // off: a width of 600 with margins of 50 and 30 leaves 520.
  SetMarginLeft(marginLeft);
  SetMarginRight(marginRight);
  SetMarginTop(marginTop);
  SetMarginBottom(marginBottom);
}

void PDFPage::SetMarginLeft(double x) {
  // Gives back the old margin and takes the new one: going from 50 to 20 turns a visible width of
  // 520 into 550.
  VisibleWidth += mMarginLeft - x;
  mMarginLeft = x;
}

void PDFPage::SetMarginRight(double x) {
  VisibleWidth += mMarginRight - x;
  mMarginRight = x;
}

void PDFPage::SetMarginTop(double x) {
  VisibleHeight += mMarginTop - x;
  mMarginTop = x;
}

void PDFPage::SetMarginBottom(double x) {
  VisibleHeight += mMarginBottom - x;
  mMarginBottom = x;
}

void PDFPage::Remove(const std::shared_ptr<PDFPageContentObject>& object) {
  const auto found = std::find(mContents.begin(), mContents.end(), object);
  if (found != mContents.end()) Remove(static_cast<int>(found - mContents.begin()));
}

void PDFPage::Remove(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("PDFPage::Remove: index out of range");
  mContents.erase(mContents.begin() + index);
}

void PDFPage::_AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) {
  if (AlreadyAdded) return;
  // Checked before the flag is set, so a call refused here leaves the page free to be added later.
  if (!info) throw platform::NilObjectException("Nil object: page context");
  AlreadyAdded = true;
  mParentPagesObject = info->PagesObject;
  // A dictionary supplied by the caller is used without being added here; otherwise the page makes
  // and adds its own.
  if (info->ResourcesObject) {
    mResourcesObject = info->ResourcesObject;
  } else {
    mResourcesObject = std::make_shared<PDFResourcesDictionary>();
    mResourcesObject->_AddObjects(objects, nullptr);
  }
  for (const auto& content : mContents) {
    RequireObject(content, "content object")._AddObjects(objects, *mResourcesObject, info->EmbedFonts);
  }
  mContentsObject = std::make_shared<PDFContentStream>();
  mContentsObject->_AddObjects(objects, nullptr);
  // Must follow the loop above, since a picture's text names its XObject by its position in the
  // resources.
  mContentsObject->Content = BuildContent();
  AppendSelf(objects);
}

QByteArray PDFPage::BuildContent() {
  StringBuffer text;
  // Both lines hold for the whole page, so no q/Q encloses them.
  if (mMarginLeft != 0 || mMarginBottom != 0) {
    text.Append("1 0 0 1 " + FStr(mMarginLeft, 3) + " " + FStr(mMarginBottom, 3) + " cm" + kLF);
  }
  // The clip rectangle starts at 0 0 because the line above has already moved the origin to the
  // visible area's corner.
  if (VisibleWidth != PhysicalWidth() || VisibleHeight != PhysicalHeight()) {
    text.Append("0 0 " + FStr(VisibleWidth, 3) + " " + FStr(VisibleHeight, 3) + " re W n" + kLF);
  }
  PDFGraphicsState state;
  int balance = 0;
  for (const auto& content : mContents) balance += content ? content->_TextDirectionBalance() : 0;
  // With 10 letters left to right and 25 right to left the balance is -15, so the page counts as
  // right to left; a balance of 0 does not.
  state.RightToLeftPage = balance < 0;
  const size_t count = mContents.size();
  for (size_t i = 0; i < count; ++i) {
    text.Append(mContents[i]->_GetPDFCode(mResourcesObject->XObjects, VisibleHeight, state));
  }
  return text;
}

QByteArray PDFPage::_GetPDFCode(qint64 byteOffset) {
  // The list is complete once text is asked for, so the page may be added to another one.
  AlreadyAdded = false;
  mByteOffset = byteOffset;
  const int parent = RequireObject(mParentPagesObject, "page tree of the page")._GetObjectIndex();
  const int contents = RequireObject(mContentsObject, "content stream of the page")._GetObjectIndex();
  const int resources = RequireObject(mResourcesObject, "resources of the page")._GetObjectIndex();
  QByteArray text;
  text.reserve(160);
  text.append(FStr(mObjectIndex, 3)).append(" 0 obj << /Type /Page /Parent ").append(FStr(parent, 3));
  text.append(" 0 R /MediaBox [ 0 0 ").append(FStr(PhysicalWidth(), 3)).append(' ').append(FStr(PhysicalHeight(), 3));
  text.append(" ] /Contents ").append(FStr(contents, 3)).append(" 0 R /Resources ").append(FStr(resources, 3));
  text.append(" 0 R >> endobj").append(kLF);
  return text;
}

void PDFPage::_ClearReferences() {
  mContentsObject = nullptr;
  mParentPagesObject = nullptr;
  mResourcesObject = nullptr;
  mContents.clear();
}
