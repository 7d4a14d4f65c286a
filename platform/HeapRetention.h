#pragma once
// How much freed memory the process keeps for its next allocations. By default glibc gives
// the free top of its heap back to the system once it passes 128 KB, so a list or window
// that frees its cells and is then filled again faults every page of the new cells back in;
// that paging, not the work, made a new list's fill several times its reading.
#include <functional>

namespace platform {

// Keeps up to 64 MB of freed heap top for reuse, serves blocks under 32 MB from the heap
// rather than from mappings of their own, and uses at most four heaps. Call once at start, before
// any thread; does nothing on a C library other than glibc.
void KeepFreedHeap();

// Runs the freeing of a large structure (a search list of a million rows) so that its memory
// goes back to the system: the heaps of the threads that made it give their free top back
// while it is freed, and every heap's free pages are given back after. It walks every heap:
// call it off the event loop's thread.
void FreeGivingBack(const std::function<void()>& release);

}  // namespace platform
