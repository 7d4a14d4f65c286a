// The business chooser opens every business file to read its name: 200 business folders
// (whole schemas), one of them large, listed by the chooser's FillList, beside a bare loop
// that opens each file with SQLite and reads the name row.
#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "windows/access/MultipleBusinesses.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kBusinesses = 200;
constexpr int kLargeRows = 200000;

// Points at the QTemporaryDir that lives in main, so it must be set before MakeBusinesses and is
// valid only until main returns.
QTemporaryDir* dir = nullptr;

// Gives each business its own folder and database with a name row. The numbers are padded to three
// digits, so business 7 lies in "Business 007" and sorting by name keeps their order.
void MakeBusinesses() {
  const QString businesses = dir->path() + "/Businesses";
  for (int i = 0; i < kBusinesses; ++i) {
    const QString folder = businesses + QString("/Business %1").arg(i, 3, 10, QChar('0'));
    QDir().mkpath(folder);
    auto controller = std::make_shared<ConnectionController>(DataFolders::BusinessDatabase(folder));
    controller->CreateDatabase();
    Connection conn("Bench.Name", controller);
    conn.Open();
    conn.Execute("insert into preference (preference_name, preference_value) values ('business name', ?)",
                 {QString("Business number %1").arg(i)});
    if (i == kBusinesses / 2) {
      // The large business: many rows before and after its name row.
      for (int r = 0; r < kLargeRows; ++r) {
        conn.Execute("insert into status (status_id, status_name, status_priority) values (?, ?, ?)",
                     {r + 1, QString("status %1 with some text to fill the page").arg(r), r % 7});
      }
    }
    conn.Close();
    controller->Close();
  }
  // The bare loop finds its folders through these globals, so they must be set before the
  // benchmarks run.
  GlobalVariables::TabrixDataFolder = dir->path();
  GlobalVariables::BusinessesFolder = businesses;
}

void ChooserFillList(benchmark::State& state) {
  // The window is built outside the timed loop, so only the filling is measured.
  MultipleBusinesses window(QStringLiteral("SETUP"));
  for (auto _ : state) {
    window.FillList();
    benchmark::DoNotOptimize(window.lstBusinesses()->RowCount());
  }
  // Checked after the last pass, so it catches missing businesses as well as rows piling up from
  // one filling to the next.
  if (window.lstBusinesses()->RowCount() != kBusinesses) state.SkipWithError("not every business was listed");
}

void BareSQLiteNames(benchmark::State& state) {
  const QStringList folders = DataFolders::BusinessFolders(GlobalVariables::BusinessesFolder);
  for (auto _ : state) {
    int names = 0;
    for (const QString& folder : folders) {
      sqlite3* db = nullptr;
      const QByteArray file = DataFolders::BusinessDatabase(folder).toUtf8();
      // Without the create flag a missing file fails to open instead of appearing as an empty
      // database.
      if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT preference_value FROM preference WHERE preference_name = 'business name'", -1,
                           &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) ++names;
        sqlite3_finalize(stmt);
      }
      // Runs after a failed open as well, since SQLite usually hands out a handle then too.
      sqlite3_close(db);
    }
    benchmark::DoNotOptimize(names);
  }
}

BENCHMARK(ChooserFillList)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSQLiteNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Lets the window be built without a display, unless the caller chose a platform. Qt reads the
  // variable when the QApplication is constructed, so it must be set before.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  dir = &temporary;
  // Done before the benchmarks start, so that making the files is not timed.
  MakeBusinesses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
