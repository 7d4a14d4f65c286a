// A disk that takes long to write, for measuring what waits for it: loaded with LD_PRELOAD, it
// holds every write and sync of a file under one folder for a while (a network or USB home), and
// counts them by thread, so a test can show that none happens on the window's thread.
//   TABRIX_SLOW_DISK_FOLDER  the folder whose files are slow (or set by tabrix_slow_disk_set)
//   TABRIX_SLOW_DISK_MS      how long each write or sync takes, in milliseconds
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::mutex settingsMutex;
std::string folder;
std::atomic<int> delayMs{0};
std::atomic<bool> fromEnvironment{false};
std::atomic<long> onMain{0}, besideMain{0};

void ReadEnvironment() {
  if (fromEnvironment.exchange(true)) return;
  const std::lock_guard lock(settingsMutex);
  if (const char* f = std::getenv("TABRIX_SLOW_DISK_FOLDER"); f && *f) folder = f;
  if (const char* ms = std::getenv("TABRIX_SLOW_DISK_MS")) delayMs = std::atoi(ms);
}

// Whether fd is a file under the slow folder (a removed file's link still names its folder).
bool Slow(int fd) {
  ReadEnvironment();
  std::string under;
  {
    const std::lock_guard lock(settingsMutex);
    under = folder;
  }
  if (under.empty()) return false;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strncmp(path, under.c_str(), under.size()) == 0 && (path[under.size()] == '/' || path[under.size()] == '\0');
}

void Hold(int fd) {
  if (!Slow(fd)) return;
  const int saved = errno;
  (::syscall(SYS_gettid) == ::getpid() ? onMain : besideMain)++;
  const int ms = delayMs.load();
  timespec wait{ms / 1000, long(ms % 1000) * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
  errno = saved;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// For a test: the slow folder and the time of a write from now on, and the counts cleared.
void tabrix_slow_disk_set(const char* under, int ms) {
  ReadEnvironment();
  const std::lock_guard lock(settingsMutex);
  folder = under ? under : "";
  delayMs = ms;
  onMain = 0;
  besideMain = 0;
}
// The writes and syncs held so far: on the process's first thread (the window's), or beside it.
long tabrix_slow_disk_count(int onTheMainThread) { return onTheMainThread ? onMain.load() : besideMain.load(); }

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  Hold(fd);
  return real(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Hold(fd);
  return real(fd, data, size, at);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  Hold(fd);
  return real(fd, data, size, at);
}
ssize_t writev(int fd, const iovec* parts, int count) {
  static const auto real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  Hold(fd);
  return real(fd, parts, count);
}
int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  Hold(fd);
  return real(fd);
}
int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  Hold(fd);
  return real(fd);
}

}  // extern "C"
