#pragma once
// Who holds the lock on a file: the process the system names as its holder, and since when
// and by which path, as the holder noted on the file's inode (an extended attribute, so the
// note follows the file under every name and leaves its contents alone). A file system that
// keeps no such notes still names the process.
#include <QDateTime>
#include <QString>

namespace platform {

struct LockHolder {
  qint64 pid = 0;    // 0: not known
  QDateTime since;   // invalid: not known
  QString path;      // the path the holder opened the file by; empty: not known
};

// Written by the holder once it has the lock on the file open as fd.
void NoteLockHolder(int fd, const QString& path);
// The holder of the exclusive lock on the file at path, as far as it can be told.
LockHolder FindLockHolder(const QString& path);
// The holder's note on the file, whether or not its lock is still held (a copy that ended
// leaves it).
LockHolder LastNotedHolder(const QString& path);

}  // namespace platform
