// Text files by unit and free-form reading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/fatal.h"
#include "platform/rtl/textfile.h"

namespace {

using rtl::IoStatus;
using rtl::ListRead;

// The stream is a temporary, so it is flushed and closed before the path is returned, and a caller
// can open the file at once. Binary mode keeps CR LF and lone CR bytes as given. The process
// number in the name keeps suites running side by side from overwriting each other's files; a name
// used again within one process replaces the earlier contents.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "rtl_read_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// One read statement: the kinds of its items ("i" 32-bit integer, "d"
// double, "f" float, "wN" word of N characters), what the items hold
// afterwards joined by "|" (unchanged items keep 7777 or '#'), its status
// and how many items took a value.
struct Stmt {
  // Kinds are separated by exactly one blank, because Run and ItemCount both take each blank as
  // the start of another item.
  std::string kinds;
  std::string expected;
  IoStatus status = IoStatus::Ok;
  int values = -1;  // -1: as many as the items
};

// Every item is asked for even after one has failed or met the end, so the returned text also
// shows that later items were left alone. No kinds means no Item call at all and an empty result,
// which is still a statement on the unit.
std::string Run(ListRead& r, const std::string& kinds) {
  std::string out;
  std::size_t pos = 0;
  while (pos < kinds.size()) {
    std::size_t next = kinds.find(' ', pos);
    if (next == std::string::npos) next = kinds.size();
    const std::string k = kinds.substr(pos, next - pos);
    // After the last kind this is one past the length, which ends the loop.
    pos = next + 1;
    // Numbers shown as printf shows them in the C locale, whatever the
    // locale the suite runs under.
    char buf[64];
    // std::to_chars writes no terminator, so the NUL goes where its returned pointer stands, and
    // the range passed is one byte short of the buffer to leave room for it. 17 significant digits
    // tell any two doubles apart and 9 any two floats, which is why 0.1 is expected as
    // 0.10000000000000001 from a double and 0.100000001 from a float.
    const auto show = [&buf](double v, int digits) {
      *std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, digits).ptr = '\0';
    };
    if (k == "i") {
      std::int32_t v = 7777;
      r.Item(v);
      std::snprintf(buf, sizeof buf, "%d", v);
    } else if (k == "d") {
      double v = 7777;
      r.Item(v);
      show(v, 17);
    } else if (k == "f") {
      float v = 7777;
      r.Item(v);
      show(v, 9);
    } else {
      // "w4" gives a field of four '#'. A word that was read is padded with blanks, so any '#'
      // left over marks a place the read did not write.
      std::string w(std::stoul(k.substr(1)), '#');
      r.Item(w.data(), w.size());
      // The buffer shows at most 63 characters of a word; a wider kind would need a larger one.
      std::snprintf(buf, sizeof buf, "%s", w.c_str());
    }
    if (!out.empty()) out += '|';
    out += buf;
  }
  return out;
}

// "i i i" has two blanks and so three items. The empty text needs its own answer, since the
// formula would give 1.
int ItemCount(const std::string& kinds) {
  return kinds.empty() ? 0 : 1 + static_cast<int>(std::count(kinds.begin(), kinds.end(), ' '));
}

// Run has to come first, because Status and Values describe the statement only once its items have
// been asked for. The checks do not stop the test, so one bad case shows its text, status and
// count together, and the cases after it still run.
void Check(ListRead& r, const Stmt& s, const std::string& where) {
  EXPECT_EQ(Run(r, s.kinds), s.expected) << where;
  EXPECT_EQ(r.Status(), s.status) << where;
  EXPECT_EQ(r.Values(), s.values < 0 ? ItemCount(s.kinds) : s.values) << where;
}

// The text is the whole contents of the file as well as the whole text given to the reader, so its
// last character is also where the input ends.
struct Case {
  const char* name;
  std::string text;
  Stmt stmt;
};

const IoStatus kOk = IoStatus::Ok, kEnd = IoStatus::End, kErr = IoStatus::Error;

// An empty value leaves its item unchanged and is not counted, yet the status stays Ok: "1,,3"
// gives 1|7777|3 with 2 values. An error ends the statement: in "1 x 3" the 3 is never taken, so
// the result is 1|7777|7777 with 1 value. A quoted word cut off by the end keeps the characters
// already stored but is neither padded nor counted, hence "abc#" with 0 values. Cases without a
// status and count expect Ok and a value for each item.
const std::vector<Case> kCases = {
    // separators
    {"blanks", "1 2   3", {"i i i", "1|2|3"}},
    {"commas", "1,2,3", {"i i i", "1|2|3"}},
    {"comma with blanks", "1 , 2 ,3", {"i i i", "1|2|3"}},
    {"continues on next line", "1 2\n3", {"i i i", "1|2|3"}},
    {"passes empty lines", "1\n\n   \n2", {"i i", "1|2"}},
    {"comma then line end is one separator", "1,\n2", {"i i", "1|2"}},
    {"line end then comma is one separator", "1\n,2", {"i i", "1|2"}},
    {"values after the last item ignored", "1 2 3", {"i", "1"}},
    // slash
    {"slash leaves the rest unchanged", "1 / 3", {"i i i", "1|7777|7777", kOk, 1}},
    {"slash right after a value", "1/3", {"i i", "1|7777", kOk, 1}},
    {"slash first", "/1", {"i", "7777", kOk, 0}},
    {"slash ends a word", "ab/cd", {"w4 w4", "ab  |####", kOk, 1}},
    // empty values
    {"empty value between commas", "1,,3", {"i i i", "1|7777|3", kOk, 2}},
    {"empty value between commas with blanks", "1, ,3", {"i i i", "1|7777|3", kOk, 2}},
    {"leading comma is an empty value", ",5", {"i i", "7777|5", kOk, 1}},
    {"two leading commas", ",,5", {"i i i", "7777|7777|5", kOk, 1}},
    {"commas across a line end", "1,\n,2", {"i i i", "1|7777|2", kOk, 2}},
    {"empty word", ",x", {"w2 w2", "##|x ", kOk, 1}},
    // words
    {"word cut", "abcdefgh", {"w4", "abcd"}},
    {"word padded", "ab", {"w4", "ab  "}},
    {"word ends at comma", "ab,cd", {"w4 w4", "ab  |cd  "}},
    {"word ends at line end", "ab\ncd", {"w4 w4", "ab  |cd  "}},
    {"number read as word", "12.5 x", {"w6 w1", "12.5  |x"}},
    {"one character of a word", "xyz", {"w1", "x"}},
    {"quoted word keeps separators", "'a b,c/d' x", {"w10 w2", "a b,c/d   |x "}},
    {"doubled apostrophe", "'it''s'", {"w5", "it's "}},
    {"double quotes", "\"say \"\"hi\"\"\"", {"w10", "say \"hi\"  "}},
    {"quoted word cut", "'abcdef' 5", {"w3 i", "abc|5"}},
    {"quoted empty word", "'' 5", {"w3 i", "   |5"}},
    {"quoted word goes on on the next line", "'ab\ncd'", {"w6", "abcd  "}},
    {"quoted first character", "'q' rest", {"w1", "q"}},
    {"quote not closed before the end", "'abc", {"w4 i", "abc#|7777", kEnd, 0}},
    {"quoted value where a number belongs", "'5' 6", {"i i", "7777|7777", kErr, 0}},
    // integers
    {"integer limits", "2147483647 -2147483648 +7 007", {"i i i i", "2147483647|-2147483648|7|7"}},
    {"integer above 32 bits", "2147483648", {"i", "7777", kErr, 0}},
    {"integer below 32 bits", "-2147483649", {"i", "7777", kErr, 0}},
    {"integer run of nines", "999999999999999999999999999999999999", {"i", "7777", kErr, 0}},
    {"real where an integer belongs", "1.5", {"i", "7777", kErr, 0}},
    {"sign alone", "- 5", {"i i", "7777|7777", kErr, 0}},
    {"word where a number belongs", "1 x 3", {"i i i", "1|7777|7777", kErr, 1}},
    // reals
    {"real forms", "1.5 -2 .5 5. 1e3 1.5D2 -2.5d-1 +3E+2 -0.0",
     {"d d d d d d d d d", "1.5|-2|0.5|5|1000|150|-0.25|300|-0"}},
    {"real exponent beyond the quick path", "1.25e-30 123456789012345678901234 4.5D40",
     {"d d d", "1.2499999999999999e-30|1.2345678901234569e+23|4.5000000000000003e+40"}},
    {"real rounds correctly", "0.1 2.2250738585072014e-308 9007199254740993",
     {"d d d", "0.10000000000000001|2.2250738585072014e-308|9007199254740992"}},
    {"float", "0.1 2025.0 1.5d0", {"f f f", "0.100000001|2025|1.5"}},
    {"zero with any exponent", "0e99999 -0.0e-400 0d0", {"d d d", "0|-0|0"}},
    {"real overflow", "1e999", {"d", "7777", kErr, 0}},
    {"real underflow", "1e-400", {"d", "7777", kErr, 0}},
    {"float overflow", "1e39", {"f", "7777", kErr, 0}},
    {"two points", "1.2.3", {"d", "7777", kErr, 0}},
    {"point alone", ".", {"d", "7777", kErr, 0}},
    {"exponent alone", "e5", {"d", "7777", kErr, 0}},
    {"exponent without digits", "1e", {"d", "7777", kErr, 0}},
    {"exponent sign without digits", "1e+", {"d", "7777", kErr, 0}},
    {"two signs", "--1", {"d", "7777", kErr, 0}},
    {"infinity is no number", "inf", {"d", "7777", kErr, 0}},
    {"nan is no number", "nan", {"d", "7777", kErr, 0}},
    {"hexadecimal is no number", "0x10", {"d", "7777", kErr, 0}},
    {"trailing letter", "1.5x", {"d", "7777", kErr, 0}},
    // end of the text
    {"end before the read is complete", "1 2", {"i i i", "1|2|7777", kEnd, 2}},
    {"empty text", "", {"i", "7777", kEnd, 0}},
    {"blank lines only", "  \n\n ", {"w1", "#", kEnd, 0}},
    {"failure keeps its status", "1 x", {"i i w1", "1|7777|#", kErr, 1}},
    // line ends
    {"CR LF", "1\r\n2\r\n", {"i i", "1|2"}},
    {"CR LF ends a word", "ab\r\ncd", {"w4 w4", "ab  |cd  "}},
    {"CR alone is part of a word", "ab\rcd", {"w6", "ab\rcd "}},
    {"CR inside a line is no blank", "1\r 2", {"i i", "7777|7777", kErr, 0}},
    {"CR at the very end is a line end", "1\r", {"i", "1"}},
    {"CR at the very end after a real", "1 2.5\r", {"i d i", "1|2.5|7777", kEnd, 2}},
    {"CR at the very end ends a word", "1 ab\r", {"i w4", "1|ab  "}},
    {"CR at the very end after blanks", "x,  \r", {"w1 w1", "x|#", kEnd, 1}},
    {"CR at the very end inside quotes", "'ab\r", {"w4", "ab##", kEnd, 0}},
    {"CR LF then a lone CR", "1\r\n2\r", {"i i", "1|2"}},
    // tabs
    {"tab is a blank", "1\t2 \t 3\t", {"i i i", "1|2|3"}},
    {"tabs before the first value", "\t\t 5", {"i", "5"}},
    {"tab next to a comma", "1\t,\t2", {"i i", "1|2"}},
    {"tab between commas is an empty value", "1,\t,3", {"i i i", "1|7777|3", kOk, 2}},
    {"tab ends a word", "ab\tcd", {"w4 w4", "ab  |cd  "}},
    {"tab inside quotes kept", "'a\tb'", {"w3", "a\tb"}},
    {"tab-only line passed over", "\t\n\t\t\n7", {"i", "7"}},
    {"tabs between reals", "1.5\t-2e3\t\t.25", {"d d d", "1.5|-2000|0.25"}},
    // the catalogue's reading of a first line
    {"first line", "    2025.0            WMM-2025        11 13 2024" + std::string(213, ' '),
     {"f w16 i i i", "2025|WMM-2025        |11|13|2024"}},
    {"first line with a long name", "2020.0 ABCDEFGHIJKLMNOPQRST 12 10 2019",
     {"f w16 i i i", "2020|ABCDEFGHIJKLMNOP|12|10|2019"}},
    {"first line with four values", "2020.0 WMM 12 10", {"f w16 i i i", "2020|WMM             |12|10|7777", kEnd, 4}},
    {"first line with tabs", "2025.0\tWMM-2025\t11 13 2024", {"f w16 i i i", "2025|WMM-2025        |11|13|2024"}},
};

// Both sources have to meet the same expectation, so a difference between reading a text and
// reading a unit shows up under the prefix "text: " or "unit: ".
TEST(ListReadTest, FromTextAndFromUnitAlike) {
  for (const Case& c : kCases) {
    {
      ListRead r{std::string_view(c.text)};
      Check(r, c.stmt, std::string("text: ") + c.name);
    }
    const std::string path = WriteTemp("case", c.text);
    // A failed open ends the whole test, since the reads after it could only repeat the same
    // failure.
    ASSERT_EQ(rtl::OpenUnit(7, path), 0);
    {
      // The inner scope destroys the reader before the unit is closed and opened again for the
      // next case.
      ListRead r(7);
      Check(r, c.stmt, std::string("unit: ") + c.name);
    }
    rtl::CloseUnit(7);
    std::remove(path.c_str());
  }
}

// Several statements in a row on one unit: each starts on a new line.
struct UnitCase {
  const char* name;
  std::string text;
  std::vector<Stmt> stmts;
};

// What a statement leaves of its last line is dropped, whatever ended it: in "1 / 9\n2" the slash
// ends the first statement with 1 value, the 9 is passed over and the next statement reads 2. The
// last line is the one where the value closes: in "'a\nb'\nc" the one-character item is full after
// a, but the quotes close on the second line, so the next statement reads c. A line that begins
// with a comma or slash is a statement of its own that leaves its item at '#' with status Ok.
const std::vector<UnitCase> kUnitCases = {
    {"rest of the line skipped", "1 2 3\n4 5\n", {{"i", "1"}, {"i", "4"}, {"i", "7777", kEnd, 0}}},
    {"last line without line end", "1\n2", {{"i", "1"}, {"i", "2"}, {"i", "7777", kEnd, 0}}},
    {"record over two lines then next", "1 2\n3\n4", {{"i i i", "1|2|3"}, {"i", "4"}}},
    {"rest skipped after slash", "1 / 9\n2", {{"i i", "1|7777", kOk, 1}, {"i", "2"}}},
    {"rest skipped after a failure", "x 1\n2", {{"i", "7777", kErr, 0}, {"i", "2"}}},
    {"statement without items skips a line", "1\n2", {{"", ""}, {"i", "2"}}},
    {"comma first on a line", "a\n,b\n/c\n'd'e\n", {{"w1", "a"}, {"w1", "#", kOk, 0}, {"w1", "#", kOk, 0},
                                                    {"w1", "d"}, {"w1", "#", kEnd, 0}}},
    {"empty lines before a value", "\n\n  x\ny", {{"w1", "x"}, {"w1", "y"}}},
    {"records among empty and blank lines", "x\n\n   \ny", {{"w1", "x"}, {"w1", "y"}, {"w1", "#", kEnd, 0}}},
    {"comment lines", "#a\n  #b\nc", {{"w1", "#"}, {"w1", "#"}, {"w1", "c"}, {"w1", "#", kEnd, 0}}},
    {"quoted value over two lines counts once", "'a\nb'\nc", {{"w1", "a"}, {"w1", "c"}}},
    {"CR LF lines", "1 2\r\n3\r\n", {{"i", "1"}, {"i", "3"}, {"i", "7777", kEnd, 0}}},
    {"lone CR ends the last line", "1 2\r\n3\r", {{"i", "1"}, {"i", "3"}, {"i", "7777", kEnd, 0}}},
    {"tab-only lines are empty lines", "\t\n1\n\t \t\n2", {{"i", "1"}, {"i", "2"}, {"i", "7777", kEnd, 0}}},
};

TEST(ListReadTest, StatementsOnAUnit) {
  for (const UnitCase& c : kUnitCases) {
    const std::string path = WriteTemp("stmts", c.text);
    ASSERT_EQ(rtl::OpenUnit(8, path), 0);
    for (std::size_t i = 0; i < c.stmts.size(); ++i) {
      // A new reader for each round is what makes each round a statement of its own; a single
      // reader would go on along the same line.
      ListRead r(8);
      Check(r, c.stmts[i], std::string(c.name) + " #" + std::to_string(i + 1));
    }
    rtl::CloseUnit(8);
    std::remove(path.c_str());
  }
}

// A coefficient record read in one statement: Items, which reads a line
// of blank-separated numbers in one pass, stores, counts and ends where six
// Item calls do, from a text and from a unit, and the next statement on the
// unit starts at the same place.
struct RecordRead {
  std::array<std::int32_t, 2> ints{7777, 7777};
  std::array<double, 4> reals{7777, 7777, 7777, 7777};
  IoStatus status = IoStatus::Ok;
  int values = 0;
};

// Both ways ask for the two integers first and then the four reals, the order of the numbers on
// the line. The single calls go on after a failure, so they also show that nothing more is stored.
RecordRead ReadRecord(ListRead& r, bool onePass) {
  RecordRead out;
  if (onePass) {
    r.Items(out.ints, out.reals);
  } else {
    for (std::int32_t& v : out.ints) r.Item(v);
    for (double& v : out.reals) r.Item(v);
  }
  out.status = r.Status();
  out.values = r.Values();
  return out;
}

// The reals are compared exactly, not within a tolerance: both ways have to convert the same
// digits to the same number.
void ExpectSame(const RecordRead& a, const RecordRead& b, const std::string& where) {
  EXPECT_EQ(a.ints, b.ints) << where;
  EXPECT_EQ(a.reals, b.reals) << where;
  EXPECT_EQ(a.status, b.status) << where;
  EXPECT_EQ(a.values, b.values) << where;
}

// Agreement alone would also hold if both ways were wrong alike, so the table fixes the status and
// count as well. In "1 0 ,, 2 3 4 5" the first real is empty and keeps 7777, the other three take
// 2, 3 and 4, and the 5 is left over, which makes 5 values. In "4\r5" the CR does not end the
// line, so the sixth value is no number and 5 values remain.
TEST(ListReadTest, OnePassRecordsAgreeWithItemByItem) {
  const struct {
    const char* name;
    std::string text;
    IoStatus status;
    int values;
  } cases[] = {
      {"blanks", "  1  0  -29351.8       0.0       12.0        0.0\n9\n", kOk, 6},
      {"tabs", "1\t0\t-29351.8\t0.0\t12.0\t0.0\n9\n", kOk, 6},
      {"tabs and blanks around", " \t1 0 1.5 2 3 4 \t\n9\n", kOk, 6},
      {"CR LF", "1 0 1.5 2 3 4\r\n9\r\n", kOk, 6},
      {"lone CR at the end", "1 0 1.5 2 3 4\r", kOk, 6},
      {"tab then lone CR at the end", "1 0 1.5 2 3\t4\r", kOk, 6},
      {"CR inside the line", "1 0 1.5 2 3 4\r5\n9\n", kErr, 5},
      {"over two lines", "1 0 1.5 2\n3 4\n9\n", kOk, 6},
      {"more values than items", "1 0 1.5 2 3 4 5 6\n9\n", kOk, 6},
      {"commas", "1,0, 1.5 ,2 3 4\n9\n", kOk, 6},
      {"empty value", "1 0 ,, 2 3 4 5\n9\n", kOk, 5},
      {"slash after the last value", "1 0 1.5 2 3 4/\n9\n", kOk, 6},
      {"word", "1 0 1.5 2 3 x\n9\n", kErr, 5},
      {"letter after a number", "1 0 1.5 2 3 4x\n9\n", kErr, 5},
      {"cut short by the end", "1 0 1.5 2 3\n", kEnd, 5},
      {"integer beyond 32 bits", "99999999999 0 1 2 3 4\n9\n", kErr, 0},
  };
  for (const auto& c : cases) {
    // Each way gets a reader of its own, so both start at the first character.
    ListRead a{std::string_view(c.text)}, b{std::string_view(c.text)};
    const RecordRead onePass = ReadRecord(a, true);
    ExpectSame(onePass, ReadRecord(b, false), std::string("text: ") + c.name);
    EXPECT_EQ(onePass.status, c.status) << c.name;
    EXPECT_EQ(onePass.values, c.values) << c.name;

    const std::string path = WriteTemp("record", c.text);
    // Index 0 is the single Items call and index 1 the six Item calls, in this array and the two
    // below.
    RecordRead byUnit[2];
    std::int32_t next[2] = {7777, 7777};
    IoStatus nextStatus[2];
    for (int k = 0; k < 2; ++k) {
      // The file is opened anew for each way so that both begin at its first line.
      ASSERT_EQ(rtl::OpenUnit(16, path), 0);
      {
        ListRead r(16);
        byUnit[k] = ReadRecord(r, k == 0);
      }
      // A second statement shows where the first one left the unit. For the record over two lines
      // it has to find the 9 on the third line; where the text has no further line, the value
      // stays 7777 and only the two statuses can be compared.
      ListRead r(16);
      r.Item(next[k]);
      nextStatus[k] = r.Status();
      // This reader is still alive when the unit is closed on the next line, so its statement is
      // ended by hand first.
      r.Finish();
      rtl::CloseUnit(16);
    }
    ExpectSame(byUnit[0], byUnit[1], std::string("unit: ") + c.name);
    ExpectSame(byUnit[0], onePass, std::string("unit and text: ") + c.name);
    EXPECT_EQ(next[0], next[1]) << c.name;
    EXPECT_EQ(nextStatus[0], nextStatus[1]) << c.name;
    std::remove(path.c_str());
  }
}

// The text is 81780 bytes, close to five loads of 16384, and the lines grow with the number of
// digits, so the refills fall at different places within a line.
TEST(ListReadTest, ValuesAcrossTheUnitsBuffer) {
  // Far more than one buffer: values straddle every refill.
  std::string text;
  for (int i = 0; i < 6000; ++i) text += std::to_string(i) + " " + std::to_string(i) + ".25\r\n";
  const std::string path = WriteTemp("big", text);
  ASSERT_EQ(rtl::OpenUnit(9, path), 0);
  for (int i = 0; i < 6000; ++i) {
    ListRead r(9);
    // No line holds -1, so an item that was not stored cannot pass for a value that was read.
    std::int32_t n = -1;
    double d = -1;
    r.Item(n);
    r.Item(d);
    // The first wrong line ends the test, since a reader that lost its place would fail on the
    // thousands of lines after it too.
    ASSERT_EQ(r.Status(), IoStatus::Ok) << i;
    ASSERT_EQ(n, i);
    ASSERT_EQ(d, i + 0.25);
  }
  // After the last line one more statement has to report the end, which shows that no line was
  // left over or read twice.
  ListRead end(9);
  std::int32_t n = 0;
  EXPECT_FALSE(end.Item(n));
  EXPECT_EQ(end.Status(), IoStatus::End);
  rtl::CloseUnit(9);
  std::remove(path.c_str());
}

TEST(ListReadTest, LongLinesAndLongValues) {
  const std::string longWord(40000, 'a');
  // The number is only 1 behind its 20000 zeros, so it would fit 32 bits; the expected error comes
  // from its length alone.
  const std::string longNumber = std::string(20000, '0') + "1";
  const std::string path = WriteTemp("long", "1 " + longWord + "\n" + longWord + " 5\n" + longNumber + "\n7\n");
  ASSERT_EQ(rtl::OpenUnit(10, path), 0);
  {
    ListRead r(10);  // the rest of a very long line is passed over
    std::int32_t n = 0;
    r.Item(n);
    EXPECT_EQ(n, 1);
  }
  {
    ListRead r(10);  // a very long word is cut to its field
    char w[4];
    std::int32_t n = 0;
    r.Item(w, sizeof w);
    r.Item(n);
    EXPECT_EQ(std::string(w, 4), "aaaa");
    // Reading 5 here shows that the other 39996 characters of the word were consumed with it and
    // not taken as the next value.
    EXPECT_EQ(n, 5);
  }
  {
    ListRead r(10);  // a number longer than the buffer cannot be read
    std::int32_t n = 0;
    EXPECT_FALSE(r.Item(n));
    EXPECT_EQ(r.Status(), IoStatus::Error);
  }
  {
    // The failed number is passed over to its line end like any other rest of a line, so this
    // statement finds the 7.
    ListRead r(10);
    std::int32_t n = 0;
    r.Item(n);
    EXPECT_EQ(n, 7);
  }
  rtl::CloseUnit(10);
  std::remove(path.c_str());
}

// ReadLine fills the buffer to its full length, padding short lines with blanks and cutting long
// ones. The rest of a cut line is dropped: after "longer" the next read gives the z line, not "
// line".
TEST(ReadLineTest, LinesIntoAFixedBuffer) {
  const std::string longLine(20000, 'z');
  const std::string path = WriteTemp("lines", "abc\r\n\nlonger line\n" + longLine + "\nlast");
  ASSERT_EQ(rtl::OpenUnit(11, path), 0);
  char buf[6];
  // The buffer has no terminating NUL, so the text is built from its length.
  auto line = [&]() { return std::string(buf, sizeof buf); };
  const struct {
    IoStatus status;
    std::string text;
  } expected[] = {
      {kOk, "abc   "}, {kOk, "      "}, {kOk, "longer"}, {kOk, "zzzzzz"}, {kOk, "last  "}, {kEnd, ""},
  };
  for (const auto& e : expected) {
    ASSERT_EQ(rtl::ReadLine(11, buf, sizeof buf), e.status) << e.text;
    // At the end of the file only the status is checked, not what the buffer holds.
    if (e.status == kOk) {
      EXPECT_EQ(line(), e.text);
    }
  }
  // Rewinding works after the end was reached and gives the first line again.
  rtl::RewindUnit(11);
  ASSERT_EQ(rtl::ReadLine(11, buf, sizeof buf), kOk);
  EXPECT_EQ(line(), "abc   ");
  // A line read after a free-form statement starts on the next line.
  rtl::RewindUnit(11);
  {
    // The statement takes only the a of "abc", yet the next ReadLine gives the empty second line,
    // six blanks, and not "bc".
    ListRead r(11);
    char w[1];
    r.Item(w, 1);
  }
  ASSERT_EQ(rtl::ReadLine(11, buf, sizeof buf), kOk);
  EXPECT_EQ(line(), "      ");
  rtl::CloseUnit(11);
  std::remove(path.c_str());
}

// The 16383 letters put the CR at offset 16383 and the LF at 16384, the first byte of the next
// load. The reader has to look past its buffer to know that the two form one line end.
TEST(ReadLineTest, CrLfSplitAcrossTheBuffer) {
  // The CR falls on the last byte of the first buffer load.
  const std::string first(16383, 'q');
  const std::string path = WriteTemp("crlf", first + "\r\nnext\r\n");
  ASSERT_EQ(rtl::OpenUnit(12, path), 0);
  // One character more than the line holds: a CR kept as data would land in the last place, where
  // a blank is expected.
  std::string buf(16384, '#');
  ASSERT_EQ(rtl::ReadLine(12, buf.data(), buf.size()), kOk);
  EXPECT_EQ(buf, first + " ");
  char b[5];
  ASSERT_EQ(rtl::ReadLine(12, b, sizeof b), kOk);
  // An LF left behind by the split would show here as an empty line before "next".
  EXPECT_EQ(std::string(b, 5), "next ");
  rtl::CloseUnit(12);
  std::remove(path.c_str());
}

// OpenUnit returns 0 or an errno value and leaves the unit closed when it fails. Unit numbers
// outside the range give EBADF, and UnitIsOpen has to answer false for them too.
TEST(UnitTest, OpeningFailures) {
  const std::string dir = ::testing::TempDir();
  const struct {
    int unit;
    std::string path;
    int error;
  } cases[] = {
      {13, dir + "rtl_read_missing_file", ENOENT},
      {13, dir, EISDIR},
      {13, "", ENOENT},
      {-1, dir + "x", EBADF},
      {rtl::kMaxUnit + 1, dir + "x", EBADF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::OpenUnit(c.unit, c.path), c.error) << c.path;
    EXPECT_FALSE(rtl::UnitIsOpen(c.unit));
  }
  // A unit that is not open reads nothing.
  char b[2];
  EXPECT_EQ(rtl::ReadLine(13, b, 2), kErr);
  ListRead r(13);
  std::int32_t n = 0;
  EXPECT_FALSE(r.Item(n));
  EXPECT_EQ(r.Status(), kErr);
}

// The highest unit number is used, so this also shows that kMaxUnit itself is allowed. Reading b
// proves that the second open replaced the first file and did not go on in it.
TEST(UnitTest, ReopenClosesFirst) {
  const std::string a = WriteTemp("a", "a\n"), b = WriteTemp("b", "b\n");
  ASSERT_EQ(rtl::OpenUnit(rtl::kMaxUnit, a), 0);
  ASSERT_EQ(rtl::OpenUnit(rtl::kMaxUnit, b), 0);
  char c[1];
  ASSERT_EQ(rtl::ReadLine(rtl::kMaxUnit, c, 1), kOk);
  EXPECT_EQ(c[0], 'b');
  rtl::CloseUnit(rtl::kMaxUnit);
  EXPECT_FALSE(rtl::UnitIsOpen(rtl::kMaxUnit));
  rtl::CloseUnit(rtl::kMaxUnit);  // closing twice is harmless
  std::remove(a.c_str());
  std::remove(b.c_str());
}

// EXPECT_EXIT compares its pattern with what the ending process wrote to stderr, so the hook
// writes there; the "[hook]" mark shows that the report came through the hook.
void HookToStderr(const std::string& report) { std::fprintf(stderr, "[hook] %s\n", report.c_str()); }

// Each EXPECT_EXIT statement runs in a child process, so the program's end does not end the suite,
// and the hook set in the second one does not stay set for other tests. The first pattern wants
// the file name on a line after the message.
TEST(FatalDeathTest, ReportNamesErrorAndFile) {
  EXPECT_EXIT(rtl::FatalIoError("Disk on fire", "/data/model.cof"), ::testing::ExitedWithCode(2),
              "Disk on fire.*\n.*/data/model.cof");
  EXPECT_EXIT(
      {
        rtl::SetFatalReportHook(HookToStderr);
        rtl::FatalIoError("Disk on fire", "m.cof");
      },
      ::testing::ExitedWithCode(2), "\\[hook\\] .*Disk on fire");
}

// A failed open reports the system's error text together with the path. For a unit that was never
// opened there is no path to name, so the report has to give the unit's number.
TEST(FatalDeathTest, OpenOrDieAndRewindOfAClosedUnit) {
  const std::string missing = ::testing::TempDir() + "rtl_read_no_such_file.cof";
  EXPECT_EXIT(rtl::OpenUnitOrDie(14, missing), ::testing::ExitedWithCode(2),
              "No such file or directory.*\n.*rtl_read_no_such_file\\.cof");
  EXPECT_EXIT(rtl::RewindUnit(15), ::testing::ExitedWithCode(2), "unit 15");
}

}  // namespace
