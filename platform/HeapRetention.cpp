#include "platform/HeapRetention.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void KeepFreedHeap() {
#ifdef __GLIBC__
  // Bounded: each heap (the main one and any a thread's allocations use) keeps at most this
  // much free at its top. Setting the trim threshold stops glibc from raising the mapping
  // threshold itself; 32 MB is the most it would raise it to, so large buffers are not mapped
  // and unmapped on every use.
  constexpr int kKeptBytes = 64 * 1024 * 1024;
  constexpr int kMappedFromBytes = 32 * 1024 * 1024;
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
  mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace platform
