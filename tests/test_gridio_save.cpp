// Saving a grid: the bytes of the file for every kind of column and flag,
// the range, the codes, and a failed save that leaves the old file alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "gridio/gridio.h"
#include "test_gridio_grid.h"

namespace {

namespace kg = kit::grid;
using namespace testgrid;
using gridio::WGridSave;

class Save : public GridTest {
 protected:
  // Saves all of grid 1001 to `name` in the test folder; the file's bytes.
  std::string SaveAll(const std::string& name, std::optional<int> flags,
                      std::optional<int> c1 = {}, std::optional<int> c2 = {},
                      std::optional<int> r1 = {}, std::optional<int> r2 = {}) {
    const gridio::FileOutcome o = WGridSave(kGrid, Path(name), c1, c2, r1, r2, flags);
    EXPECT_TRUE(o.opened);
    EXPECT_FALSE(o.failed);
    return Read(Path(name));
  }

  // Row 1 holds a value of every kind, row 2 is empty; rows have labels.
  kit::Grid& Sample() {
    kit::Grid& g = AllKindsGrid(2);
    FillRow(g, 1, "a\"b", 7, 1.5, 2.25, "Go", 1, 2, "UP");
    kg::SetRowLabel(g, 0, "L1");
    kg::SetHeaderItemText(g, 0, "角");
    return g;
  }
};

TEST_F(Save, CalculatorGridOf150EmptyRows) {
  CalculatorGrid(150);
  std::string expected;
  for (int i = 0; i < 150; ++i) expected += ",,,,,,,,,,,\r\n";
  EXPECT_EQ(SaveAll("points.csv", 1), expected);
}

TEST_F(Save, CalculatorRowWithItsFormats) {
  CalculatorGrid(2);
  const double values[] = {116.4, -33.5, 50, 2020, 1, 15, 123.5, -6.5, -100.5};
  for (int c = 1; c <= 9; ++c) {
    if (c >= 4 && c <= 6) WGridPutCellInteger(kGrid, c, 1, static_cast<int>(values[c - 1]));
    else WGridPutCellDouble(kGrid, c, 1, values[c - 1]);
  }
  EXPECT_EQ(SaveAll("points.csv", 1),
            "116.4000000,-33.5000000,50.00,2020,1,15,123.500,-6.500,*******,,,\r\n"
            ",,,,,,,,,,,\r\n");
  EXPECT_EQ(SaveAll("points.tsv", 1),
            "116.4000000\t-33.5000000\t50.00\t2020\t1\t15\t123.500\t-6.500\t*******\t\t\t\r\n"
            "\t\t\t\t\t\t\t\t\t\t\t\r\n");
}

TEST_F(Save, EveryKindOfColumnUnderEveryFlag) {
  Sample();
  const struct {
    const char* name;
    int flags;
    const char* bytes;
  } cases[] = {
      {"a.csv", 0,
       "\"a\"\"b\",7,\"1.500\",\"2.2500000\",\"\",Yes,\"green\",\"UP\",\r\n"
       "\"\",,\"\",\"\",\"\",No,,\"\",\r\n"},
      {"a.csv", 1,
       "a\"\"b,7,1.500,2.2500000,,Yes,green,UP,\r\n"
       ",,,,,No,,,\r\n"},
      {"a.csv", 4,
       "\"a\"\"b\",7,\"1.500\",\"2.2500000\",\"\",Yes,\"green\",\"UP\",\r\n"
       "\"\",-999,\"-999.000\",\"-999.0000000\",\"\",No,,\"\",\r\n"},
      {"a.csv", 16 + 1,
       "a\"\"b,7,1.500,2.2500000,Go,Yes,green,UP,\r\n"
       ",,,,,No,,,\r\n"},
      {"a.csv", 2,
       "\"角\",\"名称\",\"n\",\"r\",\"d\",\"b\",\"c\",\"m\",\"U\",\"s\"\r\n"
       "\"L1\",\"a\"\"b\",7,\"1.500\",\"2.2500000\",\"\",Yes,\"green\",\"UP\",\r\n"
       "\"\",\"\",,\"\",\"\",\"\",No,,\"\",\r\n"},
      {"a.csv", 2 + 1 + 64,  // an unknown bit changes nothing
       "角,名称,n,r,d,b,c,m,U,s\r\n"
       "L1,a\"\"b,7,1.500,2.2500000,,Yes,green,UP,\r\n"
       ",,,,,,No,,,\r\n"},
      {"a.TSV", 0,  // TAB: never enclosed, never doubled
       "a\"b\t7\t1.500\t2.2500000\t\tYes\tgreen\tUP\t\r\n"
       "\t\t\t\t\tNo\t\t\t\r\n"},
      {"a.tsv", 2 + 4 + 16,
       "角\t名称\tn\tr\td\tb\tc\tm\tU\ts\r\n"
       "L1\ta\"b\t7\t1.500\t2.2500000\tGo\tYes\tgreen\tUP\t\r\n"
       "\t\t-999\t-999.000\t-999.0000000\t\tNo\t\t\t\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(SaveAll(c.name, c.flags), c.bytes);
  }
}

TEST_F(Save, TextsAreWrittenAsTheyStand) {
  kit::Grid& g = AllKindsGrid(1, 0);  // no titles, no labels: flag 2 adds nothing
  kg::PutGridCell(g, 0, 0, 0, "  x, y\r\n\t ", "");
  EXPECT_EQ(SaveAll("a.csv", 2 + 1), "  x, y\r\n\t ,,,,,No,,,\r\n");
}

TEST_F(Save, EmptyCellOfANarrowFormatIsAsterisks) {
  CalculatorGrid(1);
  EXPECT_EQ(SaveAll("a.csv", 4 + 1),
            "-999.0000000,-999.0000000,-999.00,-999,-999,-999,-999.000,*******,*******,"
            "-999.000,-999.000,-999.000\r\n");
}

TEST_F(Save, Ranges) {
  Sample();
  const struct {
    std::optional<int> c1, c2, r1, r2;
    int flags;
    const char* bytes;
  } cases[] = {
      {2, 100, {}, {}, 1, "7,1.500,2.2500000,,Yes,green,UP,\r\n,,,,No,,,\r\n"},
      {-5, 2, 0, 1, 1, "a\"\"b,7\r\n"},
      {{}, 1, 2, 99, 1, "\r\n"},
      {3, 2, {}, {}, 1, ""},                   // no column: no field, no line end
      {3, 2, {}, {}, 2 + 1, "角,L1,,"},        // only the corner and the labels
      {1, 2, 2, 1, 2 + 1, "角,名称,n\r\n"},     // no row: only the title line
  };
  for (const auto& c : cases) {
    Write("r.csv", "old contents");
    EXPECT_EQ(SaveAll("r.csv", c.flags, c.c1, c.c2, c.r1, c.r2), c.bytes);
  }
}

TEST_F(Save, NoDialogOrNoGridLeavesTheFileAlone) {
  AllKindsGrid(1);
  const std::string p = Write("a.csv", "old");
  gridio::FileOutcome o = WGridSave(999, p, {}, {}, {}, {}, {});
  EXPECT_EQ(LastKitError().code, 1006);
  EXPECT_EQ(LastKitError().routine, "WGridSave");
  EXPECT_FALSE(o.opened);
  WDialogUnload();
  o = WGridSave(kGrid, p, {}, {}, {}, {}, {});
  EXPECT_EQ(LastKitError().code, 1005);
  EXPECT_EQ(Read(p), "old");
}

TEST_F(Save, FolderThatIsGone) {
  CalculatorGrid(3);
  const gridio::FileOutcome o = WGridSave(kGrid, Path("gone/a.csv"), {}, {}, {}, {}, 1);
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.error, ENOENT);
  EXPECT_EQ(LastKitError().code, 1);
  EXPECT_EQ(LastKitError().routine, "IFileOpen");
}

// A save that fails half-way (here at the file size limit, as on a full
// disk) leaves the file that was there, and no other file behind.
TEST_F(Save, FailedWriteKeepsTheOldFile) {
  CalculatorGrid(20000);
  for (int r = 1; r <= 20000; ++r) WGridPutCellDouble(kGrid, 1, r, r * 0.5);
  const std::string p = Write("a.csv", "old contents\r\n");
  gridio::FileOutcome o;
  {
    FileSizeLimit limit(100000);
    o = WGridSave(kGrid, p, {}, {}, {}, {}, 1);
  }
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.error, EFBIG);
  EXPECT_EQ(LastKitError().code, 2);
  EXPECT_EQ(Read(p), "old contents\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// A file with other names is written in place, only once the new content
// is whole: a save that fails for want of room (a small file and a large
// grid under a file size limit, as on a full disk) is reported as any failed
// save and leaves every name with the old bytes.
TEST_F(Save, FailedWriteInPlaceKeepsTheOldFile) {
  CalculatorGrid(20000);
  for (int r = 1; r <= 20000; ++r) WGridPutCellDouble(kGrid, 1, r, r * 0.5);
  const std::string old = "1.5,2.5,100,2020,1,1,,,,,,\r\n";  // 27 bytes
  const std::string p = Write("a.csv", old);
  const std::string other = Path("other.csv");
  std::filesystem::create_hard_link(p, other);
  for (const rlim_t limit : {rlim_t{2048}, rlim_t{100000}}) {
    SCOPED_TRACE(limit);
    gridio::FileOutcome o;
    {
      FileSizeLimit small(limit);
      o = WGridSave(kGrid, p, {}, {}, {}, {}, 1);
    }
    EXPECT_TRUE(o.opened);
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.error, EFBIG);
    EXPECT_TRUE(o.kept.empty());
    EXPECT_EQ(LastKitError().code, 2);
    EXPECT_EQ(Read(p), old);
    EXPECT_EQ(Read(other), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
  }
  const gridio::FileOutcome o = WGridSave(kGrid, p, {}, {}, {}, {}, 1);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(Read(other).substr(0, 16), "0.5000000,,,,,,,");
  EXPECT_EQ(Read(p), Read(other));
}

TEST_F(Save, SuccessRecordsNothing) {
  CalculatorGrid(2);
  kit::Core::Get().Record(77, "Earlier");
  SaveAll("a.csv", 1);
  EXPECT_EQ(LastKitError().code, 77);
}

}  // namespace
