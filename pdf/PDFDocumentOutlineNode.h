#pragma once
// A bookmark of the document outline. The document's root node becomes the outline
// dictionary; when written it makes one top-level item carrying its own title and page, under
// which its children appear.
#include "pdf/PDFObject.h"
#include "pdf/PDFVector.h"

#include <QString>
#include <memory>
#include <vector>

class PDFPage;

class PDFDocumentOutlineNode : public PDFObject {
public:
  explicit PDFDocumentOutlineNode(QString title = {}, std::shared_ptr<PDFPage> page = nullptr)
      : Title(std::move(title)), TargetPage(std::move(page)) {}

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  // Adds the node and its subtree, depth first, and links parents and siblings.
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) override;
  // Drops the children and the links: writing consumes the outline.
  void _ClearReferences() override;

  void Append(std::shared_ptr<PDFDocumentOutlineNode> node) { mChildren.push_back(std::move(node)); }
  void Insert(int index, std::shared_ptr<PDFDocumentOutlineNode> node);
  // Removes the first entry of that very node; nothing when it is not a direct child.
  void Remove(const std::shared_ptr<PDFDocumentOutlineNode>& node);
  void Remove(int index);
  int Count() const { return static_cast<int>(mChildren.size()); }
  std::shared_ptr<PDFDocumentOutlineNode> Child(int index) const { return mChildren.at(index); }

  void _SetNextSibling(std::shared_ptr<PDFDocumentOutlineNode> node) { mNextSibling = std::move(node); }
  void _SetPrevSibling(std::shared_ptr<PDFDocumentOutlineNode> node) { mPrevSibling = std::move(node); }
  void _SetParent(std::shared_ptr<PDFDocumentOutlineNode> node) { mParent = std::move(node); }

  QString Title;
  // The page the item leads to; none writes no destination.
  std::shared_ptr<PDFPage> TargetPage;
  // The point of the page brought to the window's top-left corner, Y downwards from the top.
  PDFVector PositionOnPage;

protected:
  QByteArray AppendPDFCodeAsRootNode() const;
  QByteArray AppendPDFCodeAsChildNode() const;

  std::vector<std::shared_ptr<PDFDocumentOutlineNode>> mChildren;
  std::shared_ptr<PDFDocumentOutlineNode> mNextSibling;
  std::shared_ptr<PDFDocumentOutlineNode> mPrevSibling;
  std::shared_ptr<PDFDocumentOutlineNode> mParent;
  std::shared_ptr<PDFDocumentOutlineNode> mTopLevelNode;
};
