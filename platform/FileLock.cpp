#include "platform/FileLock.h"

#include "platform/RegularFiles.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() { Unlock(); }

FileLock::Outcome FileLock::TryLock(const QString& path) { return Lock(path, O_RDWR | O_CREAT); }

FileLock::Outcome FileLock::TryLockExisting(const QString& path) { return Lock(path, O_RDONLY); }

FileLock::Outcome FileLock::Lock(const QString& path, int flags) {
  Unlock();
  failure_.clear();
  // O_NOFOLLOW: a link planted under the name never makes the lock create or open another file.
  // O_NONBLOCK: a FIFO under the name is never waited on; only a regular file is a lock of ours.
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    const QString kind = SpecialKind(path);
    failure_ = kind.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : path + QStringLiteral(" is ") + kind;
    return Outcome::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    failure_ = path + QStringLiteral(" is ") + SpecialKind(path);
    return Outcome::Failed;
  }
  // flock belongs to the open file description: a second open of the file in this process is
  // refused like another process's, and the system lets it go when the process ends.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
    failure_ = QString::fromLocal8Bit(std::strerror(error));
    return Outcome::Failed;
  }
  fd_ = fd;
  return Outcome::Locked;
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // lets the lock go
  fd_ = -1;
}

}  // namespace platform
