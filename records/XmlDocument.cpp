/*
 * Turns a tree of nodes into indented XML text. Write does the work: it calls itself for each
 * child one level deeper, and all levels append to the same string. The two ToString functions
 * only start it; the document writes its children at depth 0 and never itself, as it has no name
 * to make a tag from.
 */
#include "records/XmlDocument.h"

namespace {

// Attribute text: markup characters as references, and line ends and tabs as character
// references so that a reader gets them back instead of blanks. Control characters that
// XML 1.0 cannot carry are left out.
QString EscapeAttribute(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\t': out += QLatin1String("&#9;"); break;
      case u'\n': out += QLatin1String("&#10;"); break;
      case u'\r': out += QLatin1String("&#13;"); break;
      default:
        // Both halves of a surrogate pair pass this test one after the other, so characters beyond
        // 0xFFFF survive.
        if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) out += c;
    }
  }
  return out;
}

}  // namespace

XmlNode& XmlNode::AppendChild(std::unique_ptr<XmlNode> child) {
  children_.push_back(std::move(child));
  // The reference stays good when more children are added, since the vector moves only the
  // pointers and not the nodes.
  return *children_.back();
}

void XmlNode::SetAttribute(const QString& name, const QString& value) {
  for (auto& [n, v] : attributes_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  attributes_.emplace_back(name, value);
}

QString XmlNode::ToString() const {
  QString out;
  Write(out, 0);
  return out;
}

void XmlNode::Write(QString& out, int depth) const {
  const QString indent(depth * 2, u' ');
  out += indent + u'<' + name_;
  // Only the value is escaped, so names must already be valid XML names.
  for (const auto& [name, value] : attributes_) out += u' ' + name + QLatin1String("=\"") + EscapeAttribute(value) + u'"';
  if (children_.empty()) {
    out += QLatin1String("/>\n");
    return;
  }
  out += QLatin1String(">\n");
  for (const auto& child : children_) child->Write(out, depth + 1);
  out += indent + QLatin1String("</") + name_ + QLatin1String(">\n");
}

QString XmlDocument::ToString() const {
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  for (const auto& child : Children()) child->Write(out, 0);
  return out;
}
