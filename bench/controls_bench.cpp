// A record-id list of 20,000 rows of 6 columns, shown in a window: the time to fill it row by
// row as the windows do (Add, then the further cells), and the time to sort it on a numeric
// and on a date column.
#include "app/LocaleText.h"
#include "controls/IDHolderListBox.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 20000;

void Fill(IDHolderListBox& list) {
  for (int i = 0; i < kRows; ++i) {
    // Scrambled so the sorts have real work to do.
    const int k = int((i * 7919LL) % kRows);
    list.Add(QStringLiteral("Customer %1").arg(k), k);
    const int row = list.LastIndex();
    list.SetCell(row, 1, QString::number(k * 3.25, 'f', 2));
    list.SetCell(row, 2, SharedLibrary::ShortDateText(QDate(2000, 1, 1).addDays(k % 9000)));
    list.SetCell(row, 3, QStringLiteral("Project %1").arg(k % 97));
    list.SetCell(row, 4, QStringLiteral("Note %1").arg(k % 13));
    list.SetCell(row, 5, k % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
  }
}

std::unique_ptr<IDHolderListBox> ShownList() {
  auto list = std::make_unique<IDHolderListBox>();
  list->resize(800, 600);
  list->SetColumnCount(6);
  list->SetHeading(1, QStringLiteral("Amount"));
  list->SetHeading(2, QStringLiteral("Date"));
  list->show();
  QApplication::processEvents();
  return list;
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    auto list = ShownList();
    Fill(*list);
    QApplication::processEvents();
    benchmark::DoNotOptimize(list->RowCount());
  }
}

void SortOn(benchmark::State& state, int column) {
  auto list = ShownList();
  Fill(*list);
  list->SetListIndex(100);
  QApplication::processEvents();
  for (auto _ : state) {
    list->PressHeader(column);
    QApplication::processEvents();
  }
}

void BM_SortNumeric(benchmark::State& state) { SortOn(state, 1); }
void BM_SortDate(benchmark::State& state) { SortOn(state, 2); }

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortDate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
