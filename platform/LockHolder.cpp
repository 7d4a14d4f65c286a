#include "platform/LockHolder.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

const char* const kNote = "user.tabrix.holder";

LockHolder ParseNote(const QByteArray& note) {
  LockHolder holder;
  const QList<QByteArray> fields = note.split('\n');
  if (fields.size() < 3) return holder;
  holder.pid = fields[0].toLongLong();
  bool ok = false;
  const qint64 since = fields[1].toLongLong(&ok);
  if (ok && since > 0) holder.since = QDateTime::fromSecsSinceEpoch(since);
  holder.path = QFile::decodeName(fields.mid(2).join('\n'));
  return holder;
}

// The process the system names as holding a whole-file write lock on the inode: /proc/locks
// gives each lock's pid as this process's namespace sees it.
qint64 ProcessHolding(const struct stat& info) {
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  const QByteArray inode(text);
  // Read until a line comes back empty: a file of /proc tells no size, so it is never "at its
  // end". Bounded: a system with a great many locks is not read to its end.
  for (int line = 0; line < 100000; ++line) {
    const QByteArray text = locks.readLine();
    if (text.isEmpty()) break;
    const QList<QByteArray> fields = text.simplified().split(' ');
    // "1: FLOCK ADVISORY WRITE 1234 fd:01:5678 0 EOF"; a waiter's line has "->" after the number.
    if (fields.size() < 6 || fields[1] == "->") continue;
    if (fields[3] == "WRITE" && fields[5] == inode) return fields[4].toLongLong();
  }
  return 0;
}

}  // namespace

void NoteLockHolder(int fd, const QString& path) {
  const QByteArray note = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                          QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n' + QFile::encodeName(path);
  // Without the note (a file system without extended attributes, a read-only mount) the
  // holder is still found by its lock.
  (void)::fsetxattr(fd, kNote, note.constData(), static_cast<size_t>(note.size()), 0);
}

LockHolder LastNotedHolder(const QString& path) {
  char buffer[8192];
  const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kNote, buffer, sizeof buffer);
  if (size <= 0) return {};
  return ParseNote(QByteArray(buffer, static_cast<qsizetype>(size)));
}

LockHolder FindLockHolder(const QString& path) {
  LockHolder holder = LastNotedHolder(path);
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
    // The system's word on the process wins: the note may be a copy's that ended before this
    // holder wrote its own.
    if (const qint64 pid = ProcessHolding(info); pid > 0 && pid != holder.pid) {
      holder = LockHolder();
      holder.pid = pid;
    }
  }
  return holder;
}

}  // namespace platform
