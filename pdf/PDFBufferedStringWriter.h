#pragma once
// The in-memory sink of a write into a string; it never reports a write error.
#include "pdf/StringBuffer.h"
#include "pdf/WritableStream.h"

class PDFBufferedStringWriter : public WritableStream {
public:
  void Write(const QByteArray& bytes) override { mBuffer.Append(bytes); }
  void Flush() override {}
  bool WriteError() const override { return false; }
  // Every byte written, unconverted.
  QByteArray DataString() const { return mBuffer.ToByteArray(); }

protected:
  StringBuffer mBuffer;
};
