// The utility library's file routines: directory scan, the executable's
// directory, record counting and the walk of a file selection.
#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/textfile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quelmar-files-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void File(const std::string& name, const std::string& contents = "") const {
    std::ofstream(path_ / name, std::ios::binary) << contents;
  }
  void Dir(const std::string& name) const { fs::create_directory(path_ / name); }

 private:
  fs::path path_;
};

// What the visit procedures saw, and how they answer.
std::vector<std::pair<std::string, int>> g_seen;
int g_stopAfter = 0;     // ScanVisit: return false on this call (0 = never)
int g_storeIndex = -1;   // store this in Index on the first call (-1 = no)

bool Record(std::string_view name, int& index) {
  g_seen.emplace_back(std::string(name), index);
  if (g_storeIndex >= 0 && g_seen.size() == 1) index = g_storeIndex;
  return g_stopAfter == 0 || static_cast<int>(g_seen.size()) < g_stopAfter;
}

void RecordPath(std::string_view path, int& index) { Record(path, index); }

void ResetVisits() {
  g_seen.clear();
  g_stopAfter = 0;
  g_storeIndex = -1;
}

using Seen = std::vector<std::pair<std::string, int>>;

class Scan : public testing::Test {
 protected:
  void SetUp() override { ResetVisits(); }
  int Run(std::string_view pattern, std::optional<std::string_view> dir) {
    int count = -1;
    ScanDirFiles(pattern, Record, count, dir);
    return count;
  }
  TempDir tmp;
};

TEST_F(Scan, FilesOnlyInListingOrder) {
  tmp.File("b.cof");
  tmp.File("a.cof");
  tmp.File("notes.txt");
  tmp.Dir("old.cof");
  EXPECT_EQ(Run("*.cof", tmp.str()), 2);
  EXPECT_EQ(g_seen, (Seen{{"a.cof", 1}, {"b.cof", 2}}));
}

TEST_F(Scan, LetterCaseIgnoredAndHiddenFilesVisited) {
  tmp.File("WMM2020.COF");
  tmp.File("c.cof");
  tmp.File(".hidden.cof");
  tmp.File("a.cofx");
  EXPECT_EQ(Run("*.cof", tmp.str()), 3);
  EXPECT_EQ(g_seen, (Seen{{".hidden.cof", 1}, {"c.cof", 2}, {"WMM2020.COF", 3}}));
}

TEST_F(Scan, VisitThatStopsTheScan) {
  tmp.File("a.cof");
  tmp.File("b.cof");
  g_stopAfter = 1;
  EXPECT_EQ(Run("*.cof", tmp.str()), 1);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(Scan, CountingGoesOnFromTheVisitsIndex) {
  tmp.File("a.cof");
  tmp.File("b.cof");
  tmp.File("c.cof");
  g_storeIndex = 10;
  EXPECT_EQ(Run("*.cof", tmp.str()), 12);
  EXPECT_EQ(g_seen, (Seen{{"a.cof", 1}, {"b.cof", 11}, {"c.cof", 12}}));
}

TEST_F(Scan, NothingFound) {
  tmp.File("a.txt");
  EXPECT_EQ(Run("*.cof", tmp.str()), 0);
  EXPECT_EQ(Run("*.cof", tmp.str() + "/missing"), 0);
  EXPECT_EQ(Run("*", tmp.str() + "/a.txt"), 0);  // a file is no directory
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(Scan, PatternAndDirectoryForms) {
  tmp.File("a.cof");
  const std::string dirPart = tmp.str().substr(1);  // without its leading "/"
  const struct {
    std::string pattern;
    std::optional<std::string> dir;
  } cases[] = {
      {"*.cof   ", tmp.str()},                // trailing blanks of the pattern
      {"*.cof", tmp.str() + "   "},           // and of the directory
      {"*.cof", tmp.str() + "/"},             // a second "/" in a row
      {dirPart + "/*.cof", "  "},             // an all-blank directory is the root
      {tmp.str() + "/a.cof", std::nullopt},   // a path in the pattern, no directory
  };
  for (const auto& c : cases) {
    g_seen.clear();
    std::optional<std::string_view> dir;
    if (c.dir) dir = *c.dir;
    EXPECT_EQ(Run(c.pattern, dir), 1) << c.pattern << " in " << c.dir.value_or("(none)");
    EXPECT_EQ(g_seen, (Seen{{"a.cof", 1}}));
  }
}

TEST_F(Scan, NoDirectoryMeansTheCurrentOne) {
  tmp.File("x.cof");
  const fs::path before = fs::current_path();
  fs::current_path(tmp.path());
  const int count = Run("*.cof", std::nullopt);
  fs::current_path(before);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(g_seen, (Seen{{"x.cof", 1}}));
}

TEST_F(Scan, SearchPathWithoutRoomForItsEnd) {
  // Directory, "/", pattern and NUL exceed the 512 characters of the search
  // path: nothing is searched.
  tmp.File("a.cof");
  const std::string longDir = tmp.str() + std::string(512, '/');
  EXPECT_EQ(Run("*.cof", longDir), 0);
  const std::string fits = tmp.str() + std::string(505 - tmp.str().size(), '/');
  EXPECT_EQ(Run("*.cof", fits), 1);  // 505 + "/" + 5 + NUL = 512
}

std::string ExeDir() { return fs::canonical("/proc/self/exe").parent_path().string() + "/"; }

TEST(ExeDirFile, NamesBesideTheExecutable) {
  const std::string dir = ExeDir();
  ASSERT_LT(dir.size(), 200u);
  const std::string longName(300, 'n');
  const struct {
    std::string name, path;
  } cases[] = {
      {"model.cof", dir + "model.cof"},
      {"/", dir + "/"},                       // the directory with a second "/"
      {"data.cof   ", dir + "data.cof"},     // trailing blanks merge into the padding
      {longName, (dir + longName).substr(0, 260)},
      {"", dir},
  };
  for (const auto& c : cases) {
    const std::string r = ExeDirFile(c.name);
    EXPECT_EQ(r.size(), 260u);
    std::string expected = c.path;
    expected.resize(260, ' ');
    EXPECT_EQ(r, expected) << c.name;
  }
}

class Records : public testing::Test {
 protected:
  static constexpr int kUnit = 41;
  void TearDown() override { rtl::CloseUnit(kUnit); }
  void Open(const std::string& contents) {
    tmp.File("points.csv", contents);
    ASSERT_EQ(rtl::OpenUnit(kUnit, (tmp.path() / "points.csv").string()), 0);
  }
  TempDir tmp;
};

TEST_F(Records, Counts) {
  const struct {
    std::string contents;
    std::optional<std::string_view> comment;
    int count;
  } cases[] = {
      {"x\n\n   \ny\n", std::nullopt, 2},
      {"x\n\t\n \t \ny\n", std::nullopt, 2},  // a tab is a blank
      {"\t#a\nb\n", "#", 1},                // a comment line indented by a tab
      {"#a\n  #b\nc\n", "#", 1},
      {"#a\n  #b\nc\n", std::nullopt, 3},
      {"", std::nullopt, 0},
      {"a\nb", std::nullopt, 2},           // a last line without a line end
      {"a\r\nb\r\n", std::nullopt, 2},
      {"#a\n,b\n", "#", 0},               // the empty value keeps the comment character
      {"x\n,b\n", "#", 2},                // after any other line it counts
      {"/x\n", std::nullopt, 1},
      {"'#x'\n", "#", 0},                 // the first character inside the quotes
      {"12 13 14\n15\n", std::nullopt, 2},
      {"#a\nb\n", "#!", 1},               // only the first character is used
      {"#a\nb\n", "", 2},                 // an empty comment text is none
  };
  for (const auto& c : cases) {
    Open(c.contents);
    EXPECT_EQ(CountRecords(kUnit, c.comment), c.count) << c.contents;
  }
}

TEST_F(Records, UnitIsBackAtItsFirstLine) {
  Open("first\nsecond\n");
  char line[8];
  ASSERT_EQ(rtl::ReadLine(kUnit, line, sizeof line), rtl::IoStatus::Ok);
  ASSERT_EQ(rtl::ReadLine(kUnit, line, sizeof line), rtl::IoStatus::Ok);
  EXPECT_EQ(CountRecords(kUnit), 2);
  ASSERT_EQ(rtl::ReadLine(kUnit, line, sizeof line), rtl::IoStatus::Ok);
  EXPECT_EQ(std::string(line, sizeof line), "first   ");
}

bool FailedExit(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST(RecordsDeath, UnitNotOpenEndsTheProgram) {
  EXPECT_EXIT(CountRecords(77), FailedExit, "");
}

class Selection : public testing::Test {
 protected:
  void SetUp() override { ResetVisits(); }
};

TEST_F(Selection, OnePath) {
  std::string dir(10, 'x');
  WalkFileSelection("/d/a.txt   ", RecordPath, &dir);
  EXPECT_EQ(g_seen, (Seen{{"/d/a.txt", 1}}));
  EXPECT_EQ(dir, "/d/       ");

  g_seen.clear();
  WalkFileSelection("a.txt", RecordPath, &dir);
  EXPECT_EQ(g_seen, (Seen{{"a.txt", 1}}));
  EXPECT_EQ(dir, std::string(10, ' '));
}

TEST_F(Selection, DirectoryAndNames) {
  const struct {
    std::string files;
    Seen seen;
  } cases[] = {
      {"/d\0a.txt\0b.txt   "s, {{"/d/a.txt", 1}, {"/d/b.txt", 2}}},
      {"/d\0a.txt\0b.txt\0   "s, {{"/d/a.txt", 1}, {"/d/b.txt", 2}, {"/d/", 3}}},
      {"/d\0a.txt"s, {{"/d/a.txt", 1}}},
  };
  for (const auto& c : cases) {
    g_seen.clear();
    std::string dir(6, 'x');
    WalkFileSelection(c.files, RecordPath, &dir);
    EXPECT_EQ(g_seen, c.seen);
    EXPECT_EQ(dir, "/d/   ");
  }
  g_seen.clear();
  WalkFileSelection("/d\0a\0b"s, RecordPath);  // no Dir
  EXPECT_EQ(g_seen, (Seen{{"/d/a", 1}, {"/d/b", 2}}));
}

TEST_F(Selection, VisitSetsTheRunningNumber) {
  g_storeIndex = 2;  // the number of names: the walk ends
  WalkFileSelection("/d\0a\0b"s, RecordPath);
  EXPECT_EQ(g_seen, (Seen{{"/d/a", 1}}));

  g_seen.clear();
  g_storeIndex = 0;  // the next name has the number 1 again; the walk still
                     // makes as many calls as the text has NULs, past its end
  WalkFileSelection("/d\0a\0b"s, RecordPath);
  EXPECT_EQ(g_seen, (Seen{{"/d/a", 1}, {"/d/b", 1}, {"/d/", 2}}));

  g_seen.clear();
  g_storeIndex = 5;  // a single path: the number is not used again
  std::string dir(4, ' ');
  WalkFileSelection("/e/f", RecordPath, &dir);
  EXPECT_EQ(g_seen, (Seen{{"/e/f", 1}}));
  EXPECT_EQ(dir, "/e/ ");
}

// Texts that are empty or all blank may come without any characters behind
// them (a view with no data); they act as the empty text.
TEST_F(Selection, EmptyTextsWithoutData) {
  std::string expected = ExeDir();
  expected.resize(260, ' ');
  EXPECT_EQ(ExeDirFile(std::string_view()), expected);

  for (const std::string_view files : {std::string_view(), std::string_view("    ")}) {
    g_seen.clear();
    std::string dir(4, 'x');
    WalkFileSelection(files, RecordPath, &dir);
    EXPECT_EQ(g_seen, (Seen{{"", 1}}));
    EXPECT_EQ(dir, "    ");
  }
}

TEST_F(Selection, DirCutToItsLength) {
  std::string dir(3, ' ');
  WalkFileSelection("/data\0a"s, RecordPath, &dir);
  EXPECT_EQ(dir, "/da");
  EXPECT_EQ(g_seen, (Seen{{"/data/a", 1}}));
}

}  // namespace
