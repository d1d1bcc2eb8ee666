// Speed of the calculation over a full grid and of the catalogue scan.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/maindlg.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"

namespace {

namespace fs = std::filesystem;
using MAINDLGMOD::kGrid;

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "quelmar-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void CopyShipped(const fs::path& to, const char* name, const std::string& as) {
  fs::copy_file(fs::path(QUELMAR_SOURCE_DIR) / "data" / name, to / as,
                fs::copy_options::overwrite_existing);
}

// The calculator's dialog on the headless kit with the shipped models and
// 20000 rows spread over the globe and the years 2016 to 2020, valid both
// under automatic choice and with WMM-2015 chosen by hand.
struct Calculator {
  Calculator() {
    kit::headless::Install();
    InitialiseKit();
    RegisterQuelmarResources();
    WDialogLoad(101);
    for (const char* f : {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"}) {
      CopyShipped(folder.path, f, f);
    }
    MAINDLGMOD::SetProgramDirForTests(folder.path.string());
    const fs::path saved = fs::current_path();
    fs::current_path(folder.path);
    MAINDLGMOD::ScanModels(dialog);
    fs::current_path(saved);
    dialog.SetRows(MAINDLGMOD::kMaxRows);
    for (int row = 1; row <= MAINDLGMOD::kMaxRows; ++row) {
      WGridPutCellDouble(kGrid, 1, row, -180.0 + (row * 7) % 360);
      WGridPutCellDouble(kGrid, 2, row, -89.0 + (row * 13) % 178);
      WGridPutCellDouble(kGrid, 3, row, (row * 37) % 9000);
      WGridPutCellInteger(kGrid, 4, row, 2016 + row % 5);
      WGridPutCellInteger(kGrid, 5, row, 1 + row % 12);
      WGridPutCellInteger(kGrid, 6, row, 1 + row % 28);
    }
  }
  Folder folder;
  MAINDLGMOD::T_QUELMARDLG dialog;
};

Calculator& TheCalculator() {
  static Calculator c;
  return c;
}

void BM_CalculateChosenModel(benchmark::State& state) {
  Calculator& c = TheCalculator();
  c.dialog.ModelChoice = 3;  // WMM-2015 by hand: every row's year lies in 2015 to 2020
  for (auto _ : state) c.dialog.Calculate();
  state.SetItemsProcessed(state.iterations() * MAINDLGMOD::kMaxRows);
}
BENCHMARK(BM_CalculateChosenModel)->Unit(benchmark::kMillisecond);

void BM_CalculateAutomaticChoice(benchmark::State& state) {
  Calculator& c = TheCalculator();
  c.dialog.ModelChoice = 0;  // every row valid, each loads its model
  for (auto _ : state) c.dialog.Calculate();
  state.SetItemsProcessed(state.iterations() * MAINDLGMOD::kMaxRows);
}
BENCHMARK(BM_CalculateAutomaticChoice)->Unit(benchmark::kMillisecond);

void BM_ScanModels(benchmark::State& state) {
  Folder folder;
  const char* shipped[] = {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"};
  for (int k = 0; k < 30; ++k) {
    CopyShipped(folder.path, shipped[k % 3], "model" + std::to_string(k) + ".cof");
  }
  for (int k = 0; k < 1000; ++k) {
    std::ofstream(folder.path / ("points" + std::to_string(k) + ".csv")) << "1,2,3\n";
  }
  const fs::path saved = fs::current_path();
  fs::current_path(folder.path);
  MAINDLGMOD::T_QUELMARDLG dialog;
  int count = 0;
  for (auto _ : state) count = MAINDLGMOD::ScanModels(dialog);
  fs::current_path(saved);
  if (count != 30 || dialog.ModelCount != 30) state.SkipWithError("catalogue incomplete");
}
BENCHMARK(BM_ScanModels)->Unit(benchmark::kMillisecond);

}  // namespace
