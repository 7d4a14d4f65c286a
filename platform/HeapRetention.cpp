#include "platform/HeapRetention.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <cstdint>

namespace platform {

namespace {
#ifdef __GLIBC__
constexpr int kKeptBytes = 64 * 1024 * 1024;
#endif
// From this size on the C library maps a block on its own (KeepFreedHeap sets it).
constexpr std::size_t kMappedFromBytes = 32 * 1024 * 1024;
}  // namespace

void KeepFreedHeap() {
#ifdef __GLIBC__
  // Bounded: each heap (the main one and any a thread's allocations use) keeps at most this
  // much free at its top. Setting the trim threshold stops glibc from raising the mapping
  // threshold itself; 32 MB is the most it would raise it to, so large buffers are not mapped
  // and unmapped on every use.
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
  mallopt(M_MMAP_THRESHOLD, int(kMappedFromBytes));
  // Each heap keeps its own free top: with one heap per thread (up to eight per core), the
  // search's reader threads kept hundreds of MB after a large search was let go. Four heaps
  // leave the search as fast (measured) and keep a quarter as much.
  mallopt(M_ARENA_MAX, 4);
#endif
}

void FreeGivingBack(const std::function<void()>& release) {
#ifdef __GLIBC__
  // A thread's heap gives its free top back only as a free passes the trim threshold, and
  // malloc_trim trims the top of the main heap alone: the threshold is lowered while the
  // structure is freed, then every heap's free pages go.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  release();
  malloc_trim(0);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#else
  release();
#endif
}

void PreferLargePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // A smaller block shares its pages with the heap's other blocks, which would keep the advice
  // once it is freed.
  if (bytes < kMappedFromBytes) return;
  const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (std::uintptr_t(data) + page - 1) / page * page;
  const std::uintptr_t end = (std::uintptr_t(data) + bytes) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace platform
