// The invoice lookup and the recurring lookup on a large, uneven business (UnevenBusiness.h,
// its invoices doubled to about 20,000), each beside the bare SQLite reading of the same rows:
//   invoice lookup: a Find whose customer number matches every invoice, until the list is
//   filled and the first (newest) invoice is shown with its details and entries;
//   recurring lookup: opening (the list of every template) and Filter with empty criteria
//   (the list reloaded and one joined query of the templates' names and descriptions),
//   beside one query of the same rows.
// TABRIX_BENCH_CUSTOMERS=n makes a smaller business (5,000 gives 2,000 recurring templates).
#include "UnevenBusiness.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "records/ProjectEntryLinks.h"
#include "frame/WindowFactory.h"
#include "windows/payments/InvoiceLookup.h"
#include "windows/payments/RecurringLookup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

QString businessFile;

// Reads every row and column of a statement with SQLite's C API.
size_t Bare(const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(businessFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  std::vector<std::string> cells;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* text = sqlite3_column_text(st, c);
      cells.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return cells.size();
}

void InvoiceLookupFindAll(benchmark::State& state) {
  auto* window = WindowFactory::Open<InvoiceLookup>();
  window->ui.txtCustomerID->setText("C");
  for (auto _ : state) {
    window->ui.btnFind->click();
    benchmark::DoNotOptimize(window->ui.lstEntries->RowCount());
  }
  state.counters["invoices"] = window->ui.lstResults->RowCount();
  state.counters["shown"] = window->ui.lstInvoiceInfo->RowCount() > 0;
  window->close();
  QApplication::processEvents();
}

void InvoiceLookupBareQuery(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Bare("SELECT invoice.invoice_id, invoice.print_date FROM invoice, customer "
                                  "WHERE invoice.customer_id = customer.customer_id AND upper(invoice.customer_id) "
                                  "LIKE '%C%' ORDER BY invoice.print_date DESC, invoice.due_date DESC, "
                                  "invoice.invoice_id DESC"));
  }
}

void RecurringLookupOpen(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    RecurringLookup* window = RecurringLookup::Instance();
    rows = window->ui.lstEntries->RowCount();
    state.PauseTiming();
    window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["templates"] = rows;
}

void RecurringLookupFilter(benchmark::State& state) {
  RecurringLookup* window = RecurringLookup::Instance();
  for (auto _ : state) {
    window->ui.btnFilter->click();
    benchmark::DoNotOptimize(window->ui.lstEntries->RowCount());
  }
  state.counters["templates"] = window->ui.lstEntries->RowCount();
  window->close();
  QApplication::processEvents();
}

void RecurringBareQuery(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Bare("SELECT entry.*, customer.customer_name, project.project_name FROM entry "
                                  "JOIN recurring ON entry.entry_id = recurring.entry_id "
                                  "LEFT JOIN customer ON entry.customer_id = customer.customer_id "
                                  "LEFT JOIN project ON entry.project_id = project.project_id"));
  }
}

BENCHMARK(InvoiceLookupFindAll)->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceLookupBareQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(RecurringLookupOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(RecurringLookupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(RecurringBareQuery)->Unit(benchmark::kMillisecond);

// Every invoice once more under a new number, with its links: about 20,000 invoices.
bool DoubleInvoices() {
  sqlite3* db = nullptr;
  if (sqlite3_open(businessFile.toUtf8().constData(), &db) != SQLITE_OK) return false;
  const int rc = sqlite3_exec(db,
                              "BEGIN; INSERT INTO invoice SELECT invoice_id + 1000000, customer_id, project_id, "
                              "print_date, due_date, total_previous, total_tax, total_shipping, total_discount, "
                              "total_final, total_sub, total_current, entry_count, uploaded_flg, printed_by, time_stamp, "
                              "delete_flg FROM invoice; INSERT INTO entry_invoice SELECT entry_id, invoice_id + 1000000, "
                              "delete_flg FROM entry_invoice; COMMIT;",
                              nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  businessFile = dir.path() + "/Business Database";
  UnevenBusiness business;
  if (const int n = qEnvironmentVariableIntValue("TABRIX_BENCH_CUSTOMERS"); n > 0) {
    business.entries = business.entries / business.customers * n;
    business.customers = n;
  }
  if (!business.Write(businessFile) || !DoubleInvoices()) return 1;
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(businessFile);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  RegisterProjectEntryLinks();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SharedLibrary::Pref.reset();
  GlobalVariables::ReleaseAll();
  return 0;
}
