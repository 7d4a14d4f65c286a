#pragma once
// How much freed memory the process keeps for its next allocations. By default glibc gives
// the free top of its heap back to the system once it passes 128 KB, so a list or window
// that frees its cells and is then filled again faults every page of the new cells back in;
// that paging, not the work, made a new list's fill several times its reading.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Keeps up to 64 MB of freed heap top for reuse, serves blocks under 32 MB from the heap
// rather than from mappings of their own, uses at most sixteen heaps (the main one left to the
// window's thread while a search's threads run), and merges each freed block as it is freed
// rather than many later in one go. Call once at start, before any thread; does nothing on a
// C library other than glibc.
void KeepFreedHeap();

// Runs the freeing of a large structure (a search list of a million rows) so that its memory
// goes back to the system: the heaps of the threads that made it give their free top back
// while it is freed, and every heap's free pages are given back after. It walks every heap:
// call it off the event loop's thread.
void FreeGivingBack(const std::function<void()>& release);

// Gives every heap's free pages back to the system on a thread of the pool: for what a closed
// window freed, which the kept heap top would otherwise hold for the process's life. Calls
// made while one is waiting to run are one.
void GiveBackFreedHeapSoon();

// Runs work on a thread of the application's pool.
void RunOnPool(std::function<void()> work);

// Frees a large structure on a pool thread: freeing a hundred thousand texts, or giving back
// the pages of a block of millions of places, held the window's thread a tenth of a second on
// a slow machine. Nothing else may share what the structure holds.
// A give-back asked for while such frees run comes after the last of them.
void RunFreeOnPool(std::function<void()> free);
template <class T>
void FreeAside(T&& structure) {
  auto bin = std::make_shared<std::decay_t<T>>(std::forward<T>(structure));
  RunFreeOnPool([bin = std::move(bin)]() mutable { bin.reset(); });
}

// The same, with its memory given back to the system there (FreeGivingBack), for a structure of
// hundreds of MB made on threads of its own. The walk over every heap holds each heap in turn,
// and the window's thread waits for the heap it allocates from: not for every large free.
template <class T>
void FreeAsideGivingBack(T&& structure) {
  auto bin = std::make_shared<std::decay_t<T>>(std::forward<T>(structure));
  RunFreeOnPool([bin = std::move(bin)]() mutable { FreeGivingBack([&bin] { bin.reset(); }); });
}

// Asks for a large buffer that is about to be filled to be backed by large pages where the
// system has them (transparent huge pages on Linux): each first touch then maps 2 MB at once
// instead of 4 KB, and filling a buffer of hundreds of MB no longer takes most of its time in
// page faults. Only a buffer the C library maps on its own (32 MB or more) is advised, and
// only the whole pages inside it; a hint, nothing more.
void PreferLargePages(const void* data, std::size_t bytes);

// The same for the heap the calling thread allocates from, for a thread that fills a large
// structure out of many small blocks (a search list's rows and their texts): the heap is
// advised and made usable 31 MB ahead, untouched. Only a heap of a thread's own is advised,
// never the main heap, whose pages the whole program shares; call it again after much
// allocation, as a thread's heap grows into new ones. Cheap once its heap was advised.
void PreferLargePagesForThisThread();

}  // namespace platform
