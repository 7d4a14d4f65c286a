#pragma once
// The switches of the disk-fault library (DiskFaults.cpp), for a test process that was started
// with it in LD_PRELOAD: while a DiskFaults object lives, the failAt-th call of the kinds given
// that touches a watched name fails as the disk would fail it, or kills the process.
#include <QString>
#include <QStringList>
#include <dlfcn.h>

namespace testsupport {

// The kinds of call counted; Stays makes every counted call from the failAt-th on fail (a disk
// that stays full).
enum DiskFaultKinds { kReads = 1, kWrites = 2, kSyncs = 4, kNames = 8, kAll = 15, kStays = 16 };

struct DiskFaultLibrary {
  using Set = void (*)(const char*, int, int, int);
  using Calls = int (*)();
  using Failed = const char* (*)();
  Set set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_set"));
  Calls calls = reinterpret_cast<Calls>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_calls"));
  Failed failed = reinterpret_cast<Failed>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_failed"));
  bool Loaded() const { return set && calls && failed; }
  static const DiskFaultLibrary& Get() {
    static const DiskFaultLibrary library;
    return library;
  }
};

class DiskFaults {
public:
  // error: errno of the failing call (EIO, ENOSPC), or below 0 the signal to kill the process with.
  DiskFaults(const QStringList& watched, int kinds, int failAt, int error) {
    DiskFaultLibrary::Get().set(watched.join('|').toUtf8().constData(), kinds, failAt, error);
  }
  ~DiskFaults() { Stop(); }
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;
  // Ends the watch; what it saw stays readable.
  void Stop() {
    if (stopped_) return;
    failed_ = QString::fromUtf8(DiskFaultLibrary::Get().failed());
    calls_ = DiskFaultLibrary::Get().calls();
    DiskFaultLibrary::Get().set("", 0, 0, 0);
    stopped_ = true;
  }
  // The (first) call that failed ("fsync /path"), empty while none did.
  QString Failed() const { return stopped_ ? failed_ : QString::fromUtf8(DiskFaultLibrary::Get().failed()); }
  int Calls() const { return stopped_ ? calls_ : DiskFaultLibrary::Get().calls(); }

private:
  bool stopped_ = false;
  QString failed_;
  int calls_ = 0;
};

}  // namespace testsupport
