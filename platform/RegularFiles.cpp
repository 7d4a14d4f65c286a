/*
 * Tells regular files from other things under a name, puts that test in front of SQLite's file
 * opening and deleting, and words the reasons for messages. GuardDatabaseFiles registers a file
 * system that checks names and passes the calls on to the engine's own. A refusal is remembered
 * per thread until TakeRefusedDatabaseFile collects it.
 */
#include "platform/RegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Empty means a regular file. A link can be reported only when info comes from lstat, since stat
// describes the link's target.
QString KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return QString();
  if (S_ISFIFO(info.st_mode)) return QStringLiteral("a FIFO");
  if (S_ISDIR(info.st_mode)) return QStringLiteral("a directory");
  if (S_ISLNK(info.st_mode)) return QStringLiteral("a link");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return QStringLiteral("a device");
  if (S_ISSOCK(info.st_mode)) return QStringLiteral("a socket");
  return QStringLiteral("not a regular file");
}

// Kept per thread, so that a failed open is explained by its own refusal and not by another
// thread's.
thread_local QString refused;

std::mutex watchMutex;
// Callers hold watchMutex while they use the returned function.
std::function<void(const QString&)>& Watch() {
  static std::function<void(const QString&)> watch;
  return watch;
}

// Set once, before guard is registered. guard has static storage because the engine keeps the
// pointer to it.
sqlite3_vfs* underlying = nullptr;
sqlite3_vfs guard{};

// The engine's own open, unless the name is already taken by something that is not a regular
// file: then the open fails as a file that cannot be opened does, and the name is kept for the
// message.
int GuardedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  // The engine passes no name for a temporary file of its own; there is nothing to check then.
  if (name) {
    {
      const std::lock_guard lock(watchMutex);
      // Runs with watchMutex held, so the watcher must not call WatchDatabaseOpens, which takes
      // the same lock.
      if (Watch()) Watch()(QFile::decodeName(name));
    }
    struct stat info {};
    // lstat sees a link itself. When nothing stands there the open goes on, so the engine can
    // create its journals.
    if (::lstat(name, &info) == 0) {
      if (const QString kind = KindOf(info); !kind.isEmpty()) {
        refused = QFile::decodeName(name) + QStringLiteral(" is ") + kind;
        file->pMethods = nullptr;  // nothing to close
        return SQLITE_CANTOPEN;
      }
    }
  }
  // The engine's function gets its own vfs, not guard. It also fills in file, so later reads and
  // writes go straight to the engine's methods.
  return underlying->xOpen(underlying, name, file, flags, outFlags);
}

// Nor is such a name removed: a journal name holding a FIFO stays as it was found.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  struct stat info {};
  if (name && ::lstat(name, &info) == 0) {
    if (const QString kind = KindOf(info); !kind.isEmpty()) {
      refused = QFile::decodeName(name) + QStringLiteral(" is ") + kind;
      return SQLITE_IOERR_DELETE;
    }
  }
  return underlying->xDelete(underlying, name, syncDir);
}

// Every other call goes to the engine's own file system as it is.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return underlying->xAccess(underlying, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return underlying->xFullPathname(underlying, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return underlying->xDlOpen(underlying, name); }
void DlError(sqlite3_vfs*, int size, char* out) { underlying->xDlError(underlying, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return underlying->xDlSym(underlying, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { underlying->xDlClose(underlying, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return underlying->xRandomness(underlying, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return underlying->xSleep(underlying, micro); }
int CurrentTime(sqlite3_vfs*, double* now) { return underlying->xCurrentTime(underlying, now); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return underlying->xGetLastError(underlying, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return underlying->xCurrentTimeInt64(underlying, now); }

}  // namespace

// Follows links, unlike SpecialKind. A non-empty answer with error 0 means that something exists
// there but is no regular file.
QString WhyNoFile(const QString& path, int* error) {
  if (error) *error = 0;
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
    // An empty path never reaches stat, so errno would be left over from an earlier call; it
    // counts as not found.
    const int why = path.isEmpty() ? ENOENT : errno;
    if (error) *error = why;
    return QString::fromLocal8Bit(std::strerror(why));
  }
  return KindOf(info);
}

QString MissingDatabaseWords(const QString& path) {
  int error = 0;
  const QString why = WhyNoFile(path, &error);
  if (why.isEmpty()) return QString();
  const QString named = QFileInfo(path).absoluteFilePath();
  // A directory arrives here with error 0 and so gets the second wording, ending in "a directory".
  if (error == ENOENT) return QStringLiteral("Database file could not be found: ") + named;
  return QStringLiteral("The database file could not be reached: ") + named + QStringLiteral(": ") + why;
}

bool LostMountError(int error) {
  switch (error) {
    case ENOTCONN:
    case ESTALE:
    case ENODEV:
    case ENXIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

QString SpecialKind(const QString& path) {
  struct stat info {};
  // A name that cannot be examined gives the same empty answer as a missing one.
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return QString();
  return KindOf(info);
}

void GuardDatabaseFiles() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Must come before the registration below: afterwards the default is guard itself, and each
    // call would pass to itself without end.
    underlying = sqlite3_vfs_find(nullptr);
    if (!underlying) return;
    guard.iVersion = 2;
    // The engine allocates this many bytes for each open file, and the underlying open fills them,
    // so the size must be the underlying one's.
    guard.szOsFile = underlying->szOsFile;
    guard.mxPathname = underlying->mxPathname;
    guard.zName = "tabrix-regular-files";
    guard.xOpen = GuardedOpen;
    guard.xDelete = Delete;
    guard.xAccess = Access;
    guard.xFullPathname = FullPathname;
    guard.xDlOpen = DlOpen;
    guard.xDlError = DlError;
    guard.xDlSym = DlSym;
    guard.xDlClose = DlClose;
    guard.xRandomness = Randomness;
    guard.xSleep = Sleep;
    guard.xCurrentTime = CurrentTime;
    guard.xGetLastError = GetLastError;
    guard.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes guard the default, so Connect gets it without naming a vfs. Connections opened
    // earlier keep theirs.
    sqlite3_vfs_register(&guard, 1);
  });
}

void WatchDatabaseOpens(std::function<void(const QString&)> seen) {
  const std::lock_guard lock(watchMutex);
  Watch() = std::move(seen);
}

// Connect also calls this before opening, to drop an old refusal that would otherwise explain a
// later, unrelated failure.
QString TakeRefusedDatabaseFile() { return std::exchange(refused, QString()); }

bool WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    // A write may take part of the data: 4 of 10 bytes leaves 6 for the next round.
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace platform
