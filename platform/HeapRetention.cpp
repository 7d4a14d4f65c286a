#include "platform/HeapRetention.h"

#include <QThreadPool>

#include <cstdlib>  // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace platform {

namespace {
#ifdef __GLIBC__
constexpr int kKeptBytes = 64 * 1024 * 1024;
#endif
// From this size on the C library maps a block on its own (KeepFreedHeap sets it).
constexpr std::size_t kMappedFromBytes = 32 * 1024 * 1024;
#ifdef __GLIBC__
constexpr int kHeaps = 16;
#endif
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
  // search's reader threads kept hundreds of MB after a large search was let go; the large
  // frees now give their heaps back (FreeGivingBack). At most four heaps made a fifth thread
  // share the window thread's: during a heading's sort of a million hits a reader held its
  // lock, and the window waited for it a tenth of a second on a slow machine. Sixteen leave
  // the main heap to the window's thread while the threads of a search's sort and the pool run
  // beside it (nine at once); a heap is made only for a thread that needs one.
  mallopt(M_ARENA_MAX, kHeaps);
  // No fast bins: a small block freed into one is merged with its neighbours only later, all
  // at once, when a large block is asked for or freed. After a run's thousands of invoices
  // and entries were freed (each free quick, the window answering between them), the next
  // large free merged them all in one go and held the window's thread a tenth of a second on a
  // slow machine. Without them each free merges its own block; the per-thread cache still
  // serves the blocks freed and asked for again most often.
  mallopt(M_MXFAST, 0);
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

void RunOnPool(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

namespace {

// Frees on the pool not yet done, and whether a give-back was asked for meanwhile: a closed
// window's lists are freed on the pool, and a give-back that ran before their free finished
// left their memory in the heap's kept top (up to 64 MB of each heap) for the program's life.
std::atomic<int> freesPending{0};
std::atomic<bool> giveBackWanted{false};

void GiveBackIfWanted() {
#ifdef __GLIBC__
  if (freesPending.load() == 0 && giveBackWanted.exchange(false)) malloc_trim(0);
#endif
}

}  // namespace

void GiveBackFreedHeapSoon() {
#ifdef __GLIBC__
  if (giveBackWanted.exchange(true)) return;  // one is waiting already
  RunOnPool(GiveBackIfWanted);
#endif
}

void RunFreeOnPool(std::function<void()> free) {
  ++freesPending;
  RunOnPool([free = std::move(free)] {
    free();
    --freesPending;
    GiveBackIfWanted();
  });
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

void PreferLargePagesForThisThread() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // glibc serves a thread (one past the main heap) from a heap of its own: a mapping of 64 MB
  // aligned to its size, whose first part is usable and the rest reserved, grown in place as
  // the thread allocates. Advising the whole mapping makes the pages it grows into large ones.
  constexpr std::uintptr_t kThreadHeapBytes = std::uintptr_t(64) * 1024 * 1024;
  thread_local std::uintptr_t lookedAt = 0;  // the heap last looked at, advised or not
  void* block = malloc(1);
  const std::uintptr_t at = std::uintptr_t(block);
  free(block);
  const std::uintptr_t heap = at & ~(kThreadHeapBytes - 1);
  if (!at || heap == lookedAt) return;
  lookedAt = heap;
  // Only when the mappings there are what such a heap is: anonymous, private, from the aligned
  // start to its end without a gap. The main heap ("[heap]") and any other memory are left.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::uintptr_t reached = heap;
  while (std::getline(maps, line) && reached < heap + kThreadHeapBytes) {
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
    char permissions[5] = {};
    unsigned long long offset = 0;
    char device[16] = {};
    unsigned long inode = 0;
    int named = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %llx %15s %lu %n", &first, &end, permissions, &offset, device, &inode, &named) < 6) {
      return;
    }
    if (end <= reached) continue;
    const std::size_t name = line.find_first_not_of(' ', std::size_t(named));
    const bool anonymous = inode == 0 && permissions[3] == 'p' && (name == std::string::npos || line.compare(name, 6, "[anon:") == 0);
    if (first != reached || !anonymous) return;
    reached = end;
  }
  if (reached < heap + kThreadHeapBytes) return;
  madvise(reinterpret_cast<void*>(heap), kThreadHeapBytes, MADV_HUGEPAGE);
  // A heap is made usable a few pages at a time as it grows, and a large page needs its whole
  // 2 MB usable when first touched: asking for a large block once (untouched, given straight
  // back; under the mapping threshold KeepFreedHeap sets, so it comes from the heap) makes
  // room that later blocks fill in large pages.
  void* volatile room = malloc(kMappedFromBytes - 1024 * 1024);  // volatile: not optimised away
  free(room);
#endif
}

}  // namespace platform
