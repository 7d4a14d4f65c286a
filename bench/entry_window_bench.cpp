// The Entry window over a generated business of 10,000 customers and 200,000 entries, with a
// large catalogue (5,000 products, 1,000 hourly and 1,000 flat rates, 300 representatives, 200
// taxes, 100 discounts of the customer) and one customer with 5,000 entries:
//   (a) opening an edited entry up to its first timer tick, beside the bare SQL of the same reads;
//   (b) the SKU lookup of one keystroke, matching the last product;
//   (c) a timer tick that finds no change;
//   (d) saving an entry of the 5,000-entry customer (its balance is the sum of all of them).
// Beside (a): the window's construction alone, the record reads alone and the filling of the
// pop-ups alone, which together make most of the opening.
// TABRIX_BENCH_CUSTOMERS makes a smaller business for a quick run.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "LargeBusiness.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "platform/MessageService.h"
#include "records/Entry.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/SalesRep.h"
#include "records/Tax.h"
#include "records/ProjectEntryLinks.h"
#include "windows/entry/EntryWindow.h"
#include "frame/Openers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kEntry = 900001;  // the edited entry, of customer "BIG"
QString databaseFile;

// Messages would wait for a click: they are printed instead.
class PrintedMessages : public platform::MessageService {
public:
  void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
  // Answering true to each question lets a window's action run on without anyone to click.
  bool AskQuestion(const QString& message, const QString&, const QString&, const QString&) override {
    std::fprintf(stderr, "question: %s\n", qPrintable(message));
    return true;
  }
};

// Runs one SQL text and reports failure together with the statement. SQLite allocates the error
// text, so it must be released with sqlite3_free, which also accepts null.
bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s\n%s\n", sql, error ? error : "");
  sqlite3_free(error);
  return false;
}

// Adds the catalogue and customer "BIG" to a business already written, in one transaction. Each
// recursive n(i) counts from 1 to its limit and supplies one row per number. Catalogue rows
// replace those with the same key, while the customer, its discounts and its entries are plain
// inserts, so a clash there fails the step. For the edited entry i is 1, which gives entry 900001
// with hour rate, product and discount 2 each.
bool AddCatalogueAndCustomer(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
  const char* steps[] = {
      "BEGIN",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) INSERT OR REPLACE INTO "
      "product(product_id, sku, product_name, active_flg, quantity, unit_price) "
      "SELECT i, 'SKU' || i, printf('Product %05d', i), 'Y', 0, i * 1.25 FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT OR REPLACE INTO "
      "hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) "
      "SELECT i, printf('Rate %04d', i), 20 + i % 80, 'Y' FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT OR REPLACE INTO "
      "flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) "
      "SELECT i, printf('Flat %04d', i), 10 + i % 90, 'Y' FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT OR REPLACE INTO "
      "sales_rep(sales_rep_id, sales_rep_name, active_flg) SELECT i, printf('Rep %03d', i), 'Y' FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT OR REPLACE INTO "
      "tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, tax_flat_rate) "
      "SELECT i, printf('Tax %03d', i), 'N', 'Y', 'N', i % 10, 0 FROM n",
      "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
      "VALUES ('BIG', 'Big customer', 0, 'ENTRIES', 'Y')",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) INSERT INTO "
      "discount(discount_id, customer_id, discount_desc, default_flg, active_flg, percentage, fixed_amount) "
      "SELECT i, 'BIG', printf('Discount %03d', i), 'N', 'Y', i % 20, 0 FROM n",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) INSERT INTO "
      "entry(entry_id, customer_id, project_id, entry_date, entry_desc, hours, hour_rate_id, product_id, quantity, "
      "discount_id, entry_total, final_total, paid_flg, payment_rcvd_flg) "
      "SELECT 900000 + i, 'BIG', 0, '2025 06 01 00 00 00', 'Work', 2, 1 + i % 1000, 1 + i % 5000, 1, 1 + i % 100, "
      "40, 40, 'N', 'N' FROM n",
      "INSERT INTO tax_relation(entry_id, tax_id) VALUES (900001, 1), (900001, 2)",
      "INSERT OR REPLACE INTO sequence VALUES ('entry', 1000000)",
      "COMMIT",
  };
  bool ok = true;
  // After the first failure the remaining steps are skipped, COMMIT included, and closing the
  // connection rolls the open transaction back. The caller then gets false.
  for (const char* sql : steps) ok = ok && Exec(db, sql);
  sqlite3_close(db);
  return ok;
}

// Reads the entry afresh and opens its window in EDIT mode. The callers delete the returned window
// themselves. The cast is unchecked and relies on the opener named here producing an EntryWindow.
EntryWindow* OpenEdited() {
  auto entry = std::make_shared<Entry>();
  entry->Load(kEntry);
  return static_cast<EntryWindow*>(
      WindowFactory::OpenNamed(Openers::EntryWindow, QString("EDIT"), entry, QString(), 0, Openers::Caller()));
}

// Times the constructor with no entry passed in; the deletion happens while the clock is paused.
void ConstructOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto* w = new EntryWindow("EDIT", nullptr, QString(), 0, nullptr);
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(ConstructOnly)->Unit(benchmark::kMillisecond);

// Performs the reads through the record classes with no window, so the figure can be set against
// OpenToFirstTick and, for the cost of the classes themselves, against BareReads.
void RecordsOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto entry = std::make_shared<Entry>();
    entry->Load(kEntry);
    entry->AttachSupportingInfo();
    benchmark::DoNotOptimize(Product::GetAll());
    benchmark::DoNotOptimize(HourRate::GetAll());
    benchmark::DoNotOptimize(FlatRate::GetAll());
    benchmark::DoNotOptimize(SalesRep::GetAll());
    benchmark::DoNotOptimize(Tax::GetAll());
  }
}
BENCHMARK(RecordsOnly)->Unit(benchmark::kMillisecond);

// As many items as the opening adds to the pop-ups.
void PopupFill(benchmark::State& state) {
  for (auto _ : state) {
    // A new pop-up per iteration makes each fill start from empty. It is destroyed at the end of
    // the loop body, so its destruction is timed as well.
    IDHolderPopup popup;
    for (int i = 0; i < 7300; ++i) popup.Add(QStringLiteral("SKU%1\tProduct\t1,250.00").arg(i), i);
    popup.SetListIndex(0);
  }
}
BENCHMARK(PopupFill)->Unit(benchmark::kMillisecond);

void OpenToFirstTick(benchmark::State& state) {
  for (auto _ : state) {
    EntryWindow* w = OpenEdited();
    // Calling the timer's action directly gives the first tick at once, so no waiting for the
    // timer enters the time.
    w->tmrEntry_Action();
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}

// The reads the opening makes, bare: the entry with its taxes, supporting records, logs and
// schedule, the customer with its discounts, and the five catalogue lists.
void BareReads(benchmark::State& state) {
  // The literal ids follow from AddCatalogueAndCustomer: for i = 1 the entry is 900001 and its
  // rate is 1 + 1 % 1000 = 2, likewise for product and discount. Changing those formulas or kEntry
  // means changing these texts too.
  const char* reads[] = {
      "SELECT * FROM entry WHERE entry_id = 900001",
      "SELECT * FROM customer WHERE customer_id = 'BIG'",
      "SELECT * FROM contact WHERE customer_id = 'BIG'",
      "SELECT * FROM cust_custom_field WHERE customer_id = 'BIG'",
      "SELECT tax_id FROM tax_relation WHERE entry_id = 900001",
      "SELECT * FROM hour_rate WHERE hour_rate_id = 2",
      "SELECT * FROM product WHERE product_id = 2",
      "SELECT * FROM discount WHERE discount_id = 2",
      "SELECT * FROM entry_time_log WHERE entry_id = 900001 ORDER BY start_date_time, end_date_time",
      "SELECT * FROM recurring WHERE entry_id = 900001",
      "SELECT * FROM discount WHERE customer_id = 'BIG' ORDER BY discount_desc",
      "SELECT * FROM tax ORDER BY tax_name",
      "SELECT * FROM flat_rate ORDER BY flat_rate_name",
      "SELECT * FROM hour_rate ORDER BY hour_rate_name",
      "SELECT * FROM product ORDER BY product_name",
      "SELECT * FROM sales_rep ORDER BY sales_rep_name",
  };
  for (auto _ : state) {
    sqlite3* db = nullptr;
    // Opened anew in each iteration, so the time includes opening the file and reading the schema,
    // and no connection cache carries over from the iteration before.
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    long long cells = 0;
    for (const char* sql : reads) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
          // Asking for text makes SQLite fetch and convert each value, as a reader of the row
          // would. NULL cells return a null pointer and are not counted.
          if (sqlite3_column_text(stmt, c)) ++cells;
        }
      }
      sqlite3_finalize(stmt);
    }
    benchmark::DoNotOptimize(cells);
    sqlite3_close(db);
  }
}

void SkuKeystroke(benchmark::State& state) {
  EntryWindow* w = OpenEdited();
  bool last = false;
  for (auto _ : state) {
    // Alternates between the last product and no match: both walk the whole list.
    w->txtSKU()->setText(last ? "SKU4999" : "SKU4998x");
    // Flipping the flag makes each text differ from the one before, so no pass sets the field to
    // what it already holds.
    last = !last;
  }
  delete w;
}

void TickWithoutChange(benchmark::State& state) {
  EntryWindow* w = OpenEdited();
  // One untimed tick first takes up whatever the opening left to do, so the ticks in the loop find
  // nothing new.
  w->tmrEntry_Action();
  for (auto _ : state) w->tmrEntry_Action();
  delete w;
}

void SaveEntryOfALargeCustomer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // QPointer turns null if the window is destroyed while closing, which keeps the visibility
    // test and the later delete valid in both cases.
    QPointer<EntryWindow> w = OpenEdited();
    w->tmrEntry_Action();
    // Each save needs a real change. The entry starts with 2 hours, so the first pass stores 3,
    // the next loads 3 and stores 2, and so on.
    w->txtHours()->setText(w->txtHours()->text() == "2" ? "3" : "2");
    state.ResumeTiming();
    w->btnAction()->click();
    state.PauseTiming();
    // A window still visible here means the save was refused. It is only reported on stderr, and
    // the iteration still counts in the time.
    if (w && w->isVisible()) std::fprintf(stderr, "the save did not close the window\n");
    QApplication::processEvents();
    delete w;
    state.ResumeTiming();
  }
}

BENCHMARK(OpenToFirstTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReads)->Unit(benchmark::kMillisecond);
BENCHMARK(SkuKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(TickWithoutChange)->Unit(benchmark::kMicrosecond);
// The count is fixed because each save needs an untimed opening: left to itself, the library
// repeats until enough timed work has accumulated, and the paused part would stretch the run.
BENCHMARK(SaveEntryOfALargeCustomer)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed. Offscreen lets
  // the windows show without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::MessageService::Install(std::make_shared<PrintedMessages>());
  RegisterProjectEntryLinks();
  QTemporaryDir folder;
  databaseFile = folder.path() + "/Business Database";
  LargeBusiness business;
  // Keeps 20 entries per customer: a value of 500 gives 10,000 entries. Text that is not a number
  // converts to 0 and gives none of either. The catalogue and customer "BIG" keep their full size.
  if (const QByteArray small = qgetenv("TABRIX_BENCH_CUSTOMERS"); !small.isEmpty()) {
    business.customers = small.toInt();
    business.entries = business.customers * 20;
  }
  // The order matters, since the second call inserts into tables of the database that the first
  // one writes.
  if (!business.Write(databaseFile) || !AddCatalogueAndCustomer(databaseFile)) {
    std::fprintf(stderr, "could not make the business\n");
    return 1;
  }
  // Entry::Load and the GetAll calls receive no connection, so these shared objects are put in
  // place before the first benchmark runs.
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(databaseFile);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Released while the application object and the temporary folder still exist; both are locals,
  // destroyed only after main returns.
  GlobalVariables::ReleaseAll();
  return 0;
}
