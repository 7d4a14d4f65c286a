#pragma once
// An exclusive lock on a file, held by this process for as long as the object lives and let go
// by the system when the process ends however it ends (kill -9 too). Another copy of the program
// is known by the lock it holds, never by a process number a sandbox or a later process can
// reuse. A second lock on the same file within this process is refused as well.
#include <QString>

namespace platform {

class FileLock {
public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum class Outcome { Locked, HeldElsewhere, Failed };
  // Creates the file (0600, never through a link) when missing and takes the lock without
  // waiting. Failed, with the reason in Failure(), when the file cannot be opened.
  Outcome TryLock(const QString& path);
  // The lock on a file that exists, opened for reading only, so that a file another program
  // keeps (a database) is locked by its inode whatever path, hard link or mount reaches it.
  // Whoever holds such a lock keeps it until no other handle of this process on the file holds
  // locks of its own: closing any descriptor of a file lets go of every POSIX lock the process
  // has on it.
  Outcome TryLockExisting(const QString& path);
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  QString Failure() const { return failure_; }
  // The locked file's descriptor; -1 when none is held.
  int Descriptor() const { return fd_; }

private:
  Outcome Lock(const QString& path, int flags);
  int fd_ = -1;
  QString failure_;
};

}  // namespace platform
