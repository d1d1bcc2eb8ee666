// Speed of the window searches over the kit's windows: a search that must
// look the kit's dialogs up afresh, and lookups among windows already known.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "util/windowutil.h"

namespace {

std::int64_t LoadCalculator() {
  kit::headless::Install();
  RegisterQuelmarResources();
  InitialiseKit();
  WindowOpen(128, "Quelmar");
  WDialogLoad(101);
  return WDialogHandle();
}

void BM_FindTopWindowHoldingControl(benchmark::State& state) {
  LoadCalculator();
  for (auto _ : state) benchmark::DoNotOptimize(FindTopWindowHoldingControl(1012));
}
BENCHMARK(BM_FindTopWindowHoldingControl);

void BM_GetControlRect(benchmark::State& state) {
  const std::int64_t dialog = LoadCalculator();
  std::int32_t x, y, w, h;
  for (auto _ : state) {
    GetControlRect(dialog, 1005, &x, &y, &w, &h);
    benchmark::DoNotOptimize(x + y + w + h);
  }
}
BENCHMARK(BM_GetControlRect);

}  // namespace
