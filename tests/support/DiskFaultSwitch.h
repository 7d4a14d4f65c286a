#pragma once
// The switches of the failing disk (DiskFaults.cpp, loaded with LD_PRELOAD): while a DiskFaults
// lives, the failAt-th call of the kinds given that touches a watched name fails with the error.
#include <QString>
#include <QStringList>
#include <dlfcn.h>

namespace testsupport {

enum DiskCalls { kReads = 1, kWrites = 2, kSyncs = 4, kNames = 8, kAllCalls = 15 };

// The preloaded library's switches; none when it is not loaded.
struct DiskFaultLibrary {
  using Set = void (*)(const char*, int, int, int);
  using Calls = int (*)();
  using Failed = const char* (*)();
  Set set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_set"));
  Calls calls = reinterpret_cast<Calls>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_calls"));
  Failed failed = reinterpret_cast<Failed>(::dlsym(RTLD_DEFAULT, "tabrix_disk_faults_failed"));
  bool Loaded() const { return set && calls && failed; }
};
inline const DiskFaultLibrary& DiskFaultsLibrary() {
  static const DiskFaultLibrary library;
  return library;
}

class DiskFaults {
public:
  DiskFaults(const QStringList& watched, int kinds, int failAt, int error) {
    DiskFaultsLibrary().set(watched.join('|').toUtf8().constData(), kinds, failAt, error);
  }
  ~DiskFaults() { Stop(); }
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;
  // Ends the watch; what it saw stays readable.
  void Stop() {
    if (stopped_) return;
    failed_ = QString::fromUtf8(DiskFaultsLibrary().failed());
    calls_ = DiskFaultsLibrary().calls();
    DiskFaultsLibrary().set("", 0, 0, 0);
    stopped_ = true;
  }
  // The call that failed ("write /path"), empty while none did.
  QString Failed() {
    if (!stopped_) return QString::fromUtf8(DiskFaultsLibrary().failed());
    return failed_;
  }
  // The calls counted so far.
  int Calls() { return stopped_ ? calls_ : DiskFaultsLibrary().calls(); }

private:
  bool stopped_ = false;
  QString failed_;
  int calls_ = 0;
};

}  // namespace testsupport
