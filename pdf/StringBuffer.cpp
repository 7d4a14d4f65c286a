/*
 * Keeps content in mData together with the capacity asked for and an optional encoding label.
 * Incoming text is first brought into the buffer's encoding; Append and Insert then meet in
 * InsertBytes, which grows the capacity before it writes. Replacement is built from Find, Remove
 * and Insert, so the capacity may shrink and grow again on the way. Resize chooses a capacity and
 * SetBufferSize applies it.
 */
#include "pdf/StringBuffer.h"

#include "platform/Failures.h"

#include <algorithm>
#include <functional>

namespace {

// Also keeps the doubling in Resize from starting at 0, where it would never end.
constexpr qsizetype kMinimumSize = 16;

}  // namespace

QByteArray StringBuffer::Text::In(std::optional<TextEncoding> target) const {
  // Bytes ignore the target, so text converted once can pass through Find and Insert again without
  // a second conversion; Replace and ReplaceAll rely on this.
  if (!mIsText) return mBytes;
  return target ? TextEncodings::Encode(mText, *target) : mText.toUtf8();
}

std::optional<TextEncoding> StringBuffer::Text::OwnEncoding() const {
  if (mIsText) return TextEncoding::UTF8;
  return std::nullopt;
}

StringBuffer::StringBuffer() : mBufferSize(kMinimumSize), mEncoding(TextEncoding::UTF8) { mData.reserve(mBufferSize); }

StringBuffer::StringBuffer(const Text& text) : mEncoding(text.OwnEncoding()) {
  const QByteArray bytes = text.OwnBytes();
  mBufferSize = std::max(kMinimumSize, bytes.size());
  mData.reserve(mBufferSize);
  mData.append(bytes);  // a copy: bytes may only borrow the caller's characters
}

void StringBuffer::Append(const Text& text) { InsertBytes(ByteLength() + 1, text.In(mEncoding)); }

void StringBuffer::Append(const StringBuffer& other) { InsertBytes(ByteLength() + 1, Incoming(other)); }

void StringBuffer::Insert(qsizetype position, const Text& text) {
  if (position < 1 || position > ByteLength() + 1) {
    throw platform::OutOfBoundsException(QStringLiteral("StringBuffer::Insert: position %1 outside 1 to %2")
                                             .arg(position)
                                             .arg(ByteLength() + 1));
  }
  InsertBytes(position, text.In(mEncoding));
}

void StringBuffer::Insert(qsizetype position, const StringBuffer& other) {
  if (position < 1 || position > ByteLength() + 1) {
    throw platform::OutOfBoundsException(QStringLiteral("StringBuffer::Insert: position %1 outside 1 to %2")
                                             .arg(position)
                                             .arg(ByteLength() + 1));
  }
  InsertBytes(position, Incoming(other));
}

void StringBuffer::InsertBytes(qsizetype position, const QByteArray& bytes) {
  // `bytes` may share its storage with mData (a buffer added to itself): the capacity change
  // below then gives mData storage of its own, and the bytes keep the content as it was.
  const qsizetype needed = ByteLength() + bytes.size();
  if (mBufferSize < needed) Resize(needed);
  if (position - 1 == mData.size()) {
    mData.append(bytes);
  } else {
    mData.insert(position - 1, bytes);
  }
}

// If either side has no encoding, the bytes are taken unchanged; otherwise differing encodings are
// bridged by decoding to a QString and encoding again.
QByteArray StringBuffer::Incoming(const StringBuffer& other) const {
  if (!mEncoding || !other.mEncoding || *mEncoding == *other.mEncoding) return other.mData;
  return TextEncodings::Encode(TextEncodings::Decode(other.mData, *other.mEncoding), *mEncoding);
}

void StringBuffer::Remove(qsizetype position, qsizetype count) {
  const qsizetype length = ByteLength();
  if (position < 1 || position > length) return;
  // Clips to what is left: with 10 bytes, position 8 and count 5, 3 bytes go. Position and count
  // are not added, so a huge count cannot overflow.
  count = std::min(count, length - position + 1);
  if (count <= 0) return;
  mData.remove(position - 1, count);
  Resize(ByteLength());
}

qsizetype StringBuffer::FindOne(char byte, qsizetype start) const {
  const qsizetype found = mData.indexOf(byte, std::max<qsizetype>(start, 1) - 1);
  return found < 0 ? 0 : found + 1;
}

qsizetype StringBuffer::Find(const Text& text, qsizetype start) const {
  start = std::max<qsizetype>(start, 1);
  const QByteArray own = text.OwnBytes();
  // The check on start also keeps the iterator arithmetic below inside the content.
  if (own.isEmpty() || start > ByteLength()) return 0;
  // A single byte is looked for as it is, in whatever encoding the buffer holds.
  if (own.size() == 1) return FindOne(own[0], start);
  const QByteArray pattern = text.In(mEncoding);
  if (pattern.isEmpty()) return 0;
  const auto from = mData.cbegin() + (start - 1);
  const auto found = std::search(from, mData.cend(), std::boyer_moore_horspool_searcher(pattern.cbegin(), pattern.cend()));
  return found == mData.cend() ? 0 : (found - mData.cbegin()) + 1;
}

void StringBuffer::Replace(const Text& oldText, const Text& newText, qsizetype start) {
  const QByteArray oldBytes = oldText.In(mEncoding);
  const QByteArray newBytes = newText.In(mEncoding);
  const qsizetype at = Find(oldBytes, start);
  if (at < 1) return;
  Remove(at, oldBytes.size());
  // When the tail was removed, `at` is now ByteLength() + 1, which Insert accepts as an append.
  if (!newBytes.isEmpty()) Insert(at, newBytes);
}

void StringBuffer::ReplaceAll(const Text& oldText, const Text& newText) {
  const QByteArray oldBytes = oldText.In(mEncoding);
  const QByteArray newBytes = newText.In(mEncoding);
  // Replacing "a" by "aa" in "aaa" finds positions 1, 3 and 5 and ends with six letters. An empty
  // old text finds nothing, so the loop does not start.
  for (qsizetype at = Find(oldBytes, 1); at >= 1; at = Find(oldBytes, at + newBytes.size())) {
    Remove(at, oldBytes.size());
    if (!newBytes.isEmpty()) Insert(at, newBytes);
  }
}

void StringBuffer::SetEncoding(std::optional<TextEncoding> encoding) {
  if (!encoding) {
    mEncoding.reset();
    return;
  }
  if (mEncoding == encoding) return;
  // Converted before anything changes, since both the old bytes and the old label are needed here.
  const QByteArray converted =
      mEncoding ? TextEncodings::Encode(TextEncodings::Decode(mData, *mEncoding), *encoding) : mData;
  // Emptied first, so SetBufferSize has no old content to cut or copy.
  mData.clear();
  SetBufferSize(converted.size());
  mData.append(converted);
  mEncoding = encoding;
}

bool StringBuffer::Equals(const StringBuffer& other) const {
  return mEncoding == other.mEncoding && mData == other.mData;
}

void StringBuffer::SetBufferSize(qsizetype size) {
  const qsizetype capacity = std::max(size, kMinimumSize);
  if (ByteLength() > capacity) mData.truncate(capacity);
  // Reserving less does not shrink a QByteArray's storage, so a smaller capacity needs a new
  // array.
  if (capacity < mBufferSize) {
    QByteArray smaller;
    smaller.reserve(capacity);
    smaller.append(mData);
    mData = std::move(smaller);
  } else {
    mData.reserve(capacity);
  }
  mBufferSize = capacity;
}

void StringBuffer::Resize(qsizetype needed) {
  // From 16, 40 bytes lead to 32, then 64. From 256, 20 bytes lead to 64, where 4 * 20 is no
  // longer below the size. With 0 bytes the size falls to 0 and SetBufferSize lifts it to the
  // minimum.
  qsizetype size = mBufferSize;
  while (size < needed) size *= 2;
  while (4 * needed < size) size /= 4;
  if (size != mBufferSize) SetBufferSize(size);
}
