// The grid control's lower services, for code that works on any grid (the
// file exchange). Unless said otherwise, columns and rows count from 0 here;
// GridInfo's answers and header items count as the grid shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {
struct Grid;
}

namespace kit::grid {

// The grid with control number `gridId` in the current dialog. code: 0,
// 1005 no current dialog, 1006 no such grid. The kit's current window is
// always a dialog, so 0 names no grid (1006).
Grid* Resolve(int gridId, int& code);

// 1 columns, 2 maximum rows, 3 rows in use, 9 first visible row (from 1),
// 15 number of visible rows.
int GridInfo(const Grid& g, int item);
void SetRowsInUse(Grid& g, int rows);  // WGridRows on a resolved grid
// The grid forgets what it keeps of the rows beyond its rows in use (cells
// with their colours, labels): a row brought into use later starts empty.
void DiscardRowsOutOfUse(Grid& g);

int ColumnType(const Grid& g, int column);
int ColumnCaseOption(const Grid& g, int column);
// Current format, blank padded to `len`; "(G15.5E2)" when there is none.
void ColumnFormat(const Grid& g, int column, char* text, std::size_t len);
void GridHasTitlesLabels(const Grid& g, bool& titles, bool& labels);

// Header item: 0 the corner, c the title of column c (from 1).
std::string GetColumnTitle(const Grid& g, int item);
void SetHeaderItemText(Grid& g, int item, std::string_view text);
// A row without a label of its own shows, and gives here, its number when
// the grid numbers its rows.
std::string GetRowLabel(const Grid& g, int row);
void SetRowLabel(Grid& g, int row, std::string_view text);

// The cell's text as the grid shows it: string/button text; integer value
// "(I11)" left-justified; real/double formatted with the column's format,
// trimmed ("**********" when the format cannot be applied); empty for a
// numeric cell without value; a menu cell's selected item.
std::string GetCellText(const Grid& g, int column, int row);
int GetCheckBoxState(const Grid& g, int column, int row);
void SetCheckBoxState(Grid& g, int column, int row, int state);
int GetMenuCellIndex(const Grid& g, int column, int row);
void SetMenuCellIndex(Grid& g, int column, int row, int item);
std::string MenuItemText(const Grid& g, int column, int item);  // item from 1
// First item equal to text, letter case ignored; 0 when none.
int FindMenuItemExact(const Grid& g, int column, std::string_view text);

// Cells outside the columns or the rows in use are left alone by the
// setters and read as empty by the getters.
// A numeric cell takes value and counts as holding one when `text` is not
// blank; a string cell takes text (cut to the column's maximum); a button
// cell takes text. A format differing from the column's (case ignored)
// becomes the column's format.
void PutGridCell(Grid& g, int column, int row, double value, std::string_view text,
                 std::string_view format);
// mode 0: no value, no text, check box off, menu selection kept; mode 2:
// also menu item 1.
void ClearGridCell(Grid& g, int column, int row, int mode);
bool CheckCellRange(const Grid& g, int column, double value);

// One switch for all grids; resuming repaints once.
void SuspendGridRepaint(Grid& g);
void ResumeGridRepaint(Grid& g);

}  // namespace kit::grid
