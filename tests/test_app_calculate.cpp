// The grid calculation on the headless kit: input ranges and red cells,
// empty cells, the calendar, the decimal year, the components, results
// against the published test values, and rows without a usable model.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "model/magmodel.h"
#include "platform/kit/gridservices.h"
#include "test_app_support.h"

namespace {

using apptest::CalculatorTest;
using MAINDLGMOD::kGrid;

constexpr int kRed = 255;
// The background of a cell that carries no colour of its own.
constexpr int kDefault = -1;
// Pi/180 rounded to a 32-bit float, about 1.35e-10 below the double value. The expected components
// must use it too, because they are compared for exact equality.
constexpr double kDegToRad32 = 0.01745329238474369;

// One input cell to try: the column counts from 1 as in the grid, so 1 to 6 are longitude,
// latitude, altitude, year, month and day.
struct RangeCase {
  int column;
  double value;
  bool valid;
};

class CalculateTest : public CalculatorTest {
 protected:
  // The files must be in place before the scan, which builds the catalogue from them. A failed
  // assertion here keeps the test body from running. Tests that need other models scan a second
  // directory, which replaces this catalogue.
  void SetUp() override {
    CalculatorTest::SetUp();
    dir.CopyAllShipped();
    ASSERT_EQ(Scan(), 3);
    dialog.SetRows(150);
  }
  // The date suits both ways of choosing a model: 15 June 2022 leads to WMM2020 by date, and it
  // lies within that model's years when it is chosen by hand.
  static void PutValid(int row) { PutRow(row, 10.0, 50.0, 0.0, 2022, 6, 15); }
  // Columns 1 to 3 hold doubles and 4 to 6 integers, so the value must go through the matching
  // call. The years, months and days in the cases are whole numbers, which the cast keeps
  // unchanged.
  static void PutCell(int column, int row, double value) {
    if (column <= 3) WGridPutCellDouble(kGrid, column, row, value);
    else WGridPutCellInteger(kGrid, column, row, static_cast<int>(value));
  }
  // Puts stale numbers into the six result columns. A later NoResults then proves that the
  // calculation cleared the row, not merely that it skipped it.
  static void FillResults(int row) {
    for (int c = 7; c <= 12; ++c) WGridPutCellDouble(kGrid, c, row, 123.0);
  }
  // The backgrounds of the six inputs of a row.
  static std::vector<int> Backgrounds(int row) {
    // Element c - 1 belongs to column c. RedAt uses the same layout, so the two vectors can be
    // compared directly, and RedAt({}) stands for a row without marks.
    std::vector<int> b;
    for (int c = 1; c <= 6; ++c) b.push_back(Background(c, row));
    return b;
  }
  static std::vector<int> RedAt(std::initializer_list<int> columns) {
    std::vector<int> b(6, kDefault);
    for (int c : columns) b[c - 1] = kRed;
    return b;
  }
  static int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }

  // One row per case, otherwise valid: only the case's cell may turn red,
  // and the row has results exactly when the case is valid.
  void CheckRanges(const std::vector<RangeCase>& cases) {
    dialog.SetRows(static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The whole row is written first and the single cell afterwards; the other way round,
      // PutValid would overwrite the value under test.
      PutValid(static_cast<int>(i) + 1);
      PutCell(cases[i].column, static_cast<int>(i) + 1, cases[i].value);
    }
    dialog.Calculate();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const RangeCase& c = cases[i];
      const int row = static_cast<int>(i) + 1;
      EXPECT_EQ(Backgrounds(row), c.valid ? RedAt({}) : RedAt({c.column}))
          << "column " << c.column << " value " << c.value;
      EXPECT_EQ(HasResults(row), c.valid) << "column " << c.column << " value " << c.value;
      EXPECT_EQ(NoResults(row), !c.valid) << "column " << c.column << " value " << c.value;
    }
  }

  // The file of WMM2020 removed or broken after the scan.
  void CheckFileGone(bool remove, const std::string& reason) {
    // Both ways leave the catalogue entry as it was, so the rows still choose WMM2020 and the
    // trouble shows only on loading. A removed file fails to open, while a rewritten one opens but
    // has no readable header.
    if (remove) std::filesystem::remove(dir / "WMM2020.COF");
    else dir.Write("WMM2020.COF", "header gone\n");
    // Rows 2, 4 and 5 need the bad file, and row 3 loads another model in between. The failure
    // therefore has to be remembered across a change of model to be reported once.
    dialog.SetRows(5);
    PutRow(1, 10.0, 50.0, 0.0, 2026, 1, 1);   // WMM2025
    PutRow(2, 10.0, 50.0, 0.0, 2022, 6, 15);  // WMM2020
    PutRow(3, 10.0, 50.0, 0.0, 2017, 6, 1);   // WMM2015
    PutRow(4, 10.0, 50.0, 0.0, 2023, 1, 1);   // WMM2020
    PutRow(5, 10.0, 50.0, 0.0, 2021, 6, 1);   // WMM2020
    for (int r = 1; r <= 5; ++r) FillResults(r);
    dialog.Calculate();
    EXPECT_TRUE(HasResults(1));
    EXPECT_TRUE(HasResults(3));
    for (int r : {2, 4, 5}) {
      EXPECT_TRUE(NoResults(r)) << r;
      // The inputs are valid, so a file that does not load leaves them unmarked.
      EXPECT_EQ(Backgrounds(r), RedAt({})) << r;
    }
    const auto& boxes = kit::headless::MessageBoxes();
    // Fatal, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Quelmar");
    EXPECT_EQ(boxes[0].buttons, 0);
    EXPECT_EQ(boxes[0].icon, 1);
    // Three rows failed on this file, yet its path and the reason each appear a single time.
    EXPECT_EQ(Occurrences(boxes[0].message, (dir / "WMM2020.COF").string()), 1);
    EXPECT_EQ(Occurrences(boxes[0].message, reason), 1);
    // Once per calculation.
    dialog.Calculate();
    EXPECT_EQ(kit::headless::MessageBoxes().size(), 2u);
  }
};

// Each bound is inclusive and is tried together with a value just outside it. The day cases use
// the month of PutValid, June, which is why 30 passes and 31 turns red.
TEST_F(CalculateTest, RangeBoundsUnderAutomaticChoice) {
  // Automatic choice: years from the earliest release's epoch (2015) to the
  // newest's epoch plus 5 (2030).
  CheckRanges({{1, -180.0, true},      {1, 180.0, true},      {1, -180.000001, false},
               {1, 180.000001, false}, {2, -90.0, true},      {2, 90.0, true},
               {2, -90.000001, false}, {2, 90.000001, false}, {3, -1998.0, true},
               {3, 10000.0, true},     {3, -1998.001, false}, {3, 10000.001, false},
               {4, 2015, true},        {4, 2030, true},       {4, 2014, false},
               {4, 2031, false},       {5, 1, true},          {5, 12, true},
               {5, 0, false},          {5, 13, false},        {6, 1, true},
               {6, 30, true},          {6, 31, false},        {6, 0, false}});
}

TEST_F(CalculateTest, YearRangeOfAModelChosenByHand) {
  dialog.ModelChoice = ModelIndex("WMM-2020");
  // ModelIndex has to yield a real entry, since choice 0 would mean the automatic choice and its
  // wider range of years.
  ASSERT_GT(dialog.ModelChoice, 0);
  // The range is now the chosen model's epoch to epoch plus 5, both inclusive. In 2025 the
  // automatic choice would take WMM2025, but here the chosen model serves each row.
  CheckRanges({{4, 2019, false}, {4, 2020, true}, {4, 2025, true}, {4, 2026, false}});
  EXPECT_EQ(dialog.LoadedEpoch, 2020.0f);
}

TEST_F(CalculateTest, Calendar) {
  struct Case {
    int year, month, day;
    std::vector<int> red;
  };
  // February has 29 days in every year, so 29 February 2023 passes and the 30th does not. A month
  // out of range turns red itself and lets the day run to 31: 13/31 marks column 5 alone, 13/32
  // marks 5 and 6.
  const Case cases[] = {
      {2023, 2, 29, {}},   {2024, 2, 29, {}},      {2023, 2, 30, {6}},  {2022, 4, 30, {}},
      {2022, 4, 31, {6}},  {2022, 1, 31, {}},      {2022, 13, 31, {5}}, {2022, 13, 32, {5, 6}},
      {2022, 0, 31, {5}},  {2022, -1, 31, {5}},    {2022, 12, 31, {}},  {2022, 11, 31, {6}},
  };
  dialog.SetRows(static_cast<int>(std::size(cases)));
  int row = 0;
  for (const Case& c : cases) PutRow(++row, 10.0, 50.0, 0.0, c.year, c.month, c.day);
  dialog.Calculate();
  row = 0;
  for (const Case& c : cases) {
    ++row;
    // Built by hand because RedAt takes an initializer list and the case holds a vector.
    std::vector<int> expected(6, kDefault);
    for (int col : c.red) expected[col - 1] = kRed;
    EXPECT_EQ(Backgrounds(row), expected) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(HasResults(row), c.red.empty()) << c.year << "-" << c.month << "-" << c.day;
  }
}

// An altitude close enough to -999 counts as an empty cell: 0.0009 away on either side is still
// empty, 0.002 away is a value. An empty input leaves the row without results but is not an error,
// so it stays uncoloured.
TEST_F(CalculateTest, EmptyCellsAreNotMarked) {
  dialog.SetRows(7);
  PutRow(1, 10.0, 50.0, std::nullopt, 2022, 6, 15);
  PutRow(2, 10.0, 50.0, -999.0, 2022, 6, 15);
  PutRow(3, 10.0, 50.0, -999.0009, 2022, 6, 15);
  PutRow(4, 10.0, 50.0, -998.9991, 2022, 6, 15);
  PutRow(5, 10.0, 50.0, -998.998, 2022, 6, 15);  // a value, 0.002 from the mark
  // Empty and wrong cells mixed: longitude 200 and month 13 turn red although the row could not be
  // computed anyway. Checking therefore goes on past the first empty cell.
  PutRow(6, 200.0, std::nullopt, 0.0, std::nullopt, 13, std::nullopt);
  PutRow(7, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  for (int r = 1; r <= 7; ++r) FillResults(r);
  dialog.Calculate();
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Backgrounds(r), RedAt({})) << r;
    EXPECT_TRUE(NoResults(r)) << r;
  }
  EXPECT_EQ(Backgrounds(5), RedAt({}));
  EXPECT_TRUE(HasResults(5));
  EXPECT_EQ(Backgrounds(6), RedAt({1, 5}));
  EXPECT_TRUE(NoResults(6));
  EXPECT_EQ(Backgrounds(7), RedAt({}));
  EXPECT_TRUE(NoResults(7));
}

TEST_F(CalculateTest, RedCellsTurnBackWhenCorrected) {
  dialog.SetRows(1);
  PutRow(1, 181.0, 91.0, 10001.0, 2040, 13, 40);
  dialog.Calculate();
  // All six are marked in one pass, so the check does not stop at the first bad cell.
  EXPECT_EQ(Backgrounds(1), RedAt({1, 2, 3, 4, 5, 6}));
  PutValid(1);
  // The second calculation has to reset the colours itself; writing correct values is not what the
  // test relies on.
  dialog.Calculate();
  EXPECT_EQ(Backgrounds(1), RedAt({}));
  EXPECT_TRUE(HasResults(1));
}

// The field as the model gives it for a decimal year.
struct Field {
  double d, i, f;
};
Field ModelField(double altKm, double lat, double lon, double year, const std::string& file,
                 double epoch) {
  // The coefficients are loaded anew on each call, so the result does not depend on which model
  // the calculation used last. This bypasses the dialog and its LoadedEpoch, and the tests call it
  // after Calculate has finished. The altitude is in kilometres, and latitude comes before
  // longitude, unlike in PutRow.
  MAGMODELMOD::LoadCoefficients(file);
  Field r{};
  double gv = 0.0;
  MAGMODELMOD::ComputeField(altKm, lat, lon, year, r.d, r.i, r.f, gv, epoch);
  return r;
}

TEST_F(CalculateTest, DecimalYearCountsTheDayFromOne) {
  struct Case {
    int year, month, day;
    double decimal;
  };
  // The decimal year is the year plus the day number divided by 365, with February counted as 28
  // days even in leap years. 1 March is thus 31 + 28 + 1 = 60, the same as 29 February (31 + 29),
  // and 31 December gives 365/365, the next whole year.
  const Case cases[] = {{2022, 1, 1, 2022.0 + 1.0 / 365.0},  {2022, 3, 1, 2022.0 + 60.0 / 365.0},
                        {2022, 12, 31, 2023.0},              {2024, 2, 29, 2024.0 + 60.0 / 365.0},
                        {2024, 3, 1, 2024.0 + 60.0 / 365.0}, {2020, 1, 1, 2020.0 + 1.0 / 365.0}};
  dialog.SetRows(static_cast<int>(std::size(cases)));
  int row = 0;
  for (const Case& c : cases) PutRow(++row, -70.5, 42.25, 1234.0, c.year, c.month, c.day);
  dialog.Calculate();
  row = 0;
  for (const Case& c : cases) {
    ++row;
    // The grid holds 1234 metres and the model takes 1.234 kilometres. The comparisons below are
    // exact, so the expected decimal years are written as the same sum and quotient.
    const Field f =
        ModelField(1.234, 42.25, -70.5, c.decimal, (dir / "WMM2020.COF").string(), 2020.0);
    EXPECT_EQ(Value(7, row), f.f) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(Value(8, row), f.i) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(Value(9, row), f.d) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(CalculateTest, AutomaticChoiceLoadsEachRowsModel) {
  dialog.SetRows(4);
  PutRow(1, -70.5, 42.25, 0.0, 2017, 6, 1);    // WMM2015
  PutRow(2, -70.5, 42.25, 0.0, 2024, 11, 13);  // WMM2020: the newer one is released that day
  PutRow(3, -70.5, 42.25, 0.0, 2024, 11, 14);  // WMM2025
  PutRow(4, -70.5, 42.25, 0.0, 2019, 12, 10);  // WMM2015
  dialog.Calculate();
  struct Expect {
    const char* file;
    double epoch;
    double decimal;
  };
  // A model serves from the day after its release, so the release days in rows 2 and 4 still get
  // the older file. Row 3 is computed with epoch 2025 at about 2024.87, before that epoch. Its day
  // number is 304 + 14 = 318.
  const Expect expected[] = {{"WMM2015.COF", 2015.0, 2017.0 + 152.0 / 365.0},
                             {"WMM2020.COF", 2020.0, 2024.0 + 317.0 / 365.0},
                             {"WMM2025.COF", 2025.0, 2024.0 + 318.0 / 365.0},
                             {"WMM2015.COF", 2015.0, 2019.0 + 344.0 / 365.0}};
  for (int row = 1; row <= 4; ++row) {
    const Expect& e = expected[row - 1];
    const Field f = ModelField(0.0, 42.25, -70.5, e.decimal, (dir / e.file).string(), e.epoch);
    EXPECT_EQ(Value(7, row), f.f) << row;
    EXPECT_EQ(Value(9, row), f.d) << row;
  }
}

TEST_F(CalculateTest, RowsZeroReadsAndWritesNothing) {
  // 0 is the automatic choice and 3 the oldest entry, WMM-2015.
  for (int choice : {0, 3}) {
    dialog.ModelChoice = choice;
    dialog.LoadedEpoch = 0.0f;
    // Longitude 999 would turn red if the row were read. The background 4242 and the result 5.0
    // are marks that any write to the row would replace.
    PutRow(1, 999.0, 50.0, 0.0, 2022, 6, 15);
    WGridColourCell(kGrid, 1, 1, kDefault, 4242);
    WGridPutCellDouble(kGrid, 7, 1, 5.0);
    dialog.Rows = 0;
    dialog.Calculate();
    EXPECT_EQ(Background(1, 1), 4242) << choice;
    EXPECT_EQ(Value(7, 1), 5.0) << choice;
    // A model chosen by hand is loaded before the rows are counted.
    EXPECT_EQ(dialog.LoadedEpoch, choice == 0 ? 0.0f : 2015.0f) << choice;
  }
}

TEST_F(CalculateTest, OnlyRowsInUseAreTouched) {
  dialog.SetRows(2);
  PutValid(1);
  PutValid(2);
  // Rows is set directly, not through SetRows, so both rows stay filled and the calculation has to
  // stop by Rows.
  dialog.Rows = 1;
  dialog.Calculate();
  EXPECT_TRUE(HasResults(1));
  EXPECT_TRUE(NoResults(2));
}

TEST_F(CalculateTest, ComponentsUseThe32BitDegree) {
  // Only h(1,1), negative: at latitude 0, longitude 0 the field points east,
  // so D = 90 and I = 0.
  apptest::TempDir east;
  // The last two numbers of each line are the yearly changes. They are 0, so the field does not
  // depend on the date.
  east.Write("east.cof",
             "2020.0 EAST 01/01/2019\n  1  0  0.0  0.0  0.0  0.0\n"
             "  1  1  0.0  -45000.0  0.0  0.0\n");
  // The scan lists the working directory, but models are loaded from the program folder, so both
  // have to point at the same place.
  MAINDLGMOD::SetProgramDirForTests(east.str());
  {
    apptest::InDir in(east.path());
    ASSERT_EQ(MAINDLGMOD::ScanModels(dialog), 1);
  }
  dialog.SetRows(1);
  PutRow(1, 0.0, 0.0, 0.0, 2020, 6, 1);
  dialog.Calculate();
  ASSERT_TRUE(HasResults(1));
  const double f = Value(7, 1), i = Value(8, 1), d = Value(9, 1);
  ASSERT_EQ(d, 90.0);
  ASSERT_EQ(i, 0.0);
  // Needed for the text check at the end: 41100 times 1.2168e-8 is just over 0.0005, which rounds
  // up to 0.001 with three decimals.
  EXPECT_GT(f, 41100.0);
  // Column 10 is the sine of D times F and column 11 the cosine, as I = 0 makes the whole field
  // horizontal. With the 32-bit factor, 90 degrees falls 1.2168e-8 radians short of a right angle,
  // so the cosine is that small number and not nearly zero.
  EXPECT_EQ(Value(10, 1), std::sin(90.0 * kDegToRad32) * f);
  EXPECT_DOUBLE_EQ(Value(10, 1), f);
  EXPECT_EQ(Value(11, 1), std::cos(90.0 * kDegToRad32) * f);
  EXPECT_NEAR(Value(11, 1) / f, 1.2168e-8, 1e-11);
  EXPECT_EQ(Value(12, 1), 0.0);
  // GetCellText counts from 0, so 10, 0 is column 11 of row 1.
  EXPECT_EQ(kit::grid::GetCellText(Grid(), 10, 0), "0.001");
}

TEST_F(CalculateTest, PublishedSurfaceValuesAtTheEndOf2024) {
  // 31 December 2024 is the decimal year 2025.0 here, and the automatic
  // choice takes WMM2025 (released 13 November 2024).
  std::ifstream in(std::string(QUELMAR_TEST_DATA) + "/WMM2025_TEST_VALUES.txt");
  ASSERT_TRUE(in);
  struct Point {
    double lat, lon, x, y, z, f, incl, decl;
  };
  std::vector<Point> points;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double date, height, lat, lon, x, y, z, h, f, incl, decl;
    s >> date >> height >> lat >> lon >> x >> y >> z >> h >> f >> incl >> decl;
    // Only the points at sea level on the matching date are kept; the other heights and dates in
    // the file are passed over.
    if (date != 2025.0 || height != 0.0) continue;
    // The file may count longitude up to 360, but the grid accepts -180 to 180: 240 becomes -120.
    points.push_back({lat, lon > 180.0 ? lon - 360.0 : lon, x, y, z, f, incl, decl});
  }
  ASSERT_EQ(points.size(), 3u);
  dialog.SetRows(3);
  for (std::size_t k = 0; k < points.size(); ++k) {
    PutRow(static_cast<int>(k) + 1, points[k].lon, points[k].lat, 0.0, 2024, 12, 31);
  }
  dialog.Calculate();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    const Point& p = points[k];
    ASSERT_TRUE(HasResults(row)) << p.lat;
    EXPECT_NEAR(Value(7, row), p.f, 0.05) << p.lat;
    EXPECT_NEAR(Value(8, row), p.incl, 0.005) << p.lat;
    EXPECT_NEAR(Value(9, row), p.decl, 0.005) << p.lat;
    // The published x points north and y east, while the grid puts E-W in column 10 and N-S in
    // column 11, hence the crossed order.
    EXPECT_NEAR(Value(10, row), p.y, 0.05) << p.lat;
    EXPECT_NEAR(Value(11, row), p.x, 0.05) << p.lat;
    EXPECT_NEAR(Value(12, row), p.z, 0.05) << p.lat;
  }
  EXPECT_EQ(dialog.LoadedEpoch, 2025.0f);
}

// A valid row whose date no catalogued model covers is not computed.
TEST_F(CalculateTest, DateBeforeEveryReleaseIsMarkedNotComputed) {
  apptest::TempDir d;
  d.CopyShipped("WMM2025.COF");
  // Moves the release to 1 June 2020, after the start of the model's own epoch. The years from
  // 2020 are then accepted although no model covers the first months.
  d.WriteWithHeader("WMM2020.COF", "WMM2020.COF",
                    "    2020.0            WMM-2020        06/01/2020");
  MAINDLGMOD::SetProgramDirForTests(d.str());
  {
    apptest::InDir in(d.path());
    ASSERT_EQ(MAINDLGMOD::ScanModels(dialog), 2);
  }
  dialog.SetRows(4);
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);  // computed with WMM2020
  PutRow(2, 10.0, 50.0, 0.0, 2020, 3, 1);   // in the year range, before every release
  PutRow(3, 10.0, 50.0, 0.0, 2020, 6, 1);   // on the release date
  PutRow(4, 10.0, 50.0, 0.0, 2020, 6, 2);
  for (int r = 1; r <= 4; ++r) FillResults(r);
  dialog.Calculate();
  EXPECT_TRUE(HasResults(1));
  // The year cell carries the mark, for want of a model and not for a wrong value. The release day
  // itself is not covered yet; row 4, one day later, is.
  for (int r : {2, 3}) {
    EXPECT_EQ(Backgrounds(r), RedAt({4})) << r;
    EXPECT_TRUE(NoResults(r)) << r;
  }
  EXPECT_EQ(Backgrounds(4), RedAt({}));
  EXPECT_TRUE(HasResults(4));
  // A date without a model is shown by the red cell alone; the message is for files that fail to
  // load.
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

TEST_F(CalculateTest, EmptyCatalogueUnderAutomaticChoiceComputesNothing) {
  apptest::TempDir d;
  d.Write("broken.cof", "no header here\n");
  {
    apptest::InDir in(d.path());
    // The scan returns the number of files found, 1, while the catalogue takes in only those with
    // a readable header.
    ASSERT_EQ(MAINDLGMOD::ScanModels(dialog), 1);
  }
  ASSERT_EQ(dialog.ModelCount, 0);
  dialog.SetRows(2);
  PutValid(1);
  // With no models, a year that is present is marked, but an empty one is left alone like any
  // empty cell.
  PutRow(2, 10.0, 50.0, 0.0, std::nullopt, 6, 15);
  FillResults(1);
  FillResults(2);
  dialog.Calculate();
  EXPECT_EQ(Backgrounds(1), RedAt({4}));
  EXPECT_TRUE(NoResults(1));
  EXPECT_EQ(Backgrounds(2), RedAt({}));
  EXPECT_TRUE(NoResults(2));
  EXPECT_EQ(dialog.LoadedEpoch, 0.0f);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

// A file that no longer loads ends nothing: the rows that need it get no
// results and one message per calculation names the file and the error.
TEST_F(CalculateTest, FileRemovedSinceTheScan) { CheckFileGone(true, std::strerror(ENOENT)); }

TEST_F(CalculateTest, HeaderBrokenSinceTheScan) { CheckFileGone(false, "文件头无法读取"); }

// With a model chosen by hand, the years are checked against the catalogue entry, so the check
// works without the file: 2019 still turns red. The two valid rows lose their results unmarked,
// and the failure is reported once.
TEST_F(CalculateTest, ChosenFileGoneSinceTheScan) {
  dialog.ModelChoice = ModelIndex("WMM-2020");
  std::filesystem::remove(dir / "WMM2020.COF");
  dialog.SetRows(3);
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  PutRow(2, 10.0, 50.0, 0.0, 2019, 6, 15);  // before the entry's epoch
  PutRow(3, 10.0, 50.0, 0.0, 2025, 6, 15);
  for (int r = 1; r <= 3; ++r) FillResults(r);
  dialog.Calculate();
  EXPECT_EQ(Backgrounds(1), RedAt({}));
  EXPECT_EQ(Backgrounds(2), RedAt({4}));
  EXPECT_EQ(Backgrounds(3), RedAt({}));
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(NoResults(r)) << r;
  ASSERT_EQ(kit::headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(Occurrences(kit::headless::MessageBoxes()[0].message, "WMM2020.COF"), 1);
}

}  // namespace
