/*
 * Keeps the texts back to back in one buffer: text i runs from the end of text i - 1, or from 0
 * for the first, up to its own end. Bytes gives a view into that buffer, so a view must not be
 * kept across a call that changes the texts. An index past the last text gives an empty view.
 */
#include "controls/PackedTexts.h"

#include <algorithm>

void PackedTexts::Reserve(size_t texts, size_t bytes) {
  ends_.reserve(texts);
  bytes_.reserve(qsizetype(bytes));
}

void PackedTexts::ShrinkToFit() {
  bytes_.squeeze();
  ends_.shrink_to_fit();
}

void PackedTexts::Append(QByteArrayView utf8) {
  bytes_.append(utf8);
  ends_.push_back(uint32_t(bytes_.size()));
}

QByteArrayView PackedTexts::Bytes(size_t i) const {
  if (i >= ends_.size()) return {};
  const uint32_t start = i == 0 ? 0 : ends_[i - 1];
  return QByteArrayView(bytes_.constData() + start, qsizetype(ends_[i] - start));
}

bool PackedTexts::SameIgnoringCase(size_t i, const QString& text, QByteArrayView utf8) const {
  const QByteArrayView bytes = Bytes(i);
  if (bytes == utf8) return true;
  const auto ascii = [](QByteArrayView b) { return std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; }); };
  // ASCII bytes read the same as Latin-1, so this case compares without decoding.
  if (ascii(bytes) && ascii(utf8)) {
    return QLatin1StringView(bytes).compare(QLatin1StringView(utf8), Qt::CaseInsensitive) == 0;
  }
  return Text(i).compare(text, Qt::CaseInsensitive) == 0;
}

void PackedTexts::Erase(size_t first, size_t count) {
  if (first >= ends_.size() || count == 0) return;
  count = std::min(count, ends_.size() - first);
  const uint32_t from = first == 0 ? 0 : ends_[first - 1];
  const uint32_t to = ends_[first + count - 1];
  bytes_.remove(qsizetype(from), qsizetype(to - from));
  ends_.erase(ends_.begin() + qsizetype(first), ends_.begin() + qsizetype(first + count));
  // With ends 2, 3, 6, erasing text 1 removes one byte and leaves ends 2, 5.
  for (size_t i = first; i < ends_.size(); ++i) ends_[i] -= to - from;
}

void PackedTexts::Reorder(const std::vector<int>& order) {
  PackedTexts ordered;
  ordered.Reserve(order.size(), size_t(bytes_.size()));
  for (int i : order) ordered.Append(Bytes(size_t(i)));
  *this = std::move(ordered);
}
