/*
 * Turns a tree of bookmarks into linked outline objects. _AddObjects must cover the whole tree
 * first: it puts the nodes in the object list and sets their parent and sibling links, which
 * _GetPDFCode then only reads. A node without a parent is treated as the root. Parents, children
 * and siblings hold each other by shared pointers, so these cycles last until _ClearReferences
 * breaks them.
 */
#include "pdf/PDFDocumentOutlineNode.h"

#include "pdf/NilObject.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFUtil.h"

#include "platform/EventLoop.h"

#include <algorithm>
#include <stdexcept>

using PDFUtil::FStr;
using PDFUtil::kLF;

// Sets no links on the node; _AddObjects derives them from the order of the children at that time.
void PDFDocumentOutlineNode::Insert(int index, std::shared_ptr<PDFDocumentOutlineNode> node) {
  if (index < 0 || index > Count()) throw std::out_of_range("PDFDocumentOutlineNode::Insert: index out of range");
  mChildren.insert(mChildren.begin() + index, std::move(node));
}

void PDFDocumentOutlineNode::Remove(const std::shared_ptr<PDFDocumentOutlineNode>& node) {
  // Compares pointers, so another node with the same title does not match.
  const auto found = std::find(mChildren.begin(), mChildren.end(), node);
  if (found != mChildren.end()) Remove(static_cast<int>(found - mChildren.begin()));
}

void PDFDocumentOutlineNode::Remove(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("PDFDocumentOutlineNode::Remove: index out of range");
  mChildren.erase(mChildren.begin() + index);
}

void PDFDocumentOutlineNode::_AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) {
  // The node enters the list before its descendants, so a parent stands ahead of its children.
  AppendSelf(objects);
  const auto self = std::static_pointer_cast<PDFDocumentOutlineNode>(shared_from_this());
  if (!mParent) {
    // The root stands for the outline dictionary; its title and page go to one top-level item.
    mTopLevelNode = std::make_shared<PDFDocumentOutlineNode>();
    mTopLevelNode->Title = Title;
    mTopLevelNode->TargetPage = TargetPage;
    // Must come before the _AddObjects call below: without a parent the new item would take itself
    // for a root and create further items without end.
    mTopLevelNode->_SetParent(self);
    mTopLevelNode->_SetPrevSibling(nullptr);
    mTopLevelNode->_SetNextSibling(nullptr);
    // The children are shared with the new item, and its own _AddObjects makes it their parent in
    // place of the root.
    for (const auto& child : mChildren) mTopLevelNode->Append(child);
    mTopLevelNode->_AddObjects(objects, nullptr);
    return;
  }
  std::shared_ptr<PDFDocumentOutlineNode> previous;
  for (const auto& child : mChildren) {
    PDFDocumentOutlineNode& node = RequireObject(child, "outline item");
    // Set before the child's own _AddObjects, which would otherwise handle it as a root.
    node._SetParent(self);
    node._SetPrevSibling(previous);
    // A next link can be set only once the following child is reached: with A, B and C, the second
    // turn links A to B and the third B to C.
    if (previous) previous->_SetNextSibling(child);
    node._AddObjects(objects, nullptr);
    previous = child;
    // Events may run here while the loop is still inside mChildren, so nothing they start may add
    // or remove children of this node.
    platform::YieldToEventLoop();
  }
}

QByteArray PDFDocumentOutlineNode::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  return mParent ? AppendPDFCodeAsChildNode() : AppendPDFCodeAsRootNode();
}

QByteArray PDFDocumentOutlineNode::AppendPDFCodeAsRootNode() const {
  // There is a single top-level item, so it is both first and last.
  const QByteArray item = FStr(RequireObject(mTopLevelNode, "top-level outline item")._GetObjectIndex(), 3);
  return FStr(mObjectIndex, 3) + " 0 obj" + kLF + "<< /Type /Outlines /First " + item + " 0 R /Last " + item +
         " 0 R >>" + kLF + "endobj" + kLF;
}

QByteArray PDFDocumentOutlineNode::AppendPDFCodeAsChildNode() const {
  QByteArray text = FStr(mObjectIndex, 3) + " 0 obj" + kLF;
  text += "<< /Title (" + PDFUtil::EncodeStringForPDF(Title) + ") ";
  text += "/Parent " + FStr(mParent->_GetObjectIndex(), 3) + " 0 R ";
  if (mPrevSibling) text += "/Prev " + FStr(mPrevSibling->_GetObjectIndex(), 3) + " 0 R ";
  if (mNextSibling) text += "/Next " + FStr(mNextSibling->_GetObjectIndex(), 3) + " 0 R ";
  if (Count() > 0) {
    text += "/First " + FStr(RequireObject(mChildren.front(), "outline item")._GetObjectIndex(), 3) + " 0 R ";
    text += "/Last " + FStr(RequireObject(mChildren.back(), "outline item")._GetObjectIndex(), 3) + " 0 R ";
    // Minus the number of direct children: the item opens closed.
    text += "/Count " + FStr(-Count(), 3) + " ";
  }
  if (TargetPage) {
    // Y is counted down from the top but PDF counts up from the bottom: on a page 842 high, Y 100
    // becomes 742. The closing 0 keeps the reader's zoom.
    text += "/Dest [ " + FStr(TargetPage->_GetObjectIndex(), 3) + " 0 R /XYZ " + FStr(PositionOnPage.X, 3) + " " +
            FStr(TargetPage->PhysicalHeight() - PositionOnPage.Y, 3) + " 0 ]";
  }
  text += ">>" + kLF + "endobj" + kLF;
  return text;
}

// Clears this node only; its descendants keep their links until they are cleared themselves.
void PDFDocumentOutlineNode::_ClearReferences() {
  mChildren.clear();
  mNextSibling = nullptr;
  mPrevSibling = nullptr;
  mParent = nullptr;
  mTopLevelNode = nullptr;
}
