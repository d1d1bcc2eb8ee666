// The model catalogue: the header lines of real and broken coefficient
// files, the sort by release date and the choice of a model by date.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "test_app_support.h"
#include "util/files.h"

namespace {

using apptest::CalculatorTest;
using MAINDLGMOD::CompareModelDates;
using MAINDLGMOD::ModelLoad;
using MAINDLGMOD::T_MODELENTRY;

// Catalogue names have a fixed length of 16: resize fills "WMM-2025" up with eight blanks and
// would cut a longer name.
std::string Pad16(std::string name) {
  name.resize(16, ' ');
  return name;
}

class CatalogueTest : public CalculatorTest {};

// A text file with a valid header and a directory whose name ends in .cof lie beside the three
// models; the count of 3 shows that neither is taken for a coefficient file.
TEST_F(CatalogueTest, ShippedModelsNewestFirst) {
  dir.CopyAllShipped();
  dir.Write("notes.txt", "2030.0 WMM-2030 01/01/2029\n");
  std::filesystem::create_directory(dir / "old.cof");
  // A choice left over from before the scan: it has to come back as 0, the automatic choice.
  dialog.ModelChoice = 2;
  EXPECT_EQ(Scan(), 3);
  ASSERT_EQ(dialog.ModelCount, 3);
  EXPECT_EQ(dialog.ModelChoice, 0);
  struct Expected {
    float epoch;
    int month, day, year;
    const char* name;
    const char* file;
  };
  const Expected expected[] = {{2025.0f, 11, 13, 2024, "WMM-2025", "WMM2025.COF"},
                               {2020.0f, 12, 10, 2019, "WMM-2020", "WMM2020.COF"},
                               {2015.0f, 12, 15, 2014, "WMM-2015", "WMM2015.COF"}};
  // Model counts from 1, the table of expected values from 0.
  for (int k = 1; k <= 3; ++k) {
    const T_MODELENTRY& e = dialog.Model(k);
    const Expected& x = expected[k - 1];
    EXPECT_EQ(e.Epoch, x.epoch) << k;
    EXPECT_EQ(e.Month, x.month) << k;
    EXPECT_EQ(e.Day, x.day) << k;
    EXPECT_EQ(e.Year, x.year) << k;
    EXPECT_EQ(e.Name, Pad16(x.name)) << k;
    EXPECT_EQ(e.FileName, x.file) << k;
  }
}

TEST_F(CatalogueTest, HeaderForms) {
  struct Case {
    const char* header;
    float epoch;
    const char* name;
    int month, day, year;
  };
  // Blanks, tabs, commas and slashes all separate values, and blanks around a comma belong to that
  // one separator. A name is cut to 16 characters, words after the fifth value are ignored, and
  // the date is not checked for range: 123/0/-5 is stored as it stands.
  const Case cases[] = {
      {"    2020.0            WMM-2020        12/10/2019", 2020.0f, "WMM-2020", 12, 10, 2019},
      {"2020.0 WMM-2020 12 10 2019", 2020.0f, "WMM-2020", 12, 10, 2019},
      {"2020.0,WMM-2020,12,10,2019", 2020.0f, "WMM-2020", 12, 10, 2019},
      {"2020.5 ABCDEFGHIJKLMNOPQRSTUVWXYZ 3/4/2021 trailing words", 2020.5f, "ABCDEFGHIJKLMNOP",
       3, 4, 2021},
      {"2010 WMM 123/0/-5", 2010.0f, "WMM", 123, 0, -5},
      {"2020.0\tWMM-2020\t12/10/2019\t", 2020.0f, "WMM-2020", 12, 10, 2019},
      {"2020.0 , WMM-2020 ,12, 10 ,2019", 2020.0f, "WMM-2020", 12, 10, 2019},
  };
  for (const Case& c : cases) {
    // A directory for each case keeps m.cof the only file found. It is declared before the InDir
    // object, so it is destroyed after it and outlives the stay inside.
    apptest::TempDir d;
    d.Write("m.cof", std::string(c.header) + "\n  1  0  -29404.5  0.0  6.7  0.0\n");
    apptest::InDir in(d.path());
    ASSERT_EQ(MAINDLGMOD::ScanModels(dialog), 1) << c.header;
    ASSERT_EQ(dialog.ModelCount, 1) << c.header;
    const T_MODELENTRY& e = dialog.Model(1);
    EXPECT_EQ(e.Epoch, c.epoch) << c.header;
    EXPECT_EQ(e.Name, Pad16(c.name)) << c.header;
    EXPECT_EQ(e.Month, c.month) << c.header;
    EXPECT_EQ(e.Day, c.day) << c.header;
    EXPECT_EQ(e.Year, c.year) << c.header;
    EXPECT_EQ(e.FileName, "m.cof");
  }
}

TEST_F(CatalogueTest, UnreadableHeadersAreLeftOutButCounted) {
  // One readable file and seven that fail, each in its own way: no first line, a blank first line,
  // four values instead of five, a date behind 260 blanks, a name where the epoch belongs, a word
  // for the day, and a year too large for a 32-bit int. The scan returns 1 + 7 = 8, but one entry
  // is kept.
  dir.CopyShipped("WMM2020.COF");
  dir.Write("empty.cof", "");
  dir.Write("blankfirst.cof", "\n2020.0 WMM-X 12/10/2019\n");
  dir.Write("four.cof", "2020.0 WMM-X 12/10\n");
  dir.Write("far.cof", "2020.0 WMM-X" + std::string(260, ' ') + "12/10/2019\n");
  dir.Write("old.cof", "WMM-2010 2010.0 11/20/2009\n");
  dir.Write("word.cof", "2020.0 WMM-X 12/ten/2019\n");
  dir.Write("big.cof", "2020.0 WMM-X 12/10/99999999999\n");
  EXPECT_EQ(Scan(), 8);
  ASSERT_EQ(dialog.ModelCount, 1);
  EXPECT_EQ(dialog.Model(1).FileName, "WMM2020.COF");
}

// A header with an empty value does not give its five values, whatever the
// header read before it gave: the file is left out but counted.
TEST_F(CatalogueTest, EmptyValuesMakeAHeaderUnreadable) {
  // Two commas in a row enclose an empty value and do not merge into one separator. In the fourth
  // header, skipping the gap would leave 2020.0, WMM, 12, 10 and 2019, five plausible values, and
  // the file would wrongly be accepted.
  const char* const headers[] = {
      ",X,1/1/2030",
      "2020.0,,12,10,2019",
      "2021.0,NEXT,,,2020",
      "2020.0,WMM,12,,10,2019",
      "2020.0 WMM 12,10,,2019",
  };
  for (const char* header : headers) {
    {
      // A good header is scanned first so that its epoch, name and date are the last values read.
      // If the next scan filled a gap from them, the count below would be 1 instead of 0.
      apptest::TempDir d;
      d.Write("prev.cof", "2019.0 PREV 01/02/2018\n");
      apptest::InDir in(d.path());
      ASSERT_EQ(MAINDLGMOD::ScanModels(dialog), 1);
      ASSERT_EQ(dialog.ModelCount, 1);
    }
    apptest::TempDir d;
    d.Write("m.cof", std::string(header) + "\n  1  0  -29404.5  0.0  6.7  0.0\n");
    apptest::InDir in(d.path());
    EXPECT_EQ(MAINDLGMOD::ScanModels(dialog), 1) << header;
    EXPECT_EQ(dialog.ModelCount, 0) << header;
  }
}

TEST_F(CatalogueTest, AllUnreadableGivesAnEmptyCatalogue) {
  dir.Write("a.cof", "");
  dir.Write("b.cof", "nothing here\n");
  EXPECT_EQ(Scan(), 2);
  EXPECT_EQ(dialog.ModelCount, 0);
}

TEST_F(CatalogueTest, NoCoefficientFiles) {
  dir.Write("WMM2020.txt", "2020.0 WMM-2020 12/10/2019\n");
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(dialog.ModelCount, 0);
}

// The directory's own order, as the scan reports it.
std::vector<std::string> gOrder;
// The callback has no state of its own, so the names go into gOrder, which the test has to clear
// before scanning.
bool Record(std::string_view name, int& /*index*/) {
  gOrder.emplace_back(name);
  return true;
}

// Only the first thirty readable files in the directory's order enter the
// catalogue; the scan still counts them all.
TEST_F(CatalogueTest, ThirtyOneReadableFiles) {
  // File i is dated January i, 2000, so no two dates are equal and the sorted order is strict.
  for (int i = 1; i <= 31; ++i) {
    char name[24], header[64];
    std::snprintf(name, sizeof name, "m%d.cof", i);
    std::snprintf(header, sizeof header, "%d.0 M%02d 01/%02d/2000\n", 2000 + i, i, i);
    dir.Write(name, header);
  }
  gOrder.clear();
  int count = 0;
  {
    // Which file is left out depends on the directory's order, which the test cannot predict. It
    // is recorded here, with no file written between this scan and the next, and the last name
    // recorded is the one that must be missing.
    apptest::InDir in(dir.path());
    ScanDirFiles("*.cof", Record, count);
  }
  ASSERT_EQ(gOrder.size(), 31u);
  EXPECT_EQ(Scan(), 31);
  ASSERT_EQ(dialog.ModelCount, 30);
  for (int k = 1; k <= 30; ++k) {
    EXPECT_NE(dialog.Model(k).FileName, gOrder.back()) << k;
    if (k > 1) {
      EXPECT_GT(CompareModelDates(dialog.Model(k - 1), dialog.Model(k)), 0.0f) << k;
    }
  }
}

TEST_F(CatalogueTest, LongFileNameIsCutAndFailsToLoad) {
  // The name has 154 characters. The catalogue keeps the first 128, all of them x, so the stored
  // name matches no file and the load fails although the header was read.
  const std::string name = std::string(150, 'x') + ".cof";
  dir.CopyShipped("WMM2020.COF", name);
  EXPECT_EQ(Scan(), 1);
  ASSERT_EQ(dialog.ModelCount, 1);
  EXPECT_EQ(dialog.Model(1).FileName, name.substr(0, 128));
  EXPECT_EQ(dialog.LoadModel(), ModelLoad::Failed);
  EXPECT_EQ(dialog.LoadedEpoch, 0.0f);
}

// Epoch and FileName keep their defaults; the comparison and sort tests work with dates and names
// alone.
T_MODELENTRY Entry(int year, int month, int day, std::string name) {
  T_MODELENTRY e;
  e.Year = year;
  e.Month = month;
  e.Day = day;
  e.Name = std::move(name);
  return e;
}

TEST(CompareModelDates, SignFollowsYearMonthDay) {
  struct Case {
    int y1, m1, d1, y2, m2, d2;
    int sign;
  };
  // Year outranks month and month outranks day, so January 1, 2020 is later than December 31,
  // 2019. The years of the last pair lie 2147483652 apart, more than a 32-bit int holds, so the
  // comparison must not subtract them as ints.
  const Case cases[] = {{2020, 1, 1, 2019, 12, 31, 1}, {2019, 12, 31, 2020, 1, 1, -1},
                        {2020, 3, 1, 2020, 2, 29, 1},  {2020, 2, 29, 2020, 3, 1, -1},
                        {2020, 5, 6, 2020, 5, 5, 1},   {2020, 5, 5, 2020, 5, 6, -1},
                        {2020, 5, 5, 2020, 5, 5, 0},   {2147483647, 1, 1, -5, 1, 1, 1}};
  for (const Case& c : cases) {
    const float r = CompareModelDates(Entry(c.y1, c.m1, c.d1, "a"), Entry(c.y2, c.m2, c.d2, "b"));
    // Only the sign of the result is laid down, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.y1 << "-" << c.m1 << "-" << c.d1;
  }
}

std::string Order(const std::vector<T_MODELENTRY>& v) {
  std::string s;
  for (const T_MODELENTRY& e : v) s += e.Name;
  return s;
}

// The sort is not stable, and these strings pin the order it gives to equal dates. A, B and C
// scanned in that order end as B, C, A; replacing it with a stable sort would leave ABC and fail
// here.
TEST(SortModels, EqualDatesEndInTheHeapSortsOrder) {
  struct Case {
    std::vector<std::pair<char, int>> in;  // name and release year, in scan order
    const char* out;
  };
  const Case cases[] = {
      {{{'A', 2019}}, "A"},
      {{{'A', 2019}, {'B', 2019}}, "BA"},
      {{{'A', 2019}, {'B', 2019}, {'C', 2019}}, "BCA"},
      {{{'A', 2019}, {'B', 2019}, {'C', 2019}, {'D', 2019}}, "BCDA"},
      // Equal children under a later parent: the first child rises.
      {{{'C', 2020}, {'A', 2019}, {'B', 2019}}, "CBA"},
  };
  for (const Case& c : cases) {
    std::vector<T_MODELENTRY> v;
    for (const auto& [name, year] : c.in) v.push_back(Entry(year, 12, 10, std::string(1, name)));
    MAINDLGMOD::SortModels(v, CompareModelDates);
    EXPECT_EQ(Order(v), c.out) << c.out;
  }
}

TEST(SortModels, EveryOrderOfDistinctDatesEndsNewestFirst) {
  // Five releases; every permutation sorts to newest first.
  std::vector<int> years = {2010, 2012, 2015, 2019, 2024};
  // next_permutation reaches all 120 orders only when it starts from the ascending one, so the
  // years above must stay sorted. It returns false when it wraps round to that order again.
  do {
    std::vector<T_MODELENTRY> v;
    for (int y : years) v.push_back(Entry(y, 6, 1, std::to_string(y)));
    MAINDLGMOD::SortModels(v, CompareModelDates);
    EXPECT_EQ(Order(v), "20242019201520122010");
  } while (std::next_permutation(years.begin(), years.end()));
  // Mixed equal and distinct dates.
  std::vector<T_MODELENTRY> v = {Entry(2019, 1, 1, "A"), Entry(2020, 1, 1, "B"),
                                 Entry(2019, 1, 1, "C"), Entry(2018, 1, 1, "D")};
  MAINDLGMOD::SortModels(v, CompareModelDates);
  // Only the two ends are checked, because A and C share a date and their order is not the point
  // here.
  EXPECT_EQ(v[0].Name, "B");
  EXPECT_EQ(v[3].Name, "D");
}

// After the scan the catalogue holds the 2020 model as entry 1 and the 2015 model as entry 2; the
// tests below rely on that order.
class LoadModelTest : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    dir.CopyShipped("WMM2015.COF");  // released 12/15/2014
    dir.CopyShipped("WMM2020.COF");  // released 12/10/2019
    ASSERT_EQ(Scan(), 2);
  }
};

TEST_F(LoadModelTest, ByDateAtTheReleaseBoundaries) {
  struct Case {
    int year, month, day;
    ModelLoad result;
    float epoch;  // LoadedEpoch afterwards
  };
  // LoadedEpoch starts at 7 so that "unchanged" shows.
  const Case cases[] = {
      {2019, 12, 11, ModelLoad::Loaded, 2020.0f}, {2019, 12, 10, ModelLoad::Loaded, 2015.0f},
      {2030, 1, 1, ModelLoad::Loaded, 2020.0f},   {2014, 12, 16, ModelLoad::Loaded, 2015.0f},
      {2014, 12, 15, ModelLoad::NotCovered, 2015.0f}, {2000, 1, 1, ModelLoad::NotCovered, 2015.0f},
  };
  dialog.LoadedEpoch = 7.0f;
  EXPECT_EQ(dialog.LoadModel(2014, 12, 15), ModelLoad::NotCovered);
  EXPECT_EQ(dialog.LoadedEpoch, 7.0f);
  for (const Case& c : cases) {
    EXPECT_EQ(dialog.LoadModel(c.year, c.month, c.day), c.result) << c.year << "-" << c.month;
    EXPECT_EQ(dialog.LoadedEpoch, c.epoch) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(LoadModelTest, WithoutDateByChoice) {
  struct Case {
    int choice;
    float epoch;
  };
  // A positive choice is a position in the catalogue, so 2 picks the 2015 model. Zero and negative
  // choices fall back to the newest entry.
  const Case cases[] = {{0, 2020.0f}, {2, 2015.0f}, {1, 2020.0f}, {-3, 2020.0f}};
  for (const Case& c : cases) {
    dialog.LoadedEpoch = 0.0f;
    dialog.ModelChoice = c.choice;
    EXPECT_EQ(dialog.LoadModel(), ModelLoad::Loaded) << c.choice;
    EXPECT_EQ(dialog.LoadedEpoch, c.epoch) << c.choice;
  }
}

TEST_F(LoadModelTest, ReadsFromTheProgramFolderWhateverTheWorkingDirectory) {
  apptest::TempDir elsewhere;
  apptest::InDir in(elsewhere.path());
  EXPECT_EQ(dialog.LoadModel(2019, 12, 11), ModelLoad::Loaded);
  EXPECT_EQ(dialog.LoadedEpoch, 2020.0f);
}

TEST_F(LoadModelTest, NothingBeyondTheCatalogueIsRead) {
  dialog.LoadedEpoch = 7.0f;
  // One past the two entries of the catalogue.
  dialog.ModelChoice = 3;
  EXPECT_EQ(dialog.LoadModel(), ModelLoad::NotCovered);
  // Only the count is cleared here, not the entries themselves, so this shows that the count sets
  // the limit.
  dialog.ModelCount = 0;
  dialog.ModelChoice = 0;
  EXPECT_EQ(dialog.LoadModel(), ModelLoad::NotCovered);
  EXPECT_EQ(dialog.LoadModel(2030, 1, 1), ModelLoad::NotCovered);
  EXPECT_EQ(dialog.LoadedEpoch, 7.0f);
}

// The catalogue still lists both models, so each date finds an entry and the failure comes from
// reading its file. That gives Failed rather than NotCovered, keeps the epoch loaded before, and
// shows no message box.
TEST_F(LoadModelTest, FileGoneOrBrokenSinceTheScan) {
  std::filesystem::remove(dir / "WMM2020.COF");
  dir.Write("WMM2015.COF", "not a header\n");
  dialog.LoadedEpoch = 7.0f;
  EXPECT_EQ(dialog.LoadModel(2020, 1, 1), ModelLoad::Failed);
  EXPECT_EQ(dialog.LoadModel(2018, 1, 1), ModelLoad::Failed);
  EXPECT_EQ(dialog.LoadedEpoch, 7.0f);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

}  // namespace
