// Moving 5,000 selected entries between two projects with both projects recomputed, against a
// bare loop of the same UPDATEs in one transaction plus the two balance sums through SQLite's C
// API. Each iteration moves the entries to the other project, so every run moves all 5,000.
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "records/EntryMove.h"
#include "records/ProjectEntryLinks.h"

#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kEntries = 5000;
// Both are set in main before the benchmarks run: the path first, then the ids, which Fill appends
// as it inserts. The two benchmarks read them and work on the same file.
QString file;
QList<int> entryIDs;

// Builds one customer with two open projects and puts all 5,000 entries into project 1, each with
// one time log. It must run once only, because it appends to entryIDs.
void Fill(const QString& path) {
  ConnectionController(path).CreateDatabase();
  Connection conn("Bench.Fill", std::make_shared<ConnectionController>(path));
  conn.Open();
  conn.Execute("insert into customer (customer_id, customer_name, entry_mode) values ('C1', 'One', 'PROJECTS')");
  conn.Execute("insert into project (project_id, customer_id, project_name, status) values (1, 'C1', 'From', 'OPEN')");
  conn.Execute("insert into project (project_id, customer_id, project_name, status) values (2, 'C1', 'To', 'OPEN')");
  for (int i = 1; i <= kEntries; ++i) {
    conn.Execute("insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, hours, entry_total, "
                 "final_total, paid_flg) values (?, 'C1', 1, '2009 03 01 09 00 00', 'Work done', 2, 160, 172.8, 'N')",
                 {i});
    conn.Execute("insert into entry_time_log (entry_time_log_id, entry_id, start_date_time, end_date_time) "
                 "values (?, ?, '2009 03 02 09 00 00', '2009 03 02 10 00 00')",
                 {i, i});
    entryIDs << i;
  }
  // With these indexes, finding the entries of a project or the logs of an entry needs no scan of
  // the whole table. They belong to the file, so both benchmarks have them.
  conn.Execute("create index if not exists bench_entry_project on entry (project_id)");
  conn.Execute("create index if not exists bench_time_log_entry on entry_time_log (entry_id)");
  conn.Close();
}

void MoveEntries(benchmark::State& state) {
  // MoveEntries takes ids and projects but no connection, so the controller is put in the global
  // before the loop and dropped after it.
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  int from = 1;
  for (auto _ : state) {
    // 3 - from swaps the two project ids: 1 gives 2, and 2 gives 1.
    if (!EntryMove::MoveEntries(entryIDs, from, 3 - from)) state.SkipWithError("move failed");
    from = 3 - from;
  }
  GlobalVariables::ConnController.reset();
}

// Both statements are prepared once before the loop, so an iteration costs only the updates, the
// two sums and the transaction.
void MoveEntriesBareSql(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(file.toUtf8().constData(), &db);
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* sum = nullptr;
  sqlite3_prepare_v2(db, "UPDATE entry SET project_id = ? WHERE entry_id = ?", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "SELECT sum(final_total) FROM entry WHERE project_id = ?", -1, &sum, nullptr);
  int from = 1;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const int id : entryIDs) {
      // Resetting before binding lets one statement serve all ids, since SQLite refuses to bind
      // one that was stepped and not reset. On the first pass the reset has no effect.
      sqlite3_reset(update);
      sqlite3_bind_int(update, 1, 3 - from);
      sqlite3_bind_int(update, 2, id);
      sqlite3_step(update);
    }
    for (const int project : {1, 2}) {
      sqlite3_reset(sum);
      sqlite3_bind_int(sum, 1, project);
      sqlite3_step(sum);
      // The sums run inside the transaction and so see its uncommitted updates. With the totals as
      // Fill writes them, a project holding all entries gives 5,000 x 172.8 = 864,000; one without
      // entries gives NULL, read as 0.0.
      benchmark::DoNotOptimize(sqlite3_column_double(sum, 0));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    from = 3 - from;
  }
  // Statements go before the connection, because sqlite3_close refuses to close while one is still
  // alive.
  sqlite3_finalize(update);
  sqlite3_finalize(sum);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(MoveEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveEntriesBareSql)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterProjectEntryLinks();
  QTemporaryDir dir;
  file = dir.path() + "/Business Database";
  Fill(file);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
