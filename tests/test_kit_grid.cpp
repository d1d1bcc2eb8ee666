// The grid control: columns from the column template and extension data,
// cells, display texts, editing, messages, repaint batching and the lower
// grid services.
#include <cmath>

#include "tests/test_kit_fixture.h"
#include "tests/test_locale.h"

namespace {

using kittest::KitTest;
namespace grid = kit::grid;
namespace headless = kit::headless;
// Number of the grid in the program's dialog 101, which LoadCalculator loads. The WGrid calls,
// EditCell and g.At count columns and rows from 1, while the grid:: cell services take the Grid
// and count from 0, so a cell put as (1, 3) is read back with GetCellText(g, 0, 2).
constexpr int kGrid = 1001;

// The expected values come from several resources. Kind, title, width and alignment follow column
// template 102, the formats follow its extension data, and the row limit, label width, font and
// colours follow the extension data of dialog 101. A change to any of these has to be repeated
// here.
TEST_F(KitTest, CalculatorGridTakesItsColumnsFromTheTemplate) {
  const kit::Grid& g = LoadCalculator();
  struct Expected {
    int kind;
    const char* title;
    int width;
    kit::Align align;
    const char* format;
  };
  using kit::Align;
  const Expected expected[12] = {
      {kit::kColDouble, "经度", 50, Align::Centre, "(f13.7)"},  {kit::kColDouble, "纬度", 50, Align::Centre, "(f13.7)"},
      {kit::kColDouble, "海拔", 35, Align::Centre, "(f10.2)"},  {kit::kColInteger, "年", 35, Align::Centre, ""},
      {kit::kColInteger, "月", 28, Align::Centre, ""},          {kit::kColInteger, "日", 28, Align::Centre, ""},
      {kit::kColDouble, "总场", 50, Align::Right, "(f10.3)"},   {kit::kColDouble, "倾角", 30, Align::Right, "(f7.3)"},
      {kit::kColDouble, "偏角", 36, Align::Right, "(f8.3)"},    {kit::kColDouble, "E-W", 50, Align::Right, "(f10.3)"},
      {kit::kColDouble, "N-S", 50, Align::Right, "(f10.3)"},    {kit::kColDouble, "U-D", 50, Align::Right, "(f10.3)"},
  };
  ASSERT_EQ(g.columnCount(), 12);
  for (int c = 0; c < 12; ++c) {
    SCOPED_TRACE(c + 1);
    EXPECT_EQ(grid::ColumnType(g, c), expected[c].kind);
    EXPECT_EQ(g.columns[c].title, expected[c].title);
    EXPECT_EQ(g.columns[c].widthDu, expected[c].width);
    EXPECT_EQ(g.columns[c].align, expected[c].align);
    // Columns 4 to 6 have no line in the [Formats] section. Their empty string means that the
    // format is not checked, not that an empty one is expected.
    if (*expected[c].format) {
      EXPECT_EQ(g.columns[c].format, expected[c].format);
    }
  }
  // The [Grids] lines "1001 12 20000 102" and "25" give the row limit and the label width. The 150
  // rows in use come from LoadCalculator's default argument, through WGridRows.
  EXPECT_EQ(g.maxRows, 20000);
  EXPECT_EQ(g.rowsInUse, 150);
  EXPECT_EQ(g.labelWidthDu, 25);
  EXPECT_TRUE(g.hasTitles);
  EXPECT_TRUE(g.hasLabels);
  EXPECT_TRUE(g.numberedLabels);
  EXPECT_TRUE(g.notifyCurrentCell);
  EXPECT_TRUE(g.notifyContents);
  EXPECT_EQ(g.fontName, "MS Shell Dlg");
  EXPECT_EQ(g.fontPoints, 10);
  EXPECT_EQ(g.fontWeight, 400);
  EXPECT_FALSE(g.fontItalic);
  // A colour packs red lowest, then green, then blue, so 45 45 45 becomes 2960685. The
  // background's red of 256 in the same [Colours] line stands for the default, held as -1.
  EXPECT_EQ(g.textColour, 45 + 256 * 45 + 65536 * 45);
  EXPECT_EQ(g.backColour, -1);
  const kit::Dialog& d = *kit::Core::Get().current();
  // These follow the [Dialog] line "1 1001 1 0": resizable, the control that stretches, and
  // whether the others follow the edges.
  EXPECT_TRUE(d.resizable);
  EXPECT_EQ(d.stretchControl, 1001);
  EXPECT_TRUE(d.followEdges);
  EXPECT_EQ(grid::GetRowLabel(g, 0), "1");
  EXPECT_EQ(grid::GetRowLabel(g, 149), "150");
}

// The kinds stand in the order of TestColumn. The template's class decides most of them, but
// BUTTON is split by the low style bits: 0 makes a push button column, 2 and 3 make check boxes.
// STATIC falls to kColOther.
TEST_F(KitTest, EveryColumnTypeFollowsItsTemplateClass) {
  const kit::Grid& g = LoadTestGrid(0x50000000);
  const int kinds[] = {kit::kColString, kit::kColString,   kit::kColInteger,  kit::kColReal,
                       kit::kColDouble, kit::kColButton,   kit::kColCheckBox, kit::kColCheckBox,
                       kit::kColMenu,   kit::kColOther,    kit::kColInteger};
  ASSERT_EQ(g.columnCount(), 11);
  for (int c = 0; c < 11; ++c) EXPECT_EQ(grid::ColumnType(g, c), kinds[c]) << "column " << c + 1;
  // The two EDIT columns differ in style bit 8, which asks for upper case and is reported as
  // option 1.
  EXPECT_EQ(grid::ColumnCaseOption(g, kittest::kUpper - 1), 1);
  // The low style bits carry the alignment: 2 is right, 1 is centre and 0 is left.
  EXPECT_EQ(g.columns[kittest::kInteger - 1].align, kit::Align::Right);
  EXPECT_EQ(g.columns[kittest::kReal - 1].align, kit::Align::Centre);
  EXPECT_EQ(g.columns[kittest::kText - 1].align, kit::Align::Left);
  // Formats: the template's, else the default; an unknown section changes nothing.
  char text[12];
  // ColumnFormat pads the buffer with blanks to its full size and leaves no terminating NUL. The
  // string is therefore built from pointer and length: "(f8.2)" is followed by six blanks to make
  // twelve characters.
  grid::ColumnFormat(g, kittest::kDouble - 1, text, sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), "(f8.2)      ");
  // The line "3004 (f5.1)" names this column but stands under [Other], so the default format must
  // come back instead.
  grid::ColumnFormat(g, kittest::kReal - 1, text, sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), "(G15.5E2)   ");
  EXPECT_EQ(grid::MenuItemText(g, kittest::kMenu - 1, 2), "green");
  // Items count from 1 and 0 means not found. The match ignores case but needs the whole text, so
  // "BLUE" finds item 3 and "blu" finds nothing.
  EXPECT_EQ(grid::FindMenuItemExact(g, kittest::kMenu - 1, "BLUE"), 3);
  EXPECT_EQ(grid::FindMenuItemExact(g, kittest::kMenu - 1, "blu"), 0);
  // The range line "3011 1 12" includes its ends: 0.5 is out and 12.0 is in. A column without a
  // range line accepts even -1e30.
  EXPECT_FALSE(grid::CheckCellRange(g, kittest::kRanged - 1, 0.5));
  EXPECT_TRUE(grid::CheckCellRange(g, kittest::kRanged - 1, 12.0));
  EXPECT_TRUE(grid::CheckCellRange(g, kittest::kInteger - 1, -1e30));
  // Both start as true so that the false results show that the call wrote them.
  bool titles = true, labels = true;
  grid::GridHasTitlesLabels(g, titles, labels);
  EXPECT_FALSE(titles);
  EXPECT_FALSE(labels);
  EXPECT_EQ(grid::GetRowLabel(g, 0), "");
}

TEST_F(KitTest, EmptyCellsReadBackAsTheEmptyValueWhateverTheirType) {
  LoadCalculator();
  // One column from each group is enough: 1 and 7 are double columns, 4 is an integer column. Row
  // 150 is the last one in use and has not been written, so both getters must answer with the
  // empty value in their own type.
  for (int column : {1, 4, 7}) {
    double d = 0.0;
    int i = 0;
    WGridGetCellDouble(kGrid, column, 150, d);
    WGridGetCellInteger(kGrid, column, 150, i);
    EXPECT_EQ(d, -999.0) << column;
    EXPECT_EQ(i, -999) << column;
  }
  WGridPutCellInteger(kGrid, 4, 1, 2020);
  WGridPutCellDouble(kGrid, 1, 1, 116.4);
  double d = 0.0;
  int year = 0;
  // The getter need not match the column's type: the integer year reads back as 2020.0 through the
  // double getter.
  WGridGetCellDouble(kGrid, 4, 1, d);
  WGridGetCellInteger(kGrid, 4, 1, year);
  EXPECT_EQ(d, 2020.0);
  EXPECT_EQ(year, 2020);
  WGridGetCellDouble(kGrid, 1, 1, d);
  EXPECT_EQ(d, 116.4);
  WGridClearCell(kGrid, 1, 1);
  WGridGetCellDouble(kGrid, 1, 1, d);
  EXPECT_EQ(d, -999.0);
  // Reading a cell without a value is no failure, so the error code is still 0 after all these
  // calls.
  EXPECT_EQ(LastKitError().code, 0);
}

// Texts come back without the leading blanks a Fortran field would have: 123.5 in (f10.3) is
// "123.500". A number too wide for its field becomes stars. In column 8, (f7.3) has room for seven
// characters, but "-100.500" needs eight. The same value fits (f8.3) in column 9.
TEST_F(KitTest, CellsShowTheirValueInTheColumnsFormat) {
  const kit::Grid& g = LoadCalculator();
  struct Case {
    int column;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {1, 116.4, "116.4000000"}, {2, -33.5, "-33.5000000"}, {3, 50.0, "50.00"},   {4, 2020.0, "2020"},
      {7, 123.5, "123.500"},     {8, -6.5, "-6.500"},       {8, -100.5, "*******"}, {9, -100.5, "-100.500"},
      {9, -179.999, "-179.999"}, {5, -7.0, "-7"},
  };
  for (const Case& c : cases) {
    // All cases write row 2, so a later case for the same column overwrites an earlier one. Both
    // readings of the text have to be taken before the loop goes on.
    WGridPutCellDouble(kGrid, c.column, 2, c.value);
    EXPECT_EQ(grid::GetCellText(g, c.column - 1, 1), c.shown) << c.column;
    std::string text;
    WGridGetCellString(kGrid, c.column, 2, text);
    EXPECT_EQ(text, c.shown);
  }
  EXPECT_EQ(grid::GetCellText(g, 0, 2), "");  // no value
  // A put with another format makes it the column's.
  WGridPutCellDouble(kGrid, 1, 3, 1.25, "(F6.1)");
  EXPECT_EQ(grid::GetCellText(g, 0, 1), "116.4");
  EXPECT_EQ(grid::GetCellText(g, 0, 2), "1.3");
}

TEST_F(KitTest, RealColumnsHoldSingleAndIntegerColumnsWholeValues) {
  const kit::Grid& g = LoadTestGrid(0x50000000);
  WGridPutCellDouble(kittest::kTestGrid, kittest::kReal, 1, 116.4);
  WGridPutCellDouble(kittest::kTestGrid, kittest::kInteger, 1, 2.6);
  double d = 0.0;
  WGridGetCellDouble(kittest::kTestGrid, kittest::kReal, 1, d);
  // The value has passed through single precision, so it equals 116.4f widened to double and not
  // the double 116.4.
  EXPECT_EQ(d, static_cast<double>(116.4f));
  // The column has no format of its own and shows five significant digits by the default
  // (G15.5E2).
  EXPECT_EQ(grid::GetCellText(g, kittest::kReal - 1, 0), "116.40");
  WGridGetCellDouble(kittest::kTestGrid, kittest::kInteger, 1, d);
  // The value is rounded to the nearest whole number, not cut off: 2.6 becomes 3.
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(grid::GetCellText(g, kittest::kInteger - 1, 0), "3");
}

TEST_F(KitTest, ColoursAndTheCurrentCell) {
  kit::Grid& g = LoadCalculator();
  // An absent optional leaves that colour as it is, which is why the two calls can set background
  // and text separately. Zero is a real colour, black, and -1 goes back to the default.
  WGridColourCell(kGrid, 4, 7, std::nullopt, 255);
  WGridColourCell(kGrid, 4, 7, 0, std::nullopt);
  EXPECT_EQ(g.At(4, 7).backColour, 255);
  EXPECT_EQ(g.At(4, 7).textColour, 0);
  WGridColourCell(kGrid, 4, 7, std::nullopt, -1);
  EXPECT_EQ(g.At(4, 7).backColour, -1);
  WGridColourLines(kGrid, 13421772);
  EXPECT_EQ(g.lineColour, 13421772);

  // The message type is enabled before the move, and this grid asks for current-cell messages. The
  // empty queue below therefore shows that the program's own move posts nothing, not that the
  // message was switched off.
  EnableMessageType(kMsgFieldChanged, 1);
  WGridSetCell(kGrid, 3, 40);
  EXPECT_EQ(g.currentColumn, 3);
  EXPECT_EQ(g.currentRow, 40);
  EXPECT_EQ(headless::CurrentCellMoves(), 1);
  EXPECT_FALSE(kit::Core::Get().HasMessage());  // the program's own moves post nothing
}

// Each cell starts with a value that tells its place, such as 32 for column 2 of row 3, so a cell
// left behind shows in the failure.
TEST_F(KitTest, ClearingTheGridEmptiesEveryCellAndKeepsTheRest) {
  kit::Grid& g = LoadCalculator(3);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, r * 10.0 + c);
  WGridColourCell(kGrid, 2, 2, std::nullopt, 255);
  WGridRows(kGrid, 2);  // row 3 out of use still holds its cells
  // Clearing has to reach row 3 although it is out of use. Row 3 is brought back afterwards
  // because a cell beyond the rows in use cannot be read.
  WDialogClearField(kGrid);
  WGridRows(kGrid, 3);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 12; ++c) {
      double d = 0.0;
      WGridGetCellDouble(kGrid, c, r, d);
      EXPECT_EQ(d, -999.0) << c << "," << r;
      EXPECT_EQ(grid::GetCellText(g, c - 1, r - 1), "");
    }
  // Clearing removes values alone: the row count, the titles and the colours of cells stay.
  EXPECT_EQ(g.rowsInUse, 3);
  EXPECT_EQ(g.columns[0].title, "经度");
  EXPECT_EQ(g.At(2, 2).backColour, 255);
}

TEST_F(KitTest, RowsTakenOutOfUseComeBackWithTheirCells) {
  LoadCalculator(5);
  WGridPutCellDouble(kGrid, 1, 5, 7.5);
  // Lowering the row count moves a limit and keeps the cells. Row 5 cannot be read while four rows
  // are in use, but its 7.5 is there again once the count returns to five.
  WGridRows(kGrid, 4);
  double d = 0.0;
  WGridGetCellDouble(kGrid, 1, 5, d);
  EXPECT_EQ(LastKitError().code, kit::kErrBadField);
  WGridRows(kGrid, 5);
  WGridGetCellDouble(kGrid, 1, 5, d);
  EXPECT_EQ(d, 7.5);
}

// A typed text is a number of its column, with the point or the comma as
// its decimal separator; or nothing, or an unfinished number that only
// lacks digits, and then the cell empties. Anything else changes nothing
// (the real window's editor never lets it through).
TEST_F(KitTest, TypedTextChangesACellOnlyWhenItFitsTheColumn) {
  const kit::Grid& g = LoadTestGrid(0x50000000);
  kit::Core& core = kit::Core::Get();
  using namespace kittest;
  struct Case {
    int column;
    const char* typed;
    bool accepted;
    const char* shown;  // afterwards, the cell holding 7 or "seed" first
  };
  // Limits follow the column's type. 1e400 overflows a double and is refused, while 1e-400 becomes
  // 0. 1e39 is too large for single precision, and 2147483648 is one above the largest int. A D
  // exponent is taken in double columns but not in real ones, and "1.5+100", which Fortran would
  // read as an exponent without its letter, is refused.
  const Case cases[] = {
      {kDouble, " 12.5 ", true, "12.50"},    {kDouble, "1.5D2", true, "150.00"},    {kDouble, "-2e-1", true, "-0.20"},
      {kDouble, "1,5", true, "1.50"},        {kDouble, ",5", true, "0.50"},         {kDouble, "-1,25E1", true, "-12.50"},
      {kDouble, "1e-400", true, "0.00"},     {kDouble, "abc", false, "7.00"},       {kDouble, "北京", false, "7.00"},
      {kDouble, "1.2.3", false, "7.00"},     {kDouble, "1,2.3", false, "7.00"},     {kDouble, "1 2", false, "7.00"},
      {kDouble, "1.5+100", false, "7.00"},   {kDouble, "1e400", false, "7.00"},     {kDouble, "", true, ""},
      {kDouble, "   ", true, ""},            {kDouble, "-", true, ""},              {kDouble, "1e", true, ""},
      {kDouble, "1,5e-", true, ""},          {kDouble, ".", true, ""},              {kDouble, "e5", true, ""},
      {kInteger, "42", true, "42"},          {kInteger, "+42", true, "42"},         {kInteger, "-2147483648", true, "-2147483648"},
      {kInteger, "4.5", false, "7"},         {kInteger, "2025.5", false, "7"},      {kInteger, "1,5", false, "7"},
      {kInteger, "1e3", false, "7"},         {kInteger, "2147483648", false, "7"},  {kInteger, "99999999999", false, "7"},
      {kInteger, "-", true, ""},             {kInteger, "+", true, ""},             {kReal, "2,5", true, "2.5000"},
      {kReal, "1e39", false, "7.0000"},      {kReal, "1.5d0", false, "7.0000"},     {kReal, "1e", true, ""},
      {kRanged, "13", false, "7"},           {kRanged, "12", true, "12"},           {kText, "Hello ", true, "Hello "},
      {kUpper, "abc", true, "ABC"},          {kCheck, "1", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.column));
    // The cell is filled again before each case, so a refused text leaves "seed" or 7 visible and
    // an accepted empty text leaves nothing. The check box column gets no start value and shows an
    // empty text before and after.
    if (c.column == kText || c.column == kUpper)
      WGridPutCellString(kTestGrid, c.column, 1, "seed");
    else if (c.column != kCheck)
      WGridPutCellDouble(kTestGrid, c.column, 1, 7.0);
    EXPECT_EQ(core.EditCell(kTestGrid, c.column, 1, c.typed), c.accepted);
    EXPECT_EQ(grid::GetCellText(g, c.column - 1, 0), c.shown);
  }
  // LoadTestGrid puts ten rows in use by default, so row 11 is the first one outside.
  EXPECT_FALSE(core.EditCell(kTestGrid, kDouble, 11, "1"));  // beyond the rows in use
}

// Under a comma-decimal locale a typed number still means what was typed,
// with the point or the comma, and shows as written by the column's format.
TEST_F(KitTest, TypedNumbersMeanWhatWasTypedUnderACommaDecimalLocale) {
  const kit::Grid& g = LoadCalculator();
  testlocale::CommaDecimalLocale locale;
  // Without the locale the loop would run under the ordinary decimal point and prove nothing, so
  // the test stops here.
  ASSERT_TRUE(locale.set()) << testlocale::kCommaDecimal << " is missing: run tools/install-deps.sh";
  struct Case {
    int column;
    const char* typed;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {1, "116.4", 116.4, "116.4000000"}, {2, "39,9", 39.9, "39.9000000"}, {3, "50.5", 50.5, "50.50"},
      {3, "-1.5e3", -1500, "-1500.00"},   {4, "2026", 2026, "2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(kit::Core::Get().EditCell(kGrid, c.column, 1, c.typed));
    double value = 0.0;
    WGridGetCellDouble(kGrid, c.column, 1, value);
    // The comparison is exact on purpose: "39,9" must give the very double that the literal 39.9
    // gives, and not 39.
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(grid::GetCellText(g, c.column - 1, 0), c.shown);
  }
}

// Delete empties what typing can change in every cell of its blocks, within
// the columns and the rows in use; buttons, check boxes and menus keep
// theirs. It is one change of the contents, told once, and not at all when
// nothing changed.
TEST_F(KitTest, EmptyingCellsLeavesWhatAnEmptyTextTypedWould) {
  using namespace kittest;
  kit::Core& core = kit::Core::Get();
  EnableMessageType(kMsgFieldChanged, 1);
  // Style bit 0x40 asks for messages about changed contents and leaves out those about moves of
  // the current cell.
  kit::Grid& g = LoadTestGrid(0x50000040, 4);
  const int typed[] = {kText, kUpper, kInteger, kReal, kDouble, kRanged};
  // These writes through the services must post nothing, because exactly one message is expected
  // after EmptyCells. Row 4 is filled as well, so that its values can be looked for later.
  for (int r = 0; r < 4; ++r) {
    grid::PutGridCell(g, kText - 1, r, 0, "seed", "");
    grid::PutGridCell(g, kUpper - 1, r, 0, "SEED", "");
    for (int c : {kInteger, kReal, kDouble, kRanged}) grid::PutGridCell(g, c - 1, r, 7, "7", "");
    grid::PutGridCell(g, kPush - 1, r, 0, "push", "");
    grid::SetCheckBoxState(g, kCheck - 1, r, 1);
    grid::SetMenuCellIndex(g, kMenu - 1, r, 2);
  }
  WGridRows(kTestGrid, 3);
  // All of row 2 (and columns beyond the grid's), two cells of row 1, and
  // row 4, out of use.
  core.EmptyCells(kTestGrid, {{1, 2, 20, 2}, {kText, 1, kUpper, 1}, {1, 4, 11, 9}});
  kit::Message m;
  // Two of the blocks change cells, yet one message is posted. Both of its values hold the number
  // of the grid.
  ASSERT_TRUE(core.Pop(m));
  EXPECT_EQ(m.type, kMsgFieldChanged);
  EXPECT_EQ(m.record.Value1, kTestGrid);
  EXPECT_EQ(m.record.Value2, kTestGrid);
  EXPECT_FALSE(core.HasMessage());
  // Row 4 has to be in use again before its cells can be checked. It must have kept its values.
  WGridRows(kTestGrid, 4);
  for (int r = 1; r <= 4; ++r)
    for (int c : typed) {
      // The first block empties all the typed columns of row 2, the second only the two text
      // columns of row 1. Rows 3 and 4 keep everything.
      const bool emptied = r == 2 || (r == 1 && (c == kText || c == kUpper));
      EXPECT_EQ(grid::GetCellText(g, c - 1, r - 1).empty(), emptied) << c << " " << r;
    }
  // Row index 1 is row 2, which lies inside the first block. The button, check box and menu cells
  // there must still hold what they were given.
  EXPECT_EQ(grid::GetCellText(g, kPush - 1, 1), "push");
  EXPECT_EQ(grid::GetCheckBoxState(g, kCheck - 1, 1), 1);
  EXPECT_EQ(grid::GetMenuCellIndex(g, kMenu - 1, 1), 2);
  double d = 0.0;
  WGridGetCellDouble(kTestGrid, kDouble, 2, d);
  EXPECT_EQ(d, kit::kEmptyDouble);

  // Row 2 still has its button caption, tick and menu choice, but these do not count as something
  // to empty, so no message follows.
  core.EmptyCells(kTestGrid, {{1, 2, 11, 2}, {kText, 1, kUpper, 1}});  // nothing left to empty there
  EXPECT_FALSE(core.HasMessage());
}

TEST_F(KitTest, UserChangesPostMessagesAsTheGridStyleAsks) {
  struct Case {
    std::uint32_t style;
    bool onMove, onEdit;
  };
  // Bit 0x20 asks for messages on moves of the current cell and bit 0x40 for messages on edits.
  // The four cases cover neither, each alone and both.
  const Case cases[] = {{0x50000000, false, false}, {0x50000020, true, false}, {0x50000040, false, true},
                        {0x50000060, true, true}};
  kit::Core& core = kit::Core::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Each case starts the kit afresh, then enables the message type again. LoadTestGrid registers
    // dialog 900 anew with the style of the case before loading it.
    InitialiseKit();
    WindowOpen(128, "Quelmar");
    EnableMessageType(kMsgFieldChanged, 1);
    LoadTestGrid(c.style);
    core.MoveCurrentCell(kittest::kTestGrid, 2, 3);
    EXPECT_EQ(core.HasMessage(), c.onMove);
    kit::Message m;
    if (c.onMove) {
      ASSERT_TRUE(core.Pop(m));
      EXPECT_EQ(m.type, kMsgFieldChanged);
      EXPECT_EQ(m.record.Value1, kittest::kTestGrid);
      EXPECT_EQ(m.record.Value2, kittest::kTestGrid);
    }
    core.MoveCurrentCell(kittest::kTestGrid, 2, 3);  // no move, no message
    EXPECT_FALSE(core.HasMessage());
    core.EditCell(kittest::kTestGrid, kittest::kDouble, 3, "x");  // refused: nothing changed
    EXPECT_FALSE(core.HasMessage());
    core.EditCell(kittest::kTestGrid, kittest::kDouble, 3, "1");
    EXPECT_EQ(core.HasMessage(), c.onEdit);
    // The queue is emptied first, so that the check after the program's own write cannot see the
    // message left by the edit.
    while (core.Pop(m)) {
    }
    WGridPutCellDouble(kittest::kTestGrid, kittest::kDouble, 3, 2.0);  // the program's writes post nothing
    EXPECT_FALSE(core.HasMessage());
  }
}

TEST_F(KitTest, ManyChangesRepaintOnceWhenTheProgramNextWaits) {
  LoadCalculator(20000);
  // The count is taken straight after loading, without a wait, so a repaint still due from the
  // load merges into the single one expected below.
  const int before = headless::GridRepaints();
  // Columns 7 to 12 of 20000 rows make 120000 writes, none of which may repaint by itself.
  for (int r = 1; r <= 20000; ++r)
    for (int c = 7; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, r + c * 0.5);
  WGridColourCell(kGrid, 1, 1, std::nullopt, 255);
  EXPECT_EQ(headless::GridRepaints(), before);
  // A push of button 2 is queued so that the wait in Next has a message to return. The repaint
  // happens in that wait.
  headless::QueuePushButton(2);
  Next();
  EXPECT_EQ(headless::GridRepaints(), before + 1);
  headless::QueuePushButton(2);
  Next();  // nothing changed since
  EXPECT_EQ(headless::GridRepaints(), before + 1);
}

TEST_F(KitTest, SuspendedRepaintingRepaintsOnceOnResume) {
  kit::Grid& g = LoadCalculator(10);
  // This first wait carries out any repaint left from loading, so that the count taken next covers
  // only the changes made under suspension.
  headless::QueuePushButton(2);
  Next();
  const int before = headless::GridRepaints();
  grid::SuspendGridRepaint(g);
  for (int r = 0; r < 10; ++r) grid::PutGridCell(g, 0, r, r, "1", "");
  EXPECT_EQ(headless::GridRepaints(), before);
  // Resuming repaints at once, without waiting for a message, and leaves nothing due for the next
  // wait.
  grid::ResumeGridRepaint(g);
  EXPECT_EQ(headless::GridRepaints(), before + 1);
  headless::QueuePushButton(2);
  Next();
  EXPECT_EQ(headless::GridRepaints(), before + 1);
}

TEST_F(KitTest, GridServicesCountFromZeroAndAnswerTheGridInformation) {
  kit::Grid& g = LoadCalculator(150);
  int code = -1;
  // Resolve answers through both its result and the code. Control 1005 belongs to the dialog but
  // is a combo box, so it fails just as number 0 does.
  EXPECT_EQ(grid::Resolve(kGrid, code), &g);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(grid::Resolve(1005, code), nullptr);
  EXPECT_EQ(code, kit::kErrBadField);
  EXPECT_EQ(grid::Resolve(0, code), nullptr);
  EXPECT_EQ(code, kit::kErrBadField);
  const int info[][2] = {{1, 12}, {2, 20000}, {3, 150}, {9, 1}};
  for (const auto& i : info) EXPECT_EQ(grid::GridInfo(g, i[0]), i[1]) << "item " << i[0];
  // The larger row count also sets the limit used further down, where row index 160 is the first
  // one outside.
  grid::SetRowsInUse(g, 160);
  EXPECT_EQ(grid::GridInfo(g, 3), 160);

  // Titles are counted differently from cells: 0 is the header above the row labels, so the grid's
  // columns start at 1.
  EXPECT_EQ(grid::GetColumnTitle(g, 1), "经度");
  EXPECT_EQ(grid::GetColumnTitle(g, 12), "U-D");
  grid::SetHeaderItemText(g, 0, "#");
  grid::SetHeaderItemText(g, 2, "lat");
  EXPECT_EQ(grid::GetColumnTitle(g, 0), "#");
  EXPECT_EQ(grid::GetColumnTitle(g, 2), "lat");
  grid::SetRowLabel(g, 4, "P5");
  EXPECT_EQ(grid::GetRowLabel(g, 4), "P5");
  // An empty label does not blank the row but gives it back its number, so row index 4 reads "5".
  grid::SetRowLabel(g, 4, "");
  EXPECT_EQ(grid::GetRowLabel(g, 4), "5");

  // Put: a blank text leaves the numeric cell without value.
  grid::PutGridCell(g, 0, 0, 1.5, "1.5", "(f13.7)");
  // The text decides whether there is a value: 2.5 is passed along, but with a blank text the cell
  // reads as empty.
  grid::PutGridCell(g, 1, 0, 2.5, "  ", "(f13.7)");
  double d = 0.0;
  WGridGetCellDouble(kGrid, 1, 1, d);
  EXPECT_EQ(d, 1.5);
  WGridGetCellDouble(kGrid, 2, 1, d);
  EXPECT_EQ(d, -999.0);
  grid::ClearGridCell(g, 0, 0, 0);
  WGridGetCellDouble(kGrid, 1, 1, d);
  EXPECT_EQ(d, -999.0);
  // Out of the grid: ignored, never a crash.
  grid::PutGridCell(g, 12, 0, 1.0, "1", "");
  grid::PutGridCell(g, 0, 160, 1.0, "1", "");
  EXPECT_EQ(grid::GetCellText(g, -1, 0), "");
  EXPECT_EQ(grid::GetCellText(g, 0, 1000000), "");
}

TEST_F(KitTest, CheckBoxButtonAndMenuCells) {
  kit::Grid& g = LoadTestGrid(0x50000000);
  using namespace kittest;
  grid::SetCheckBoxState(g, kCheck - 1, 0, 1);
  EXPECT_EQ(grid::GetCheckBoxState(g, kCheck - 1, 0), 1);
  grid::SetMenuCellIndex(g, kMenu - 1, 0, 3);
  EXPECT_EQ(grid::GetMenuCellIndex(g, kMenu - 1, 0), 3);
  EXPECT_EQ(grid::GetCellText(g, kMenu - 1, 0), "blue");
  // The menu has three items, so 4 leaves the cell without a choice, which reads as 0.
  grid::SetMenuCellIndex(g, kMenu - 1, 1, 4);  // no such item
  EXPECT_EQ(grid::GetMenuCellIndex(g, kMenu - 1, 1), 0);
  grid::PutGridCell(g, kPush - 1, 0, 0.0, "Go", "");
  EXPECT_EQ(grid::GetCellText(g, kPush - 1, 0), "Go");
  // Cell texts are cut at 512 characters, so 88 of these 600 are dropped.
  grid::PutGridCell(g, kText - 1, 0, 0.0, std::string(600, 'x'), "");
  EXPECT_EQ(grid::GetCellText(g, kText - 1, 0).size(), 512u);

  // Mode 0 keeps a menu cell's choice, mode 2 selects item 1; both turn boxes off.
  grid::ClearGridCell(g, kMenu - 1, 0, 0);
  EXPECT_EQ(grid::GetMenuCellIndex(g, kMenu - 1, 0), 3);
  grid::ClearGridCell(g, kMenu - 1, 0, 2);
  EXPECT_EQ(grid::GetMenuCellIndex(g, kMenu - 1, 0), 1);
  grid::ClearGridCell(g, kCheck - 1, 0, 0);
  EXPECT_EQ(grid::GetCheckBoxState(g, kCheck - 1, 0), 0);
  // Mode 0 does remove the caption of a push button cell, unlike EmptyCells, which leaves such
  // cells alone.
  grid::ClearGridCell(g, kPush - 1, 0, 0);
  EXPECT_EQ(grid::GetCellText(g, kPush - 1, 0), "");
}

}  // namespace
