#pragma once
// Wall and processor times of a benchmark beside its bare reference: on a busy machine the
// processor's time is the steadier figure, so both are reported.
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace bench {

// Wall and processor milliseconds since the stopwatch started: the processor's time is the
// steadier figure on a busy machine.
struct Stopwatch {
  QElapsedTimer wall;
  double cpuStart = CpuMs();
  Stopwatch() { wall.start(); }
  static double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
  }
  double WallMs() const { return wall.nsecsElapsed() / 1e6; }
  double ProcessorMs() const { return CpuMs() - cpuStart; }
};

struct Times {
  double wall = 1e300, cpu = 1e300;
};

// The fastest of a few runs of the bare reference, wall and processor time alike.
template <typename Work>
Times Fastest(Work work, int runs = 3) {
  Times best;
  for (int i = 0; i < runs; ++i) {
    Stopwatch watch;
    work();
    best.wall = std::min(best.wall, watch.WallMs());
    best.cpu = std::min(best.cpu, watch.ProcessorMs());
  }
  return best;
}

// The reference's time and the measured path's ratio to it per iteration, by wall and by
// processor time.
void ReportRatio(benchmark::State& state, const Times& measured, const Times& reference) {
  state.counters["bare_ms"] = reference.wall;
  state.counters["ratio"] = measured.wall / state.iterations() / reference.wall;
  state.counters["bare_cpu_ms"] = reference.cpu;
  state.counters["cpu_ratio"] = measured.cpu / state.iterations() / reference.cpu;
}

// The resident memory of the process now, in MB.
inline double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

}  // namespace bench
