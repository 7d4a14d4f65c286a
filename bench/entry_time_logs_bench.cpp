// An entry with 1,000 time logs in a small business:
//   (a) opening its Entry window (the rows and the total of the logs included), and the total
//       of the logs alone;
//   (b) the check of the last row (its log is the last one the walk reaches);
//   (c) deleting a row;
//   (d) storing all 1,000 logs marked changed: the records' saves in one transaction, and the
//       window's whole save (the entry, its taxes and the logs in its one transaction), each
//       beside the same 1,000 updates as bare SQL in one transaction.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "LargeBusiness.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "platform/MessageService.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/ProjectEntryLinks.h"
#include "records/RecordOperation.h"
#include "windows/entry/EntryWindow.h"
#include "frame/Openers.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kEntry = 900001;
constexpr int kLogs = 1000;
QString databaseFile;

// Messages would wait for a click: they are printed instead.
class PrintedMessages : public platform::MessageService {
public:
  void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
  bool AskQuestion(const QString& message, const QString&, const QString&, const QString&) override {
    std::fprintf(stderr, "question: %s\n", qPrintable(message));
    return true;
  }
};

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s\n%s\n", sql, error ? error : "");
  sqlite3_free(error);
  return false;
}

// The entry of customer "LOGS" with 1,000 logs of ten minutes each, one per day.
bool AddEntryWithLogs(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
  const char* steps[] = {
      "BEGIN",
      "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
      "VALUES ('LOGS', 'Timed customer', 0, 'ENTRIES', 'Y')",
      "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, payment_rcvd_flg) "
      "VALUES (900001, 'LOGS', 0, '2026 03 05 00 00 00', 0, 1, 'N', 'N')",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO "
      "entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) "
      "SELECT 500000 + i, 900001, strftime('%Y %m %d 09 00 00', '2020-01-01', '+' || i || ' days'), "
      "strftime('%Y %m %d 09 10 00', '2020-01-01', '+' || i || ' days') FROM n",
      "INSERT OR REPLACE INTO sequence VALUES('entry_time_log', 600000)",
      "COMMIT",
  };
  bool ok = true;
  for (const char* step : steps) ok = ok && Exec(db, step);
  sqlite3_close(db);
  return ok;
}

EntryWindow* OpenEdited() {
  auto entry = std::make_shared<Entry>();
  entry->Load(kEntry);
  return static_cast<EntryWindow*>(
      WindowFactory::OpenNamed(Openers::EntryWindow, QString("EDIT"), entry, QString(), 0, Openers::Caller()));
}

void OpenWith1000Logs(benchmark::State& state) {
  for (auto _ : state) {
    EntryWindow* w = OpenEdited();
    state.PauseTiming();
    if (w->lstTimeLog()->RowCount() != kLogs) std::fprintf(stderr, "rows: %d\n", w->lstTimeLog()->RowCount());
    delete w;
    state.ResumeTiming();
  }
}

void SumTimeLogInfo(benchmark::State& state) {
  EntryWindow* w = OpenEdited();
  for (auto _ : state) w->SumTimeLogInfo();
  delete w;
}

void CheckLastRow(benchmark::State& state) {
  EntryWindow* w = OpenEdited();
  const int last = w->lstTimeLog()->RowCount() - 1;
  for (auto _ : state) w->CheckTimeLogRow(last);
  delete w;
}

void DeleteARow(benchmark::State& state) {
  EntryWindow* w = OpenEdited();
  for (auto _ : state) {
    state.PauseTiming();
    w->lstTimeLog()->SetListIndex(w->lstTimeLog()->RowCount() / 2);
    state.ResumeTiming();
    w->btnDeleteTime()->click();
  }
  delete w;
}

void MarkAllChanged(Entry& entry) {
  for (EntryTimeLog* log = entry.TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    // A minute later each time, so that every update really writes.
    log->EndDateTime->SetTotalSeconds(log->EndDateTime->TotalSeconds() + 60);
    log->Changed = true;
  }
}

// The records' saves of all 1,000 logs in one transaction.
void RecordSavesInOneTransaction(benchmark::State& state) {
  auto entry = std::make_shared<Entry>();
  entry->Load(kEntry);
  entry->AttachSupportingInfo();
  for (auto _ : state) {
    state.PauseTiming();
    MarkAllChanged(*entry);
    state.ResumeTiming();
    RecordOperation op("Bench.Save");
    op.conn.Begin();
    bool ok = true;
    for (EntryTimeLog* log = entry->TimeLogPtr.get(); log; log = log->NextPtr.get()) ok = ok && log->Save();
    if (ok) op.conn.Commit(); else op.conn.RollBack();
  }
}

// The window's save with all 1,000 logs marked changed (its one transaction holds the entry, its
// tax links and the logs).
void WindowSaveAllChanged(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QPointer<EntryWindow> w = OpenEdited();
    MarkAllChanged(*w->Ent);
    state.ResumeTiming();
    w->btnAction()->click();
    state.PauseTiming();
    if (w && w->isVisible()) std::fprintf(stderr, "the save did not close the window\n");
    QApplication::processEvents();
    delete w;
    state.ResumeTiming();
  }
}

// The same 1,000 updates as bare SQL: one prepared statement, one transaction.
void BareUpdatesInOneTransaction(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(databaseFile.toUtf8().constData(), &db);
  int minute = 0;
  for (auto _ : state) {
    minute = (minute + 1) % 50;
    Exec(db, "BEGIN");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE entry_time_log SET entry_id = ?, start_date_time = ?, end_date_time = ? "
                       "WHERE entry_time_log_id = ?",
                       -1, &stmt, nullptr);
    for (int i = 1; i <= kLogs; ++i) {
      const QByteArray end = QStringLiteral("2020 01 01 09 %1 00").arg(minute + 10, 2, 10, QChar('0')).toUtf8();
      sqlite3_bind_int(stmt, 1, kEntry);
      sqlite3_bind_text(stmt, 2, "2020 01 01 09 00 00", -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, end.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(stmt, 4, 500000 + i);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec(db, "COMMIT");
  }
  sqlite3_close(db);
}

BENCHMARK(OpenWith1000Logs)->Unit(benchmark::kMillisecond);
BENCHMARK(SumTimeLogInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteARow)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BareUpdatesInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordSavesInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowSaveAllChanged)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::MessageService::Install(std::make_shared<PrintedMessages>());
  RegisterProjectEntryLinks();
  QTemporaryDir folder;
  databaseFile = folder.path() + "/Business Database";
  LargeBusiness business;
  business.customers = 10;
  business.entries = 20;
  if (!business.Write(databaseFile) || !AddEntryWithLogs(databaseFile)) {
    std::fprintf(stderr, "could not make the business\n");
    return 1;
  }
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(databaseFile);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalVariables::ReleaseAll();
  return 0;
}
