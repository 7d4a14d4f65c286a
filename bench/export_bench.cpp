// The exports of a large business (10,000 customers, 200,000 entries, a fifth of the
// customers in project mode; TABRIX_BENCH_CUSTOMERS=n makes n customers with 20 entries
// each), their loading alone, and a bare baseline: the same rows read with prepared
// statements through SQLite's C API and written as tab-separated lines with QTextStream.
// Each benchmark reports the process's peak resident memory; run them one per process
// (--benchmark_filter) to see each one's own peak.
#include "LargeBusiness.h"

#include "app/GlobalVariables.h"
#include "db/ConnectionController.h"
#include "records/Customer.h"
#include "records/EntryExport.h"
#include "records/ExportWriter.h"
#include "records/ProjectEntryLinks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

QString databaseFile;
QString outputFolder;

void Finish(benchmark::State& state, const QString& output) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = double(QFileInfo(output).size()) / (1024.0 * 1024.0);
}

void ExportXml(benchmark::State& state) {
  const QString output = outputFolder + "/export.xml";
  for (auto _ : state) {
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(databaseFile);
    if (!ExportWriter().ExportXML(output)) state.SkipWithError("export failed");
    GlobalVariables::ConnController.reset();
  }
  Finish(state, output);
}

void ExportDelimited(benchmark::State& state) {
  const QString output = outputFolder + "/export.txt";
  for (auto _ : state) {
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(databaseFile);
    if (!ExportWriter().ExportDelimited("\t", output)) state.SkipWithError("export failed");
    GlobalVariables::ConnController.reset();
  }
  Finish(state, output);
}

// The loading alone, which both exports start with: every customer with its children.
void LoadCustomers(benchmark::State& state) {
  for (auto _ : state) {
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(databaseFile);
    const std::unique_ptr<Customer> customers = Customer().GetAll(true);
    benchmark::DoNotOptimize(customers.get());
    GlobalVariables::ConnController.reset();
  }
  Finish(state, QString());
}

// A prepared statement whose rows go out as tab-separated lines.
class Bare {
public:
  Bare(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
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

void BareBaseline(benchmark::State& state) {
  const QString output = outputFolder + "/bare.txt";
  for (auto _ : state) {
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
      Bare entries(db, (QByteArray(entryColumns) + "WHERE customer_id = ? ORDER BY entry_date").constData());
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
  Finish(state, output);
}

BENCHMARK(ExportXml)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ExportDelimited)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(LoadCustomers)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BareBaseline)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterProjectEntryLinks();
  RegisterEntryExportLinks();
  QTemporaryDir folder;
  outputFolder = folder.path();
  databaseFile = folder.path() + "/Business Database";
  LargeBusiness business;
  if (const QByteArray small = qgetenv("TABRIX_BENCH_CUSTOMERS"); !small.isEmpty()) {
    business.customers = small.toInt();
    business.entries = business.customers * 20;
  }
  if (!business.Write(databaseFile)) {
    fprintf(stderr, "could not make the business\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
