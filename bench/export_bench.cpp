// The exports of a large business at two sizes (2,000 and 10,000 customers with 20 entries
// each, a fifth of the customers in project mode; TABRIX_BENCH_CUSTOMERS=n makes the larger
// one n customers), the record loader alone, and a bare baseline: the same rows read with
// prepared statements through SQLite's C API and written as tab-separated lines with
// QTextStream. Each export reports the bare baseline's time at its size (bare_s), its ratio
// to it, and how far its resident memory rose above what the process held before it
// (growth_MB: flat when the rows stream).
#include "LargeBusiness.h"

#include "app/GlobalVariables.h"
#include "db/ConnectionController.h"
#include "records/Customer.h"
#include "records/EntryExport.h"
#include "records/ExportWriter.h"
#include "records/ProjectEntryLinks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstring>
#include <map>

namespace {

QString outputFolder;
int largest = 10000;

// The business of that many customers, made on first use.
QString Database(int customers) {
  static std::map<int, QString> made;
  if (const auto it = made.find(customers); it != made.end()) return it->second;
  const QString file = outputFolder + QStringLiteral("/Business Database %1").arg(customers);
  LargeBusiness business;
  business.customers = customers;
  business.entries = customers * 20;
  if (!business.Write(file)) {
    std::fprintf(stderr, "could not make the business\n");
    std::exit(1);
  }
  return made[customers] = file;
}

// A kilobyte figure of /proc/self/status ("VmRSS", "VmHWM").
double StatusMB(const char* name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(name)) return line.mid(int(std::strlen(name)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// The peak resident memory starts again from what is resident now.
double ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
  return StatusMB("VmRSS:");
}

double BareSeconds(int customers);

// Runs one export per iteration on the business of state.range(0) customers.
template <class Export>
void Measure(benchmark::State& state, const QString& output, Export exportTo) {
  const QString database = Database(int(state.range(0)));
  const double bare = BareSeconds(int(state.range(0)));
  const double before = ResetPeak();
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(database);
    if (!exportTo(output)) state.SkipWithError("export failed");
    GlobalVariables::ConnController.reset();
  }
  const double seconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
  state.counters["bare_s"] = bare;
  state.counters["ratio"] = seconds / bare;
  state.counters["growth_MB"] = StatusMB("VmHWM:") - before;
  state.counters["file_MB"] = double(QFileInfo(output).size()) / (1024.0 * 1024.0);
}

void ExportXml(benchmark::State& state) {
  Measure(state, outputFolder + "/export.xml", [](const QString& file) { return ExportWriter().ExportXML(file); });
}

void ExportDelimited(benchmark::State& state) {
  Measure(state, outputFolder + "/export.txt",
          [](const QString& file) { return ExportWriter().ExportDelimited("\t", file); });
}

// The record loader of every customer with its children, which the exports used before they
// streamed their rows: the figure they were held to.
void LoadCustomers(benchmark::State& state) {
  Measure(state, QString(), [](const QString&) {
    const std::unique_ptr<Customer> customers = Customer().GetAll(true);
    benchmark::DoNotOptimize(customers.get());
    return true;
  });
}

// A prepared statement whose rows go out as tab-separated lines.
class Bare {
public:
  // A statement that does not prepare ends the run: a reference that reads nothing would
  // make every ratio look better than it is.
  Bare(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "bare statement failed: %s\n%s\n", sqlite3_errmsg(db), sql);
      std::exit(1);
    }
  }
  ~Bare() { sqlite3_finalize(stmt_); }
  Bare& Bind(int at, const QByteArray& value) {
    sqlite3_bind_text(stmt_, at, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Bare& Bind(int at, long long value) {
    sqlite3_bind_int64(stmt_, at, value);
    return *this;
  }
  // Writes each row after the prefix; calls each for every row.
  template <class Each>
  void Write(QTextStream& out, const QString& prefix, Each each) {
    const int columns = sqlite3_column_count(stmt_);
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      out << prefix;
      for (int c = 0; c < columns; ++c) {
        if (c) out << '\t';
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)));
      }
      out << '\n';
      each(stmt_);
    }
    sqlite3_reset(stmt_);
  }
  void Write(QTextStream& out, const QString& prefix) {
    Write(out, prefix, [](sqlite3_stmt*) {});
  }

private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The bare reads and writes of the business of that many customers, once per size.
void BareExport(const QString& databaseFile, const QString& output) {
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QFile file(output);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    {
      Bare customers(db, "SELECT customer_id, customer_name, current_balance, preferred_billing, invoice_copies, "
                         "auto_bill_credit, notes, active_flg, entry_mode FROM customer "
                         "ORDER BY active_flg DESC, customer_name");
      Bare contacts(db, "SELECT contact_desc, address, contact_name, phone_day, phone_evening, phone_cel, phone_fax, "
                        "email, webpage FROM contact WHERE customer_id = ? ORDER BY contact_desc");
      Bare fields(db, "SELECT field_name, field_value FROM cust_custom_field WHERE customer_id = ? "
                      "ORDER BY field_name");
      const char* entryColumns =
          "SELECT entry_date, entry_desc, flat_rate_manual_desc, flat_rate_name, hour_rate_name, product_name, "
          "final_total FROM entry LEFT JOIN flat_rate USING (flat_rate_id) LEFT JOIN hour_rate USING "
          "(hour_rate_id) LEFT JOIN product USING (product_id) ";
      Bare entries(db, (QByteArray(entryColumns) + "WHERE entry.customer_id = ? ORDER BY entry_date").constData());
      Bare projectEntries(db, (QByteArray(entryColumns) + "WHERE project_id = ? ORDER BY entry_date").constData());
      Bare projects(db, "SELECT project_id, project_name, project_desc, po_nbr, status, start_date, due_date, "
                        "end_date, current_balance, hours_estimated, hours_current FROM project "
                        "WHERE customer_id = ? ORDER BY start_date");
      customers.Write(out, QString(), [&](sqlite3_stmt* row) {
        const QByteArray id(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
        const QByteArray mode(reinterpret_cast<const char*>(sqlite3_column_text(row, 8)));
        contacts.Bind(1, id).Write(out, "\t");
        fields.Bind(1, id).Write(out, "\t");
        if (mode.compare("PROJECTS", Qt::CaseInsensitive) == 0) {
          projects.Bind(1, id).Write(out, "\t", [&](sqlite3_stmt* project) {
            projectEntries.Bind(1, sqlite3_column_int64(project, 0)).Write(out, "\t\t");
          });
        } else {
          entries.Bind(1, id).Write(out, "\t");
        }
      });
    }
    out.flush();
    file.close();
    sqlite3_close(db);
  }
}

double BareSeconds(int customers) {
  static std::map<int, double> measured;
  if (const auto it = measured.find(customers); it != measured.end()) return it->second;
  const QString database = Database(customers);
  // The best of three: the reference should not carry a cold cache or a busy moment.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer timer;
    timer.start();
    BareExport(database, outputFolder + "/bare.txt");
    best = std::min(best, timer.nsecsElapsed() / 1e9);
  }
  return measured[customers] = best;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(2000)->Arg(largest)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(ExportXml)->Apply(Sizes);
BENCHMARK(ExportDelimited)->Apply(Sizes);
BENCHMARK(LoadCustomers)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterProjectEntryLinks();
  RegisterEntryExportLinks();
  QTemporaryDir folder;
  outputFolder = folder.path();
  if (const QByteArray size = qgetenv("TABRIX_BENCH_CUSTOMERS"); !size.isEmpty()) largest = size.toInt();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
