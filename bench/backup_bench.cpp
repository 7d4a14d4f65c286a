// What checking a backup costs: the copy of a business file checked with PRAGMA quick_check
// before it replaces the earlier backup (as the application does), beside the same copy
// unchecked (a bare copy_file_range, the work before the check existed) and beside the copy
// checked with integrity_check, which also compares every index with its table. At 10k, 100k
// and 300k customers (20 entries each; the last about 1 GB). The quit's closing backup and the
// quiet minute's copy take this long.
#include "bench/LargeBusiness.h"
#include "db/DatabaseCopy.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString& Business(int customers) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  auto [it, added] = files.emplace(customers, dir.filePath(QStringLiteral("business-%1").arg(customers)));
  if (added && !LargeBusiness{customers, customers * 20}.Write(it->second)) std::abort();
  return it->second;
}

// The bytes alone, as the copy without its check makes them.
bool BareCopy(const QString& source, const QString& target) {
  const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
  const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  struct stat info {};
  bool ok = in >= 0 && out >= 0 && ::fstat(in, &info) == 0;
  for (off_t left = ok ? info.st_size : 0; ok && left > 0;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
    ok = n > 0;
    left -= n;
  }
  ok = ok && ::fsync(out) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

bool IntegrityCheck(const QString& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  sqlite3_close_v2(db);
  return ok;
}

void CheckedCopy(benchmark::State& state) {
  const QString& file = Business(int(state.range(0)));
  const QString backup = file + QStringLiteral(".after");
  for (auto _ : state) {
    if (DatabaseCopy::CopyDurably(file, backup) != DatabaseCopy::Outcome::Copied) state.SkipWithError("copy failed");
  }
  state.counters["MB"] = double(QFile(file).size()) / 1e6;
}

void BareCopyOnly(benchmark::State& state) {
  const QString& file = Business(int(state.range(0)));
  const QString backup = file + QStringLiteral(".bare");
  for (auto _ : state) {
    if (!BareCopy(file, backup)) state.SkipWithError("copy failed");
  }
}

void CopyWithIntegrityCheck(benchmark::State& state) {
  const QString& file = Business(int(state.range(0)));
  const QString backup = file + QStringLiteral(".full");
  for (auto _ : state) {
    if (!BareCopy(file, backup) || !IntegrityCheck(backup)) state.SkipWithError("copy failed");
  }
}

}  // namespace

BENCHMARK(BareCopyOnly)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(CheckedCopy)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CopyWithIntegrityCheck)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_MAIN();
