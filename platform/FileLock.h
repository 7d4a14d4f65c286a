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
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  QString Failure() const { return failure_; }

private:
  int fd_ = -1;
  QString failure_;
};

}  // namespace platform
