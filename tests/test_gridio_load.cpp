// Loading a grid: the scanner, the store of every column type, row growth,
// the clearing of what the file does not reach, and the codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gridio/gridio.h"
#include "platform/kit/files.h"
#include "test_gridio_grid.h"

namespace {

namespace kg = kit::grid;
using namespace testgrid;
using gridio::WGridLoad;

// Loads small files through WGridLoad and compares whole grid rows, as Row prints them, with the
// expected text. The table tests hand Case records to Check, which starts each one from a grid
// full of old values, so that a cell the load passes over can be told from one it clears. The
// other tests call WGridLoad directly for titles, long fields, failures and repainting. What a
// load reports comes back in two ways, through the returned FileOutcome and through the kit's last
// error, and the two need not agree.
const char* const kOld = "old|99|9.500|9.2500000|B|1|3|OLD|-";
// The cells follow the column order string, integer, real, double, button, check box, menu,
// upper-case string, other. Clearing empties the button text too and puts the menu at item 1, not
// 0; a "B" in an expected row therefore means that the line had a button field, which was passed
// over.
const char* const kCleared = "|||||0|1||-";

// The defaults are expectations as well: a case that names no code or routine demands that the
// load records no error.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> rows;  // the rows after the load
  int code = 0;                   // the last error after it (0: none)
  const char* routine = "";
  const char* name = "a.csv";
  // Only the value 1 lets the load add rows; 2 behaves as if none were given.
  std::optional<int> extend = {};
  // A set of bits: 2 reads titles and row labels, 8 keeps the trailing blanks of strings, 16 loads
  // push button texts.
  std::optional<int> flags = {};
};

class Load : public GridTest {
 protected:
  // An all-kinds grid of `rows` rows, each holding kOld.
  kit::Grid& Filled(int rows, int maxRows = 100) {
    kit::Grid& g = AllKindsGrid(rows, kTitles | kLabels, maxRows);
    // The column formats turn these values into kOld: 9.5 under f8.3 is "9.500" and 9.25 under
    // f13.7 is "9.2500000". Change the values and kOld together.
    for (int r = 1; r <= rows; ++r) FillRow(g, r, "old", 99, 9.5, 9.25, "B", 1, 3, "OLD");
    return g;
  }

  // Here failed stays false even in cases that expect an error code: a bad field or a surplus line
  // is reported through the last error only.
  void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    kit::Grid& g = Filled(3);
    ResetKitError();
    const gridio::FileOutcome o = WGridLoad(kGrid, Write(c.name, c.bytes), c.extend, c.flags);
    EXPECT_TRUE(o.opened);
    EXPECT_FALSE(o.failed);
    // An assertion, since the loop below would otherwise ask for rows the grid may not have. It
    // leaves only Check, so the table's later cases still run.
    ASSERT_EQ(kg::GridInfo(g, 3), static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(Row(g, static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    EXPECT_EQ(LastKitError().code, c.code);
    EXPECT_EQ(LastKitError().routine, c.routine);
  }
};

TEST_F(Load, FieldsQuotesAndLineEnds) {
  const Case cases[] = {
      {"a saved line",
       "\"a\"\"b\",7,\"1.500\",\"2.2500000\",\"\",Yes,\"green\",\"UP\",\r\n",
       {"a\"b|7|1.500|2.2500000|B|1|2|UP|-", kCleared, kCleared}},
      {"tab separated: commas and quotes are bytes, the comma a decimal separator",
       "a,b\"c\t42\t1,5\r\n\"q\"\r\n",
       {"a,b\"c|42|1.500|||0|1||-", "\"q\"|||||0|1||-", kCleared}, 0, "", "a.TSV"},
      {"a comma inside quotes stays, a line feed inside them ends the line",
       "\"a,b\",1\n\"x\ny\",2\n",
       {"a,b|1||||0|1||-", kCleared, "\",|||||0|1||-"}},
      {"a field with quotes loses its first and last byte",
       "ab\"c\"\n\"\"\"\"\"\"\n",
       {"b\"c|||||0|1||-", "\"\"|||||0|1||-", kCleared}},
      {"the carriage returns that end a field go, any number of them; others stay",
       "x\r\r\na\rb\r,1\r\r\n\"q\r\"\r\r\r\n",
       {"x|||||0|1||-", "a\rb|1||||0|1||-", "q\r|||||0|1||-"}},
      {"a short line clears the rest of its row, menus to item 1",
       "a,5\n",
       {"a|5||||0|1||-", kCleared, kCleared}},
      {"an empty line is an empty row", "\nb\n", {kCleared, "b|||||0|1||-", kCleared}},
      {"an empty file clears every row", "", {kCleared, kCleared, kCleared}},
      {"a last line without line end is loaded", "a,1\nb,2",
       {"a|1||||0|1||-", "b|2||||0|1||-", kCleared}},
      // Empty numeric fields fail to parse (10); an empty menu field matches
      // no item (1055).
      {"upper-case column", ",,,,,,,abc\n", {"||||B|0|1|ABC|-", kCleared, kCleared}, 1055,
       "WGridLoad"},
      {"push buttons only under flag 16", ",,,,Go\n", {"||||B|0|1||-", kCleared, kCleared}, 10,
       "IStringToDouble"},
      {"push buttons under flag 16", ",,,,Go\n", {"||||Go|0|1||-", kCleared, kCleared}, 10,
       "IStringToDouble", "a.csv", {}, 16},
      {"trailing blanks go", "ab  ,,1.5  \n", {"ab||1.500|||0|1||-", kCleared, kCleared}, 10,
       "IStringToInteger"},
      {"trailing blanks of strings stay under flag 8", "ab  ,,1.5  \n",
       {"ab  ||1.500|||0|1||-", kCleared, kCleared}, 10, "IStringToInteger", "a.csv", {}, 8},
      {"a byte-order mark belongs to the first field", "\xEF\xBB\xBFx\n",
       {"\xEF\xBB\xBFx|||||0|1||-", kCleared, kCleared}},
      {"a NUL ends a text handed to the grid", std::string("a\0b,1\n", 6),
       {"a|1||||0|1||-", kCleared, kCleared}},
  };
  for (const Case& c : cases) Check(c);
}

// The data may end without a line feed, in an empty field, or with the old
// end-of-file mark (byte 26); what follows the last line end may be filling.
TEST_F(Load, EndOfTheData) {
  const Case cases[] = {
      {"a last line ending in an empty field", "a,1\nb,2,",
       {"a|1||||0|1||-", "b|2||||0|1||-", kCleared}, 10, "IStringToReal"},
      {"a last line ending in a delimiter after a quoted text", "a,1\n\"b\",",
       {"a|1||||0|1||-", "b|||||0|1||-", kCleared}, 10, "IStringToInteger"},
      {"a last line closed by end-of-file marks", "a,1\nb,2\x1a\x1a",
       {"a|1||||0|1||-", "b|2||||0|1||-", kCleared}},
      {"a carriage return without line feed", "a,1\nb,2\r\x1a",
       {"a|1||||0|1||-", "b|2||||0|1||-", kCleared}},
      {"filling after the last line end makes no row", "a\r\nb\r\nc\r\n \r\x1a \x1a",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-"}, 0, "", "a.csv", 1},
      {"filling after a full grid records nothing", "a\r\nb\r\nc\r\n\x1a",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-"}},
      {"a file of filling only clears every row", "  \x1a", {kCleared, kCleared, kCleared}},
  };
  for (const Case& c : cases) Check(c);

  // The calculator's line, also when a piece of 65,000 bytes ends anywhere
  // in it; the first line is padded so that the last one starts k bytes
  // before the end of the first piece.
  const std::string last = "116.4,39.9,50,2026,6,15,,,,,,";
  const std::string first = "1,2,3,2020,1,1\r\n";
  for (std::size_t k = 0; k <= last.size(); ++k) {
    SCOPED_TRACE(k);
    kit::Grid& g = CalculatorGrid(1);
    WGridLoad(kGrid, Write("p.csv", std::string(65000 - k - first.size(), ' ') + first + last), 1, {});
    ASSERT_EQ(kg::GridInfo(g, 3), 2);
    EXPECT_EQ(Value(1, 2), 116.4);
    EXPECT_EQ(Value(2, 2), 39.9);
    EXPECT_EQ(Value(4, 2), 2026);
    EXPECT_EQ(Value(6, 2), 15);
    EXPECT_EQ(Value(1, 1), 1);
  }

  // Filling that starts a piece of its own adds no row either.
  for (const std::optional<int> extend : {std::optional<int>(1), std::optional<int>()}) {
    kit::Grid& g = CalculatorGrid(1);
    ResetKitError();
    WGridLoad(kGrid, Write("q.csv", std::string(65000 - first.size(), ' ') + first + " \x1a"), extend, {});
    EXPECT_EQ(kg::GridInfo(g, 3), 1);
    EXPECT_EQ(Value(4, 1), 2020);
    EXPECT_EQ(LastKitError().code, 0);
  }
}

// A CRLF file passed twice through a text-mode copy ends its lines in
// CR CR LF: the line ends go, every value stays.
TEST_F(Load, LinesEndingInSeveralCarriageReturns) {
  for (const char* name : {"p.csv", "p.tsv"}) {
    SCOPED_TRACE(name);
    const char d = std::string_view(name).ends_with("tsv") ? '\t' : ',';
    std::string bytes;
    for (const char* line : {"116.4,39.9,50,2026,6,15\r\r\n", "-70.25,-33.5,0,2020,1,1\r\r\r\n",
                             "10,50,1000,2024,12,31\r\r"}) {
      std::string l = line;
      std::replace(l.begin(), l.end(), ',', d);
      bytes += l;
    }
    kit::Grid& g = CalculatorGrid(3);
    ResetKitError();
    WGridLoad(kGrid, Write(name, bytes), 1, {});
    EXPECT_EQ(kg::GridInfo(g, 3), 3);
    EXPECT_EQ(Value(6, 1), 15);
    EXPECT_EQ(Value(6, 2), 1);
    EXPECT_EQ(Value(6, 3), 31);
    EXPECT_EQ(Value(1, 2), -70.25);
    EXPECT_EQ(LastKitError().code, 0);
  }
}

// The load tells how many rows it filled, and whether the file held lines
// that the grid had no row for. Blanks, tabs, carriage returns and
// end-of-file marks (byte 26) after the last line end fill no row, with
// either delimiter.
TEST_F(Load, RowsTheFileFilled) {
  const std::string two = "a,1\r\nb,2\r\n";
  std::string lines101;
  for (int i = 0; i < 101; ++i) lines101.append("r").append(std::to_string(i + 1)).append("\n");
  const struct {
    const char* what;
    std::string bytes;
    const char* name;
    std::optional<int> extend;
    int rowsInUse, filled;
    bool leftOut;
    int stoppedAt = 0;
  } cases[] = {
      {"lines with line ends", two, "a.csv", 1, 3, 2, false},
      {"an end-of-file mark", two + "\x1a", "a.csv", 1, 3, 2, false},
      {"CR CR", two + "\r\r", "a.csv", 1, 3, 2, false},
      {"CR and an end-of-file mark", two + "\r\x1a", "a.csv", 1, 3, 2, false},
      {"a line holding only a tab", two + "\t", "a.csv", 1, 3, 2, false},
      {"tabs and blanks in a tab-separated file", "a\t1\r\nb\t2\r\n\t \t\r", "a.tsv", 1, 3, 2, false},
      {"a tab line with its line end is a line", two + "\t\r\n", "a.csv", 1, 3, 3, false},
      {"a last line without line end", two + "c", "a.csv", 1, 3, 3, false},
      {"blank lines are rows", "a\n\n\nb\n", "a.csv", 1, 4, 4, false},
      {"filling only", " \t\r\x1a", "a.csv", 1, 3, 0, false},
      {"more lines than rows without growth", "a\nb\nc\nd\n", "a.csv", {}, 3, 3, true},
      {"the grid's maximum reached", lines101, "a.csv", 1, 100, 100, true},
      {"the grid's maximum filled, then filling", lines101.substr(0, lines101.find("r101")) + "\t\x1a",
       "a.csv", 1, 100, 100, false},
      {"a line with more fields than columns", "a\nb,1,2,3,4,5,6,7,8,9\nc\n", "a.csv", 1, 3, 1, false, 2},
      {"a field too long to read", "a\nb\n" + std::string(70000, 'z') + "\nd\n", "a.csv", 1, 3, 2, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::Grid& g = Filled(3);
    const gridio::LoadOutcome o = WGridLoad(kGrid, Write(c.name, c.bytes), c.extend, {});
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(kg::GridInfo(g, 3), c.rowsInUse);
    EXPECT_EQ(o.rows, c.filled);
    EXPECT_EQ(o.rowsLeftOut, c.leftOut);
    EXPECT_EQ(o.stoppedAtLine, c.stoppedAt);
    for (int r = c.filled + 1; r <= c.rowsInUse; ++r) EXPECT_EQ(Row(g, r), kCleared) << r;
  }

  // A line that no row can take, whose first field is too long to read.
  kit::Grid& g = Filled(3);
  const gridio::LoadOutcome o = WGridLoad(kGrid, Write("b.csv", "a\nb\nc\n" + std::string(70000, 'z')), {}, {});
  EXPECT_EQ(kg::GridInfo(g, 3), 3);
  EXPECT_EQ(o.rows, 3);
  EXPECT_TRUE(o.rowsLeftOut);
  EXPECT_EQ(o.stoppedAtLine, 0);

  // With a title line, the line counts from the file's first.
  Filled(3);
  const std::string wide = "L2,b,1,2,3,4,5,6,7,8,9,10,11\n";
  EXPECT_EQ(WGridLoad(kGrid, Write("t.csv", "corner,T1\nL1,a\n" + wide), {}, 2).stoppedAtLine, 3);
}

TEST_F(Load, RowsAndColumnsBeyondTheGrid) {
  std::string lines101;
  for (int i = 0; i < 101; ++i) lines101.append("r").append(std::to_string(i + 1)).append("\n");
  // The grid has nine columns, and b,1,2,3,4,5,6,7,8,9 has ten fields. The tenth ends the load:
  // the cells already stored in that row are cleared again, and line c is never stored.
  const Case cases[] = {
      {"a line with more fields than columns: its row and the rest are cleared",
       "a\nb,1,2,3,4,5,6,7,8,9\nc\n",
       {"a|||||0|1||-", kCleared, kCleared}, 1054, "WGridLoad"},
      {"more lines than rows without growth", "a\nb\nc\nd\n",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-"}, 1054, "WGridLoad"},
      {"more lines than rows with growth", "a\nb\nc\nd\n",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-", "d|||||0|1||-"}, 0, "", "a.csv", 1},
      {"growth needs exactly 1", "a\nb\nc\nd\n",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-"}, 1054, "WGridLoad", "a.csv", 2},
      {"an empty line after the data still adds a row", "a\nb\nc\n\n",
       {"a|||||0|1||-", "b|||||0|1||-", "c|||||0|1||-", kCleared}, 0, "", "a.csv", 1},
  };
  for (const Case& c : cases) Check(c);

  // Growth stops at the grid's maximum of 100 rows.
  kit::Grid& g = Filled(3);
  // The file has 101 lines, one more than the grid may grow to, so row 100 holds the last line
  // taken and the 101st gives the code 1054.
  WGridLoad(kGrid, Write("big.csv", lines101), 1, {});
  EXPECT_EQ(kg::GridInfo(g, 3), 100);
  EXPECT_EQ(Row(g, 100), "r100|||||0|1||-");
  EXPECT_EQ(LastKitError().code, 1054);
}

TEST_F(Load, NumbersCheckBoxesAndMenus) {
  // A field that fails to parse clears its cell, but a number outside the column's range of -1000
  // to 1000 leaves the old 99. The integer limit is 2147483647, so 2147483648 is one too large,
  // while eleven digits are refused even when the value is 1. Codes overwrite one another: in the
  // last case 12, 1009 and 1054 arise in turn and only 1054 remains.
  const Case cases[] = {
      {"integer with blanks around", "x,  42  \n", {"x|42||||0|1||-", kCleared, kCleared}},
      {"only the first word", "x,4 2\n", {"x|4||||0|1||-", kCleared, kCleared}},
      {"a lone sign", "x,+\n", {"x|0||||0|1||-", kCleared, kCleared}},
      {"too large: cleared", "x,2147483648\n", {"x|||||0|1||-", kCleared, kCleared}, 4,
       "IStringToInteger"},
      {"eleven digits", "x,00000000001\n", {"x|||||0|1||-", kCleared, kCleared}, 4,
       "IStringToInteger"},
      {"an empty numeric field fails to parse", "x,\n", {"x|||||0|1||-", kCleared, kCleared},
       10, "IStringToInteger"},
      {"out of the column's range: unchanged", "x,5000\n",
       {"x|99||||0|1||-", kCleared, kCleared}, 1009, "WGridLoad"},
      {"D exponent in a double", "x,1,2,1.5D3\n", {"x|1|2.000|1500.0000000||0|1||-", kCleared, kCleared}},
      {"D exponent in a real", "x,1,1.5D3\n", {"x|1||||0|1||-", kCleared, kCleared}, 12,
       "IStringToReal"},
      // The button field is passed over: the cell keeps its text.
      {"check box words", "x,1,2,3,,yes\nx,1,2,3,,YeS  \n",
       {"x|1|2.000|3.0000000|B|1|1||-", "x|1|2.000|3.0000000|B|1|1||-", kCleared}},
      {"not yes", "x,1,2,3,, yes\nx,1,2,3,,Y\nx,1,2,3,,1\n",
       {"x|1|2.000|3.0000000|B|0|1||-", "x|1|2.000|3.0000000|B|0|1||-",
        "x|1|2.000|3.0000000|B|0|1||-"}},
      {"menu text in any case", "x,1,2,3,,,GREEN\nx,1,2,3,,,blue\n",
       {"x|1|2.000|3.0000000|B|0|2||-", "x|1|2.000|3.0000000|B|0|3||-", kCleared}},
      {"no such menu item: item 1", "x,1,2,3,,,purple\n",
       {"x|1|2.000|3.0000000|B|0|1||-", kCleared, kCleared}, 1055, "WGridLoad"},
      {"an empty menu field matches no item", "x,1,2,3,,,\n",
       {"x|1|2.000|3.0000000|B|0|1||-", kCleared, kCleared}, 1055, "WGridLoad"},
      {"a later code replaces an earlier one", "x,1,2,3,,,purple\nx,abc\n",
       {"x|1|2.000|3.0000000|B|0|1||-", "x|||||0|1||-", kCleared}, 12, "IStringToInteger"},
      {"1054 and 1009 are recorded on the way out", "x,abc\nx,5000\nq,1,2,3,4,5,6,7,8,9\n",
       {"x|||||0|1||-", "x|99||||0|1||-", kCleared}, 1054, "WGridLoad"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Load, DoubleValuesAndTheByteOrderMark) {
  kit::Grid& g = CalculatorGrid(2);
  // In a tab-separated file 1,5 is one number with a decimal comma, and 1.5+100 is an exponent
  // written without its letter.
  WGridLoad(kGrid, Write("a.tsv", "1,5\t1.5+100\t-7\t2020\r\n"), {}, {});
  EXPECT_EQ(Value(1, 1), 1.5);
  EXPECT_EQ(Value(2, 1), 1.5e100);
  EXPECT_EQ(Text(g, 3, 1), "-7.00");
  EXPECT_EQ(Value(4, 1), 2020);
  EXPECT_EQ(Value(5, 1), -999.0);  // empty
  ResetKitError();
  // The literal is split because a hex escape takes every hex digit that follows; unsplit, 116
  // would become part of the escape. The mark sticks to the first field, which then fails to
  // parse, while the second field loads as usual.
  WGridLoad(kGrid, Write("b.csv", "\xEF\xBB\xBF" "116.4,30\r\n"), {}, {});
  EXPECT_EQ(Value(1, 1), -999.0);
  EXPECT_EQ(Value(2, 1), 30.0);
  EXPECT_EQ(LastKitError().code, 12);
  EXPECT_EQ(LastKitError().routine, "IStringToDouble");
}

TEST_F(Load, TitlesAndLabelsUnderFlag2) {
  kit::Grid& g = Filled(3);
  // Row 3 gets a label beforehand, so that the check below sees it cleared and not merely absent.
  kg::SetRowLabel(g, 2, "old label");
  // Under flag 2 the first line holds titles, and the first field of every line belongs to the
  // label column. The data thus starts one field later: in L1,a,5 the a goes to column 1.
  WGridLoad(kGrid, Write("a.csv", "corner,T1,T2\nL1,a,5\nL2,b\n"), {}, 2);
  EXPECT_EQ(kg::GetColumnTitle(g, 0), "corner");
  EXPECT_EQ(kg::GetColumnTitle(g, 1), "T1");
  EXPECT_EQ(kg::GetColumnTitle(g, 2), "T2");
  EXPECT_EQ(kg::GetColumnTitle(g, 3), "");  // the rest of the title line
  EXPECT_EQ(kg::GetRowLabel(g, 0), "L1");
  EXPECT_EQ(kg::GetRowLabel(g, 1), "L2");
  EXPECT_EQ(kg::GetRowLabel(g, 2), "");     // a row the file does not reach
  EXPECT_EQ(Row(g, 1), "a|5||||0|1||-");
  EXPECT_EQ(Row(g, 2), "b|||||0|1||-");
  EXPECT_EQ(Row(g, 3), kCleared);

  // Without a title row the first line is data, still with its label.
  kit::Grid& h = AllKindsGrid(2, kLabels);
  WGridLoad(kGrid, Write("b.csv", "L1,a\n"), {}, 2);
  EXPECT_EQ(kg::GetRowLabel(h, 0), "L1");
  EXPECT_EQ(Row(h, 1), "a|||||0|1||-");
}

TEST_F(Load, LongFieldsAndThePieceBoundary) {
  // The reader's buffer holds 65,000 bytes; a field may hold 64,999.
  const std::string y64999(64999, 'y');
  kit::Grid& g = Filled(3);
  WGridLoad(kGrid, Write("a.csv", y64999 + ",5\nc\n"), {}, {});
  EXPECT_EQ(Row(g, 1), std::string(512, 'y') + "|5||||0|1||-");  // cut to the column's 512
  EXPECT_EQ(Row(g, 2), "c|||||0|1||-");
  EXPECT_EQ(LastKitError().code, 0);

  // From 65,000 bytes on, a field no longer fits. Its row is cleared and the load ends there, so c
  // on the next line is not loaded.
  for (const std::size_t n : {65000u, 70000u, 200000u}) {
    kit::Grid& h = Filled(3);
    ResetKitError();
    WGridLoad(kGrid, Write("b.csv", "a\n" + std::string(n, 'z') + "\nc\n"), {}, {});
    EXPECT_EQ(Row(h, 1), "a|||||0|1||-");
    EXPECT_EQ(Row(h, 2), kCleared);
    EXPECT_EQ(Row(h, 3), kCleared);
    EXPECT_EQ(LastKitError().code, 1054);
  }

  // A string with blanks where the piece ends, and a number cut by it.
  const std::string text = std::string(100, 'p') + std::string(100, ' ') + std::string(100, 'q');
  kit::Grid& k = Filled(3);
  // The first line takes 8 + 64,840 + 1 = 64,849 bytes, so byte 65,000 falls 151 bytes into text,
  // among its blanks. Trimming there as if the field had ended would lose blanks from the middle.
  // The long runs stand in the ninth column, which stores nothing.
  WGridLoad(kGrid, Write("c.csv", ",,,,,,,," + std::string(64840, 'y') + "\n" + text +
                                      ",42\n" + ",,,,,,,," + std::string(64975, 'y') +
                                      "\ns,42,,116.4\n"),
            {}, {});
  EXPECT_EQ(Row(k, 1), "||||B|0|1||-");  // the button field is passed over
  EXPECT_EQ(Row(k, 2), text + "|42||||0|1||-");
  EXPECT_EQ(Row(k, 3), "||||B|0|1||-");
  EXPECT_EQ(LastKitError().code, 1054);  // four lines, three rows

  kit::Grid& m = Filled(2);
  // The first line takes 64,991 bytes, so the first 65,000 end after "s,42,,116" and the ".4"
  // comes with the next piece. A number converted too early would be 116.
  WGridLoad(kGrid, Write("d.csv", ",,,,,,,," + std::string(64982, 'y') + "\ns,42,,116.4\n"),
            {}, {});
  EXPECT_EQ(Row(m, 2), "s|42||116.4000000||0|1||-");
}

// The text a numeric cell gets decides that it holds a value; rows outside
// the visible window get a fixed one, and a long run of leading blanks does
// not make the value disappear.
TEST_F(Load, VisibleWindow) {
  kit::Grid& g = Filled(3);
  g.firstVisibleRow = 2;
  g.visibleRows = 1;
  // All three lines are equal, so a difference between the rows could come only from the window.
  const std::string f = "x," + std::string(25, ' ') + "42\n";
  WGridLoad(kGrid, Write("a.csv", f + f + f), {}, {});
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(Row(g, r), "x|42||||0|1||-") << r;
}

TEST_F(Load, NothingIsReadWithoutDialogGridOrFile) {
  Filled(2);
  const std::string p = Write("a.csv", "new\n");
  WGridLoad(999, p, {}, {});
  EXPECT_EQ(LastKitError().code, 1006);
  EXPECT_EQ(LastKitError().routine, "WGridLoad");
  const gridio::FileOutcome o = WGridLoad(kGrid, Path("missing.csv"), {}, {});
  // A missing file is not an empty one: the empty file clears every row, while here the old row
  // must survive.
  EXPECT_FALSE(o.opened);
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(LastKitError().code, 1);
  EXPECT_EQ(LastKitError().routine, "IFileOpen");
  int code = 0;
  EXPECT_EQ(Row(*kg::Resolve(kGrid, code), 1), kOld);
  WDialogUnload();
  WGridLoad(kGrid, p, {}, {});
  EXPECT_EQ(LastKitError().code, 1005);
}

TEST_F(Load, CleanLoadKeepsTheEarlierError) {
  Filled(1);
  // A load without errors does not reset the last error, so a caller who wants to judge one load
  // must reset it first, as Check does.
  kit::Core::Get().Record(77, "Earlier");
  WGridLoad(kGrid, Write("a.csv", "a,1\n"), {}, {});
  EXPECT_EQ(LastKitError().code, 77);
}

// A file whose size cannot be taken loads as an empty one; one that yields
// fewer bytes than its size stops the load and leaves the grid's rows.
TEST_F(Load, SizeOrReadThatFails) {
  kit::Grid& g = Filled(2);
  // Opened once as a probe, so that the part is passed over where this file cannot be opened.
  if (const int h = kit::IFileOpen("/proc/self/mem", kit::kFileRead); h >= 0) {
    kit::CloseFileHandle(h);
    WGridLoad(kGrid, "/proc/self/mem", {}, {});
    EXPECT_EQ(Row(g, 1), kCleared);
    EXPECT_EQ(LastKitError().code, 2);
    EXPECT_EQ(LastKitError().routine, "IFileSeek");
  }
  const char* shortFile = "/sys/devices/system/cpu/online";  // says 4096 bytes, holds a few
  // The size check keeps the test to systems where the reported size exceeds the real contents.
  if (std::filesystem::exists(shortFile) && std::filesystem::file_size(shortFile) > 100) {
    kit::Grid& h = Filled(2);
    const gridio::FileOutcome o = WGridLoad(kGrid, shortFile, {}, {});
    EXPECT_TRUE(o.failed);
    // The read came up short without a system error, so failed is the only sign in the outcome;
    // error alone would look like success.
    EXPECT_EQ(o.error, 0);
    // The old rows show that clearing must wait until the bytes have been read.
    EXPECT_EQ(Row(h, 1), kOld);
    EXPECT_EQ(Row(h, 2), kOld);
    // The failing path has to lift the suspension too, or later changes to the grid would stay
    // unpainted.
    EXPECT_FALSE(kit::Core::Get().repaintSuspended);
  }
}

// Repainting waits for the end of the load: the face hears of the grid once.
class CountingFace : public kit::Face {
 public:
  int changes = 0;
  void GridChanged(kit::Dialog&, kit::Grid&) override { ++changes; }
  void DialogShown(kit::Dialog&, std::optional<int>, std::optional<int>) override {}
  void WaitUntilMessage() override {}
  void MessageBox(int, int, int, std::string_view, std::string_view) override {}
  bool SelectFile(std::string_view, int, std::string&, std::string_view) override { return false; }
};

TEST_F(Load, RepaintsOnceAtTheEnd) {
  Filled(3);
  // Must come before the counting face is set, or the pending change from filling the grid would
  // be counted as well.
  kit::Core::Get().EndBatch();  // the filling is painted
  CountingFace face;
  kit::Core::Get().SetFace(&face);
  // Four lines for three rows, so the row added by growth must not cause a notice of its own.
  WGridLoad(kGrid, Write("a.csv", "a,1\nb,2\nc,3\nd,4\n"), 1, {});
  EXPECT_FALSE(kit::Core::Get().repaintSuspended);
  EXPECT_EQ(face.changes, 1);
  // The counting face lives on this function's stack, so the core must be given another before it
  // goes. An assertion that returned early would skip this step.
  kit::headless::Install();
}

}  // namespace
