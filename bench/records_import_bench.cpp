// The import of one generated Wexlor business (2,000 customers, 50,000 entries, a third of
// them invoiced, a fifth timed, three tax rates, 30 frequent items answered once with Apply to
// All): each read on its own and the whole run, beside a bare baseline that inserts the same
// rows into a freshly made business file with prepared statements in one transaction.
// Each size prints its reads, its steps, the whole import, the bare baseline (the source's rows
// read with prepared statements, then the rows the import stores inserted) and the ratio.
// Usage: records_import_bench [entries...] (default 10000 and 50000; customers are entries / 25).
#include "app/DataFolders.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "records/FrequentItemQuestion.h"
#include "records/ImportMappingWX.h"
#include "records/ImportRun.h"
#include "records/InstallationSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

class AllHourly : public FrequentItemQuestion {
public:
  FrequentItemChoice Ask(const QStringList&, const QString&) override { return {QStringLiteral("H"), true}; }
};

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error);
    std::exit(1);
  }
}

struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
  void Text(int i, const QString& v) { bytes[i] = v.toUtf8(); sqlite3_bind_text(st, i, bytes[i].constData(), -1, SQLITE_STATIC); }
  void Number(int i, double v) { sqlite3_bind_double(st, i, v); }
  void Step() { sqlite3_step(st); sqlite3_reset(st); }
  sqlite3_stmt* st = nullptr;
  QByteArray bytes[16];
};

const double kRates[] = {1, 1.05, 1.07, 1.08};

void MakeSource(const QString& file, int entries) {
  sqlite3* db = nullptr;
  sqlite3_open(file.toUtf8().constData(), &db);
  QFile script(TABRIX_IMPORT_FIXTURE);
  script.open(QIODevice::ReadOnly);
  Exec(db, script.readAll().constData());
  Exec(db, "DELETE FROM customer; DELETE FROM entries; DELETE FROM frequent; BEGIN");
  const int customers = std::max(1, entries / 25);
  {
    Statement c(db, "INSERT INTO customer (businessname, discount, street, city, state, zipcode, billbyemail) "
                    "VALUES (?, ?, '1 Main St', 'Town', 'ST', '12345', 'N')");
    for (int i = 0; i < customers; ++i) {
      c.Text(1, QStringLiteral("Customer %1").arg(i));
      c.Text(2, i % 5 == 0 ? QStringLiteral("10") : QStringLiteral("0"));
      c.Step();
    }
    Statement f(db, "INSERT INTO frequent VALUES (?, ?, ?)");
    for (int i = 0; i < 30; ++i) {
      f.Text(1, QStringLiteral("Item %1").arg(i));
      f.Number(2, 10 + i);
      f.Number(3, i);
      f.Step();
    }
    Statement e(db, "INSERT INTO entries VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, 'Work', 'bob', ?)");
    for (int i = 0; i < entries; ++i) {
      const int item = i % 30;
      e.Text(1, QStringLiteral("2009 %1 %2 09 00 00").arg(i % 12 + 1).arg(i % 28 + 1));
      e.Number(2, i + 1);
      e.Text(3, QStringLiteral("Customer %1").arg(i % customers));
      e.Text(4, QString::number((10 + item) * 2));
      e.Text(5, QStringLiteral("Item %1").arg(item));
      e.Number(6, 2);
      e.Text(7, i % 5 == 0 ? QStringLiteral("01:30:00") : QString());
      e.Number(8, kRates[i % 4]);
      e.Text(9, i % 3 == 0 ? QString::number(1000 + i / 15) : QString());
      e.Step();
    }
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

double Seconds(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// The source's rows read bare: every column of every table the import reads.
void BareReads(const QString& source) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (const char* sql : {"SELECT * FROM customer", "SELECT * FROM entries", "SELECT * FROM frequent"}) {
    Statement s(db, sql);
    const int columns = sqlite3_column_count(s.st);
    while (sqlite3_step(s.st) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) {
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, c)));
        (void)value;
      }
    }
  }
  sqlite3_close(db);
}

// The source's rows read, then the rows the import stores inserted bare in one transaction.
double Baseline(const QString& source, const QString& file, int entries) {
  ConnectionController(file).CreateDatabase();
  QElapsedTimer timer;
  timer.start();
  BareReads(source);
  sqlite3* db = nullptr;
  sqlite3_open(file.toUtf8().constData(), &db);
  Exec(db, "BEGIN");
  const int customers = std::max(1, entries / 25);
  {
    Statement c(db, "INSERT INTO customer (customer_id, customer_name, entry_mode) VALUES (?, ?, 'CREDITDEBIT')");
    Statement a(db, "INSERT INTO contact (contact_id, customer_id, address) VALUES (?, ?, ?)");
    for (int i = 1; i <= customers; ++i) {
      c.Text(1, QString::number(i));
      c.Text(2, QStringLiteral("Customer %1").arg(i - 1));
      c.Step();
      a.Number(1, i);
      a.Text(2, QString::number(i));
      a.Text(3, QStringLiteral("1 Main St\nTown, ST 12345"));
      a.Step();
    }
    Statement e(db, "INSERT INTO entry (entry_id, customer_id, entry_date, entry_desc, hours, hour_rate_id, entry_total, "
                    "final_total, paid_flg) VALUES (?, ?, ?, 'Work', 2, 1, ?, ?, 'N')");
    Statement t(db, "INSERT INTO tax_relation (entry_id, tax_id) VALUES (?, ?)");
    Statement l(db, "INSERT INTO entry_time_log (entry_time_log_id, entry_id, start_date_time, end_date_time) "
                    "VALUES (?, ?, '2009 01 01 00 00 00', '2009 01 01 01 30 00')");
    Statement k(db, "INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (?, ?)");
    for (int i = 0; i < entries; ++i) {
      e.Number(1, i + 1);
      e.Text(2, QString::number(i % customers + 1));
      e.Text(3, QStringLiteral("2009 01 01 09 00 00"));
      e.Number(4, 20);
      e.Number(5, 21);
      e.Step();
      if (i % 4) {
        t.Number(1, i + 1);
        t.Number(2, i % 4);
        t.Step();
      }
      if (i % 5 == 0) {
        l.Number(1, i + 1);
        l.Number(2, i + 1);
        l.Step();
      }
      if (i % 3 == 0) {
        k.Number(1, i + 1);
        k.Number(2, 1000 + i / 15);
        k.Step();
      }
    }
    Statement inv(db, "INSERT INTO invoice (invoice_id, customer_id, total_final) VALUES (?, '1', 0)");
    for (int i = 0; i <= entries / 15; ++i) {
      inv.Number(1, 1000 + i);
      inv.Step();
    }
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return Seconds(timer);
}

// The search over 20,000 folders with an installation at the end, while a 5 ms timer
// measures the longest time the event loop went without turning.
void SearchBench(const QString& home) {
  const QString docs = home + "/Documents";
  for (int a = 0; a < 20; ++a) {
    for (int b = 0; b < 20; ++b) {
      for (int c = 0; c < 50; ++c) QDir().mkpath(QStringLiteral("%1/a%2/b%3/c%4").arg(docs).arg(a).arg(b).arg(c));
    }
  }
  QDir().mkpath(docs + "/zz/Account Info/Acme");
  QFile(docs + "/zz/Wexlor").open(QIODevice::WriteOnly);
  QFile(docs + "/zz/Account Info/Acme/Account Database.db").open(QIODevice::WriteOnly);
  InstallationSearch search({home + "/Applications", home + "/Desktop", docs});
  QElapsedTimer total, tick;
  qint64 longest = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longest = std::max(longest, tick.nsecsElapsed());
    tick.start();
  });
  total.start();
  tick.start();
  timer.start();
  search.Start();
  while (search.Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("%-18s %8.3f s, %zu row(s), longest event-loop gap %.1f ms\n", "search 20,000", Seconds(total),
              search.Rows().size(), longest / 1e6);
}

// One size: the reads one by one, the whole import step by step, the bare baseline, the ratio.
void ImportBench(const QString& folder, int entries) {
  std::printf("== %d entries, %d customers\n", entries, std::max(1, entries / 25));
  const QString source = folder + "/Account Info/Bench/Account Database.db";
  QDir().mkpath(QFileInfo(source).path());
  MakeSource(source, entries);
  AllHourly question;

  auto controller = std::make_shared<ConnectionController>(source, true);
  Connection conn("Bench.Read", controller);
  conn.Open();
  ImportMappingWX mapping(question);
  QElapsedTimer timer;
  const auto time = [&](const char* name, auto read) {
    timer.start();
    read();
    const double seconds = Seconds(timer);
    std::printf("%-18s %8.3f s\n", name, seconds);
    return seconds;
  };
  time("ReadPreferences", [&] { mapping.ReadPreferences(conn); });
  time("ReadCustomers", [&] { mapping.ReadCustomers(conn); });
  time("ReadFrequentItems", [&] { mapping.ReadFrequentItems(conn); });
  time("ReadUsers", [&] { mapping.ReadUsers(conn); });
  time("ReadEntries", [&] { mapping.ReadEntries(conn); });
  time("ReadInvoices", [&] { mapping.ReadInvoices(conn); });
  conn.Close();
  controller->Close();

  const QString businesses = folder + "/Businesses";
  QDir().mkpath(businesses);
  ImportRun run(question, businesses);
  QElapsedTimer stepTimer;
  QString lastStep;
  run.SetProgress([&](const QString&, int, const QString& step) {
    if (!lastStep.isEmpty()) std::printf("  %-20s %8.3f s\n", qPrintable(lastStep), Seconds(stepTimer));
    lastStep = step;
    stepTimer.start();
  });
  const double whole = time("whole import", [&] { run.ImportWXBusiness(source); });
  std::printf("  %-20s %8.3f s (with the closing)\n", qPrintable(lastStep), Seconds(stepTimer));
  double bare = 1e9;
  for (int i = 0; i < 3; ++i) bare = std::min(bare, Baseline(source, folder + QStringLiteral("/bare%1").arg(i), entries));
  std::printf("%-18s %8.3f s (reads and writes, best of three)\n", "bare baseline", bare);
  std::printf("%-18s %8.1f x\n", "ratio", whole / bare);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 50000};
  QTemporaryDir dir;
  for (const int entries : sizes) {
    const QString folder = dir.path() + QStringLiteral("/size%1").arg(entries);
    ImportBench(folder, entries);
  }
  SearchBench(dir.path() + "/home");
  return 0;
}
