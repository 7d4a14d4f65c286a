#pragma once
// A small XML tree that keeps attributes in the order they are set (QDom does not), for the
// export files and the template files: the document makes elements, a node appends children,
// an element sets attributes. A document can also be read from a file; reading keeps elements
// and text, and drops comments, processing instructions and whitespace-only text.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <atomic>
#include <vector>

namespace platform {

class XmlDocument;

class XmlNode {
public:
  enum class Kind { Element, Text };

  explicit XmlNode(QString name) : name_(std::move(name)) {}
  // Frees the subtree without recursion, so no depth of tree can exhaust the stack.
  virtual ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // A text node holding the characters as read (references resolved).
  static std::unique_ptr<XmlNode> MakeText(const QString& text);

  // Takes the child and answers it, now a part of this node.
  XmlNode& AppendChild(std::unique_ptr<XmlNode> child);
  // Setting a name again replaces its value in place.
  void SetAttribute(const QString& name, const QString& value);
  // The value of the attribute, "" when the element has none of that name.
  QString GetAttribute(const QString& name) const;

  Kind NodeKind() const { return kind_; }
  bool IsText() const { return kind_ == Kind::Text; }
  // The element's name ("" for a text node).
  const QString& Name() const { return name_; }
  // A text node's characters ("" for an element).
  const QString& Text() const { return text_; }
  // The node this one was appended to; none for a document or a detached node.
  XmlNode* Parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Out of range is an OutOfBoundsException.
  XmlNode& Child(int index) const;
  const std::vector<std::pair<QString, QString>>& Attributes() const { return attributes_; }
  // Grows with every change of any node (a child appended, an attribute set, a content
  // cleared): what was read from a tree and kept stays good while this stays the same.
  static quint64 Changes() { return changes_.load(std::memory_order_relaxed); }
  const std::vector<std::unique_ptr<XmlNode>>& Children() const { return children_; }

  // The element as XML text, children indented below it.
  virtual QString ToString() const;
  // Appends the element's text, indented by depth levels.
  void Write(QString& out, int depth) const;
  // Appends the element's text without any whitespace between tags.
  void WriteCompact(QString& out) const;

protected:
  // Drops every child and attribute.
  void ClearContent();

private:
  friend class XmlDocument;  // joins pieces of one text run while reading
  Kind kind_ = Kind::Element;
  QString name_;
  QString text_;
  XmlNode* parent_ = nullptr;
  std::vector<std::pair<QString, QString>> attributes_;
  std::vector<std::unique_ptr<XmlNode>> children_;
  static std::atomic<quint64> changes_;
};

// Writes elements straight into a text, as XmlNode::Write writes the same tree indented by
// the given depth, for a file too large to hold as a tree. Unlike an element, the writer
// takes an attribute name once only: it cannot go back to replace a value.
class XmlTextWriter {
public:
  XmlTextWriter(QString& out, int depth) : out_(out), depth_(depth) {}
  XmlTextWriter(const XmlTextWriter&) = delete;
  XmlTextWriter& operator=(const XmlTextWriter&) = delete;

  // Opens an element inside the one open, if any.
  void StartElement(const QString& name);
  // An attribute of the element opened last, before any child of it starts.
  void SetAttribute(const QString& name, const QString& value);
  // Closes the element opened last.
  void EndElement();
  // "element attribute" of each value written so far that held characters XML 1.0 cannot
  // carry in any form; each such character was written as U+FFFD.
  const QStringList& Uncarried() const { return uncarried_; }

private:
  struct Open {
    QString name;
    bool hasChildren = false;
  };
  void Indent();
  QString& out_;
  int depth_;
  std::vector<Open> open_;
  QStringList uncarried_;
};

// Appends elements below a node with the text writer's steps, so that one sequence of steps
// can build a tree or write text.
class XmlTreeWriter {
public:
  XmlTreeWriter(const XmlDocument& document, XmlNode& parent) : document_(document), current_(&parent) {}

  void StartElement(const QString& name);
  void SetAttribute(const QString& name, const QString& value) { current_->SetAttribute(name, value); }
  void EndElement() { current_ = current_->Parent(); }
  // The element opened last (the parent before any).
  XmlNode& Current() const { return *current_; }

private:
  const XmlDocument& document_;
  XmlNode* current_;
};

// Bounds a reader of untrusted files sets on what one document may hold; beyond one the
// document is TooLarge and left empty, before the tree is built further.
struct XmlLimits {
  qsizetype elements = -1;         // elements in all; -1: no bound
  qsizetype attributeLength = -1;  // characters of one attribute's value or one run of text
  qint64 fileBytes = -1;           // bytes of a file read by LoadFile, checked before it is read
};

class XmlDocument : public XmlNode {
public:
  // NotAFile: a pipe, device or socket (or a link to one), refused before it is opened: opening
  // a pipe waits for a writer, and a device's size says nothing of what it gives.
  enum class LoadResult { Loaded, NotWellFormed, Unreadable, TooLarge, NotAFile };
  using Limits = XmlLimits;
  // Elements nested deeper than this are refused as Unreadable: a template or export file
  // nests a handful of levels, and the tree is walked recursively when written.
  static constexpr int kMaxDepth = 256;

  XmlDocument() : XmlNode(QString()) {}
  std::unique_ptr<XmlNode> CreateElement(const QString& name) const { return std::make_unique<XmlNode>(name); }

  // The first element child; none for an empty document.
  XmlNode* Root() const;

  // Replaces the content with the file's document. A file that cannot be opened or read is
  // Unreadable; a document that is not well formed (an empty file too) is NotWellFormed and
  // leaves the document empty. A document type declaration counts as not well formed, so no
  // entity it declares is ever expanded. Nesting beyond kMaxDepth is Unreadable and leaves
  // the document empty.
  LoadResult LoadFile(const QString& path, Limits limits = {});
  LoadResult LoadText(const QByteArray& text, Limits limits = {});

  // The XML declaration (UTF-8) followed by the document's elements, indented.
  QString ToString() const override;
  // The XML declaration and the elements with no whitespace between tags; childless elements
  // in the empty-element form.
  QString ToCompactString() const;
};

}  // namespace platform
