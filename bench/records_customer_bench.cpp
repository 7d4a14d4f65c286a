// The customer records against the same statements run bare through SQLite's C API, on a
// business of 10,000 customers with 2 contacts and 3 custom fields each:
//   (a) Customer::GetAll: the list of customer numbers, then each customer's row and its
//       contact, discount and custom-field lists;
//   (b) one Customer::Load with its lists;
//   (c) Customer::Search for a substring that every customer holds (60,000 joined rows).
// Argument 0 runs on the schema as it stands; 1 on a copy with an index on customer_id in
// the child tables, which the per-customer selections of (a) and (b) would use.
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "db/SearchResult.h"
#include "records/Customer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Times the Customer class and hand-written SQL against two database files with the same rows, one
// of which also has indexes on customer_id. main fills the first file, copies it and indexes the
// copy before any benchmark runs, and File picks one of them by the benchmark's argument. The
// Customer benchmarks install a global connection controller for that file and remove it
// afterwards, while the bare ones open their own read-only connection through BareDb.
constexpr int kCustomers = 10000;
QString databaseFile;
QString indexedFile;

// Both paths are empty until main sets them, so this is useful only once the benchmarks run.
const QString& File(const benchmark::State& state) { return state.range(0) ? indexedFile : databaseFile; }

// Writes customers numbered from 1 to kCustomers without gaps, which LoadOne relies on when it
// computes a number. No discounts are inserted, so the discount selections run but return no rows.
void Fill(const QString& path) {
  {
    // The block destroys this controller before a second one is made for the same file.
    ConnectionController creator(path);
    creator.CreateDatabase();
  }
  Connection conn("Bench.Fill", std::make_shared<ConnectionController>(path));
  conn.Open();
  for (int i = 1; i <= kCustomers; ++i) {
    const QString n = QString::number(i);
    // Every third customer is inactive: 3,333 get N and 6,667 get Y.
    conn.Execute("insert into customer (customer_id, customer_name, active_flg, notes) values (?, ?, ?, ?)",
                 {n, "Customer " + n, i % 3 ? "Y" : "N", "Notes of customer " + n});
    // The ids i * 2 + c never collide: customer 1 gets 2 and 3, customer 2 gets 4 and 5. The
    // custom fields do the same with steps of three.
    for (int c = 0; c < 2; ++c) {
      conn.Execute("insert into contact (contact_id, customer_id, contact_desc, contact_name, address, email) "
                   "values (?, ?, ?, ?, ?, ?)",
                   {i * 2 + c, n, c ? "Work" : "Home", "Person " + n, "Street " + n + "\nTown", n + "@example.org"});
    }
    for (int f = 0; f < 3; ++f) {
      conn.Execute("insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) "
                   "values (?, ?, ?, ?)",
                   {i * 3 + f, n, "Field " + QString::number(f), "Value " + n});
    }
  }
  conn.Close();
}

// A prepared statement run bare: bind one text, step every row, read every column as text.
class Bare {
public:
  Bare(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Bare() { sqlite3_finalize(stmt_); }
  // Binds the same text to parameters 1 to copies, reads all rows and returns the total length of
  // their texts. NULL columns add nothing. The statement is left reset, so the next call can bind
  // a new value.
  size_t Run(const std::string& value, int copies = 1) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the value need not outlive the call.
    for (int i = 1; i <= copies; ++i) sqlite3_bind_text(stmt_, i, value.c_str(), -1, SQLITE_TRANSIENT);
    size_t bytes = 0;
    const int columns = sqlite3_column_count(stmt_);
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) {
        const unsigned char* text = sqlite3_column_text(stmt_, c);
        // The temporary string copies the text, so the bare reading also pays for taking the value
        // out of SQLite.
        if (text) bytes += std::string(reinterpret_cast<const char*>(text)).size();
      }
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the next Run
    // depends on this.
    sqlite3_reset(stmt_);
    return bytes;
  }
  // Collects the first column of every row, so the caller can run other statements without this
  // one still open. The column must not be NULL, which holds for the customer numbers that Fill
  // writes.
  std::vector<std::string> Column0() {
    std::vector<std::string> out;
    while (sqlite3_step(stmt_) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 0)));
    sqlite3_reset(stmt_);
    return out;
  }

private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct BareDb {
  explicit BareDb(const QString& file) { sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
  ~BareDb() { sqlite3_close_v2(db); }
  sqlite3* db = nullptr;
};

// The statements of one customer's load.
struct BareLoad {
  // Prepares the four statements once; Run then only binds a customer number and steps them,
  // however many customers follow.
  explicit BareLoad(sqlite3* db)
      : row(db, "SELECT * FROM customer WHERE customer_id = ?"),
        contacts(db, "SELECT * FROM contact WHERE customer_id = ? ORDER BY contact_desc"),
        discounts(db, "SELECT * FROM discount WHERE customer_id = ? ORDER BY discount_desc"),
        fields(db, "SELECT * FROM cust_custom_field WHERE customer_id = ? ORDER BY field_name") {}
  size_t Run(const std::string& n) { return row.Run(n) + contacts.Run(n) + discounts.Run(n) + fields.Run(n); }
  Bare row, contacts, discounts, fields;
};

void GetAll(benchmark::State& state) {
  // Done before the loop so that opening the controller is not timed. The argument decides between
  // the plain and the indexed file.
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(File(state));
  for (auto _ : state) {
    Customer c;
    std::unique_ptr<Customer> list = c.GetAll(false);
    benchmark::DoNotOptimize(list.get());
  }
  GlobalVariables::ConnController.reset();
}

void GetAllBareSql(benchmark::State& state) {
  BareDb bare(File(state));
  for (auto _ : state) {
    // Prepared inside the loop, so each iteration pays for preparing the statements once, and then
    // runs 1 + 4 x 10,000 = 40,001 selections.
    Bare numbers(bare.db, "SELECT customer_id FROM customer ORDER BY customer.active_flg desc, customer.customer_name");
    BareLoad load(bare.db);
    size_t bytes = 0;
    for (const std::string& n : numbers.Column0()) bytes += load.Run(n);
    benchmark::DoNotOptimize(bytes);
  }
}

void LoadOne(benchmark::State& state) {
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(File(state));
  int i = 0;
  for (auto _ : state) {
    Customer c;
    // Walks through the customers so that one record is not loaded over and over: i = 0 loads 1, i
    // = 9,999 loads 10,000 and i = 10,000 starts again at 1.
    benchmark::DoNotOptimize(c.Load(QString::number(i++ % kCustomers + 1), true));
  }
  GlobalVariables::ConnController.reset();
}

void LoadOneBareSql(benchmark::State& state) {
  BareDb bare(File(state));
  BareLoad load(bare.db);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(load.Run(std::to_string(i++ % kCustomers + 1)));
}

void Search(benchmark::State& state) {
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(File(state));
  for (auto _ : state) {
    Customer c;
    std::unique_ptr<SearchResult> hits = c.Search("ustomer");
    benchmark::DoNotOptimize(hits.get());
  }
  GlobalVariables::ConnController.reset();
}

void SearchBareSql(benchmark::State& state) {
  BareDb bare(File(state));
  // Each customer joins 2 contacts with 3 fields, giving 6 rows, and the match on the customer
  // name lets all 6 through. All six conditions use ?1, so a single bound value is enough.
  Bare search(bare.db,
              "SELECT customer.customer_id, customer.customer_name, contact.contact_name, contact.address, "
              "contact.email, cust_custom_field.field_name, cust_custom_field.field_value "
              "FROM customer LEFT JOIN contact ON customer.customer_id = contact.customer_id "
              "LEFT JOIN cust_custom_field ON customer.customer_id = cust_custom_field.customer_id "
              "WHERE (lower(customer_name) like ?1 OR lower(contact.contact_name) like ?1 OR "
              "lower(contact.address) like ?1 OR lower(contact.email) like ?1 OR "
              "lower(cust_custom_field.field_name) like ?1 OR lower(cust_custom_field.field_value) like ?1)");
  // The bare statement has no wildcards of its own, so they are part of the bound value.
  for (auto _ : state) benchmark::DoNotOptimize(search.Run("%ustomer%"));
}

}  // namespace

// Registers two runs, 0 for the plain file and 1 for the indexed one. The bare counterpart takes
// the same arguments so that the results pair up.
BENCHMARK(GetAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GetAllBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOne)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadOneBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  databaseFile = dir.path() + "/Business Database";
  Fill(databaseFile);
  indexedFile = dir.path() + "/Indexed Database";
  // Copied after Fill has closed its connection, so the copy holds all the rows. Indexing only the
  // copy leaves the indexes as the one intended difference.
  QFile::copy(databaseFile, indexedFile);
  {
    Connection conn("Bench.Index", std::make_shared<ConnectionController>(indexedFile));
    conn.Open();
    for (const char* table : {"contact", "cust_custom_field", "discount"}) {
      // arg replaces both markers, giving for example: create index bench_contact on contact
      // (customer_id).
      conn.Execute(QStringLiteral("create index bench_%1 on %1 (customer_id)").arg(table));
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
