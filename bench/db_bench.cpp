// The cost of the per-operation connection against SQLite used directly.
//   (a) open a Connection, select one row by key, close it (warm controller)
//       versus the same select through a prepared statement kept open;
//   (b) 10,000 inserts through Connection::Insert in one transaction versus raw prepared inserts.
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

// Borrowed from main, which points it at its own QTemporaryDir before the benchmarks run.
// FreshDatabase uses it without a null check.
QTemporaryDir* dir = nullptr;

// Creates the schema through one controller, closes it, then fills status through another with
// keys 1 to 1,000. The select benchmarks compute their keys for exactly that range, so the row
// count here and the modulus there must change together.
QString FreshDatabase(const QString& name) {
  const QString path = dir->path() + "/" + name;
  // The library may call a benchmark function several times to find its iteration count, so a file
  // of this name can be left from an earlier call.
  QFile::remove(path);
  ConnectionController creator(path);
  creator.CreateDatabase();
  creator.Close();
  Connection conn("Bench.Fill", std::make_shared<ConnectionController>(path));
  conn.Open();
  for (int i = 1; i <= 1000; ++i) {
    conn.Execute("insert into status (status_id, status_name, status_priority) values (?, ?, ?)",
                 {i, QString("status %1").arg(i), i % 7});
  }
  conn.Close();
  return path;
}

// One operation per iteration: its own connection, one select by key, close.
void SelectThroughConnections(benchmark::State& state, const std::shared_ptr<ConnectionController>& ctrl) {
  int key = 0;
  for (auto _ : state) {
    Connection conn("Bench.Select", ctrl);
    conn.Open();
    // The key cycles through the filled rows: 0 gives 1, 999 gives 1000, and 1000 gives 1 again,
    // so each select finds a row.
    benchmark::DoNotOptimize(
        conn.QuerySingle("select status_name from status where status_id = ?", {key++ % 1000 + 1}));
    conn.Close();
  }
}

void ConnectionSelectByKey(benchmark::State& state) {
  SelectThroughConnections(state, std::make_shared<ConnectionController>(FreshDatabase("a.db")));
}

void ConnectionSelectWhileAnotherIsOpen(benchmark::State& state) {
  // A long-lived connection keeps the file open, as a window with a list does.
  auto ctrl = std::make_shared<ConnectionController>(FreshDatabase("a2.db"));
  // Declared outside the timed loop and destroyed only when the function returns, so it spans each
  // open and close that SelectThroughConnections makes on the same controller.
  Connection keeper("Bench.Keeper", ctrl);
  keeper.Open();
  keeper.Query("select 1");
  SelectThroughConnections(state, ctrl);
}

// The baseline opens the file and prepares the statement before the loop, leaving bind, step, read
// and reset to be timed over the same key sequence.
void PreparedSelectByKey(benchmark::State& state) {
  const QByteArray path = FreshDatabase("b.db").toUtf8();
  sqlite3* db = nullptr;
  sqlite3_open(path.constData(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "select status_name from status where status_id = ?", -1, &stmt, nullptr);
  int key = 0;
  for (auto _ : state) {
    sqlite3_bind_int(stmt, 1, key++ % 1000 + 1);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // SQLite's text pointer is valid only until the statement is stepped or reset, so the
      // QString copy must be made before the reset below.
      benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // key depends on this call.
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

constexpr int kInserts = 10000;

void ConnectionInserts(benchmark::State& state) {
  for (auto _ : state) {
    // Making the file and its status rows is left out of the time. A new file per iteration also
    // lets the ids 1 to 10,000 be inserted again.
    state.PauseTiming();
    auto ctrl = std::make_shared<ConnectionController>(FreshDatabase("c.db"));
    state.ResumeTiming();
    Connection conn("Bench.Insert", ctrl);
    conn.Open();
    for (int i = 0; i < kInserts; ++i) {
      platform::DatabaseRecord row;
      row.IntegerColumn("entry_time_log_id", i + 1);
      row.IntegerColumn("entry_id", i % 50);
      row.Column("start_date_time", "2026 12 14 9 0 0");
      row.Column("end_date_time", "2026 12 14 10 30 0");
      row.Column("delete_flg", "N");
      conn.Insert("entry_time_log", row);
    }
    conn.Commit();
    conn.Close();
  }
}

// Opening, preparing, committing and closing all fall inside the timed part, since
// ConnectionInserts times its own open, commit and close too.
void PreparedInserts(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const QByteArray path = FreshDatabase("d.db").toUtf8();
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    // Without an explicit transaction, SQLite would commit after each single insert, and the
    // commits would dominate the time.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into entry_time_log (entry_time_log_id, entry_id, start_date_time, end_date_time, "
                       "delete_flg) values (?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int i = 0; i < kInserts; ++i) {
      sqlite3_bind_int(stmt, 1, i + 1);
      sqlite3_bind_int(stmt, 2, i % 50);
      sqlite3_bind_text(stmt, 3, "2026 12 14 9 0 0", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 4, "2026 12 14 10 30 0", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 5, "N", -1, SQLITE_TRANSIENT);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}

BENCHMARK(ConnectionSelectByKey);
BENCHMARK(ConnectionSelectWhileAnotherIsOpen);
BENCHMARK(PreparedSelectByKey);
BENCHMARK(ConnectionInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparedInserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temp;
  dir = &temp;
  benchmark::Initialize(&argc, argv);
  class Reporter : public benchmark::ConsoleReporter {
  public:
    // Time per iteration in nanoseconds, keyed by the full benchmark name. Adding Arg or
    // Iterations to a registration appends to that name, and the lookups by plain name in main
    // would then miss it.
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& run : runs) {
        // Times arrive in the unit of the registration, so they are brought to nanoseconds before
        // being divided: 2.5 ms becomes 2,500,000.
        const double perUnit = run.time_unit == benchmark::kMillisecond ? 1e6
                               : run.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0;
        nanos[run.benchmark_name()] = run.GetAdjustedRealTime() * perUnit;
      }
      // The base class still prints the usual table; the override only collects.
      ConsoleReporter::ReportRuns(runs);
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    // A benchmark left out by a command-line filter has no entry. Testing count first yields 0.0
    // instead of dividing by a zero that operator[] would insert.
    return reporter.nanos.count(a) && reporter.nanos.count(b) ? reporter.nanos[a] / reporter.nanos[b] : 0.0;
  };
  std::printf("(a) Connection open+select+close / prepared select: %.1fx (file kept open by another connection: %.1fx)\n",
              ratio("ConnectionSelectByKey", "PreparedSelectByKey"),
              ratio("ConnectionSelectWhileAnotherIsOpen", "PreparedSelectByKey"));
  std::printf("(b) 10,000 Connection.Insert / raw prepared inserts: %.1fx\n",
              ratio("ConnectionInserts", "PreparedInserts"));
  return 0;
}
