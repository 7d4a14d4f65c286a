// The record lists on a large, uneven business (see UnevenBusiness.h), each beside the bare
// SQLite reading of the same rows in the same process:
//   customer list: the first fill of 10,000 customers, and an unchanged reload;
//   entry list: a 6,000-entry customer with the default columns (0) and all 17 (1), and every
//   recurring template of the business;
//   project list: the customer with 200 projects.
// Each list benchmark also prints its bare reading (bare_ms, the fastest of five) and the ratio
// to it, by wall and by processor time. TABRIX_BENCH_CUSTOMERS=n makes a smaller business.
#include "UnevenBusiness.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/CustomerList.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "db/ConnectionController.h"
#include "platform/SQLiteDatabase.h"
#include "platform/HeapRetention.h"
#include "bench/BenchTimes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QString businessFile;
const QString kBigCustomer = UnevenBusiness::CustomerNumber(1);
const QString kProjectCustomer = UnevenBusiness::CustomerNumber(UnevenBusiness::kBigCustomers + 1);

const QStringList kAllEntryColumns = {
    "Date", "Description", "Entry Total", "Total", "Discount Total", "Tax Total", "Flat Rate Description",
    "Flat Rate Amount", "Hourly Rate Name", "Hourly Rate Amount", "Hours", "Product Name", "SKU", "Quantity",
    "Shipping Charge", "Discount Name", "Sales Representative"};

void ShowEntryColumns(bool all) {
  SharedLibrary::Pref->SetDefaultPreferences();
  if (!all) return;
  for (int i = 0; i < kAllEntryColumns.size(); ++i) {
    SharedLibrary::Pref->UpdatePreference("entry column " + kAllEntryColumns[i], QString("%1").arg(i + 1, 2, 10, QChar('0')));
  }
}

struct EntryListProbe : EntryList {
  using EntryList::GetQueryByCustAndProj;
  using EntryList::GetQueryByRecurring;
  using EntryList::SetupColumnHeadings;
};

// Reads every row and column of a statement with SQLite's C API, as the lists' rows need.
size_t Bare(const QString& sql, const QString& customer = {}) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(businessFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  // The entry lists' statements round with the function every connection of the application
  // has: the same here, or they would not run at all.
  platform::AddCentsFunction(db);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    // A reference that reads nothing would make any list look slow: never report it.
    std::fprintf(stderr, "the bare statement does not run: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
  const std::string bound = customer.toStdString();
  if (!customer.isEmpty()) sqlite3_bind_text(st, 1, bound.c_str(), -1, SQLITE_STATIC);
  std::vector<std::string> cells;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const auto* text = sqlite3_column_text(st, i);
      cells.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return cells.size();
}

const QString kCustomerSql =
    "SELECT customer_name, customer_id, entry_mode FROM customer ORDER BY customer_name, customer_id";

using bench::Times;

// Times the work alone, leaving out what runs between (a new list to fill).
struct Measured {
  Times sum{0, 0};
  template <typename Work>
  void Add(Work work) {
    bench::Stopwatch watch;
    work();
    sum.wall += watch.WallMs();
    sum.cpu += watch.ProcessorMs();
  }
};

void CustomerListFirstFill(benchmark::State& state) {
  Measured measured;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<CustomerList>();
    state.ResumeTiming();
    measured.Add([&] { list->LoadCustomers(); });
    benchmark::DoNotOptimize(list->RowCount());
  }
  bench::ReportRatio(state, measured.sum, bench::Fastest([] { Bare(kCustomerSql); }, 5));
}

void CustomerListUnchanged(benchmark::State& state) {
  CustomerList list;
  list.LoadCustomers();
  list.SetListIndex(list.RowCount() / 2);
  Measured measured;
  for (auto _ : state) measured.Add([&] { list.LoadCustomers(); });
  if (list.ListIndex() != list.RowCount() / 2) state.SkipWithError("the unchanged reload moved the selection");
  bench::ReportRatio(state, measured.sum, bench::Fastest([] { Bare(kCustomerSql); }, 5));
}

void CustomerBareSql(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Bare(kCustomerSql));
}

void EntryListOfBigCustomer(benchmark::State& state) {
  ShowEntryColumns(state.range(0) == 1);
  EntryList list;
  Measured measured;
  for (auto _ : state) measured.Add([&] { list.LoadEntriesByCustAndProject(kBigCustomer, 0); });
  state.counters["rows"] = list.RowCount();
  EntryListProbe probe;
  probe.SetupColumnHeadings();
  const QString sql = probe.GetQueryByCustAndProj(0);
  bench::ReportRatio(state, measured.sum, bench::Fastest([&] { Bare(sql, kBigCustomer); }, 5));
}

void EntryBareSqlOfBigCustomer(benchmark::State& state) {
  ShowEntryColumns(state.range(0) == 1);
  EntryListProbe probe;
  probe.SetupColumnHeadings();
  const QString sql = probe.GetQueryByCustAndProj(0);
  for (auto _ : state) benchmark::DoNotOptimize(Bare(sql, kBigCustomer));
}

void EntryListRecurring(benchmark::State& state) {
  ShowEntryColumns(false);
  EntryList list;
  Measured measured;
  for (auto _ : state) measured.Add([&] { list.LoadEntriesByRecurring(); });
  state.counters["rows"] = list.RowCount();
  EntryListProbe probe;
  probe.SetupColumnHeadings();
  const QString sql = probe.GetQueryByRecurring();
  bench::ReportRatio(state, measured.sum, bench::Fastest([&] { Bare(sql); }, 5));
}

void EntryBareSqlRecurring(benchmark::State& state) {
  ShowEntryColumns(false);
  EntryListProbe probe;
  probe.SetupColumnHeadings();
  const QString sql = probe.GetQueryByRecurring();
  for (auto _ : state) benchmark::DoNotOptimize(Bare(sql));
}

const QString kProjectSql =
    "SELECT   project.project_id, project.start_date, project.project_name, project.project_desc, "
    "project.current_balance, project.status\nFROM     project\nWHERE    project.customer_id = ?\n";

void BareProjects() {
  Bare("SELECT COUNT(*) FROM entry WHERE project_id is null and customer_id = ?", kProjectCustomer);
  Bare(kProjectSql, kProjectCustomer);
}

void ProjectListOf200(benchmark::State& state) {
  SharedLibrary::Pref->SetDefaultPreferences();
  ProjectList list;
  Measured measured;
  for (auto _ : state) measured.Add([&] { list.LoadProjects(kProjectCustomer); });
  state.counters["rows"] = list.RowCount();
  bench::ReportRatio(state, measured.sum, bench::Fastest(BareProjects, 5));
}

void ProjectBareSqlOf200(benchmark::State& state) {
  for (auto _ : state) {
    Bare("SELECT COUNT(*) FROM entry WHERE project_id is null and customer_id = ?", kProjectCustomer);
    benchmark::DoNotOptimize(Bare(kProjectSql, kProjectCustomer));
  }
}

BENCHMARK(CustomerListFirstFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CustomerListUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(CustomerBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryListOfBigCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryBareSqlOfBigCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryListRecurring)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryBareSqlRecurring)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectListOf200)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectBareSqlOf200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::KeepFreedHeap();  // as the application does
  QTemporaryDir dir;
  businessFile = dir.path() + "/Business Database";
  UnevenBusiness business;
  if (const int n = qEnvironmentVariableIntValue("TABRIX_BENCH_CUSTOMERS"); n > 0) {
    business.entries = business.entries / business.customers * n;
    business.customers = n;
  }
  if (!business.Write(businessFile)) return 1;
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(businessFile);
  SharedLibrary::Pref = std::make_shared<Prefs>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SharedLibrary::Pref.reset();
  GlobalVariables::ReleaseAll();
  return 0;
}
