#pragma once
// A growable byte buffer that carries a text encoding. Long PDF texts are assembled in it by
// many appends and taken out once; appends cost amortised constant time per byte (the capacity
// doubles, and is quartered once the content uses less than a quarter of it).
//
// Text enters in one of two forms: bytes (QByteArray, const char*), which carry no encoding
// and are always taken as they are, and text (QString), which is brought into the buffer's
// encoding (UTF-8 bytes when the buffer has none). Positions count bytes from 1; a search that
// finds nothing answers 0.
#include "pdf/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <optional>

class StringBuffer {
public:
  // A String as it enters the buffer: bytes without an encoding, or text.
  class Text {
  public:
    Text(const QByteArray& bytes) : mBytes(bytes) {}
    Text(const char* bytes) : mBytes(QByteArray::fromRawData(bytes, qstrlen(bytes))) {}
    Text(const QString& text) : mText(text), mIsText(true) {}

    // Its bytes in `target`: text is converted, bytes stay as they are.
    QByteArray In(std::optional<TextEncoding> target) const;
    // Its own bytes (text as UTF-8) and encoding.
    QByteArray OwnBytes() const { return mIsText ? mText.toUtf8() : mBytes; }
    std::optional<TextEncoding> OwnEncoding() const;

  private:
    QByteArray mBytes;
    QString mText;
    bool mIsText = false;
  };

  // Empty, UTF-8, 16 bytes of capacity.
  StringBuffer();
  // Holds the text's own bytes with its encoding (none for bytes); capacity at least 16.
  explicit StringBuffer(const Text& text);

  void Append(const Text& text);
  // The other's content, converted when both encodings are known and differ; this buffer
  // keeps its encoding. A buffer may be appended to itself.
  void Append(const StringBuffer& other);
  // The text's first byte becomes the byte at `position`; ByteLength() + 1 appends. Any other
  // position raises platform::OutOfBoundsException and changes nothing.
  void Insert(qsizetype position, const Text& text);
  void Insert(qsizetype position, const StringBuffer& other);
  // Removes up to `count` bytes from `position`; a position outside the content or a count
  // of 0 or less changes nothing.
  void Remove(qsizetype position, qsizetype count);

  // The position of the leftmost occurrence starting at or after `start` (a start below 1
  // counts as 1); 0 when there is none or the text is empty. Exact bytes: case matters.
  qsizetype Find(const Text& text, qsizetype start = 1) const;
  // Replaces the first occurrence at or after `start`.
  void Replace(const Text& oldText, const Text& newText, qsizetype start = 1);
  // Replaces every non-overlapping occurrence, leftmost first; the search goes on behind each
  // inserted text, so a new text containing the old one ends.
  void ReplaceAll(const Text& oldText, const Text& newText);

  // No value: the content has no known encoding.
  std::optional<TextEncoding> Encoding() const { return mEncoding; }
  // Converts the content into `encoding`; no value only drops the label. Content without an
  // encoding is labelled, not converted.
  void SetEncoding(std::optional<TextEncoding> encoding);

  // Same encoding (or both none) and the same bytes.
  bool Equals(const StringBuffer& other) const;

  qsizetype BufferSize() const { return mBufferSize; }
  // The capacity becomes max(size, 16); content beyond it is cut off.
  void SetBufferSize(qsizetype size);

  qsizetype ByteLength() const { return mData.size(); }
  // The content's bytes, unconverted; Encoding() tells what they are.
  QByteArray ToByteArray() const { return mData; }
  operator QByteArray() const { return mData; }

protected:
  // Sets the capacity for `needed` content bytes: doubled until it holds them, quartered while
  // it is more than four times what they need.
  void Resize(qsizetype needed);
  // The position of the first byte at or after `start` equal to `byte`; 0 when none.
  qsizetype FindOne(char byte, qsizetype start) const;

private:
  // `bytes` at position (from 1), growing the capacity first when it is short.
  void InsertBytes(qsizetype position, const QByteArray& bytes);
  // The other's content as this buffer takes it in.
  QByteArray Incoming(const StringBuffer& other) const;

  // The content; its storage holds at least mBufferSize bytes.
  QByteArray mData;
  qsizetype mBufferSize;
  std::optional<TextEncoding> mEncoding;
};
