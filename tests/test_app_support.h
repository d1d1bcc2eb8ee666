// Shared helpers of the calculator's suites: temporary folders with
// coefficient files, and the calculator's dialog loaded on the headless kit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/maindlg.h"
#include "platform/kit/core.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"

namespace apptest {

namespace fs = std::filesystem;

inline const fs::path kShipped = fs::path(QUELMAR_SOURCE_DIR) / "data";

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quelmar-app-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(std::string_view name) const { return path_ / name; }

  void Write(std::string_view name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
  }
  // One of the shipped coefficient files, under its own or another name.
  void CopyShipped(std::string_view shipped, std::string_view as = {}) const {
    fs::copy_file(kShipped / shipped, path_ / (as.empty() ? shipped : as),
                  fs::copy_options::overwrite_existing);
  }
  // A shipped file with its first line replaced.
  void WriteWithHeader(std::string_view shipped, std::string_view name,
                       std::string_view header) const {
    std::ifstream in(kShipped / shipped, std::ios::binary);
    std::string first, rest, line;
    std::getline(in, first);
    while (std::getline(in, line)) rest += line + "\n";
    Write(name, std::string(header) + "\n" + rest);
  }
  void CopyAllShipped() const {
    for (const char* f : {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"}) CopyShipped(f);
  }

 private:
  fs::path path_;
};

// Makes a folder the working directory for a while.
class InDir {
 public:
  explicit InDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }

 private:
  fs::path saved_;
};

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
