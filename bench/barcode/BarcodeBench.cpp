// Drawing cost per symbol, without the cost of a real surface.
#include "barcode/BarcodeLib.h"
#include "barcode/BarcodeSurface.h"

#include <benchmark/benchmark.h>

namespace {

class CountingSurface : public BarcodeSurface {
public:
  // Only widths are summed, so the total depends on each rectangle drawn and gives DoNotOptimize a
  // result that keeps the drawing from being discarded.
  void FillRect(int, int, int width, int) override { covered += width; }
  long covered = 0;
};

void BM_Code128b(benchmark::State& state) {
  // The base text has 30 characters, so Arg(1) draws 30 and Arg(32) draws 960. Counting characters
  // as items makes the two rates comparable.
  const QString text = QString("INV-2024-000123, Customer|Ref ").repeated(state.range(0));
  CountingSurface surface;
  for (auto _ : state) {
    BarcodeLib::DrawBarcodeC128b(surface, text, 0, 0, 600, 40, 1, false);
  }
  benchmark::DoNotOptimize(surface.covered);
  state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Code128b)->Arg(1)->Arg(32);

void BM_Code39(benchmark::State& state) {
  const QString text = QString("INVOICE 12345-").repeated(state.range(0));
  CountingSurface surface;
  for (auto _ : state) {
    BarcodeLib::DrawBarcodeC39(surface, text, 0, 0, 600, 40, 1, false);
  }
  benchmark::DoNotOptimize(surface.covered);
  state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Code39)->Arg(1)->Arg(32);

void BM_Interleaved2of5(benchmark::State& state) {
  CountingSurface surface;
  for (auto _ : state) {
    // The digits travel as a double: 14 digits stay below 2^53, so the number is held exactly.
    BarcodeLib::DrawBarcode2of5(surface, 12345678901234.0, 0, 0, 600, 40, 1, false);
  }
  benchmark::DoNotOptimize(surface.covered);
}
BENCHMARK(BM_Interleaved2of5);

}  // namespace

BENCHMARK_MAIN();
