// The grid calculation: each row's six inputs tested and coloured, the
// model chosen, the field computed and the six results written.
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/maindlg.h"
#include "app/maindlgstate.h"
#include "model/magmodel.h"
#include "platform/kit/kit.h"

namespace MAINDLGMOD {

namespace {

constexpr int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// pi/180 as a 32-bit real, widened: users compare the components digit for
// digit with those of this rounding.
constexpr double kDegToRad = 0.01745329238474369;
static_assert(kDegToRad == static_cast<double>(static_cast<float>(0.017453292519943295)));

constexpr int kRed = 255;
constexpr int kDefault = -1;

// Halves away from zero. A value beyond the 32-bit range (or not a number)
// gives the lowest integer, as the processor's conversion does.
std::int32_t RoundHalfAway(double v) {
  const double t = std::trunc(v >= 0.0 ? v + 0.5 : v - 0.5);
  if (!(t >= std::numeric_limits<std::int32_t>::min() &&
        t <= std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(t);
}

int DayLimit(std::int32_t month) {
  if (month < 1 || month > 12) return 31;
  return month == 2 ? 29 : kDaysPerMonth[month - 1];
}

int DaysBefore(std::int32_t month) {
  int days = 0;
  for (int m = 1; m < month; ++m) days += kDaysPerMonth[m - 1];
  return days;
}

void ClearResults(int row) {
  for (int column = 7; column <= 12; ++column) WGridClearCell(kGrid, column, row);
}

void CalculateRows(T_QUELMARDLG& dialog) {
  // Year range. A chosen model is loaded once for the whole calculation.
  double lowest;
  double highest;
  ModelLoad chosen = ModelLoad::Loaded;
  if (dialog.ModelChoice > 0) {
    chosen = dialog.LoadModel();
    if (chosen == ModelLoad::Loaded) {
      lowest = static_cast<double>(dialog.LoadedEpoch);
      highest = lowest + 5.0;
    } else if (dialog.ModelChoice <= dialog.ModelCount) {
      // Its file no longer loads: the years still show against the epoch
      // its catalogue entry was read with, and no row is computed.
      lowest = static_cast<double>(dialog.Model(dialog.ModelChoice).Epoch);
      highest = lowest + 5.0;
    } else {
      lowest = std::numeric_limits<double>::infinity();
      highest = -lowest;
    }
  } else if (dialog.ModelCount >= 1) {
    lowest = static_cast<double>(dialog.Model(dialog.ModelCount).Epoch);
    highest = static_cast<double>(dialog.Model(1).Epoch + 5.0f);
  } else {
    // Automatic choice with an empty catalogue has no year range: every
    // year is out of range, so no row is computed.
    lowest = std::numeric_limits<double>::infinity();
    highest = -lowest;
  }

  const int rows = dialog.Rows;
  if (rows < 1) return;

  for (int row = 1; row <= rows; ++row) {
    double longitude, latitude, altitude, yearValue, monthValue, dayValue;
    // Every cell is read, tested and coloured whatever the others gave.
    const bool lonOk = CheckCell(row, 1, longitude, 180.0, -180.0);
    const bool latOk = CheckCell(row, 2, latitude, 90.0, -90.0);
    const bool altOk = CheckCell(row, 3, altitude, 10000.0, -1998.0);
    const bool yearOk = CheckCell(row, 4, yearValue, highest, lowest);
    const std::int32_t year = RoundHalfAway(yearValue);
    const bool monthOk = CheckCell(row, 5, monthValue, 12.0, 1.0);
    const std::int32_t month = RoundHalfAway(monthValue);
    const bool dayOk = CheckCell(row, 6, dayValue, DayLimit(month), 1.0);
    const std::int32_t day = RoundHalfAway(dayValue);

    if (!(lonOk && latOk && altOk && yearOk && monthOk && dayOk)) {
      ClearResults(row);
      continue;
    }
    // No row shows a result computed with another row's model or none.
    if (dialog.ModelChoice > 0) {
      if (chosen != ModelLoad::Loaded) {
        ClearResults(row);
        continue;
      }
    } else {
      const ModelLoad load = dialog.LoadModel(year, month, day);
      if (load != ModelLoad::Loaded) {
        // A date that no catalogued model covers marks the year.
        if (load == ModelLoad::NotCovered) WGridColourCell(kGrid, 4, row, kDefault, kRed);
        ClearResults(row);
        continue;
      }
    }

    const double decimalYear = year + static_cast<double>(day + DaysBefore(month)) / 365.0;
    double declination, inclination, intensity, gridVariation;
    MAGMODELMOD::ComputeField(altitude / 1000.0, latitude, longitude, decimalYear, declination,
                              inclination, intensity, gridVariation,
                              static_cast<double>(dialog.LoadedEpoch));
    const double d = declination * kDegToRad;
    const double i = inclination * kDegToRad;
    const double east = std::cos(i) * std::sin(d) * intensity;
    const double north = std::cos(i) * std::cos(d) * intensity;
    const double down = std::sin(i) * intensity;
    WGridPutCellDouble(kGrid, 7, row, intensity);
    WGridPutCellDouble(kGrid, 8, row, inclination);
    WGridPutCellDouble(kGrid, 9, row, declination);
    WGridPutCellDouble(kGrid, 10, row, east);
    WGridPutCellDouble(kGrid, 11, row, north);
    WGridPutCellDouble(kGrid, 12, row, down);
  }
}

}  // namespace

bool CheckCell(int row, int column, double& value, double highest, double lowest) {
  WGridGetCellDouble(kGrid, column, row, value);
  int background = kDefault;
  bool valid = false;
  if (std::fabs(value + 999.0) < 0.001) {
    valid = false;  // empty: invalid, but not marked
  } else if (value < lowest || value > highest) {
    background = kRed;
  } else {
    valid = true;
  }
  WGridColourCell(kGrid, column, row, kDefault, background);
  return valid;
}

void T_QUELMARDLG::Calculate() {
  LoadFailures& failures = CalcLoadFailures;
  failures.active = true;
  failures.entries.reset();
  failures.report.clear();
  CalculateRows(*this);
  failures.active = false;
  if (!failures.report.empty()) {
    // One message per calculation, however many rows needed the files: an
    // OK button, the stop icon, as the file errors of the run time show.
    WMessageBox(0, 1, 1, failures.report + "需要这些文件的行没有计算结果。", "Quelmar");
  }
}

}  // namespace MAINDLGMOD
