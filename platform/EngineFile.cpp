/*
 * Reads a database file's raw bytes through the file object inside a read-only SQLite connection.
 * The constructor obtains that object or records why it could not; Head and ReadAll both go
 * through Read, which sorts a short read from a failed one.
 */
#include "platform/EngineFile.h"

#include "platform/RegularFiles.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace platform {

EngineFile::EngineFile(const QString& path) {
  // A FIFO, a device or a link under the name is refused by the guard, never opened.
  GuardDatabaseFiles();
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
  }
  // Without pMethods the file object was never opened, and calling through it would crash.
  if (!file_ || !file_->pMethods) {
    file_ = nullptr;
    const QString refused = TakeRefusedDatabaseFile();
    const int code = db_ ? sqlite3_system_errno(db_) : 0;
    why_ = !refused.isEmpty() ? refused
           : code != 0        ? QString::fromLocal8Bit(std::strerror(code))
                              : QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(SQLITE_NOMEM));
  }
}

// file_ belongs to the connection and ends with it. A failed open can still leave a handle to
// close, and closing null does nothing.
EngineFile::~EngineFile() { sqlite3_close_v2(db_); }

bool EngineFile::Size(qint64* size) const {
  sqlite3_int64 bytes = 0;
  if (!file_ || file_->pMethods->xFileSize(file_, &bytes) != SQLITE_OK) return false;
  *size = bytes;
  return true;
}

bool EngineFile::Read(char* into, int length, qint64 offset, int* got) const {
  if (!file_) return false;
  const int read = file_->pMethods->xRead(file_, into, length, offset);
  if (read == SQLITE_OK) {
    *got = length;
    return true;
  }
  // A short read still yields data: 28 bytes asked for at offset 90 of a 100-byte file set *got to
  // 10.
  if (read != SQLITE_IOERR_SHORT_READ) return false;
  // The engine fills what is past the end with zeros: only what the file holds is taken.
  qint64 size = 0;
  if (!Size(&size)) return false;
  *got = int(std::clamp<qint64>(size - offset, 0, length));
  return true;
}

QByteArray EngineFile::Head(int length) const {
  QByteArray head(length, '\0');
  int got = 0;
  if (!Read(head.data(), length, 0, &got)) return {};
  head.truncate(got);
  return head;
}

bool EngineFile::ReadAll(QByteArray* into) {
  into->clear();
  if (!file_) return false;
  constexpr int kPiece = 4 << 20;
  for (qint64 at = 0;;) {
    const qsizetype had = into->size();
    into->resize(had + kPiece);
    int got = 0;
    if (!Read(into->data() + had, kPiece, at, &got)) {
      // Taken before clear(), which may change errno.
      const int code = errno;
      into->clear();
      why_ = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR_READ));
      return false;
    }
    into->resize(had + got);
    // A piece not filled marks the end, so a file of exactly 4 MiB takes a second read that gets 0
    // bytes.
    if (got < kPiece) return true;
    at += got;
  }
}

}  // namespace platform
