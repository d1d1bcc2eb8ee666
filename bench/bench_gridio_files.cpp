// Speed and memory of the grid file exchange on the calculator's grid:
// a 20000-row file of the twelve columns loaded and saved (replaced, and
// written in place), and the memory a load of a 100 MB file holds beyond
// the grid's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gridio/gridio.h"
#include "tests/test_gridio_builders.h"

namespace {

namespace fs = std::filesystem;
using testgrid::kGrid;

// A folder of this run, removed at the end.
const fs::path& Folder() {
  static const struct Temp {
    fs::path dir = fs::temp_directory_path() / ("quelmar-bench-gridio-" + std::to_string(::getpid()));
    Temp() { fs::create_directories(dir); }
    ~Temp() { fs::remove_all(dir); }
  } temp;
  return temp.dir;
}

// A calculator grid of 20000 rows with every cell holding a value.
kit::Grid& FullGrid() {
  kit::Core::Get().Reset();
  kit::headless::Install();
  kit::Grid& g = testgrid::CalculatorGrid(20000);
  for (int r = 1; r <= 20000; ++r) {
    WGridPutCellDouble(kGrid, 1, r, -179.9 + r * 0.017);
    WGridPutCellDouble(kGrid, 2, r, -89.9 + r * 0.0089);
    WGridPutCellDouble(kGrid, 3, r, r * 0.5);
    WGridPutCellInteger(kGrid, 4, r, 2020 + r % 10);
    WGridPutCellInteger(kGrid, 5, r, 1 + r % 12);
    WGridPutCellInteger(kGrid, 6, r, 1 + r % 28);
    for (int c = 7; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, (c - 9.5) * 1234.5678 + r * 0.001);
  }
  return g;
}

const std::string& PointsFile() {
  static const std::string path = [] {
    FullGrid();
    const std::string p = (Folder() / "points.csv").string();
    gridio::WGridSave(kGrid, p, {}, {}, {}, {}, 1);
    return p;
  }();
  return path;
}

void BM_WGridLoad20000Rows(benchmark::State& state) {
  const std::string& file = PointsFile();
  kit::Core::Get().Reset();
  kit::headless::Install();
  testgrid::CalculatorGrid(20000);
  for (auto _ : state) gridio::WGridLoad(kGrid, file, 1, {});
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_WGridLoad20000Rows)->Unit(benchmark::kMillisecond);

void BM_WGridSave20000Rows(benchmark::State& state) {
  FullGrid();
  const std::string file = (Folder() / "saved.csv").string();
  for (auto _ : state) gridio::WGridSave(kGrid, file, {}, {}, {}, {}, 1);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_WGridSave20000Rows)->Unit(benchmark::kMillisecond);

// The same save over a file with another name, which is written in place.
void BM_WGridSave20000RowsInPlace(benchmark::State& state) {
  FullGrid();
  const std::string file = (Folder() / "linked.csv").string();
  gridio::WGridSave(kGrid, file, {}, {}, {}, {}, 1);
  fs::remove(Folder() / "other-name.csv");
  fs::create_hard_link(file, Folder() / "other-name.csv");
  for (auto _ : state) gridio::WGridSave(kGrid, file, {}, {}, {}, {}, 1);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_WGridSave20000RowsInPlace)->Unit(benchmark::kMillisecond);

long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}

// Peak memory of one load of a 100 MB file beyond what the process held
// before it, the grid's 20000 rows already in place. Two files: rows of the
// calculator's columns (the load ends at the grid's last row), and one line
// of commas (every byte is read).
void MemoryOfA100MegabyteLoad(benchmark::State& state, bool oneLine) {
  const fs::path p = Folder() / (oneLine ? "commas.csv" : "rows.csv");
  if (!fs::exists(p)) {
    std::string chunk;
    if (oneLine) {
      chunk.assign(1 << 20, ',');
    } else {
      while (chunk.size() < (1 << 20)) chunk += "116.4000000,-33.5000000,50.00,2020,1,15,1.5,2.5,3.5,4.5,5.5,6.5\r\n";
    }
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < 100; ++i) out << chunk;
  }
  kit::Core::Get().Reset();
  kit::headless::Install();
  testgrid::CalculatorGrid(20000);
  long extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = StatusKiB("VmRSS:");
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");  // resets the peak
    if (f != nullptr) {
      std::fputs("5", f);
      std::fclose(f);
    }
    state.ResumeTiming();
    gridio::WGridLoad(kGrid, p.string(), 1, {});
    state.PauseTiming();
    extra = std::max(extra, StatusKiB("VmHWM:") - before);
    state.ResumeTiming();
  }
  state.counters["extra_MiB"] = static_cast<double>(extra) / 1024.0;
  state.counters["file_MiB"] = static_cast<double>(fs::file_size(p)) / (1 << 20);
}
BENCHMARK_CAPTURE(MemoryOfA100MegabyteLoad, rows, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MemoryOfA100MegabyteLoad, one_line, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
