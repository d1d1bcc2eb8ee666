// The geomagnetic model: loading coefficient files and the field synthesis.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/magmodel.h"

namespace {

namespace mm = MAGMODELMOD;
using mm::kSize;

// Ends in a slash, so a file name is appended directly. The path comes from the build and does not
// depend on the directory the test is started in.
const std::string kData = QUELMAR_SOURCE_DIR "/data/";
const std::string kTestData = QUELMAR_TEST_DATA "/";
// Epoch line put in front of records made up in the tests. Load must return 2025.0 for a file that
// starts with it, however its records turn out.
const std::string kHeader = "    2025.0            TEST-1          11/13/2024\n";

// Binary mode keeps CR and other control bytes as they are. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The process id in the name keeps test programs running at the same time apart. Within one
// process the same name overwrites the earlier file. The stream is a temporary, so the file is
// flushed and closed before the path is returned. The caller removes it.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "magmodel_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Four doubles and nothing else, so there is no padding between them. SameBits relies on that when
// it compares the raw bytes.
struct Field {
  double dec, dip, f, gv;
};

// The epoch must be the one returned by the load whose model is in place. ComputeField takes its
// coefficients from the module's shared state, so a result also depends on which file was loaded
// last.
Field Compute(double alt, double lat, double lon, double time, double epoch) {
  Field r{};
  mm::ComputeField(alt, lat, lon, time, r.dec, r.dip, r.f, r.gv, epoch);
  return r;
}

// Stricter than comparing with ==: 0.0 and -0.0 differ here, and a NaN equals a NaN of the same
// bits. It shows that two ways through the synthesis end in exactly the same numbers, with no
// tolerance.
bool SameBits(const Field& a, const Field& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The error starts at -1, so the check also fails if the loader never writes it. An error of 0
// means only that the file could be read: a header without an epoch still gives 0 here and NaN as
// the epoch.
double Load(const std::string& path) {
  int err = -1;
  const double epoch = mm::LoadCoefficients(path, &err);
  EXPECT_EQ(err, 0) << path;
  return epoch;
}

// -- Published test values -------------------------------------------------

struct Published {
  double date, alt, lat, lon, x, y, z, h, f, dip, dec, gv;
  bool gvDefined;
};

// Reads a table of published values whose columns are, in this order, the
// given fields (the grid variation may be NaN); later columns are ignored.
std::vector<Published> ReadPublished(const std::string& file, const std::vector<double Published::*>& columns) {
  // A table that cannot be opened leaves this empty. CheckPublished then fails on the number of
  // rows.
  std::vector<Published> out;
  std::ifstream in(kTestData + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    // Columns missing from the list stay 0. In a table without a grid variation, gvDefined
    // therefore stays true with gv at 0, and the caller has to switch that check off.
    Published p{};
    p.gvDefined = true;
    // The list of member pointers is the column map: the first word of the line goes to the first
    // member, and so on. Two entries exchanged would put values into the wrong fields without any
    // read error.
    for (double Published::*field : columns) {
      std::string word;
      ss >> word;
      if (word == "NaN") p.gvDefined = false;
      else std::from_chars(word.data(), word.data() + word.size(), p.*field);  // whatever the locale
    }
    out.push_back(p);
  }
  return out;
}

void CheckPublished(const std::string& cof, const std::vector<Published>& values, bool withGv) {
  // Without a minimum, a missing or empty table would pass, as the loop below would check nothing.
  // ASSERT leaves this function at once.
  ASSERT_GE(values.size(), 10u);
  const double epoch = Load(kData + cof);
  // Slightly more than rounding alone can cause: a value rounded to one decimal is off by up to
  // 0.05, one rounded to two decimals by up to 0.005.
  constexpr double kNt = 0.06, kDegTol = 0.006;
  for (const Published& p : values) {
    const Field r = Compute(p.alt, p.lat, p.lon, p.date, epoch);
    const double rad = M_PI / 180;
    // ComputeField returns only angles and total intensity, so the components are rebuilt from
    // them. With f = 50000, dip = 60 and dec = 30 degrees, h is 25000, z about 43301, x about
    // 21651 and y 12500. A wrong sign in either angle shows up in y or z.
    const double h = r.f * std::cos(r.dip * rad);
    const std::string where = cof + " at " + std::to_string(p.date) + " " + std::to_string(p.alt) + " " +
                              std::to_string(p.lat) + " " + std::to_string(p.lon);
    EXPECT_NEAR(r.dec, p.dec, kDegTol) << where;
    EXPECT_NEAR(r.dip, p.dip, kDegTol) << where;
    EXPECT_NEAR(r.f, p.f, kNt) << where;
    EXPECT_NEAR(h, p.h, kNt) << where;
    EXPECT_NEAR(h * std::cos(r.dec * rad), p.x, kNt) << where;
    EXPECT_NEAR(h * std::sin(r.dec * rad), p.y, kNt) << where;
    EXPECT_NEAR(r.f * std::sin(r.dip * rad), p.z, kNt) << where;
    if (withGv) {
      if (p.gvDefined) {
        EXPECT_NEAR(r.gv, p.gv, kDegTol) << where;
      } else {
        // A NaN in the table stands for a place without a grid variation, for which ComputeField
        // returns exactly -999.
        EXPECT_EQ(r.gv, -999.0) << where;
      }
    }
  }
}

TEST(PublishedValuesTest, Wmm2025) {
  using P = Published;
  const auto values = ReadPublished("WMM2025_TEST_VALUES.txt", {&P::date, &P::alt, &P::lat, &P::lon, &P::x, &P::y,
                                                                &P::z, &P::h, &P::f, &P::dip, &P::dec, &P::gv});
  CheckPublished("WMM2025.COF", values, true);
}

TEST(PublishedValuesTest, Wmm2020) {
  using P = Published;
  // The columns stand in another order than in the 2025 table: declination, dip and h come before
  // x, y and z, and there is no grid variation.
  const auto values = ReadPublished("WMM2020_TEST_VALUES_SAMPLE.txt", {&P::date, &P::alt, &P::lat, &P::lon, &P::dec,
                                                                       &P::dip, &P::h, &P::x, &P::y, &P::z, &P::f});
  // The grid variation must stay unchecked: none was read, so the rows hold gv = 0 and would be
  // compared with it.
  CheckPublished("WMM2020.COF", values, false);
}

// -- Loading ---------------------------------------------------------------

TEST(LoadTest, CompleteFileFillsEverySlot) {
  const std::string path = kData + "WMM2025.COF";
  EXPECT_EQ(Load(path), 2025.0);
  // A reference to the live state, not a copy: later loads and syntheses change what it shows.
  const mm::ModelState& s = mm::State();
  std::istringstream in(ReadAll(path));
  std::string line;
  std::getline(in, line);  // header
  int records = 0;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    int n, m;
    double g, h, dg, dh;
    // Ends at the closing line of nines, which is too large for an int and makes the extraction
    // fail. The test parses the file on its own, so the loader is not checked against itself.
    if (!(ss >> n >> m >> g >> h >> dg >> dh) || n > 12) break;
    ++records;
    // The tables hold the file's values already multiplied by the Schmidt factor. Expected values
    // need the same factor, in the same single multiplication, to be equal to the last bit.
    const double sf = s.SchmidtFactor[n][m];
    EXPECT_EQ(s.GaussCoef[n][m], g * sf) << n << " " << m;
    EXPECT_EQ(s.SecularCoef[n][m], dg * sf) << n << " " << m;
    // One square table holds both kinds: g(n,m) at [n][m], h(n,m) at [m-1][n], above the diagonal.
    // So h(2,1) is at [0][2] and h(12,12) at [11][12]. An h of order 0 has no place, as its row
    // would be -1.
    if (m > 0) {
      EXPECT_EQ(s.GaussCoef[m - 1][n], h * sf) << n << " " << m;
      EXPECT_EQ(s.SecularCoef[m - 1][n], dh * sf) << n << " " << m;
    }
  }
  // Degree n has n + 1 orders, so degrees 1 to 12 make 2 + 3 + ... + 13 = 90 records. The count
  // also shows that the loop above did not stop early.
  EXPECT_EQ(records, 90);
  // The factor of (1,0) is 1, so this is the file's number itself.
  EXPECT_EQ(s.GaussCoef[1][0], -29351.8);
  EXPECT_EQ(s.GaussCoef[0][1], 4545.4);  // h(1,1)
  // Start values and reset keys.
  EXPECT_EQ(s.SinMLon[0], 0.0);
  EXPECT_EQ(s.CosMLon[0], 1.0);
  EXPECT_EQ(s.Legendre[0][0], 1.0);
  EXPECT_EQ(s.LegendreDeriv[0][0], 0.0);
  EXPECT_EQ(s.PoleLegendre[0], 1.0);
  // The three Last values keep the arguments of the previous synthesis. A load sets them to -1000,
  // which is no latitude or year in use, so the next call cannot take cached values for its own.
  EXPECT_EQ(s.LastAlt, -1000.0);
  EXPECT_EQ(s.LastLat, -1000.0);
  EXPECT_EQ(s.LastTime, -1000.0);
  // Trailing blanks of the path are not part of it.
  EXPECT_EQ(Load(path + "      "), 2025.0);
}

TEST(LoadTest, SchmidtFactorsAndRecursionConstants) {
  Load(kData + "WMM2020.COF");
  const mm::ModelState& s = mm::State();
  const struct {
    int n, m;
    double schmidt;
  } factors[] = {{0, 0, 1.0}, {1, 0, 1.0}, {1, 1, 1.0}, {2, 0, 1.5}, {2, 1, std::sqrt(3.0)}, {2, 2, std::sqrt(3.0) / 2},
                 {3, 0, 2.5}};
  // The factors build on each other. Along order 0 each is the one before times (2n-1)/n: 1, then
  // 3/2 = 1.5, then 1.5 * 5/3 = 2.5. The higher orders bring in square roots, so a few units in
  // the last place are allowed.
  for (const auto& c : factors) EXPECT_DOUBLE_EQ(s.SchmidtFactor[c.n][c.m], c.schmidt) << c.n << " " << c.m;
  const struct {
    int n, m;
    double k;
  } recursion[] = {{2, 0, 1.0 / 3}, {2, 1, 0.0}, {3, 0, 4.0 / 15}, {3, 2, 0.0}, {12, 11, 0.0}, {12, 0, 121.0 / 483}};
  // The values follow ((n-1)^2 - m^2) / ((2n-1)(2n-3)). For (3,0) that is 4 / (5 * 3), for (12,0)
  // it is 121 / (23 * 21) = 121/483. For m = n - 1 the numerator is 0. Being single quotients,
  // they are compared exactly.
  for (const auto& c : recursion) EXPECT_EQ(s.RecursionConst[c.n][c.m], c.k) << c.n << " " << c.m;
  EXPECT_EQ(s.OrderFactor[0], 0.0);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(s.DegreeFactor[n], n + 1.0);
    EXPECT_EQ(s.OrderFactor[n], n);
  }
}

// What a file's records leave in the tables: each entry names a coefficient
// by degree, order and kind (g, h, dg, dh) with its value in the file; every
// other slot must be zero.
struct Slot {
  int n, m;
  // A leading d selects the secular table, an h the shifted position. For h and dh the order must
  // be at least 1, because the expected cell is found at m - 1.
  const char* kind;
  double value;
};

struct RecordCase {
  const char* name;
  // Written after kHeader, so it starts on the file's second line.
  std::string records;
  std::vector<Slot> slots;
};

// Together the entries fix how records are read. A record is six values, which may run over line
// ends; what follows the sixth on its line is dropped. A record with an unusable degree or order
// is skipped and reading goes on, while a value that cannot be read ends it. Records before that
// point stay, and an incomplete one stores nothing, not even its g. The entry with binary bytes
// gives its length because the text contains zero bytes.
const std::vector<RecordCase> kRecordCases = {
    {"record over two lines", "  1  0  -30000.0\n       0.0   10.0 0.0\n  2  0  5 0 1 0\n",
     {{1, 0, "g", -30000}, {1, 0, "dg", 10}, {2, 0, "g", 5}, {2, 0, "dg", 1}}},
    {"two records on one line give the first", "1 0 -30000 0 10 0 1 1 -2000 5000 1 2\n",
     {{1, 0, "g", -30000}, {1, 0, "dg", 10}}},
    {"m above n passed over", "1 2 7 7 7 7\n1 1 -2000 5000 1 2\n",
     {{1, 1, "g", -2000}, {1, 1, "h", 5000}, {1, 1, "dg", 1}, {1, 1, "dh", 2}}},
    {"word where a number belongs ends the reading", "1 0 -30000 0 10 0\n2 x 1 1 1 1\n2 0 5 0 1 0\n",
     {{1, 0, "g", -30000}, {1, 0, "dg", 10}}},
    {"degree above 12 and negative orders passed over",
     "13 0 1 1 1 1\n13 13 1 1 1 1\n12 -1 1 1 1 1\n-1 -3 1 1 1 1\n-2147483648 -2147483648 1 1 1 1\n1 0 -30000 0 0 0\n",
     {{1, 0, "g", -30000}}},
    {"integer too large ends the reading", "1 0 -30000 0 0 0\n99999999999 0 1 1 1 1\n2 0 5 0 0 0\n",
     {{1, 0, "g", -30000}}},
    {"real too large ends the reading", "1 0 -30000 0 0 0\n2 0 1e999 0 0 0\n3 0 5 0 0 0\n", {{1, 0, "g", -30000}}},
    {"empty value ends the reading", "1 0 -30000 0 0 0\n1 1,, 5 5 5 5\n2 0 5 0 0 0\n", {{1, 0, "g", -30000}}},
    {"slash ends the reading", "1 0 -30000 0 0 0\n1 1 -2000 /\n2 0 5 0 0 0\n", {{1, 0, "g", -30000}}},
    {"record cut short by the end", "1 0 -30000 0 0 0\n2 0 5 0", {{1, 0, "g", -30000}}},
    {"later record replaces earlier", "1 0 1 0 0 0\n1 0 2 0 0 0\n", {{1, 0, "g", 2}}},
    {"h of order 0 is ignored", "2 0 5 77 1 88\n", {{2, 0, "g", 5}, {2, 0, "dg", 1}}},
    {"degree 0 is stored where the tables have room", "0 0 3 0 4 0\n", {{0, 0, "g", 3}, {0, 0, "dg", 4}}},
    {"only the lines of nines", std::string(48, '9') + "\n" + std::string(48, '9') + "\n", {}},
    {"binary bytes", std::string("\x01\x02\xff\xfe\0\0 \x80,\t\x7f\n\x9f\x10", 14), {}},
    {"CR LF and a last line without line end", "1 0 -30000 0 0 0\r\n2 2 1.5 -2.5 0.5 -0.5",
     {{1, 0, "g", -30000}, {2, 2, "g", 1.5}, {2, 2, "h", -2.5}, {2, 2, "dg", 0.5}, {2, 2, "dh", -0.5}}},
    {"last record ends in a lone CR", "1 0 -30000 0 0 0\r\n2 2 1.5 -2.5 0.5 -0.5\r",
     {{1, 0, "g", -30000}, {2, 2, "g", 1.5}, {2, 2, "h", -2.5}, {2, 2, "dg", 0.5}, {2, 2, "dh", -0.5}}},
    {"tabs between the values", "\t1\t0\t-30000\t0\t10\t0\n2 2\t1.5 \t-2.5\t0.5\t-0.5\t\n",
     {{1, 0, "g", -30000}, {1, 0, "dg", 10}, {2, 2, "g", 1.5}, {2, 2, "h", -2.5}, {2, 2, "dg", 0.5},
      {2, 2, "dh", -0.5}}},
};

TEST(LoadTest, RecordsAsTheFileGivesThem) {
  for (const RecordCase& c : kRecordCases) {
    // A full model first: its values must not survive into the next load.
    Load(kData + "WMM2025.COF");
    const std::string path = WriteTemp("records.cof", kHeader + c.records);
    EXPECT_EQ(Load(path), 2025.0) << c.name;
    const mm::ModelState& s = mm::State();
    // Both expected tables start at zero and receive only the listed slots, so a case with no
    // slots expects two empty tables.
    double g[kSize][kSize] = {}, sv[kSize][kSize] = {};
    for (const Slot& slot : c.slots) {
      const std::string kind = slot.kind;
      // Slots give the number as written in the file, the tables hold it scaled. The factors have
      // their own test above.
      const double v = slot.value * s.SchmidtFactor[slot.n][slot.m];
      const bool isH = kind == "h" || kind == "dh";
      double(&t)[kSize][kSize] = kind[0] == 'd' ? sv : g;
      // For {2, 2, "h", -2.5} the cell is [1][2] and the value -2.5 * sqrt(3)/2, about -2.165.
      double& cell = isH ? t[slot.m - 1][slot.n] : t[slot.n][slot.m];
      cell = v;
    }
    for (int i = 0; i < kSize; ++i) {
      for (int j = 0; j < kSize; ++j) {
        // Comparing whole tables also catches values left from the full model and writes to places
        // no record names.
        EXPECT_EQ(s.GaussCoef[i][j], g[i][j]) << c.name << " (" << i << "," << j << ")";
        EXPECT_EQ(s.SecularCoef[i][j], sv[i][j]) << c.name << " (" << i << "," << j << ")";
      }
    }
    // Needed even when no record was stored. With the old time kept, a synthesis for that same
    // time could go on with coefficients of the model before.
    EXPECT_EQ(s.LastTime, -1000.0) << c.name;
    std::remove(path.c_str());
  }
}

// The shipped file rewritten as other editors save it loads the same model:
// tabs between the values, or CR LF line ends with the last record ended by
// a lone CR (the lines of nines left out).
TEST(LoadTest, TabsAndALoneCrAtTheEndLoadTheWholeModel) {
  const std::string original = ReadAll(kData + "WMM2025.COF");
  EXPECT_EQ(Load(kData + "WMM2025.COF"), 2025.0);
  mm::ModelState expected;
  // The state has to be copied, since the loads below overwrite it in place. No synthesis may run
  // between here and the comparison, because it would change the saved arguments and the working
  // tables.
  std::memcpy(&expected, &mm::State(), sizeof expected);

  std::string tabs, crs;
  std::istringstream in(original);
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of('9') == std::string::npos) break;
    std::istringstream words(line);
    std::string w, joined;
    while (words >> w) joined += (joined.empty() ? "" : "\t") + w;
    tabs += joined + "\n";
    // The line end goes in front of each line but the first. The last record is thus left without
    // one and gets the lone CR after the loop.
    crs += (crs.empty() ? "" : "\r\n") + line;
  }
  crs += "\r";
  for (const std::string& text : {tabs, crs}) {
    // Another model in between: without it, a load that stored nothing would leave the 2025 tables
    // in place and pass.
    mm::LoadCoefficients(kData + "WMM2020.COF");
    const std::string path = WriteTemp("rewritten.cof", text);
    EXPECT_EQ(Load(path), 2025.0);
    EXPECT_EQ(std::memcmp(&expected, &mm::State(), sizeof expected), 0) << text.substr(0, 60);
    std::remove(path.c_str());
  }
}

TEST(LoadTest, UnreadableHeaderChangesNothing) {
  // Each text fails before a first number can be taken as the epoch, some of them with sound
  // records behind it. Those records must not be stored either.
  const std::string headers[] = {
      "",
      "\n\n",
      "WMM-2025 2025.0 11/13/2024\n1 0 -30000 0 0 0\n",
      ", 2025.0\n1 0 -30000 0 0 0\n",
      "/ 2025.0\n1 0 -30000 0 0 0\n",
      "1e999 x\n",
      std::string("\xff\xfe\x00\x01\x02", 5),
  };
  const double epoch = Load(kData + "WMM2025.COF");
  // Moves the saved arguments away from their reset values. A loader that cleared them before it
  // had read the header would otherwise go unnoticed.
  Compute(10, 45, 30, 2026.0, epoch);
  mm::ModelState before;
  std::memcpy(&before, &mm::State(), sizeof before);
  for (const std::string& h : headers) {
    const std::string path = WriteTemp("header.cof", h);
    // Load also expects error 0 here. The file itself was readable, so NaN is the only sign that
    // no model was taken from it.
    EXPECT_TRUE(std::isnan(Load(path))) << h;
    EXPECT_EQ(std::memcmp(&before, &mm::State(), sizeof before), 0) << h;
    std::remove(path.c_str());
  }
}

TEST(LoadTest, FileThatCannotBeOpenedReportsItsError) {
  const double epoch = Load(kData + "WMM2025.COF");
  Compute(10, 45, 30, 2026.0, epoch);
  mm::ModelState before;
  std::memcpy(&before, &mm::State(), sizeof before);
  const std::string missing = ::testing::TempDir() + "magmodel_no_such.cof";
  const struct {
    std::string path;
    // The error number expected from the loader. A directory is listed because Linux lets it be
    // opened for reading and refuses only the read, with EISDIR.
    int error;
  } cases[] = {{missing, ENOENT}, {::testing::TempDir(), EISDIR}, {"", ENOENT}};
  for (const auto& c : cases) {
    // Starts at 0, the value for success, so the loader has to write the error. LoadCoefficients
    // is called directly because Load would count the error as a failure.
    int err = 0;
    EXPECT_TRUE(std::isnan(mm::LoadCoefficients(c.path, &err))) << c.path;
    EXPECT_EQ(err, c.error) << c.path;
    EXPECT_EQ(std::memcmp(&before, &mm::State(), sizeof before), 0) << c.path;
  }
}

TEST(LoadDeathTest, FileThatCannotBeOpenedEndsTheProgram) {
  const std::string missing = ::testing::TempDir() + "magmodel_gone.cof";
  // Without a place for the error, the loader ends the program with code 2. The message must give
  // the system's reason and, on a later line, the path.
  EXPECT_EXIT(mm::LoadCoefficients(missing + "   "), ::testing::ExitedWithCode(2),
              "No such file or directory.*\n.*magmodel_gone\\.cof");
}

// -- Field synthesis -------------------------------------------------------

TEST(FieldTest, RepeatedCallGivesIdenticalResults) {
  const double epoch = Load(kData + "WMM2025.COF");
  const Field a = Compute(12.5, -33.3, 151.2, 2026.3, epoch);
  // Altitude, latitude and time equal the saved ones, so this call can use what the first left
  // behind. It must still fill in all four results.
  const Field b = Compute(12.5, -33.3, 151.2, 2026.3, epoch);
  EXPECT_TRUE(SameBits(a, b));
  const mm::ModelState& s = mm::State();
  EXPECT_EQ(s.LastAlt, 12.5);
  EXPECT_EQ(s.LastLat, -33.3);
  EXPECT_EQ(s.LastTime, 2026.3);
}

TEST(FieldTest, CachedPathsMatchAFreshComputation) {
  const std::string path = kData + "WMM2025.COF";
  // (from, to): the second call is made right after the first and must give
  // exactly what it gives right after a load, with both caches cold.
  const struct {
    const char* name;
    // Most cases change a single argument, so that a cached value kept when that argument changes
    // shows in the case named after it.
    double alt1, lat1, lon1, t1, alt2, lat2, lon2, t2;
  } cases[] = {
      {"new time at the same point", 5, 40, -105, 2025.5, 5, 40, -105, 2027.25},
      {"new longitude, same altitude, latitude and time", 5, 40, -105, 2025.5, 5, 40, 20, 2025.5},
      {"new latitude at the same time", 5, 40, -105, 2025.5, 5, -12, -105, 2025.5},
      {"new altitude at the same time", 5, 40, -105, 2025.5, 300, 40, -105, 2025.5},
      {"everything new", 5, 40, -105, 2025.5, 0, 71, 33, 2029.9},
  };
  for (const auto& c : cases) {
    double epoch = Load(path);
    Compute(c.alt1, c.lat1, c.lon1, c.t1, epoch);
    const Field cached = Compute(c.alt2, c.lat2, c.lon2, c.t2, epoch);
    // The load resets the saved arguments, which makes the next call compute from the start. Both
    // calls use the same file, so a difference can only come from what the first point left
    // behind.
    epoch = Load(path);
    const Field fresh = Compute(c.alt2, c.lat2, c.lon2, c.t2, epoch);
    EXPECT_TRUE(SameBits(cached, fresh)) << c.name;
  }
}

TEST(FieldTest, TimeAtTheEpochUsesTheCoefficientsUnchanged) {
  const std::string path = kData + "WMM2025.COF";
  double epoch = Load(path);
  const Field atEpoch = Compute(0, 20, 30, epoch, epoch);
  const mm::ModelState& s = mm::State();
  for (int i = 0; i < kSize; ++i) {
    for (int j = 0; j < kSize; ++j) {
      if (i + j > 0) {
        // At the epoch the elapsed time is 0 and g + 0 * dg is g exactly, so no tolerance is
        // needed. Slot (0,0) is left out of the check.
        EXPECT_EQ(s.TimeCoef[i][j], s.GaussCoef[i][j]) << i << " " << j;
      }
    }
  }
  // The same model without secular variation gives the same field at any time.
  std::istringstream in(ReadAll(path));
  std::string line, frozen;
  std::getline(in, line);
  frozen = line + "\n";
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    int n, m;
    double g, h;
    if (!(ss >> n >> m >> g >> h) || n > 12) break;
    // Copies the text of g and h, 20 characters from position 6, instead of printing the parsed
    // numbers, so both files give the same doubles. The two zeros replace the yearly changes.
    frozen += std::to_string(n) + " " + std::to_string(m) + " " + line.substr(6, 20) + " 0 0\n";
  }
  const std::string frozenPath = WriteTemp("frozen.cof", frozen);
  epoch = Load(frozenPath);
  // Three years after the epoch, but with rates of 0 the coefficients stay as they were, so the
  // field must match bit for bit.
  EXPECT_TRUE(SameBits(Compute(0, 20, 30, 2028.0, epoch), atEpoch));
  std::remove(frozenPath.c_str());
}

TEST(FieldTest, PolesGiveFiniteResultsFromThePoleSum) {
  const double epoch = Load(kData + "WMM2025.COF");
  const double rad = M_PI / 180;
  for (double lat : {90.0, -90.0}) {
    for (double alt : {0.0, 100.0}) {
      const Field pole = Compute(alt, lat, 0, 2026.0, epoch);
      EXPECT_TRUE(std::isfinite(pole.dec) && std::isfinite(pole.dip) && std::isfinite(pole.f)) << lat;
      EXPECT_EQ(mm::State().PoleLegendre[1], 1.0);
      // Just off the pole the components are nearly the same.
      const double off = lat > 0 ? lat - 1e-7 : lat + 1e-7;
      const Field near = Compute(alt, off, 0, 2026.0, epoch);
      // Components share one unit, so a single tolerance serves for all three. The angles would
      // need limits of their own.
      auto comps = [&](const Field& r) {
        const double h = r.f * std::cos(r.dip * rad);
        return std::vector<double>{h * std::cos(r.dec * rad), h * std::sin(r.dec * rad), r.f * std::sin(r.dip * rad)};
      };
      const auto a = comps(pole), b = comps(near);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 0.1) << lat << " component " << i;
    }
  }
}

TEST(FieldTest, GridVariationWrapsAndNeedsFiftyFiveDegrees) {
  // The expected value is dec - lon in the north and dec + lon in the south, brought back into
  // -180 to 180. At (60, -170) with dec 20 it is 190, which becomes -170. Exactly 180 and -180
  // stay as they are. Latitude 55 itself still counts; at 54.9 the result is -999.
  const struct {
    double lat, lon, dec, gv;
  } cases[] = {
      {60, -170, 20, -170},  {-60, 170, 20, -170}, {55, 10, 5, -5},      {-55, 10, 5, 15},
      {54.9, 10, 5, -999},   {-54.9, 10, 5, -999}, {0, 10, 5, -999},     {60, -160, 20, 180},
      {60, 200, 20, -180},   {60, 170, -20, 170},  {-60, -170, -20, 170}, {90, 0, 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(mm::GridVariation(c.lat, c.lon, c.dec), c.gv) << c.lat << " " << c.lon;
  // The synthesis reports the same.
  const double epoch = Load(kData + "WMM2025.COF");
  for (double lat : {55.0, -55.0, 54.9, -54.9, 60.0, -60.0}) {
    for (double lon : {-170.0, 170.0}) {
      const Field r = Compute(0, lat, lon, 2025.5, epoch);
      // Compared exactly, as both start from the same declination.
      EXPECT_EQ(r.gv, mm::GridVariation(lat, lon, r.dec)) << lat << " " << lon;
      EXPECT_EQ(r.gv == -999.0, std::fabs(lat) < 55) << lat;
    }
  }
}

TEST(FieldTest, DipoleOnlyModel) {
  const std::string path = WriteTemp("dipole.cof", kHeader + "1 0 -30000.0 0.0 0.0 0.0\n");
  const double epoch = Load(path);
  const Field eq = Compute(0, 0, 0, 2025.0, epoch);
  // Without h there is no east component, and on the equator this dipole has no vertical one. Both
  // angles are therefore exactly 0.
  EXPECT_EQ(eq.dec, 0.0);
  EXPECT_EQ(eq.dip, 0.0);
  EXPECT_GT(eq.f, 0.0);
  // With a negative g(1,0) the field points into the ground throughout the northern hemisphere, so
  // the dip is positive, at the pole too. The rates are 0, so the year 2030 makes no difference.
  for (double lat : {0.5, 10.0, 45.0, 80.0, 90.0})
    for (double lon : {-120.0, 0.0, 77.0})
      for (double alt : {0.0, 400.0}) EXPECT_GT(Compute(alt, lat, lon, 2030.0, epoch).dip, 0.0) << lat;
  std::remove(path.c_str());
}

TEST(FieldDeathTest, NoModelLoadedGivesAZeroField) {
  // Runs in a fresh process, before any load.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, as a failed EXPECT inside it would not count in the
  // parent. With coefficients of zero the angles have no direction to show, yet they must be
  // finite.
  EXPECT_EXIT(
      {
        const Field r = Compute(0, 45, 10, 2025.0, 0.0);
        const bool ok = r.f == 0.0 && std::isfinite(r.dec) && std::isfinite(r.dip);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
