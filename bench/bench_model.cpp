// Speed of the field synthesis and of loading a coefficient file. Every
// benchmark also reports the heap allocations per call (expected: 0).
#include <benchmark/benchmark.h>

#include <string>

#include "model/magmodel.h"
#include "tests/test_model_alloccount.h"

namespace {

const std::string kCof = QUELMAR_SOURCE_DIR "/data/WMM2025.COF";

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/call"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

// A new point on every call: the Legendre functions are recomputed, the
// time-adjusted coefficients come from the cache.
void BM_ComputeFieldNewPoint(benchmark::State& state) {
  const double epoch = MAGMODELMOD::LoadCoefficients(kCof);
  double lat = -89.0, lon = -179.0, dec, dip, f, gv;
  const long before = g_allocations.load();
  for (auto _ : state) {
    MAGMODELMOD::ComputeField(0.5, lat, lon, 2026.5, dec, dip, f, gv, epoch);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(dec);
    lat += 0.37;
    if (lat > 89.0) lat -= 178.0;
    lon += 1.13;
    if (lon > 179.0) lon -= 358.0;
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ComputeFieldNewPoint);

// The same point with a new time on every call: only the time adjustment
// is redone.
void BM_ComputeFieldNewTime(benchmark::State& state) {
  const double epoch = MAGMODELMOD::LoadCoefficients(kCof);
  double time = 2025.0, dec, dip, f, gv;
  const long before = g_allocations.load();
  for (auto _ : state) {
    MAGMODELMOD::ComputeField(0.5, 47.3, 8.5, time, dec, dip, f, gv, epoch);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(dec);
    time += 1e-4;
    if (time > 2030.0) time = 2025.0;
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ComputeFieldNewTime);

void BM_LoadCoefficients(benchmark::State& state) {
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(MAGMODELMOD::LoadCoefficients(kCof));
  ReportAllocations(state, before);
}
BENCHMARK(BM_LoadCoefficients);

}  // namespace
