// A failing disk for the copies of a business: loaded with LD_PRELOAD, it counts the reads,
// writes, syncs, renames and removals that touch the files a test names, and fails the one of
// a given number as the disk would (EIO, or ENOSPC for a write), so a test can fail each step of
// a copy in turn, as a kill sweep kills at each step.
//   watched: names separated by '|'. A call counts when a file it touches has one of them in its
//   path; a name written "=path" counts only that path and only on a thread that already touched
//   another watched name, and only its syncs, renames and removals (a copy's folder, which the
//   program's other writers sync too; the name a copy is renamed to, which others then read).
// An error below 0 is a signal instead: the process is killed with it at that call, before the
// call is made, as a kill sweep kills a copy at each of its steps.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

enum Kind { kRead = 1, kWrite = 2, kSync = 4, kName = 8, kStays = 16 };

std::mutex settingsMutex;
std::vector<std::string> within, exact;
std::atomic<bool> watching{false};
std::atomic<int> kinds{0}, failAt{0}, error{0}, generation{0};
std::atomic<int> calls{0};
std::atomic<bool> failed{false};
std::string failedCall;
// The generation of the watch in which this thread touched a watched name.
thread_local int touchedIn = -1;

std::string PathOf(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Whether the call counts, and whether it is the one to fail (errno set then).
bool Fails(int kind, const char* what, const std::string& first, const std::string& second = {}) {
  if (!watching.load() || (kinds.load() & kind) == 0) return false;
  const int saved = errno;
  bool counts = false;
  {
    const std::lock_guard lock(settingsMutex);
    for (const std::string& path : {first, second}) {
      if (path.empty()) continue;
      for (const std::string& name : within) {
        if (path.find(name) != std::string::npos) {
          counts = true;
          touchedIn = generation.load();
        }
      }
    }
    for (const std::string& path : {first, second}) {
      for (const std::string& name : exact) {
        counts = counts || ((kind == kSync || kind == kName) && touchedIn == generation.load() && path == name);
      }
    }
  }
  errno = saved;
  if (!counts) return false;
  // A disk that stays full refuses every call from that one on.
  const int call = ++calls;
  if (call != failAt.load() && !((kinds.load() & kStays) && call > failAt.load())) return false;
  if (failed.load()) {
    errno = error.load() == ENOSPC && kind != kWrite && kind != kSync ? EIO : error.load();
    return true;
  }
  {
    const std::lock_guard lock(settingsMutex);
    failedCall = std::string(what) + " " + first + (second.empty() ? "" : " " + second);
  }
  failed = true;
  if (error.load() < 0) {
    // Told first, so that the test can say where the process died.
    std::fprintf(stderr, "KILLED AT %s %s\n", what, first.c_str());
    std::fflush(stderr);
    ::kill(::getpid(), -error.load());
  }
  // Only writes run out of room; every other call fails as a failing disk fails it.
  errno = error.load() == ENOSPC && kind != kWrite && kind != kSync ? EIO : error.load();
  return true;
}
bool FdFails(int kind, const char* what, int fd) { return watching.load() && Fails(kind, what, PathOf(fd)); }

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// For a test: the files watched, the kinds of call counted (1 reads, 2 writes, 4 syncs, 8 renames
// and removals; 16: every counted call from the failing one on fails too), the number of the call to fail (0 counts without failing) and its error (or,
// below 0, the signal to kill the process with); the count starts again. Watched empty stops
// the watch.
void tabrix_disk_faults_set(const char* watched, int kindMask, int failingCall, int failWith) {
  const std::lock_guard lock(settingsMutex);
  within.clear();
  exact.clear();
  const std::string names = watched ? watched : "";
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find('|', at);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(at, end - at);
    if (!name.empty()) (name[0] == '=' ? exact.push_back(name.substr(1)) : within.push_back(name));
    at = end + 1;
  }
  kinds = kindMask;
  failAt = failingCall;
  error = failWith;
  calls = 0;
  failed = false;
  failedCall.clear();
  ++generation;
  watching = !within.empty();
}
// The calls counted since the watch was set.
int tabrix_disk_faults_calls() { return calls.load(); }
// The call that failed ("fsync /path"), empty while none did; valid until the next set.
const char* tabrix_disk_faults_failed() {
  const std::lock_guard lock(settingsMutex);
  static std::string copy;
  copy = failed.load() ? failedCall : std::string();
  return copy.c_str();
}

ssize_t read(int fd, void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  return FdFails(kRead, "read", fd) ? -1 : real(fd, data, size);
}
ssize_t pread(int fd, void* data, size_t size, off_t at) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return FdFails(kRead, "pread", fd) ? -1 : real(fd, data, size, at);
}
ssize_t pread64(int fd, void* data, size_t size, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  return FdFails(kRead, "pread", fd) ? -1 : real(fd, data, size, at);
}
ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return FdFails(kWrite, "write", fd) ? -1 : real(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return FdFails(kWrite, "pwrite", fd) ? -1 : real(fd, data, size, at);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return FdFails(kWrite, "pwrite", fd) ? -1 : real(fd, data, size, at);
}
ssize_t writev(int fd, const iovec* parts, int count) {
  static const auto real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  return FdFails(kWrite, "writev", fd) ? -1 : real(fd, parts, count);
}
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
  static const auto real = Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  // A read of the one file and a write of the other: counted as the write.
  if (watching.load() && Fails(kWrite, "copy_file_range", PathOf(out), PathOf(in))) return -1;
  return real(in, inAt, out, outAt, size, flags);
}
int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  return FdFails(kSync, "fsync", fd) ? -1 : real(fd);
}
int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  return FdFails(kSync, "fdatasync", fd) ? -1 : real(fd);
}
int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  return Fails(kName, "rename", from, to) ? -1 : real(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return Fails(kName, "rename", from, to) ? -1 : real(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return Fails(kName, "rename", from, to) ? -1 : real(fromDir, from, toDir, to, flags);
}
int unlink(const char* path) {
  static const auto real = Next<int (*)(const char*)>("unlink");
  return Fails(kName, "unlink", path) ? -1 : real(path);
}
int unlinkat(int dir, const char* path, int flags) {
  static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
  return Fails(kName, "unlink", path) ? -1 : real(dir, path, flags);
}

}  // extern "C"
