#pragma once
// How much freed memory the process keeps for its next allocations. By default glibc gives
// the free top of its heap back to the system once it passes 128 KB, so a list or window
// that frees its cells and is then filled again faults every page of the new cells back in;
// that paging, not the work, made a new list's fill several times its reading.
namespace platform {

// Keeps up to 64 MB of freed heap top for reuse, and serves blocks under 32 MB from the heap
// rather than from mappings of their own. Call once at start; does nothing on a C library
// other than glibc.
void KeepFreedHeap();

}  // namespace platform
