// The grid core without windows: writing the calculator's result columns,
// reading them back, showing a screenful of cells and loading the dialog.
#include <benchmark/benchmark.h>

#include "platform/kit/core.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"

namespace {

constexpr int kGrid = 1001;
constexpr int kRows = 20000;

void LoadCalculator(int rows) {
  kit::headless::Install();
  RegisterQuelmarResources();
  InitialiseKit();
  WindowOpen(128, "bench");
  WDialogLoad(101);
  WGridRows(kGrid, rows);
}

// 20000 rows x 6 result columns, as a calculation writes them.
void BM_PutResults(benchmark::State& state) {
  LoadCalculator(kRows);
  for (auto _ : state) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 7; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, r * 0.25 + c);
    kit::Core::Get().EndBatch();
  }
  state.SetItemsProcessed(state.iterations() * kRows * 6);
}
BENCHMARK(BM_PutResults)->Unit(benchmark::kMillisecond);

void BM_GetInputs(benchmark::State& state) {
  LoadCalculator(kRows);
  double sum = 0.0;
  for (auto _ : state) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= 6; ++c) {
        double v;
        WGridGetCellDouble(kGrid, c, r, v);
        sum += v;
      }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows * 6);
}
BENCHMARK(BM_GetInputs)->Unit(benchmark::kMillisecond);

// The display texts of 40 rows x 12 columns, what a face formats per repaint.
void BM_ScreenOfTexts(benchmark::State& state) {
  LoadCalculator(kRows);
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, r * 1.125 + c);
  const kit::Grid& g = *kit::Core::Get().FindGrid(kGrid);
  std::size_t bytes = 0;
  for (auto _ : state)
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 12; ++c) bytes += kit::grid::GetCellText(g, c, r).size();
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ScreenOfTexts)->Unit(benchmark::kMicrosecond);

void BM_LoadDialog(benchmark::State& state) {
  LoadCalculator(0);
  for (auto _ : state) {
    WDialogLoad(101);
    WGridRows(kGrid, 150);
  }
}
BENCHMARK(BM_LoadDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
