// The model catalogue: the coefficient files of the program's directory,
// read from their first lines, sorted newest first, and the loading of one
// catalogued model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/maindlg.h"
#include "app/maindlgstate.h"
#include "model/magmodel.h"
#include "platform/rtl/textfile.h"
#include "util/files.h"

namespace MAINDLGMOD {

T_QUELMARDLG* TheDialog = nullptr;
LoadFailures CalcLoadFailures;

namespace {

constexpr int kHeaderUnit = 10;
constexpr std::size_t kLineLength = 260;
constexpr std::size_t kNameLength = 16;
constexpr std::size_t kFileNameLength = 128;

char FirstLine[kLineLength];
T_MODELENTRY Scratch;

}  // namespace

bool AddModelFile(std::string_view name, int& /*index*/) {
  if (rtl::OpenUnit(kHeaderUnit, name) != 0) return true;
  if (rtl::ReadLine(kHeaderUnit, FirstLine, kLineLength) != rtl::IoStatus::Ok) {
    rtl::CloseUnit(kHeaderUnit);
    return true;
  }
  // A date written month/day/year reads as three numbers.
  std::replace(FirstLine, FirstLine + kLineLength, '/', ' ');
  bool complete;
  {
    Scratch.Name.resize(kNameLength, ' ');
    rtl::ListRead read(std::string_view(FirstLine, kLineLength));
    read.Item(Scratch.Epoch);
    read.Item(Scratch.Name.data(), kNameLength);
    read.Item(Scratch.Month);
    read.Item(Scratch.Day);
    read.Item(Scratch.Year);
    // An empty value leaves its field as the file read before left it: the
    // header must give all five values itself.
    complete = read.Status() == rtl::IoStatus::Ok && read.Values() == 5;
  }
  T_QUELMARDLG& dialog = *TheDialog;
  if (complete && dialog.ModelCount < kMaxModels) {
    ++dialog.ModelCount;
    T_MODELENTRY& entry = dialog.Model(dialog.ModelCount);
    entry = Scratch;
    entry.FileName.assign(name.substr(0, kFileNameLength));
  }
  rtl::CloseUnit(kHeaderUnit);
  return true;
}

float CompareModelDates(const T_MODELENTRY& a, const T_MODELENTRY& b) {
  // The dates are not range-checked; the difference is taken in 64 bits so
  // that absurd years cannot overflow and turn its sign.
  std::int64_t d;
  if (a.Year != b.Year) {
    d = std::int64_t{a.Year} - b.Year;
  } else if (a.Month != b.Month) {
    d = std::int64_t{a.Month} - b.Month;
  } else {
    d = std::int64_t{a.Day} - b.Day;
  }
  return static_cast<float>(d);
}

void SortModels(std::span<T_MODELENTRY> a, ModelCompare compare) {
  const int n = static_cast<int>(a.size());
  if (n < 2) return;
  // Heap sort over positions 1 to n with the earliest release on top; the
  // order of equal dates follows from these steps and the scan order.
  auto at = [&a](int k) -> T_MODELENTRY& { return a[k - 1]; };
  int l = n / 2 + 1;
  int r = n;
  T_MODELENTRY t;
  for (;;) {
    if (l > 1) {
      --l;
      t = at(l);
    } else {
      t = at(r);
      at(r) = at(1);
      --r;
      if (r == 1) {
        at(1) = t;
        return;
      }
    }
    int i = l;
    int j = 2 * l;
    while (j <= r) {
      if (j < r && compare(at(j), at(j + 1)) > 0) ++j;
      if (compare(t, at(j)) > 0) {
        at(i) = at(j);
        i = j;
        j *= 2;
      } else {
        j = r + 1;
      }
    }
    at(i) = t;
  }
}

int ScanModels(T_QUELMARDLG& dialog) {
  // Run has made TheDialog this same dialog; a scan outside Run fills the
  // dialog it was given.
  TheDialog = &dialog;
  dialog.ModelCount = 0;
  dialog.ModelChoice = 0;
  int count = 0;
  ScanDirFiles("*.cof", AddModelFile, count);
  if (dialog.ModelCount >= 2) {
    SortModels(std::span(dialog.Models.data(), dialog.ModelCount), CompareModelDates);
  }
  return count;
}

ModelLoad T_QUELMARDLG::LoadModel(std::optional<std::int32_t> year,
                                  std::optional<std::int32_t> month,
                                  std::optional<std::int32_t> day) {
  int k = 0;
  if (year) {
    T_MODELENTRY date;
    date.Year = *year;
    date.Month = month.value_or(0);
    date.Day = day.value_or(0);
    for (int e = 1; e <= ModelCount; ++e) {
      if (CompareModelDates(date, Model(e)) > 0) {
        k = e;
        break;
      }
    }
  } else {
    k = ModelChoice <= 0 ? 1 : ModelChoice;
  }
  // Nothing outside the catalogue's entries is read.
  if (k < 1 || k > ModelCount) return ModelLoad::NotCovered;

  LoadFailures& failures = CalcLoadFailures;
  if (failures.active && failures.entries[k]) return ModelLoad::Failed;
  const std::string path = ProgramDirFile(Model(k).FileName);
  int openError = 0;
  const double epoch = MAGMODELMOD::LoadCoefficients(path, &openError);
  if (std::isnan(epoch)) {
    // The file has gone or changed since the scan: the rows that need it get
    // no results, and the calculation names it once in its report.
    if (failures.active) {
      failures.entries[k] = true;
      failures.report += "无法读取球谐系数文件 ";
      failures.report += TrimTrailingBlanks(path);
      failures.report += "：";
      failures.report += openError != 0 ? std::strerror(openError) : "文件头无法读取";
      failures.report += "\n";
    }
    return ModelLoad::Failed;
  }
  LoadedEpoch = static_cast<float>(epoch);
  return ModelLoad::Loaded;
}

}  // namespace MAINDLGMOD
