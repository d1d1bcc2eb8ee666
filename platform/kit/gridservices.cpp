/*
 * Reads and changes the cells, titles, labels and row count of a grid for callers that hold a
 * resolved Grid. Resolve turns a control number into that Grid. The cell functions take 0-based
 * positions and add 1 for Grid::At and Grid::Find, which count from 1. A setter that gets past its
 * checks ends with Core::GridChanged, while a refused position leaves the grid alone and announces
 * nothing. What a cell stores and shows depends on the kind of its column, so the column is
 * consulted along with the cell.
 */
#include "platform/kit/gridservices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kit/core.h"
#include "platform/kit/numbers.h"
#include "platform/rtl/format.h"

namespace kit::grid {

namespace {

const Column* ColumnAt(const Grid& g, int column) {
  return column >= 0 && column < g.columnCount() ? &g.columns[column] : nullptr;
}

// The cell at 0-based column and row when both lie inside the rows in use.
Cell* CellAt(Grid& g, int column, int row) {
  if (!ColumnAt(g, column) || row < 0 || row >= g.rowsInUse) return nullptr;
  return &g.At(column + 1, row + 1);
}

// An empty text counts as blank, and so do NUL bytes, which padded buffers may carry.
bool IsBlank(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

// Folds only the ASCII letters: "(f8.2)" equals "(F8.2)", while bytes of other characters must
// match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string_view FormatOf(const Column& col) {
  return col.format.empty() ? std::string_view(kDefaultRealFormat) : std::string_view(col.format);
}

// A numeric value as the column shows it, without leading and trailing blanks.
std::string NumberText(const Column& col, double value) {
  // The cast drops the fraction toward zero, so 2.9 shows as 2.
  if (col.kind == kColInteger) return rtl::FormatTrimmed(kIntegerFormat, static_cast<std::int64_t>(value));
  // Narrowed to float first, so the digits shown are those of single precision.
  if (col.kind == kColReal) return yyrea2st(static_cast<float>(value), FormatOf(col));
  return yydbl2st(value, FormatOf(col));
}

}  // namespace

Grid* Resolve(int gridId, int& code) {
  Core& core = Core::Get();
  // Grid number 0 skips the dialog test and ends as kErrBadField even when no dialog is current.
  code = 0;
  // The current window is always a dialog here, never a grid of its own.
  if (gridId != 0 && !core.current()) {
    code = kErrNoDialog;
    return nullptr;
  }
  Grid* g = gridId != 0 ? core.FindGrid(gridId) : nullptr;
  if (!g) code = kErrBadField;
  return g;
}

int GridInfo(const Grid& g, int item) {
  switch (item) {
    case 1: return g.columnCount();
    case 2: return g.maxRows;
    case 3: return g.rowsInUse;
    case 9: return g.firstVisibleRow;
    case 15: return g.visibleRows;
    default: return 0;
  }
}

void SetRowsInUse(Grid& g, int rows) {
  rows = std::clamp(rows, 0, g.maxRows);
  if (rows == g.rowsInUse) return;
  // Cells lie row after row, so 5 rows of 3 columns need 15. Storage only grows here: lowering the
  // count keeps the cells, and raising it again brings their content back unless
  // DiscardRowsOutOfUse ran in between.
  if (rows > g.storedRows()) g.cells.resize(static_cast<std::size_t>(rows) * g.columns.size());
  g.rowsInUse = rows;
  // The current row counts from 1 and stays at least 1 even when no row is in use.
  if (g.currentRow > rows) g.currentRow = std::max(rows, 1);
  Core::Get().GridChanged(g);
}

void DiscardRowsOutOfUse(Grid& g) {
  const auto rows = static_cast<std::size_t>(g.rowsInUse);
  if (g.cells.size() > rows * g.columns.size()) g.cells.resize(rows * g.columns.size());
  // Labels can exist beyond the rows in use, since SetRowLabel accepts rows up to the grid's
  // maximum.
  if (g.rowLabels.size() > rows) g.rowLabels.resize(rows);
}

int ColumnType(const Grid& g, int column) {
  const Column* col = ColumnAt(g, column);
  return col ? col->kind : kColOther;
}

int ColumnCaseOption(const Grid& g, int column) {
  const Column* col = ColumnAt(g, column);
  return col && col->kind == kColString ? col->caseOption : 0;
}

void ColumnFormat(const Grid& g, int column, char* text, std::size_t len) {
  const Column* col = ColumnAt(g, column);
  const std::string_view f = col ? FormatOf(*col) : std::string_view(kDefaultRealFormat);
  // Exactly `len` bytes are written, with no terminating NUL; a longer format is cut. The 9
  // characters of "(G15.5E2)" in a 12-byte buffer are followed by three blanks.
  const std::size_t n = std::min(len, f.size());
  std::memcpy(text, f.data(), n);
  std::memset(text + n, ' ', len - n);
}

void GridHasTitlesLabels(const Grid& g, bool& titles, bool& labels) {
  titles = g.hasTitles;
  labels = g.hasLabels;
}

std::string GetColumnTitle(const Grid& g, int item) {
  if (item == 0) return g.cornerTitle;
  const Column* col = ColumnAt(g, item - 1);
  return col ? col->title : std::string();
}

void SetHeaderItemText(Grid& g, int item, std::string_view text) {
  if (item == 0)
    g.cornerTitle = text;
  else if (Column* col = item >= 1 && item <= g.columnCount() ? &g.columns[item - 1] : nullptr)
    col->title = text;
  else
    return;
  Core::Get().GridChanged(g);
}

// A numbered grid shows the row's number where the row has no label of its
// own, and that number is its label as the grid shows it.
std::string GetRowLabel(const Grid& g, int row) {
  // The row is not held against the rows in use: row 7 of a numbered grid gives "8" even when
  // fewer rows are in use.
  if (row < 0) return {};
  if (row < static_cast<int>(g.rowLabels.size()) && !g.rowLabels[row].empty()) return g.rowLabels[row];
  return g.numberedLabels ? std::to_string(row + 1) : std::string();
}

void SetRowLabel(Grid& g, int row, std::string_view text) {
  if (row < 0 || row >= std::max(g.maxRows, g.rowsInUse)) return;
  if (row >= static_cast<int>(g.rowLabels.size())) {
    // A row past the stored labels already has none, so an empty text needs no growth.
    if (text.empty()) return;
    g.rowLabels.resize(row + 1);
  }
  g.rowLabels[row] = text;
  Core::Get().GridChanged(g);
}

std::string GetCellText(const Grid& g, int column, int row) {
  const Column* col = ColumnAt(g, column);
  const Cell* cell = col && row >= 0 && row < g.rowsInUse ? g.Find(column + 1, row + 1) : nullptr;
  if (!cell) return {};
  switch (col->kind) {
    case kColString:
    case kColButton: return cell->text;
    case kColInteger:
    case kColReal:
    case kColDouble: return cell->hasValue ? NumberText(*col, cell->value) : std::string();
    case kColMenu: return MenuItemText(g, column, cell->menuIndex);
    default: return {};
  }
}

int GetCheckBoxState(const Grid& g, int column, int row) {
  // Cells of rows taken out of use may still be stored, so the row is tested before Find is asked.
  const Cell* cell = row < g.rowsInUse ? g.Find(column + 1, row + 1) : nullptr;
  return cell ? cell->checked : 0;
}

void SetCheckBoxState(Grid& g, int column, int row, int state) {
  Cell* cell = CellAt(g, column, row);
  if (!cell || g.columns[column].kind != kColCheckBox) return;
  cell->checked = state == 1 ? 1 : 0;
  Core::Get().GridChanged(g);
}

int GetMenuCellIndex(const Grid& g, int column, int row) {
  const Cell* cell = row < g.rowsInUse ? g.Find(column + 1, row + 1) : nullptr;
  return cell ? cell->menuIndex : 0;
}

void SetMenuCellIndex(Grid& g, int column, int row, int item) {
  Cell* cell = CellAt(g, column, row);
  if (!cell || g.columns[column].kind != kColMenu) return;
  const int items = static_cast<int>(g.columns[column].menuItems.size());
  // Items count from 1 and 0 means no selection; with three items, 4 is stored as 0.
  cell->menuIndex = item >= 0 && item <= items ? item : 0;
  Core::Get().GridChanged(g);
}

std::string MenuItemText(const Grid& g, int column, int item) {
  const Column* col = ColumnAt(g, column);
  if (!col || item < 1 || item > static_cast<int>(col->menuItems.size())) return {};
  return col->menuItems[item - 1];
}

int FindMenuItemExact(const Grid& g, int column, std::string_view text) {
  const Column* col = ColumnAt(g, column);
  if (!col) return 0;
  for (std::size_t i = 0; i < col->menuItems.size(); ++i)
    if (EqualIgnoringCase(col->menuItems[i], text)) return static_cast<int>(i) + 1;
  return 0;
}

void PutGridCell(Grid& g, int column, int row, double value, std::string_view text, std::string_view format) {
  Cell* cell = CellAt(g, column, row);
  if (!cell) return;
  Column& col = g.columns[column];
  if (col.numeric()) {
    cell->value = col.Fit(value);
    // The value is stored either way; a blank text only marks the cell as empty, and GetCellText
    // then shows nothing.
    cell->hasValue = !IsBlank(text);
    if (col.kind != kColInteger) {
      const std::string_view f = TrimBlanks(format);
      // The format belongs to the column, so a new one changes how all its cells show. A blank
      // format keeps the present one.
      if (!f.empty() && !EqualIgnoringCase(f, col.format)) col.format = f;
    }
  } else if (col.kind == kColString) {
    // The lower bound of 0 matters: a negative maximum cast to size_t would become huge and let
    // the whole text through.
    cell->text = text.substr(0, static_cast<std::size_t>(std::max(col.maxTextLength, 0)));
  } else if (col.kind == kColButton) {
    cell->text = text;
  } else {
    // Check box and menu cells change through SetCheckBoxState and SetMenuCellIndex.
    return;
  }
  Core::Get().GridChanged(g);
}

void ClearGridCell(Grid& g, int column, int row, int mode) {
  Cell* cell = CellAt(g, column, row);
  if (!cell) return;
  cell->value = 0.0;
  cell->hasValue = false;
  cell->text.clear();
  cell->checked = 0;
  // An empty menu has no first item to select, so its index becomes 0.
  if (mode == 2 && g.columns[column].kind == kColMenu) cell->menuIndex = g.columns[column].menuItems.empty() ? 0 : 1;
  Core::Get().GridChanged(g);
}

bool CheckCellRange(const Grid& g, int column, double value) {
  const Column* col = ColumnAt(g, column);
  // A maximum below the minimum means the column has no range and every value passes, as it does
  // for an unknown column. Both bounds are inclusive; once a range applies, NaN fails.
  if (!col || col->rangeMax < col->rangeMin) return true;
  return value >= col->rangeMin && value <= col->rangeMax;
}

// The grid passed makes no difference: suspending through one and resuming through another acts on
// the same Core.
void SuspendGridRepaint(Grid&) { Core::Get().SuspendRepaint(); }
void ResumeGridRepaint(Grid&) { Core::Get().ResumeRepaint(); }

}  // namespace kit::grid
