#pragma once
// A small XML tree that keeps attributes in the order they are set, for the export files:
// the document makes elements, a node appends children, an element sets attributes.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class XmlNode {
public:
  explicit XmlNode(QString name) : name_(std::move(name)) {}
  virtual ~XmlNode() = default;
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // Takes the child and answers it, now a part of this node.
  XmlNode& AppendChild(std::unique_ptr<XmlNode> child);
  // Setting a name again replaces its value in place.
  void SetAttribute(const QString& name, const QString& value);

  const QString& Name() const { return name_; }
  const std::vector<std::pair<QString, QString>>& Attributes() const { return attributes_; }
  const std::vector<std::unique_ptr<XmlNode>>& Children() const { return children_; }

  // The element as XML text, children indented below it.
  virtual QString ToString() const;
  // Appends the element's text, indented by depth levels.
  void Write(QString& out, int depth) const;

private:
  QString name_;
  std::vector<std::pair<QString, QString>> attributes_;
  std::vector<std::unique_ptr<XmlNode>> children_;
};

class XmlDocument : public XmlNode {
public:
  XmlDocument() : XmlNode(QString()) {}
  std::unique_ptr<XmlNode> CreateElement(const QString& name) const { return std::make_unique<XmlNode>(name); }
  // The XML declaration (UTF-8) followed by the document's elements.
  QString ToString() const override;
};
