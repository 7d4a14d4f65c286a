/*
 * Puts a SQLite VFS in front of the default one and fails a chosen read of the database files
 * whose names contain a given text. The constructor sets the watch and makes the shim the default,
 * so connections opened from then on without naming a VFS pass through Open, which marks the files
 * to count; Read then counts them and injects the error, while the other file calls go to the real
 * layer. The state is shared by the whole process, so only one ReadFaults may live at a time.
 */
#include "tests/support/ReadFaults.h"

#include "platform/RegularFiles.h"

#include <QByteArray>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace testsupport {

namespace {

std::mutex mutex;
QByteArray watched;
// Compared with a count that starts at 1, so 0 counts reads without failing one.
int failAt = 0;
std::atomic<int> reads{0};
std::atomic<bool> failed{false};
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim{};
sqlite3_io_methods methods{};

// The engine's file, followed by the real layer's file.
struct File {
  // Must stay the first member: SQLite knows the file only as a sqlite3_file pointer, which Of
  // casts back to File.
  sqlite3_file base;
  bool counted;
  // The real layer's file starts right behind this struct, in the room that szOsFile reserves.
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (Of(f)->counted) {
    const int n = ++reads;
    // Only this one read fails, and the real layer never sees it; the next read goes through
    // again.
    if (n == failAt) {
      failed = true;
      return SQLITE_IOERR_READ;
    }
  }
  return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buffer, amount, offset);
}
int Close(sqlite3_file* f) { return Of(f)->Real()->pMethods->xClose(Of(f)->Real()); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), b, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size); }
int Sync(sqlite3_file* f, int flags) { return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size); }
int Lock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg); }
int SectorSize(sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); }
int Device(sqlite3_file* f) { return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real()); }
int ShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p) {
  return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), i, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); }
int ShmUnmap(sqlite3_file* f, int remove) { return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), remove); }
// No memory-mapped reads: every page comes through Read, where the fault is.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // SQLite calls xClose on a file whose pMethods is set even if opening it failed. It therefore
  // stays null until the real open has succeeded.
  file->base.pMethods = nullptr;
  const int opened = real->xOpen(real, name, file->Real(), flags, outFlags);
  if (opened != SQLITE_OK) return opened;
  {
    const std::lock_guard lock(mutex);
    // A temporary file may have no name and is then not counted. The text may match anywhere in
    // the path, so "shop.db" also counts the reads of "shop.db-wal".
    file->counted = name && std::strstr(name, watched.constData()) != nullptr;
  }
  file->base.pMethods = &methods;
  return SQLITE_OK;
}

}  // namespace

ReadFaults::ReadFaults(const QString& nameContains, int at) {
  // The program's own guard first: the shim goes in front of it.
  platform::GuardDatabaseFiles();
  {
    const std::lock_guard lock(mutex);
    watched = nameContains.toUtf8();
    failAt = at;
  }
  reads = 0;
  failed = false;
  // Done once per process. With the shim as default, a second lookup could find the shim itself,
  // and copying over it would overwrite the link that SQLite keeps in a registered VFS.
  if (!real) {
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.zName = "tabrix-read-faults";
    // SQLite allocates this many bytes for each file, so it has to cover both this struct and the
    // real layer's file.
    shim.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    shim.xOpen = Open;
    methods = {3,        Close,    Read,       Write,  Truncate, Sync,       FileSize, Lock,  Unlock, CheckReserved,
               FileControl, SectorSize, Device, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
  }
  sqlite3_vfs_register(&shim, 1);
}

// The shim stays registered, just no longer as default, so connections opened through it keep
// working; with failAt at 0 their reads no longer fail.
ReadFaults::~ReadFaults() {
  sqlite3_vfs_register(real, 1);
  const std::lock_guard lock(mutex);
  watched.clear();
  failAt = 0;
}

int ReadFaults::Reads() const { return reads.load(); }
bool ReadFaults::Failed() const { return failed.load(); }

}  // namespace testsupport
