#pragma once
// Texts kept one after the other as UTF-8 with where each ends: a million customer numbers
// take some 12 MB this way, against the 60 MB or more a text object of each takes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

class PackedTexts {
public:
  size_t Count() const { return ends_.size(); }
  void Reserve(size_t texts, size_t bytes);
  void ShrinkToFit();
  void Append(QByteArrayView utf8);
  QByteArrayView Bytes(size_t i) const;
  QString Text(size_t i) const { return QString::fromUtf8(Bytes(i)); }
  // Whether text i equals the text (utf8 its bytes), letter case aside, as the lists compare
  // numbers; a text is made only where neither is plain ASCII.
  bool SameIgnoringCase(size_t i, const QString& text, QByteArrayView utf8) const;
  void Erase(size_t first, size_t count);
  // The texts in that order: order[i] is the text that becomes text i.
  void Reorder(const std::vector<int>& order);
  size_t BytesHeld() const { return size_t(bytes_.capacity()) + ends_.capacity() * sizeof(uint32_t); }

private:
  QByteArray bytes_;
  std::vector<uint32_t> ends_;
};
