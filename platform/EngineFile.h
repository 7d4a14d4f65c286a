#pragma once
// A database file read through a file of the engine's own, opened read-only. Record locks
// belong to the process, not to a descriptor: a descriptor of our own on a business's file, once
// closed, would end every lock this process's connections hold on it, and another program could
// then write beside a pending change of ours or take it for a crashed one's and roll it back.
// The engine keeps such a descriptor open until its file is unlocked. Every read of a database
// file's bytes outside the engine (a copy, a look at its header, an attachment) goes through it.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_file;

namespace platform {

class EngineFile {
public:
  explicit EngineFile(const QString& path);
  ~EngineFile();
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Why it could not be opened or read ("…/Business Database is a FIFO", "No such file or directory").
  QString Failure() const { return why_; }
  bool Size(qint64* size) const;
  // Up to length bytes at offset; fewer where the file ends before.
  bool Read(char* into, int length, qint64 offset, int* got) const;
  // The first length bytes (all of a shorter file); empty when it could not be read.
  QByteArray Head(int length) const;
  // The whole file; false when it could not be opened or read.
  bool ReadAll(QByteArray* into);

private:
  sqlite3* db_ = nullptr;
  sqlite3_file* file_ = nullptr;
  QString why_;
};

}  // namespace platform
