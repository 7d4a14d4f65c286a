#pragma once
// A sink of bytes the document writer writes to.
#include <QByteArray>

class WritableStream {
public:
  virtual ~WritableStream() = default;
  virtual void Write(const QByteArray& bytes) = 0;
  virtual void Flush() = 0;
  // True once a write has failed.
  virtual bool WriteError() const = 0;
};
