// The import of one generated Wexlor business (2,000 customers, 50,000 entries, a third of
// them invoiced, a fifth timed, three tax rates, 30 frequent items answered once with Apply to
// All): each read on its own and the whole run, beside a bare baseline that inserts the same
// rows into a freshly made business file with prepared statements in one transaction.
// Each size prints its reads, the steps of its first import, three whole imports alternated with
// three bare baselines (the source's rows read with prepared statements, then every row the
// import stored, all its columns, inserted into an empty business file with the import's schema
// and indexes) and the ratio of their medians.
// Usage: records_import_bench [entries...] (default 10000 and 50000; customers are entries / 25).
//        records_import_bench --peak entries: one whole import alone, its time and the process's
//        highest resident memory while it ran (the reads and baselines of the other form would
//        leave their heap behind and hide the import's own).
//        records_import_bench --make-source entries file: only writes the generated source to
//        file, for the window harness (bench/waits/waits.py --import-source) to import.
#include "app/DataFolders.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/HeapRetention.h"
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
#include <algorithm>
#include <cstdio>
#include <vector>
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
      // A business numbers its entries as they come, whoever they are for: the customers of
      // consecutive numbers are scattered, so reading them by customer visits the numbers all
      // over their range.
      e.Text(3, QStringLiteral("Customer %1").arg((static_cast<quint32>(i) * 2654435761u >> 8) % customers));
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

// The kernel's resident high-water mark is set back to what is resident now (Linux 4.0 on).
void ResetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The resident set, now (VmRSS) or at its highest since the last reset (VmHWM), in MB.
double ResidentMB(const char* which) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(which)) return line.mid(int(qstrlen(which))).trimmed().split(' ').first().toDouble() / 1024;
  }
  return -1;
}

// The source's rows read bare: the import's own statements (its order included), every column.
void BareReads(const QString& source) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (const char* sql : {"SELECT * FROM preferences", "SELECT * FROM customer",
                          "SELECT * FROM entries ORDER BY businessname, thedate, amount desc",
                          "SELECT * FROM frequent order by ordering", "SELECT * FROM users"}) {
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

// One value of a stored row, kept as SQLite gave it so that the bare writes bind the same types.
struct Cell {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  QByteArray text;
};

// Every row of one table of the imported business, and the statement that writes it back.
struct TableRows {
  QByteArray insert;
  int columns = 0;
  std::vector<Cell> cells;
};

// What the import stored: each table's rows (every column) and the indexes the file carries.
struct Stored {
  std::vector<TableRows> tables;
  std::vector<QByteArray> indexes;
};

Stored ReadStored(const QString& business) {
  Stored stored;
  sqlite3* db = nullptr;
  sqlite3_open_v2(business.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<QByteArray> names;
  {
    Statement s(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
    while (sqlite3_step(s.st) == SQLITE_ROW) {
      const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
      const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
      if (type == "table" && !name.startsWith("sqlite_")) names.push_back(name);
      if (type == "index") {
        QByteArray sql = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2));
        stored.indexes.push_back(sql.replace("CREATE INDEX ", "CREATE INDEX IF NOT EXISTS ")
                                     .replace("create index ", "create index if not exists "));
      }
    }
  }
  for (const QByteArray& name : names) {
    Statement s(db, ("SELECT * FROM " + name).constData());
    TableRows rows;
    rows.columns = sqlite3_column_count(s.st);
    QByteArray marks;
    for (int c = 0; c < rows.columns; ++c) marks += c ? ", ?" : "?";
    rows.insert = "INSERT INTO " + name + " VALUES (" + marks + ")";
    while (sqlite3_step(s.st) == SQLITE_ROW) {
      for (int c = 0; c < rows.columns; ++c) {
        Cell cell;
        cell.type = sqlite3_column_type(s.st, c);
        if (cell.type == SQLITE_INTEGER) cell.integer = sqlite3_column_int64(s.st, c);
        if (cell.type == SQLITE_FLOAT) cell.real = sqlite3_column_double(s.st, c);
        if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
          cell.text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s.st, c)), sqlite3_column_bytes(s.st, c));
        }
        rows.cells.push_back(std::move(cell));
      }
    }
    stored.tables.push_back(std::move(rows));
  }
  sqlite3_close(db);
  return stored;
}

// The source's rows read, then every row the import stored written bare in one transaction,
// into a business file made as the import makes it (its schema and the same indexes, empty).
double Baseline(const QString& source, const QString& file, const Stored& stored) {
  ConnectionController(file).CreateDatabase();
  sqlite3* db = nullptr;
  sqlite3_open(file.toUtf8().constData(), &db);
  for (const QByteArray& index : stored.indexes) Exec(db, index.constData());
  for (const TableRows& rows : stored.tables) {
    const QByteArray table = rows.insert.mid(12, rows.insert.indexOf(" VALUES") - 12);
    Exec(db, ("DELETE FROM " + table).constData());
  }
  sqlite3_close(db);
  QElapsedTimer timer;
  timer.start();
  BareReads(source);
  sqlite3_open(file.toUtf8().constData(), &db);
  Exec(db, "BEGIN");
  for (const TableRows& rows : stored.tables) {
    Statement s(db, rows.insert.constData());
    for (size_t first = 0; first < rows.cells.size(); first += rows.columns) {
      for (int c = 0; c < rows.columns; ++c) {
        const Cell& cell = rows.cells[first + c];
        switch (cell.type) {
          case SQLITE_INTEGER: sqlite3_bind_int64(s.st, c + 1, cell.integer); break;
          case SQLITE_FLOAT: sqlite3_bind_double(s.st, c + 1, cell.real); break;
          case SQLITE_TEXT: sqlite3_bind_text(s.st, c + 1, cell.text.constData(), int(cell.text.size()), SQLITE_STATIC); break;
          case SQLITE_BLOB: sqlite3_bind_blob(s.st, c + 1, cell.text.constData(), int(cell.text.size()), SQLITE_STATIC); break;
          default: sqlite3_bind_null(s.st, c + 1);
        }
      }
      if (sqlite3_step(s.st) != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", rows.insert.constData(), sqlite3_errmsg(db));
        std::exit(1);
      }
      sqlite3_reset(s.st);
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

  // Three imports, each into a folder of its own, alternated with three bare runs, so that a
  // moment of load on the machine falls on either side alike; the steps of the first are shown.
  std::vector<double> wholes;
  std::vector<double> bares;
  Stored stored;
  for (int i = 0; i < 3; ++i) {
    const QString businesses = folder + QStringLiteral("/Businesses%1").arg(i);
    QDir().mkpath(businesses);
    ImportRun run(question, businesses);
    QElapsedTimer stepTimer;
    QString lastStep;
    if (i == 0) {
      run.SetProgress([&](const QString&, int, const QString& step) {
        if (!lastStep.isEmpty()) std::printf("  %-20s %8.3f s\n", qPrintable(lastStep), Seconds(stepTimer));
        lastStep = step;
        stepTimer.start();
      });
    }
    QString imported;
    timer.start();
    imported = run.ImportWXBusiness(source);
    wholes.push_back(Seconds(timer));
    if (i == 0) {
      std::printf("  %-20s %8.3f s (with the closing)\n", qPrintable(lastStep), Seconds(stepTimer));
      stored = ReadStored(DataFolders::BusinessDatabase(imported));
    }
    bares.push_back(Baseline(source, folder + QStringLiteral("/bare%1").arg(i), stored));
  }
  std::sort(wholes.begin(), wholes.end());
  std::sort(bares.begin(), bares.end());
  std::printf("%-18s %8.3f / %.3f / %.3f s (min / median / max of three)\n", "whole import", wholes[0], wholes[1], wholes[2]);
  std::printf("%-18s %8.3f / %.3f / %.3f s (reads and writes, alternated with the imports)\n", "bare baseline", bares[0],
              bares[1], bares[2]);
  std::printf("%-18s %8.1f x (medians)\n", "ratio", wholes[1] / bares[1]);
}

// One whole import of a generated source, nothing else in the process: time and peak memory.
void PeakBench(const QString& folder, int entries) {
  const QString source = folder + "/Account Info/Bench/Account Database.db";
  QDir().mkpath(QFileInfo(source).path());
  MakeSource(source, entries);
  std::printf("== %d entries, %d customers, source %.1f MB\n", entries, std::max(1, entries / 25),
              QFileInfo(source).size() / 1048576.0);
  AllHourly question;
  const QString businesses = folder + "/Businesses";
  QDir().mkpath(businesses);
  ImportRun run(question, businesses);
  QElapsedTimer stepTimer;
  QString lastStep;
  // Each step's time and the highest resident memory at its end.
  run.SetProgress([&](const QString&, int, const QString& step) {
    if (!lastStep.isEmpty()) {
      std::printf("  %-20s %8.3f s, %.0f MB\n", qPrintable(lastStep), Seconds(stepTimer), ResidentMB("VmHWM:"));
    }
    lastStep = step;
    stepTimer.start();
  });
  const double before = ResidentMB("VmRSS:");
  ResetPeakResident();
  QElapsedTimer timer;
  timer.start();
  const QString imported = run.ImportWXBusiness(source);
  const double seconds = Seconds(timer);
  std::printf("  %-20s %8.3f s (with the closing)\n", qPrintable(lastStep), Seconds(stepTimer));
  std::printf("whole import %8.3f s, resident before %.0f MB, highest while it ran %.0f MB%s\n", seconds, before,
              ResidentMB("VmHWM:"), imported.isEmpty() ? " (FAILED)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepFreedHeap();  // as the application does
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (argc == 4 && qstrcmp(argv[1], "--make-source") == 0) {
    QDir().mkpath(QFileInfo(QString::fromLocal8Bit(argv[3])).path());
    MakeSource(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    return 0;
  }
  if (argc == 3 && qstrcmp(argv[1], "--peak") == 0) {
    PeakBench(dir.path() + QStringLiteral("/peak"), std::atoi(argv[2]));
    return 0;
  }
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 50000};
  for (const int entries : sizes) {
    const QString folder = dir.path() + QStringLiteral("/size%1").arg(entries);
    ImportBench(folder, entries);
  }
  SearchBench(dir.path() + "/home");
  return 0;
}
