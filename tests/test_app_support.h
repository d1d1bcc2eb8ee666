// Shared helpers of the calculator's suites: temporary folders with
// coefficient files, and the calculator's dialog loaded on the headless kit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/maindlg.h"
#include "platform/kit/core.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/test_app_folder.h"

namespace apptest {

inline void PrepareKit() {
  static bool registered = false;
  kit::headless::Install();
  InitialiseKit();
  if (!registered) {
    RegisterQuelmarResources();
    registered = true;
  }
}

// The calculator's dialog 101 loaded on the headless kit, and a calculator
// object whose catalogue comes from a temporary program folder.
class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareKit();
    WDialogLoad(101);
    MAINDLGMOD::SetProgramDirForTests(dir.str());
  }
  void TearDown() override {
    WDialogUnload(101);
    MAINDLGMOD::SetProgramDirForTests("");
  }

  // Builds the catalogue from the program folder, as OnInit does.
  int Scan() {
    InDir in(dir.path());
    return MAINDLGMOD::ScanModels(dialog);
  }
  int ModelIndex(std::string_view name) const {
    for (int k = 1; k <= dialog.ModelCount; ++k) {
      if (dialog.Model(k).Name.starts_with(name)) return k;
    }
    return 0;
  }

  static kit::Grid& Grid() { return *kit::Core::Get().FindGrid(MAINDLGMOD::kGrid); }
  static kit::Cell& CellAt(int column, int row) { return Grid().At(column, row); }
  static int Background(int column, int row) { return CellAt(column, row).backColour; }
  static bool HasValue(int column, int row) { return CellAt(column, row).hasValue; }
  static double Value(int column, int row) {
    double v = 0.0;
    WGridGetCellDouble(MAINDLGMOD::kGrid, column, row, v);
    return v;
  }
  // Puts the six inputs of a row; nullopt leaves a cell empty.
  static void PutRow(int row, std::optional<double> lon, std::optional<double> lat,
                     std::optional<double> alt, std::optional<int> year,
                     std::optional<int> month, std::optional<int> day) {
    const std::optional<double> v[3] = {lon, lat, alt};
    for (int c = 0; c < 3; ++c) {
      if (v[c]) WGridPutCellDouble(MAINDLGMOD::kGrid, c + 1, row, *v[c]);
      else WGridClearCell(MAINDLGMOD::kGrid, c + 1, row);
    }
    const std::optional<int> d[3] = {year, month, day};
    for (int c = 0; c < 3; ++c) {
      if (d[c]) WGridPutCellInteger(MAINDLGMOD::kGrid, c + 4, row, *d[c]);
      else WGridClearCell(MAINDLGMOD::kGrid, c + 4, row);
    }
  }
  static bool HasResults(int row) {
    for (int c = 7; c <= 12; ++c) {
      if (!HasValue(c, row)) return false;
    }
    return true;
  }
  static bool NoResults(int row) {
    for (int c = 7; c <= 12; ++c) {
      if (HasValue(c, row)) return false;
    }
    return true;
  }

  TempDir dir;
  MAINDLGMOD::T_QUELMARDLG dialog;
};

}  // namespace apptest
