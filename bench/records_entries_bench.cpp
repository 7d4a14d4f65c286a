// The entry records against the same rows read and written bare through SQLite's C API, on a
// customer with 5,000 entries (one project, an hourly rate each), 10,000 tax links and
// 10,000 time logs:
//   (a) Entry::GetAllByCustomer with every entry's taxes, rate, time logs and schedule;
//   (b) one Entry::Save with the customer's balance and the project's recomputation;
//   (c) Customer::Delete of that customer with everything that hangs on it.
// Argument 0 runs on the schema without link indexes; 1 with the indexes the upgrade adds.
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "records/ProjectEntryLinks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times record-class calls against hand-written SQLite statements over the same rows. Before any
// benchmark runs, main sets the three path globals, fills one database and copies it to a second
// that gains indexes. Each benchmark picks a file through File and reaches it either through the
// global ConnController or through a BareDb whose statements go through Run. The save benchmarks
// write into those shared files, whereas the delete benchmarks work on a scratch copy renewed for
// every iteration.
constexpr int kEntries = 5000;
QString plainFile;
QString indexedFile;
QString scratchFile;

const QString& File(const benchmark::State& state) { return state.range(0) ? indexedFile : plainFile; }

void Fill(const QString& path) {
  ConnectionController(path).CreateDatabase();
  Connection conn("Bench.Fill", std::make_shared<ConnectionController>(path));
  conn.Open();
  conn.Execute("insert into customer (customer_id, customer_name, entry_mode) values ('C1', 'One', 'CREDITDEBIT')");
  conn.Execute("insert into project (project_id, customer_id, project_name, status) values (1, 'C1', 'Work', 'OPEN')");
  conn.Execute("insert into hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) values (1, 'Design', 80)");
  for (int i = 1; i <= kEntries; ++i) {
    // The month comes from i % 12 + 1, padded to two digits: entry 11 gets "2009 12 01 09 00 00"
    // and entry 12 wraps to "2009 01 01 09 00 00". The total of 160 is 2 hours at the rate of 80
    // inserted above.
    conn.Execute("insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, hours, hour_rate_id, "
                 "entry_total, final_total, paid_flg) values (?, 'C1', 1, ?, 'Work done', 2, 1, 160, 172.8, 'N')",
                 {i, QStringLiteral("2009 %1 01 09 00 00").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))});
    for (int k = 0; k < 2; ++k) {
      conn.Execute("insert into tax_relation (entry_id, tax_id) values (?, ?)", {i, k + 1});
      // Ids i * 2 + k never collide: entry 1 takes 2 and 3, entry 2 takes 4 and 5, and entry 5000
      // takes 10000 and 10001.
      conn.Execute("insert into entry_time_log (entry_time_log_id, entry_id, start_date_time, end_date_time) "
                   "values (?, ?, '2009 03 02 09 00 00', '2009 03 02 10 00 00')",
                   {i * 2 + k, i});
    }
  }
  conn.Close();
}

// Owns one SQLite handle for the length of a scope. Finalize every statement prepared on it before
// the scope ends, because sqlite3_close refuses with SQLITE_BUSY while statements remain and the
// handle would stay open.
struct BareDb {
  explicit BareDb(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
  ~BareDb() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

// Steps a prepared statement with one bound integer or text and reads every column.
int Run(sqlite3_stmt* st, const std::string* text, int number) {
  // Resetting comes first because SQLite rejects a bind on a statement that has been stepped and
  // not reset.
  sqlite3_reset(st);
  if (text) sqlite3_bind_text(st, 1, text->c_str(), -1, SQLITE_TRANSIENT);
  else if (sqlite3_bind_parameter_count(st)) sqlite3_bind_int(st, 1, number);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Asking for text makes SQLite convert numeric columns, and DoNotOptimize keeps the compiler
    // from dropping the reads.
    for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++rows;
  }
  return rows;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  return st;
}

void ListEntries(benchmark::State& state) {
  // The record calls are handed no connection, so the database is chosen through this global, set
  // before the timed loop and released after it.
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(File(state));
  for (auto _ : state) benchmark::DoNotOptimize(Entry().GetAllByCustomer("C1"));
  GlobalVariables::ConnController.reset();
}

void ListEntriesBareSql(benchmark::State& state) {
  BareDb bare(File(state));
  sqlite3_stmt* list = Prepare(bare.db, "SELECT * FROM entry WHERE customer_id = ? ORDER BY entry_date");
  sqlite3_stmt* ids = Prepare(bare.db, "SELECT entry_id FROM entry WHERE customer_id = 'C1' ORDER BY entry_date");
  // These four run once per entry, so an iteration makes 20,000 small queries besides the two over
  // the customer's entries. The hour_rate query has its id written in and takes no bound value.
  sqlite3_stmt* per[] = {Prepare(bare.db, "SELECT tax_id FROM tax_relation WHERE entry_id = ?"),
                         Prepare(bare.db, "SELECT * FROM hour_rate WHERE hour_rate_id = 1"),
                         Prepare(bare.db, "SELECT * FROM entry_time_log WHERE entry_id = ? "
                                          "ORDER BY start_date_time, end_date_time"),
                         Prepare(bare.db, "SELECT * FROM recurring WHERE entry_id = ?")};
  const std::string customer = "C1";
  for (auto _ : state) {
    Run(list, &customer, 0);
    // ids is stepped here rather than through Run, so it needs its own reset before each pass.
    sqlite3_reset(ids);
    while (sqlite3_step(ids) == SQLITE_ROW) {
      const int id = sqlite3_column_int(ids, 0);
      for (sqlite3_stmt* st : per) Run(st, nullptr, id);
    }
  }
  for (sqlite3_stmt* st : per) sqlite3_finalize(st);
  sqlite3_finalize(ids);
  sqlite3_finalize(list);
}

void SaveEntry(benchmark::State& state) {
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(File(state));
  Entry entry;
  // Loads entry 2500 once, outside the timing. The bare counterpart has 2500 written into its SQL,
  // so a change to kEntries must be carried over there.
  entry.Load(kEntries / 2);
  for (auto _ : state) benchmark::DoNotOptimize(entry.Save());
  GlobalVariables::ConnController.reset();
}

void SaveEntryBareSql(benchmark::State& state) {
  BareDb bare(File(state));
  // Order matters at the end: the links are deleted before being inserted again, so the entry
  // still has two after every iteration. The hours '10000:00' match the filled data, 5,000 entries
  // with two one-hour logs each. With no BEGIN, each write commits on its own.
  const char* statements[] = {
      "SELECT count(entry_id) FROM entry_invoice WHERE entry_id = 2500",
      "UPDATE entry SET final_total = 172.8, entry_desc = 'Work done' WHERE entry_id = 2500",
      "SELECT SUM(final_total) FROM entry WHERE customer_id = 'C1'",
      "UPDATE customer SET current_balance = 1 WHERE customer_id = 'C1'",
      "SELECT SUM(final_total) FROM entry WHERE project_id = 1",
      "SELECT start_date_time, end_date_time FROM entry, entry_time_log "
      "WHERE entry.entry_id = entry_time_log.entry_id AND entry.project_id = 1",
      "UPDATE project SET current_balance = 1, hours_current = '10000:00' WHERE project_id = 1",
      "DELETE FROM tax_relation WHERE entry_id = 2500",
      "INSERT INTO tax_relation (entry_id, tax_id) VALUES (2500, 1)",
      "INSERT INTO tax_relation (entry_id, tax_id) VALUES (2500, 2)"};
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : statements) prepared.push_back(Prepare(bare.db, sql));
  for (auto _ : state) {
    for (sqlite3_stmt* st : prepared) Run(st, nullptr, 0);
  }
  for (sqlite3_stmt* st : prepared) sqlite3_finalize(st);
}

// Each run deletes from a fresh copy; the copying is not timed.
template <class Body>
void OnScratchCopy(benchmark::State& state, Body body) {
  for (auto _ : state) {
    state.PauseTiming();
    // QFile::copy does not overwrite an existing file, so the previous copy has to go first. The
    // body must therefore let go of the database before it returns.
    QFile::remove(scratchFile);
    QFile::copy(File(state), scratchFile);
    state.ResumeTiming();
    body();
  }
}

void DeleteCustomer(benchmark::State& state) {
  OnScratchCopy(state, [] {
    // Creating and releasing the controller fall inside the timed part, as opening and closing
    // BareDb do in the bare version.
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(scratchFile);
    benchmark::DoNotOptimize(Customer().Delete("C1"));
    GlobalVariables::ConnController.reset();
  });
}

void DeleteCustomerBareSql(benchmark::State& state) {
  OnScratchCopy(state, [] {
    BareDb bare(scratchFile);
    // Rows that hang on entries go first because their subqueries find them through the entry
    // table; with the entries already gone they would match nothing and leave orphans.
    sqlite3_exec(bare.db,
                 "BEGIN;"
                 "DELETE FROM entry_time_log WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id = 'C1');"
                 "DELETE FROM recurring WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id = 'C1');"
                 "DELETE FROM tax_relation WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id = 'C1');"
                 "DELETE FROM entry_invoice WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id = 'C1');"
                 "DELETE FROM entry WHERE customer_id = 'C1';"
                 "DELETE FROM project WHERE customer_id = 'C1';"
                 "DELETE FROM customer WHERE customer_id = 'C1';"
                 "COMMIT;",
                 nullptr, nullptr, nullptr);
  });
}

}  // namespace

// The argument reaches File as state.range(0). Each record benchmark is registered next to its
// bare counterpart with the same arguments, so their results print side by side.
BENCHMARK(ListEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ListEntriesBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveEntryBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteCustomerBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterProjectEntryLinks();
  QTemporaryDir dir;
  plainFile = dir.path() + "/Business Database";
  indexedFile = dir.path() + "/Indexed Database";
  scratchFile = dir.path() + "/Scratch Database";
  Fill(plainFile);
  // Copied before any index is added, so both files start with identical rows.
  QFile::copy(plainFile, indexedFile);
  {
    // The inner block ends this connection's life before the benchmarks open the file.
    Connection conn("Bench.Index", std::make_shared<ConnectionController>(indexedFile));
    conn.Open();
    for (const char* index : {"tax_relation (entry_id)", "entry_time_log (entry_id)", "entry (project_id)"}) {
      // The index is named after the text before the first space: "entry_time_log (entry_id)"
      // becomes bench_entry_time_log. A second index on the same table would get the same name,
      // and "if not exists" would skip it silently.
      conn.Execute(QStringLiteral("create index if not exists bench_%1 on %2")
                       .arg(QString::fromLatin1(index).section(' ', 0, 0), QLatin1String(index)));
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
