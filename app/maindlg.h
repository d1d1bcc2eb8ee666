// MAINDLGMOD: the calculator dialog T_QUELMARDLG with its model catalogue,
// the row-by-row calculation of the grid and the dialog's commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/vkitdlg.h"

namespace MAINDLGMOD {

inline constexpr int kMaxModels = 30;
inline constexpr int kMaxRows = 20000;
inline constexpr int kGrid = 1001;
inline constexpr int kModelList = 1005;

// One catalogue entry, read from a coefficient file's first line.
struct T_MODELENTRY {
  float Epoch = 0.0f;
  std::int32_t Month = 0;
  std::int32_t Day = 0;
  std::int32_t Year = 0;
  std::string Name;      // 16 characters, blank padded
  std::string FileName;  // the name as scanned, without directory, cut to 128
};

// What a load of a catalogue model came to.
enum class ModelLoad {
  Loaded,      // the model is loaded and LoadedEpoch holds its epoch
  NotCovered,  // no entry was released strictly before the date: nothing loaded
  Failed,      // the entry's file could not be read: nothing loaded
};

class T_QUELMARDLG : public VKITDLGCLASS::VKITDLG {
 public:
  void OnInit() override;
  bool OnEvent(int& type, WIN_MESSAGE& message) override;
  // Makes this the dialog that TheDialog names, sets DialogId 101, shows it.
  virtual void Run();
  // Without a date: the entry that ModelChoice names (0 gives entry 1). With
  // a date (year, month and day given together): the first entry released
  // strictly before it. Every call reads the file again.
  virtual ModelLoad LoadModel(std::optional<std::int32_t> year = {},
                              std::optional<std::int32_t> month = {},
                              std::optional<std::int32_t> day = {});
  // Rows and the grid's rows in use; callers keep n within 1 to 20000.
  virtual void SetRows(std::int32_t n);
  // Tests, colours and computes rows 1 to Rows of the grid.
  virtual void Calculate();

  std::int32_t Rows = 0;
  std::int32_t ModelCount = 0;
  std::int32_t ModelChoice = 0;  // 0 = by each row's date, k = entry k
  float LoadedEpoch = 0.0f;
  std::array<T_MODELENTRY, kMaxModels> Models;  // entry k is Models[k - 1]

  T_MODELENTRY& Model(int k) { return Models[k - 1]; }
  const T_MODELENTRY& Model(int k) const { return Models[k - 1]; }
};

// The model catalogue. ScanModels empties it, fills it from the "*.cof"
// files of the current directory and sorts it newest first; it returns the
// number of coefficient files found, read or not.
int ScanModels(T_QUELMARDLG& dialog);
// The directory scan's visit procedure: catalogues one file; always true.
bool AddModelFile(std::string_view name, int& index);
// Positive when A was released later than B, 0 for the same date.
float CompareModelDates(const T_MODELENTRY& a, const T_MODELENTRY& b);
using ModelCompare = float (*)(const T_MODELENTRY&, const T_MODELENTRY&);
// Heap sort: an entry that compares positive against another ends before it.
void SortModels(std::span<T_MODELENTRY> a, ModelCompare compare);

// Reads one input cell, colours its background (red when present and out of
// range) and answers whether it is valid.
bool CheckCell(int row, int column, double& value, double highest, double lowest);

// Test-only: a directory that stands for the executable's directory (the
// working directory OnInit sets and the folder LoadModel reads from), so
// that suites can run in temporary folders side by side. Empty restores the
// executable's directory, which the program always uses.
void SetProgramDirForTests(std::string_view dir);

}  // namespace MAINDLGMOD
