// The main viewer on a large, uneven business (see UnevenBusiness.h):
//   a new viewer to its first activation with the remembered project customer's lists filled;
//   an activation with an unchanged customer table;
//   choosing a customer with 20 entries and one with 6,000;
//   a search keystroke matching about 1,100 customers, and one letter matching most entries,
//   from the key to the drawn first screenful and to the drawn whole list, beside the
//   search's statements in bare SQLite (bare_ms) and the ratios of the medians; a second key
//   typed while the first one's search reads; run it at two sizes (TABRIX_BENCH_CUSTOMERS=100000);
//   the CPU three idle viewers take over a second (twenty polls each).
// TABRIX_BENCH_CUSTOMERS=n makes a smaller business; TABRIX_BENCH_ACCENTED=1 writes its names and
// texts with accents.
#include "UnevenBusiness.h"
#include "bench/BenchTimes.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "records/Customer.h"
#include "records/EntrySearch.h"
#include "records/SearchHits.h"
#include "records/ProjectEntryLinks.h"
#include "db/SearchResult.h"
#include "platform/HeapRetention.h"
#include "windows/viewer/Viewer.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QMouseEvent>
#include <QThread>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <vector>
#include <memory>

namespace {

using bench::ResidentMB;

int customers = 10000;

// A customer whose entries number exactly n (the generator's rule), not in project mode.
QString CustomerWithEntries(int n) {
  for (int i = UnevenBusiness::kBigCustomers + 2; i < customers; ++i) {
    const bool projects = i % 5 == 0;
    if (!projects && (i * 7919LL) % 36 == n) return UnevenBusiness::CustomerNumber(i);
  }
  return {};
}

int RowOf(CustomerList& list, const QString& number) {
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.GetCustomerID(row) == number) return row;
  }
  return -1;
}

void Activate(Viewer* v) {
  QEvent activation(QEvent::ActivationChange);
  QCoreApplication::sendEvent(v, &activation);
}

// A new viewer after its first activation (which it asks for once shown).
Viewer* NewViewer() {
  auto* v = new Viewer(QStringLiteral("10,50,715,515"));
  for (int i = 0; i < 100 && !v->isActiveWindow(); ++i) QCoreApplication::processEvents();
  if (v->FirstOpen) Activate(v);
  return v;
}

void Close(Viewer* v) {
  v->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void LaunchToFilledViewer(benchmark::State& state) {
  // The remembered customer: the fifth row by name ("Customer 10000"), one with projects.
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("selected customer"), UnevenBusiness::kBigCustomers);
  for (auto _ : state) {
    Viewer* v = NewViewer();
    state.PauseTiming();
    state.counters["projects"] = v->lstProjects()->RowCount();
    state.counters["entries"] = v->lstEntries()->RowCount();
    Close(v);
    state.ResumeTiming();
  }
}

void ActivationUnchanged(benchmark::State& state) {
  Viewer* v = NewViewer();
  for (auto _ : state) Activate(v);
  state.counters["customers"] = v->lstCustomers()->RowCount();
  Close(v);
}

void ChooseCustomer(benchmark::State& state) {
  Viewer* v = NewViewer();
  const QString number = state.range(0) == 20 ? CustomerWithEntries(20) : UnevenBusiness::CustomerNumber(1);
  const int row = RowOf(*v->lstCustomers(), number);
  for (auto _ : state) {
    state.PauseTiming();
    v->lstCustomers()->SetListIndex(-1);
    state.ResumeTiming();
    v->lstCustomers()->SetListIndex(row);
  }
  state.counters["entries"] = v->lstEntries()->RowCount();
  Close(v);
}

// The search texts of the keystroke benchmarks: one letter, and a name matching ~1,100 customers.
QString SearchText(int which) { return which == 0 ? QStringLiteral("Customer 1") : QStringLiteral("a"); }

// The search's three statements in bare SQLite, each over its whole table, every column of
// every row read: what the search adds to them is the viewer's own. With rows given, the
// reading ends once that many rows are read: the bare side of a first screenful.
double BareSearchMs(const QString& text, int rows = 0) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(GlobalVariables::ConnController->DatabaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                  nullptr);
  const std::string pattern = "%" + text.toLower().toStdString() + "%";
  std::vector<double> runs;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> cells;
    int read = 0;
    for (const char* sql : {kCustomerSearchStatement, kProjectSearchStatement, kEntrySearchStatement}) {
      if (rows > 0 && read >= rows) break;
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, std::numeric_limits<sqlite3_int64>::min());
      sqlite3_bind_int64(st, 3, std::numeric_limits<sqlite3_int64>::max());
      while ((rows <= 0 || read < rows) && sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
          const auto* cell = sqlite3_column_text(st, i);
          cells.emplace_back(cell ? reinterpret_cast<const char*>(cell) : "");
        }
        ++read;
      }
      sqlite3_finalize(st);
    }
    runs.push_back(clock.nsecsElapsed() / 1e6);
  }
  sqlite3_close(db);
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// From the key to the drawn list: the text set as a key sets it, the event loop run until the
// list shows its first screenful of hits (or the search has ended with fewer), the list
// painted (first_ms); then on until the whole list is in and painted (whole_ms). Each ratio
// is over the bare statements. longest_turn_ms: the longest the window could not take a key.
void SearchKeystroke(benchmark::State& state) {
  Viewer* v = NewViewer();
  v->show();
  const QString text = SearchText(int(state.range(0)));
  std::vector<double> first;
  std::vector<double> whole;
  double longestTurn = 0;
  int firstRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    v->txtSearch()->setText(QString());
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    v->txtSearch()->setText(text);
    while (v->SearchPending() && v->lstSearchResults()->RowCount() == 0) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    v->lstSearchResults()->viewport()->repaint();
    first.push_back(clock.nsecsElapsed() / 1e6);
    firstRows = v->lstSearchResults()->RowCount();
    // The longest the window is kept from its next key meanwhile: each turn of the event loop
    // that handles something (listing the whole list, painting it).
    while (v->SearchPending()) {
      QElapsedTimer turn;
      turn.start();
      QCoreApplication::processEvents();
      if (!v->SearchPending()) v->lstSearchResults()->viewport()->repaint();
      longestTurn = std::max(longestTurn, turn.nsecsElapsed() / 1e6);
      QThread::usleep(200);
    }
    whole.push_back(clock.nsecsElapsed() / 1e6);
  }
  const double bare = BareSearchMs(text);
  // The first screenful beside the bare reading of as many rows; the user's wait includes the
  // pause in typing the search waits for, which the bare side has not.
  const double bareFirst = BareSearchMs(text, firstRows);
  state.counters["hits"] = v->lstSearchResults()->RowCount();
  state.counters["first_rows"] = firstRows;
  state.counters["first_ms"] = Median(first);
  state.counters["whole_ms"] = Median(whole);
  state.counters["bare_ms"] = bare;
  state.counters["bare_first_ms"] = bareFirst;
  state.counters["ratio_first"] = Median(first) / bareFirst;
  state.counters["ratio_whole"] = Median(whole) / bare;
  state.counters["longest_turn_ms"] = longestTurn;
  Close(v);
}

// The memory a search holds and what stays once it is cleared: the resident memory with the
// viewer open, at the end of the whole search "a" (its list in), and after the search field
// is emptied and the list let go (kept_MB: after less before; the aim is under 50 MB).
void SearchMemory(benchmark::State& state) {
  Viewer* v = NewViewer();
  v->show();
  QCoreApplication::processEvents();
  double before = 0, full = 0, after = 0;
  int hits = 0;
  for (auto _ : state) {
    before = ResidentMB();
    v->txtSearch()->setText(QStringLiteral("a"));
    v->StartPendingSearch();
    while (v->SearchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    v->lstSearchResults()->viewport()->repaint();
    hits = v->lstSearchResults()->RowCount();
    full = ResidentMB();
    v->txtSearch()->setText(QString());
    v->StartPendingSearch();
    while (v->SearchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    after = ResidentMB();
    // What the heaps hold after: in use, and freed but kept.
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_in_use_MB"] = heap.uordblks / 1048576.0;
    state.counters["heap_free_MB"] = heap.fordblks / 1048576.0;
  }
  state.counters["hits"] = hits;
  state.counters["rss_before_MB"] = before;
  state.counters["rss_full_MB"] = full;
  state.counters["rss_after_MB"] = after;
  state.counters["kept_MB"] = after - before;
  Close(v);
}

// What closed windows give back: the resident memory once one viewer was opened and closed,
// and once ten were open at the same time and all closed (kept_MB: ten less one; the aim is a
// few MB).
void ViewersOpenedAndClosed(benchmark::State& state) {
  double one = 0, ten = 0, open = 0;
  for (auto _ : state) {
    Close(NewViewer());
    QCoreApplication::processEvents();
    one = ResidentMB();
    std::vector<Viewer*> viewers;
    for (int i = 0; i < 10; ++i) {
      viewers.push_back(NewViewer());
      viewers.back()->show();
    }
    QCoreApplication::processEvents();
    open = ResidentMB();
    for (Viewer* v : viewers) Close(v);
    // The closed windows give their memory back on the pool once the event loop has run.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    ten = ResidentMB();
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_in_use_MB"] = heap.uordblks / 1048576.0;
    state.counters["heap_free_MB"] = heap.fordblks / 1048576.0;
  }
  state.counters["rss_one_closed_MB"] = one;
  state.counters["rss_ten_open_MB"] = open;
  state.counters["rss_ten_closed_MB"] = ten;
  state.counters["kept_MB"] = ten - one;
}

// A press on the Rank heading of the whole search list of "a" (hundreds of thousands of rows
// at 100k customers): from the press to the list drawn in its new order, and the longest time
// the window did not answer meanwhile (the longest gap between the ticks of a 5 ms timer).
void SearchHeadingSort(benchmark::State& state) {
  Viewer* v = NewViewer();
  v->show();
  v->txtSearch()->setText(QStringLiteral("a"));
  v->StartPendingSearch();
  while (v->SearchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  IDHolderListBox* list = v->lstSearchResults();
  std::vector<double> runs, gaps;
  for (auto _ : state) {
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.start();
    });
    ticks.start(5);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    // A click of the mouse on the heading, as the window system delivers it.
    QHeaderView* header = list->horizontalHeader();
    const int column = int(state.range(0));  // 2 Rank, 1 Result
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(header->viewport(), &click);
    }
    list->viewport()->repaint();
    runs.push_back(clock.nsecsElapsed() / 1e6);
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    gaps.push_back(longest);
    ticks.stop();
  }
  state.counters["rows"] = list->RowCount();
  state.counters["press_to_drawn_ms"] = Median(runs);
  state.counters["longest_unanswered_ms"] = Median(gaps);
  Close(v);
}

// A key typed while the search of the previous key is still reading: from the second key to
// its first drawn screenful, the first search stopped and dropped on the way.
void SearchSecondKey(benchmark::State& state) {
  Viewer* v = NewViewer();
  v->show();
  std::vector<double> runs;
  for (auto _ : state) {
    state.PauseTiming();
    v->txtSearch()->setText(QString());
    QCoreApplication::processEvents();
    v->txtSearch()->setText(QStringLiteral("a"));
    v->StartPendingSearch();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    v->txtSearch()->setText(QStringLiteral("an"));
    while (v->SearchPending() && v->lstSearchResults()->RowCount() == 0) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    v->lstSearchResults()->viewport()->repaint();
    runs.push_back(clock.nsecsElapsed() / 1e6);
    state.PauseTiming();
    while (v->SearchPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.ResumeTiming();
  }
  state.counters["first_ms"] = Median(runs);
  Close(v);
}

// The three searches alone, on the calling thread, without the list and the pause in typing.
void SearchesAlone(benchmark::State& state) {
  const QString text = SearchText(int(state.range(0)));
  for (auto _ : state) {
    auto hits = ReadAllSearchHits(GlobalVariables::ConnController->DatabaseFile(), text);
    benchmark::DoNotOptimize(hits.data());
  }
}

void IdleViewersCpu(benchmark::State& state) {
  std::vector<Viewer*> viewers = {NewViewer(), NewViewer(), NewViewer()};
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    state.counters["cpu_ms_per_s"] = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
  }
  for (Viewer* v : viewers) Close(v);
}

}  // namespace

BENCHMARK(LaunchToFilledViewer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ActivationUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooseCustomer)->Arg(20)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchSecondKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchesAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IdleViewersCpu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SearchMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ViewersOpenedAndClosed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SearchHeadingSort)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::KeepFreedHeap();  // as the application does
  QTemporaryDir dir;
  const QString file = dir.path() + "/Business Database";
  UnevenBusiness business;
  if (const int n = qEnvironmentVariableIntValue("TABRIX_BENCH_CUSTOMERS"); n > 0) {
    business.entries = business.entries / business.customers * n;
    business.customers = n;
  }
  business.accented = qEnvironmentVariableIntValue("TABRIX_BENCH_ACCENTED") > 0;
  customers = business.customers;
  if (!business.Write(file)) return 1;
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  RegisterProjectEntryLinks();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("first time open"), false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SharedLibrary::Pref.reset();
  GlobalVariables::ReleaseAll();
  return 0;
}
