// Speed of the calculation over a full grid and of the catalogue scan.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/maindlg.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/test_app_folder.h"

namespace {

namespace fs = std::filesystem;
using MAINDLGMOD::kGrid;
using MAINDLGMOD::kMaxRows;

// The shipped models beside this executable, where the program reads them,
// each put in place whole so that a run beside this one never sees half a
// file.
fs::path ModelsBesideExecutable() {
  const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* f : {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"}) {
    const fs::path part = dir / (std::string(f) + ".part" + std::to_string(getpid()));
    fs::copy_file(apptest::kShipped / f, part, fs::copy_options::overwrite_existing);
    fs::rename(part, dir / f);
  }
  return dir;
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
    {
      apptest::InDir in(ModelsBesideExecutable());
      MAINDLGMOD::ScanModels(dialog);
    }
    dialog.SetRows(kMaxRows);
    for (int row = 1; row <= kMaxRows; ++row) {
      WGridPutCellDouble(kGrid, 1, row, -180.0 + (row * 7) % 360);
      WGridPutCellDouble(kGrid, 2, row, -89.0 + (row * 13) % 178);
      WGridPutCellDouble(kGrid, 3, row, (row * 37) % 9000);
      WGridPutCellInteger(kGrid, 4, row, 2016 + row % 5);
      WGridPutCellInteger(kGrid, 5, row, 1 + row % 12);
      WGridPutCellInteger(kGrid, 6, row, 1 + row % 28);
    }
  }
  MAINDLGMOD::T_QUELMARDLG dialog;
};

Calculator& TheCalculator() {
  static Calculator c;
  return c;
}

void RunCalculate(benchmark::State& state, int choice) {
  Calculator& c = TheCalculator();
  c.dialog.ModelChoice = choice;
  for (auto _ : state) c.dialog.Calculate();
  double last = 0.0;
  WGridGetCellDouble(kGrid, 7, kMaxRows, last);
  if (last == -999.0) state.SkipWithError("rows were not computed");
  state.SetItemsProcessed(state.iterations() * kMaxRows);
}

// The catalogue is newest first: entry 3 is WMM-2015.
void BM_CalculateChosenModel(benchmark::State& state) { RunCalculate(state, 3); }
BENCHMARK(BM_CalculateChosenModel)->Unit(benchmark::kMillisecond);

// Every row loads its model's file again.
void BM_CalculateAutomaticChoice(benchmark::State& state) { RunCalculate(state, 0); }
BENCHMARK(BM_CalculateAutomaticChoice)->Unit(benchmark::kMillisecond);

void BM_ScanModels(benchmark::State& state) {
  apptest::TempDir folder;
  const char* shipped[] = {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"};
  for (int k = 0; k < 30; ++k) {
    folder.CopyShipped(shipped[k % 3], "model" + std::to_string(k) + ".cof");
  }
  for (int k = 0; k < 1000; ++k) folder.Write("points" + std::to_string(k) + ".csv", "1,2,3\n");
  apptest::InDir in(folder.path());
  MAINDLGMOD::T_QUELMARDLG dialog;
  int count = 0;
  for (auto _ : state) count = MAINDLGMOD::ScanModels(dialog);
  if (count != 30 || dialog.ModelCount != 30) state.SkipWithError("catalogue incomplete");
}
BENCHMARK(BM_ScanModels)->Unit(benchmark::kMillisecond);

}  // namespace
