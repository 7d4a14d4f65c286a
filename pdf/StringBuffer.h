#pragma once
// A growable byte buffer in which long PDF texts are assembled by many appends and taken out
// once. Bytes go in and come out unchanged; appends cost amortised constant time per byte.
#include <QByteArray>

class StringBuffer {
public:
  StringBuffer() = default;

  void Append(const QByteArray& text) { mData.append(text); }
  void Append(const char* text) { mData.append(text); }
  // A buffer may be appended to itself; its content is then doubled.
  void Append(const StringBuffer& other);

  int ByteLength() const { return static_cast<int>(mData.size()); }
  // Every byte appended so far, in order.
  QByteArray ToByteArray() const { return mData; }
  operator QByteArray() const { return mData; }

  void Reserve(qsizetype bytes) { mData.reserve(bytes); }

private:
  QByteArray mData;
};
