#include "platform/XmlDocument.h"

#include "platform/Failures.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>

namespace platform {

namespace {

// A character XML 1.0 can hold: not a control character other than tab, LF and CR, not
// U+FFFE or U+FFFF (surrogates are judged in pairs by the caller).
bool XmlChar(char16_t c) {
  return (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') && c != 0xFFFE && c != 0xFFFF;
}

// Attribute text, appended to out: markup characters as references, and line ends and tabs as
// character references so that a reader gets them back instead of blanks. A character XML 1.0
// cannot hold in any form (a control character, a non-character, a lone surrogate) is written
// as U+FFFD, never dropped in silence: the answer is false then. Most values need none of it
// and go in whole.
bool AppendAttribute(QString& out, const QString& value) {
  const auto plain = [](char16_t c) {
    return c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != 0xFFFE && c != 0xFFFF &&
           !QChar::isSurrogate(c);
  };
  if (std::all_of(value.cbegin(), value.cend(), [&](QChar c) { return plain(c.unicode()); })) {
    out += value;
    return true;
  }
  bool whole = true;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    switch (c) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\t': out += QLatin1String("&#9;"); break;
      case u'\n': out += QLatin1String("&#10;"); break;
      case u'\r': out += QLatin1String("&#13;"); break;
      default:
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
          out += value[i];
          out += value[++i];
        } else if (XmlChar(c) && !QChar::isSurrogate(c)) {
          out += QChar(c);
        } else {
          out += QChar(QChar::ReplacementCharacter);
          whole = false;
        }
    }
  }
  return whole;
}

// Character data: the markup characters as references, line ends kept.
QString EscapeText(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'\r': out += QLatin1String("&#13;"); break;
      default:
        if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t') out += c;
    }
  }
  return out;
}

// Appended piece by piece: a large document is written without a temporary per attribute.
void WriteStartTag(const XmlNode& node, QString& out) {
  out += u'<';
  out += node.Name();
  for (const auto& [name, value] : node.Attributes()) {
    out += u' ';
    out += name;
    out += QLatin1String("=\"");
    AppendAttribute(out, value);
    out += u'"';
  }
}

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

}  // namespace

std::unique_ptr<XmlNode> XmlNode::MakeText(const QString& text) {
  auto node = std::make_unique<XmlNode>(QString());
  node->kind_ = Kind::Text;
  node->text_ = text;
  return node;
}

XmlNode::~XmlNode() {
  // Children are moved onto one list and freed once they have handed theirs over, so each
  // destructor sees only childless nodes.
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

std::atomic<quint64> XmlNode::changes_{0};

XmlNode& XmlNode::AppendChild(std::unique_ptr<XmlNode> child) {
  changes_.fetch_add(1, std::memory_order_relaxed);
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

void XmlNode::SetAttribute(const QString& name, const QString& value) {
  changes_.fetch_add(1, std::memory_order_relaxed);
  for (auto& [n, v] : attributes_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  // The export's elements carry up to a dozen attributes: room for them at once, not a
  // regrowth every few.
  if (attributes_.empty()) attributes_.reserve(12);
  attributes_.emplace_back(name, value);
}

QString XmlNode::GetAttribute(const QString& name) const {
  for (const auto& [n, v] : attributes_) {
    if (n == name) return v;
  }
  return {};
}

XmlNode& XmlNode::Child(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw OutOfBoundsException(QStringLiteral("XML child %1 of %2").arg(index).arg(ChildCount()));
  }
  return *children_[static_cast<size_t>(index)];
}

void XmlNode::ClearContent() {
  changes_.fetch_add(1, std::memory_order_relaxed);
  // Through the destructor of a detached holder, which frees any depth without recursion.
  XmlNode holder{QString()};
  holder.children_ = std::move(children_);
  children_.clear();
  attributes_.clear();
}

QString XmlNode::ToString() const {
  QString out;
  Write(out, 0);
  return out;
}

void XmlNode::Write(QString& out, int depth) const {
  // Appended in place: an export writes thousands of elements into one text, and a
  // temporary per indent or end tag would cost an allocation each.
  const auto indent = [&] { out.resize(out.size() + depth * 2, u' '); };
  indent();
  if (IsText()) {
    out += EscapeText(text_);
    out += u'\n';
    return;
  }
  WriteStartTag(*this, out);
  if (children_.empty()) {
    out += QLatin1String("/>\n");
    return;
  }
  out += QLatin1String(">\n");
  for (const auto& child : children_) child->Write(out, depth + 1);
  indent();
  out += QLatin1String("</");
  out += name_;
  out += QLatin1String(">\n");
}

void XmlNode::WriteCompact(QString& out) const {
  if (IsText()) {
    out += EscapeText(text_);
    return;
  }
  WriteStartTag(*this, out);
  if (children_.empty()) {
    out += QLatin1String("/>");
    return;
  }
  out += u'>';
  for (const auto& child : children_) child->WriteCompact(out);
  out += QLatin1String("</") + name_ + u'>';
}

void XmlTextWriter::Indent() { out_.resize(out_.size() + (depth_ + qsizetype(open_.size())) * 2, u' '); }

void XmlTextWriter::StartElement(const QString& name) {
  if (!open_.empty() && !open_.back().hasChildren) {
    out_ += QLatin1String(">\n");
    open_.back().hasChildren = true;
  }
  Indent();
  out_ += u'<';
  out_ += name;
  open_.push_back({name});
}

void XmlTextWriter::SetAttribute(const QString& name, const QString& value) {
  out_ += u' ';
  out_ += name;
  out_ += QLatin1String("=\"");
  if (!AppendAttribute(out_, value)) uncarried_ << open_.back().name + u' ' + name;
  out_ += u'"';
}

void XmlTextWriter::EndElement() {
  const Open element = std::move(open_.back());
  open_.pop_back();
  if (!element.hasChildren) {
    out_ += QLatin1String("/>\n");
    return;
  }
  Indent();
  out_ += QLatin1String("</");
  out_ += element.name;
  out_ += QLatin1String(">\n");
}

void XmlTreeWriter::StartElement(const QString& name) {
  current_ = &current_->AppendChild(document_.CreateElement(name));
}

XmlNode* XmlDocument::Root() const {
  for (const auto& child : Children()) {
    if (!child->IsText()) return child.get();
  }
  return nullptr;
}

XmlDocument::LoadResult XmlDocument::LoadFile(const QString& path, Limits limits) {
  const QFileInfo item(path);
  if (item.exists() && !item.isFile() && !item.isDir()) {
    ClearContent();
    return LoadResult::NotAFile;
  }
  QFile file(path);
  // A folder opens on Linux but cannot be read.
  if (!file.open(QIODevice::ReadOnly)) return LoadResult::Unreadable;
  // Refused before anything is read: the whole text and the reader's copies of its values
  // would take several times its size.
  if (limits.fileBytes >= 0 && file.size() > limits.fileBytes) {
    ClearContent();
    return LoadResult::TooLarge;
  }
  // The bound counts the bytes read, not the size the file claims: a file of size 0 that never
  // ends (a link to a /proc file) stops at the bound as a large one does.
  QByteArray text;
  if (limits.fileBytes < 0) {
    text = file.readAll();
  } else {
    // Read in pieces up to one byte past the bound: one read may return less than asked.
    for (;;) {
      const QByteArray piece = file.read(std::min<qint64>(1 << 20, limits.fileBytes + 1 - text.size()));
      if (piece.isEmpty()) break;
      text += piece;
      if (text.size() > limits.fileBytes) {
        ClearContent();
        return LoadResult::TooLarge;
      }
    }
  }
  if (file.error() != QFileDevice::NoError) return LoadResult::Unreadable;
  return LoadText(text, limits);
}

XmlDocument::LoadResult XmlDocument::LoadText(const QByteArray& text, Limits limits) {
  ClearContent();
  QXmlStreamReader reader(text);
  XmlNode* current = this;
  bool hasRoot = false;
  int depth = 0;
  qsizetype elements = 0;
  const auto tooLong = [&](qsizetype length) { return limits.attributeLength >= 0 && length > limits.attributeLength; };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        ClearContent();
        return LoadResult::NotWellFormed;
      case QXmlStreamReader::StartElement: {
        if (++depth > kMaxDepth) {
          ClearContent();
          return LoadResult::Unreadable;
        }
        if (limits.elements >= 0 && ++elements > limits.elements) {
          ClearContent();
          return LoadResult::TooLarge;
        }
        hasRoot = true;
        XmlNode& element = current->AppendChild(CreateElement(reader.name().toString()));
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
          if (tooLong(attribute.value().size())) {
            ClearContent();
            return LoadResult::TooLarge;
          }
          element.SetAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        }
        current = &element;
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        current = current->Parent() ? current->Parent() : this;
        break;
      case QXmlStreamReader::Characters:
        // CDATA sections are markup of their own kind, not text of the element.
        if (reader.isWhitespace() || reader.isCDATA()) break;
        // The reader may hand one run of text over in pieces.
        if (current->ChildCount() > 0 && current->Children().back()->IsText()) {
          current->Children().back()->text_ += reader.text();
        } else {
          current->AppendChild(MakeText(reader.text().toString()));
        }
        if (tooLong(current->Children().back()->text_.size())) {
          ClearContent();
          return LoadResult::TooLarge;
        }
        break;
      default:
        break;  // comments, processing instructions, the declaration
    }
  }
  if (reader.hasError() || !hasRoot) {
    ClearContent();
    return LoadResult::NotWellFormed;
  }
  return LoadResult::Loaded;
}

QString XmlDocument::ToString() const {
  QString out = kDeclaration + u'\n';
  for (const auto& child : Children()) child->Write(out, 0);
  return out;
}

QString XmlDocument::ToCompactString() const {
  QString out = kDeclaration;
  for (const auto& child : Children()) child->WriteCompact(out);
  return out;
}

}  // namespace platform
