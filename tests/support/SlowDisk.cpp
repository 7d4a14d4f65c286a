// A disk that takes long to write, for measuring what waits for it: loaded with LD_PRELOAD, it
// holds every write and sync of a file under one folder for a while (a network or USB home), and
// counts them by thread, so a test can show that none happens on the window's thread, and which
// files were written there when one does. A copy the kernel makes (copy_file_range) is a write
// of its target. It also tells the most bytes of one file that a single sync had to write (those
// written to it since its last sync): what a commit meeting that sync may wait for.
//   TABRIX_SLOW_DISK_FOLDER  the folder whose files are slow (or set by tabrix_slow_disk_set);
//                            several folders or files separated by '|'
//   TABRIX_SLOW_DISK_MS      how long each write or sync takes, in milliseconds
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::mutex settingsMutex;
std::string folder;
std::atomic<int> delayMs{0};
std::atomic<bool> fromEnvironment{false};
std::atomic<long> onMain{0}, besideMain{0};
// The file of each write or sync held on the window's thread, in order (under settingsMutex).
std::vector<std::string> writtenOnMain;
// Bytes written to each file since its last sync, and the most a sync found (under settingsMutex).
std::map<std::string, long long> unsynced;
long long mostAtASync = 0;

void ReadEnvironment() {
  if (fromEnvironment.exchange(true)) return;
  const std::lock_guard lock(settingsMutex);
  if (const char* f = std::getenv("TABRIX_SLOW_DISK_FOLDER"); f && *f) folder = f;
  if (const char* ms = std::getenv("TABRIX_SLOW_DISK_MS")) delayMs = std::atoi(ms);
}

// Whether fd is a file under the slow folder (a removed file's link still names its folder);
// its path in *named.
bool Slow(int fd, std::string* named) {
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
  *named = path;
  for (size_t from = 0; from <= under.size();) {
    const size_t bar = std::min(under.find('|', from), under.size());
    const size_t length = bar - from;
    if (length > 0 && std::strncmp(path, under.c_str() + from, length) == 0 &&
        (path[length] == '/' || path[length] == '\0')) {
      return true;
    }
    from = bar + 1;
  }
  return false;
}

// A write of that many bytes (a sync: -1).
void Hold(int fd, long long bytes) {
  std::string path;
  if (!Slow(fd, &path)) return;
  const int saved = errno;
  const bool main = ::syscall(SYS_gettid) == ::getpid();
  (main ? onMain : besideMain)++;
  {
    const std::lock_guard lock(settingsMutex);
    if (main) writtenOnMain.push_back(path);
    if (bytes >= 0) {
      unsynced[path] += bytes;
    } else {
      mostAtASync = std::max(mostAtASync, unsynced[path]);
      unsynced[path] = 0;
    }
  }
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
  writtenOnMain.clear();
  unsynced.clear();
  mostAtASync = 0;
}
// The most bytes of one slow file that a single sync had to write since the last set.
long long tabrix_slow_disk_most_synced_at_once() {
  const std::lock_guard lock(settingsMutex);
  return mostAtASync;
}
// The writes and syncs held so far: on the process's first thread (the window's), or beside it.
long tabrix_slow_disk_count(int onTheMainThread) { return onTheMainThread ? onMain.load() : besideMain.load(); }
// The files written or synced on the window's thread so far, one a line, into out (cut at size).
void tabrix_slow_disk_written_on_main(char* out, size_t size) {
  std::string all;
  {
    const std::lock_guard lock(settingsMutex);
    for (const std::string& path : writtenOnMain) all += path + '\n';
  }
  if (size == 0) return;
  std::snprintf(out, size, "%s", all.c_str());
}

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  Hold(fd, (long long)size);
  return real(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Hold(fd, (long long)size);
  return real(fd, data, size, at);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  Hold(fd, (long long)size);
  return real(fd, data, size, at);
}
ssize_t writev(int fd, const iovec* parts, int count) {
  static const auto real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  long long bytes = 0;
  for (int i = 0; i < count; ++i) bytes += (long long)parts[i].iov_len;
  Hold(fd, bytes);
  return real(fd, parts, count);
}
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
  static const auto real = Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  Hold(out, (long long)size);
  return real(in, inAt, out, outAt, size, flags);
}
int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  Hold(fd, -1);
  return real(fd);
}
int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  Hold(fd, -1);
  return real(fd);
}

}  // extern "C"
