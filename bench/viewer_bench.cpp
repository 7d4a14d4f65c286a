// The main viewer on a large, uneven business (see UnevenBusiness.h):
//   a new viewer to its first activation with the remembered project customer's lists filled;
//   an activation with an unchanged customer table;
//   choosing a customer with 20 entries and one with 6,000;
//   a search keystroke matching about 1,100 customers, and one letter matching most entries;
//   the CPU three idle viewers take over a second (twenty polls each).
// TABRIX_BENCH_CUSTOMERS=n makes a smaller business.
#include "UnevenBusiness.h"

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
#include "records/ProjectEntryLinks.h"
#include "db/SearchResult.h"
#include "windows/viewer/Viewer.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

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

void SearchKeystroke(benchmark::State& state) {
  Viewer* v = NewViewer();
  const QString text = state.range(0) == 0 ? QStringLiteral("Customer 1") : QStringLiteral("a");
  for (auto _ : state) {
    state.PauseTiming();
    v->txtSearch()->setText(QString());
    state.ResumeTiming();
    v->txtSearch()->setText(text);
  }
  state.counters["hits"] = v->lstSearchResults()->RowCount();
  Close(v);
}

// The three record searches alone, without the list: what the viewer adds to them.
void SearchesAlone(benchmark::State& state) {
  const QString text = state.range(0) == 0 ? QStringLiteral("Customer 1") : QStringLiteral("a");
  for (auto _ : state) {
    Customer customer;
    auto c = customer.Search(text);
    auto p = SearchProjects(text);
    auto e = SearchEntries(text);
    benchmark::DoNotOptimize(c.get());
    benchmark::DoNotOptimize(e.get());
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
BENCHMARK(SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchesAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IdleViewersCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString file = dir.path() + "/Business Database";
  UnevenBusiness business;
  if (const int n = qEnvironmentVariableIntValue("TABRIX_BENCH_CUSTOMERS"); n > 0) {
    business.entries = business.entries / business.customers * n;
    business.customers = n;
  }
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
