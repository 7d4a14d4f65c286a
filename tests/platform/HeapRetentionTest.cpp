#include "platform/HeapRetention.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

struct Mapping {
  std::uintptr_t first = 0;
  std::uintptr_t end = 0;
  std::string flags;  // the kernel's VmFlags: "hg" for memory advised to use large pages
};

// The mapping that holds the address, as /proc/self/smaps lists it.
Mapping MappingHolding(const void* address) {
  const auto at = std::uintptr_t(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  Mapping found;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> first >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = first <= at && at < end;
      if (inside) found = {first, end, {}};
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      found.flags = line.substr(8) + " ";
      return found;
    }
  }
  return found;
}

bool LargePagesOffered() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  return std::getline(enabled, modes) && modes.find("[never]") == std::string::npos;
}

}  // namespace

TEST(HeapRetention, AThreadsHeapIsAdvisedAndMadeUsableAheadButNotTheMainHeap) {
  if (!LargePagesOffered()) GTEST_SKIP() << "the system offers no large pages";
  platform::KeepFreedHeap();

  Mapping threadHeap;
  std::thread([&] {
    platform::PreferLargePagesForThisThread();
    void* block = std::malloc(64);
    threadHeap = MappingHolding(block);
    std::free(block);
  }).join();
  EXPECT_NE(threadHeap.flags.find(" hg "), std::string::npos) << threadHeap.flags;
  // The room made ahead: later blocks fill 2 MB pages whole rather than the edge of a heap
  // grown a few pages at a time.
  EXPECT_GE(threadHeap.end - threadHeap.first, std::uintptr_t(30) * 1024 * 1024);

  platform::PreferLargePagesForThisThread();
  void* block = std::malloc(64);
  const Mapping mainHeap = MappingHolding(block);
  std::free(block);
  EXPECT_EQ(mainHeap.flags.find(" hg "), std::string::npos) << mainHeap.flags;
}

#ifdef __GLIBC__
TEST(HeapRetention, SmallBlocksFreedAreMergedAtOnceNotLeftForALaterLargeFree) {
  platform::KeepFreedHeap();
  // Blocks of the sizes a run's entries and their texts are made of, freed one by one as a
  // window frees them between two turns of its event loop.
  for (const std::size_t size : {24, 40, 64, 120}) {
    std::vector<void*> blocks(20000);
    for (void*& block : blocks) block = std::malloc(size);
    for (void* block : blocks) std::free(block);
    // Bytes waiting in fast bins are what the next large free would merge in one go.
    EXPECT_EQ(mallinfo2().fsmblks, 0u) << size << "-byte blocks";
  }
}

// The resident memory of the process in MB.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// What a closed window freed is kept by the heap for the next fill, and given back to the
// system once asked, on the pool.
TEST(HeapRetention, FreedMemoryKeptForReuseGoesBackOnceAsked) {
  platform::KeepFreedHeap();
  // What earlier work in this process freed would take the fill without growing the process.
  malloc_trim(0);
  const double start = ResidentMB();
  std::vector<char*> blocks(48 * 1024);
  for (char*& block : blocks) {
    block = static_cast<char*>(std::malloc(1024));
    std::memset(block, 1, 1024);
  }
  const double filled = ResidentMB();
  ASSERT_GE(filled - start, 40.0);
  for (char* block : blocks) std::free(block);
  EXPECT_GE(ResidentMB() - start, 40.0) << "kept for the next fill";
  platform::GiveBackFreedHeapSoon();
  platform::GiveBackFreedHeapSoon();  // one while one waits: the same
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_LE(ResidentMB() - start, 8.0) << "given back";
}
#endif

#ifdef __GLIBC__
// A window's lists are freed on the pool as it closes, and the give-back it asks for may start
// while they are still being freed: it comes after the last of them, or their memory stays
// kept for the program's life.
TEST(HeapRetention, AGiveBackAskedForWhileAFreeRunsComesAfterIt) {
  platform::KeepFreedHeap();
  malloc_trim(0);
  const double start = ResidentMB();
  auto blocks = std::make_shared<std::vector<std::vector<char>>>();
  for (int i = 0; i < 48 * 1024; ++i) blocks->emplace_back(1024, char(1));
  ASSERT_GE(ResidentMB() - start, 40.0);
  platform::RunFreeOnPool([blocks]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a long list's free
    blocks->clear();
    blocks->shrink_to_fit();
  });
  blocks.reset();
  platform::GiveBackFreedHeapSoon();
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_LE(ResidentMB() - start, 8.0) << "given back after the free";
}
#endif

#ifdef __GLIBC__
// A heading's sort of a million search hits runs three readers and a sorter beside the window,
// with the X reader, the bus and the pool: nine threads at once. With at most four heaps one of
// them shared the window thread's heap, and the window waited for that heap's lock whenever the
// reader holding it was put aside by a busy processor (a tenth of a second on a slow machine).
TEST(HeapRetention, TheThreadsBesideTheWindowLeaveItsHeapToIt) {
  platform::KeepFreedHeap();
  void* own = std::malloc(64);
  const Mapping windowHeap = MappingHolding(own);
  std::free(own);
  ASSERT_NE(windowHeap.first, 0u);

  constexpr int kThreads = 12;
  std::vector<std::uintptr_t> heaps(kThreads);
  std::latch allAllocated(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      void* block = std::malloc(64);
      heaps[size_t(i)] = MappingHolding(block).first;
      // All alive at once, as during the sort: a thread gone would leave its heap to the next.
      allAllocated.arrive_and_wait();
      std::free(block);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_NE(heaps[size_t(i)], windowHeap.first) << "thread " << i;
}
#endif
