#include "db/NotedReads.h"

#include "platform/RegularFiles.h"

#include <mutex>
#include <sqlite3.h>

namespace NotedReads {

namespace {

// The default layer when this one was made, and the room kept for a file of a layer.
sqlite3_vfs* underlying = nullptr;
int room = 0;
sqlite3_vfs layer{};
sqlite3_io_methods methods{};
// A check runs its reads on the thread that asked for it.
thread_local int firstRefused = 0;

// The engine's file, followed by the underlying layer's file.
struct File {
  sqlite3_file base;
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real(); }

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  const int read = Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
  // A short read is the end of the file, which the engine expects; anything else was refused.
  if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ && firstRefused == 0) firstRefused = read;
  return read;
}
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p) {
  return Real(f)->pMethods->xShmMap ? Real(f)->pMethods->xShmMap(Real(f), i, size, extend, p) : SQLITE_IOERR_SHMMAP;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock ? Real(f)->pMethods->xShmLock(Real(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void ShmBarrier(sqlite3_file* f) {
  if (Real(f)->pMethods->xShmBarrier) Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int remove) {
  return Real(f)->pMethods->xShmUnmap ? Real(f)->pMethods->xShmUnmap(Real(f), remove) : SQLITE_OK;
}
// No pages mapped into memory: every page comes through Read, where a refusal is seen.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  f->pMethods = nullptr;
  // Over whatever layer is the default now (one put in front of the guard since), when its
  // file fits.
  sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
  if (!below || below->szOsFile > room) below = underlying;
  const int opened = below->xOpen(below, name, Real(f), flags, outFlags);
  if (opened != SQLITE_OK) return opened;
  f->pMethods = &methods;
  return SQLITE_OK;
}

}  // namespace

const char* Layer() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Over the program's own guard of the names beside a business.
    platform::GuardDatabaseFiles();
    underlying = sqlite3_vfs_find(nullptr);
    layer = *underlying;
    layer.zName = "tabrix-noted-reads";
    room = 2 * underlying->szOsFile + 256;
    layer.szOsFile = static_cast<int>(sizeof(File)) + room;
    layer.xOpen = Open;
    layer.pNext = nullptr;
    methods = {3,           Close,      Read,   Write,  Truncate, Sync,       FileSize, Lock,  Unlock, CheckReserved,
               FileControl, SectorSize, Device, ShmMap, ShmLock,  ShmBarrier, ShmUnmap, Fetch, Unfetch};
    sqlite3_vfs_register(&layer, 0);
  });
  return layer.zName;
}

void Clear() { firstRefused = 0; }

int FirstRefused() { return firstRefused; }

}  // namespace NotedReads
