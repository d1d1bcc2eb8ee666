// The Windows calls over POSIX: directory search with Windows' wildcard
// rules, and the executable's path.
#include "platform/win/win32.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each row stands alone: a pattern, a name and whether the two match. Case is ignored on both
// sides, so "*.COF" takes "wmm.Cof".
TEST(Wildcard, WindowsRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.cof", "WMM2020.COF", true},
      {"*.cof", "x.cof", true},
      {"*.cof", ".cof", true},
      {"*.cof", "a.cofx", false},
      {"*.cof", "a.cof.bak", false},
      {"*.COF", "wmm.Cof", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"?", "..", false},
      {"*", "..", true},
      {"*.*", "README", true},  // every name, with a dot or not
      {"*.*", ".", true},
      {"*a*b", "xxaxxb", true},
      {"*a*b", "xxaxxbc", false},
      {"**x", "x", true},
      {"a*", "b", false},
      {"abc", "ABC", true},
      {"abc", "abcd", false},
      {"a*c*", "abcbc", true},
      // "?" also matches nothing before a "." and at the end of the name
      {"a?", "a", true},
      {"a?", "ab", true},
      {"a?", "abc", false},
      {"a??", "a", true},
      {"??.cof", "a.cof", true},
      {"??.cof", "ab.cof", true},
      {"??.cof", "abc.cof", false},
      {"??.COF", "a.Cof", true},
      {"a?.b", "a.b", true},
      {"a?b", "ab", false},
      {"a?*", "a", true},
      {"*?", "a", true},
      // "*." finds the names without an extension
      {"*.", "README", true},
      {"*.", "WMM2020.COF", false},
      {"*.", ".cof", false},
      {"a*.", "abc", true},
      {"a*.", "a", true},
      {"a*.", "a.b.c", false},
      {"*.", "x.", false},
      // a trailing "." is dropped
      {"abc.", "abc", true},
      {"abc.", "ABC", true},
      {"abc.", "abcd", false},
      {"a?.", "a", true},
      {"*.cof.", "m.cof", true},
      {"*.*.", "README", true},
      {".", ".", true},
      {"..", "..", true},
      {"ab*ba", "aba", false},
      {"ab*ba", "abba", true},
  };
  // EXPECT rather than ASSERT lets the later rows run after a mismatch, and the streamed pattern
  // and name tell which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(win::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
  // Patterns longer than 64 characters, runs of wildcards across the 64th.
  const std::string a63(63, 'a');
  // Traced by length: "x*", 80 "?" and "y" against 100 "x" and "y" gives one "x" to the literal,
  // 19 to the star and 80 to the marks. With 50 "x" only 49 remain for 80 marks, and a mark can
  // match nothing only before a "." or at the end, not before "y". In the last row the trailing
  // "." goes, 20 marks take the "z" and 50 match nothing.
  const struct {
    std::string pattern, name;
    bool match;
  } longer[] = {
      {a63 + "**?.cof", a63 + ".cof", true},
      {a63 + "**?.cof", a63 + "xyz.COF", true},
      {a63 + "?*?" + a63, a63 + "b" + a63, false},
      {a63 + "?*?" + a63, a63 + "bcd" + a63, true},
      {"x*" + std::string(80, '?') + "y", std::string(100, 'x') + "y", true},
      {"x*" + std::string(80, '?') + "y", std::string(50, 'x') + "y", false},
      {std::string(70, '?') + ".", std::string(20, 'z'), true},
  };
  for (const auto& c : longer) {
    EXPECT_EQ(win::WildcardMatch(c.pattern.c_str(), c.name.c_str()), c.match) << c.pattern << " " << c.name;
  }
}

class Find : public testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change. It returns a
  // pointer into tmpl, which dir_ copies before tmpl goes away.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quelmar-win-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Names found for the pattern, a "/" after directories.
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir_ + "/" + pattern).c_str(), &data);
    // A failed first call opened no search, so there is nothing to close. A pattern without a
    // match and a path that cannot be searched both come back as an empty list.
    if (h == INVALID_HANDLE_VALUE) return names;
    // The first call has already filled data, so the body runs before FindNextFileA overwrites it.
    // A test at the top would lose the first name.
    do {
      names.push_back(std::string(data.cFileName) +
                      ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileA(h, &data) != 0);
    // A search that has run out must keep answering 0 until it is closed.
    EXPECT_EQ(FindNextFileA(h, &data), 0);
    EXPECT_NE(FindClose(h), 0);
    return names;
  }
  std::string dir_;
};

// Names compare by their upper-case bytes: "_" (0x5F) comes after the letters.
TEST_F(Find, EntriesInNameOrderDotsFirst) {
  // Each stream is a temporary, closed at the end of its statement, so the files are complete
  // before the search. Compared in lower case, "_" (0x5F) would come before "b" (0x62).
  for (const char* n : {"b.cof", "A.COF", "c.txt", "_x"}) std::ofstream(dir_ + "/" + n) << "12345";
  fs::create_directory(dir_ + "/sub.cof");
  EXPECT_EQ(List("*"), (std::vector<std::string>{"./", "../", "A.COF", "b.cof", "c.txt", "sub.cof/", "_x"}));
  EXPECT_EQ(List("*.cof"), (std::vector<std::string>{"A.COF", "b.cof", "sub.cof/"}));
  EXPECT_EQ(List("b.COF"), (std::vector<std::string>{"b.cof"}));
  EXPECT_TRUE(List("*.csv").empty());
  EXPECT_TRUE(List("").empty());  // a path that ends in "/" names no file
}

TEST_F(Find, QuestionMarksAndNamesWithoutExtension) {
  for (const char* n : {"a", "a.cof", "ab.cof", "abc.cof", "README", "b.txt"}) std::ofstream(dir_ + "/" + n) << "x";
  fs::create_directory(dir_ + "/sub");
  // "a.cof" stays out: the mark can take the "." or nothing, and either way characters are left
  // over.
  EXPECT_EQ(List("a?"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(List("??.cof"), (std::vector<std::string>{"a.cof", "ab.cof"}));
  EXPECT_EQ(List("*."), (std::vector<std::string>{"a", "README", "sub/"}));
  EXPECT_EQ(List("a."), (std::vector<std::string>{"a"}));
  EXPECT_EQ(List("*.COF"), (std::vector<std::string>{"a.cof", "ab.cof", "abc.cof"}));
}

TEST_F(Find, EntryData) {
  std::ofstream(dir_ + "/data.cof") << std::string(1234, 'x');
  WIN32_FIND_DATAA data;
  // A fill that is not zero exposes fields the call leaves alone: an unwritten nFileSizeHigh would
  // read 0x55555555, not 0.
  std::memset(&data, 0x55, sizeof data);
  HANDLE h = FindFirstFileA((dir_ + "/*.cof").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "data.cof");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 1234u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_EQ(FindNextFileA(h, &data), 0);
  FindClose(h);
}

TEST_F(Find, Failures) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((dir_ + "/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  // The value a failed search returns is itself refused as a handle, with 0 from both calls.
  EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &data), 0);
  EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), 0);
}

TEST(ModuleFileName, TheExecutable) {
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  char buf[MAX_PATH];
  std::memset(buf, ' ', sizeof buf);
  // Strictly less, because the closing NUL needs a byte too; a longer path would be cut and the
  // comparisons below would fail.
  ASSERT_LT(exe.size(), sizeof buf);
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, MAX_PATH), exe.size());
  EXPECT_EQ(std::string(buf), exe);
  EXPECT_EQ(buf[exe.size() + 1], ' ');  // nothing written after the NUL

  char small[5];
  // Five bytes hold four characters and the NUL, yet the result is the buffer size, 5. A result
  // equal to the size therefore marks a cut path.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);  // cut
  EXPECT_EQ(std::string(small), exe.substr(0, 4));

  // Null stands for the running program; the address of a local variable is no module, and the
  // answer is 0.
  int other = 0;
  EXPECT_EQ(GetModuleFileNameA(&other, buf, MAX_PATH), 0u);
}

}  // namespace
