// Grid file exchange: a grid of the kit's current dialog loaded from and
// saved to a delimited text file, one grid row per line, every line ended by
// CR LF. The delimiter is TAB when the file name's extension is "tsv" in any
// letter case, a comma otherwise.
//
// Both routines record their failures as the kit's last error (routine
// "WGridLoad" or "WGridSave", and the file and number services under their
// own names) and show nothing. They also return what became of the file, so
// that a caller can tell the user. Not reentrant: the buffers are the
// program's single ones.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
struct Grid;
}

namespace gridio {

// Flag values of WGridSave and WGridLoad, added together.
inline constexpr int kNoQuotes = 1;        // save: fields are not enclosed in quotes
inline constexpr int kTitlesLabels = 2;    // title line and row labels
inline constexpr int kEmptyValues = 4;     // save: empty numeric cells as the empty-cell value
inline constexpr int kKeepBlanks = 8;      // load: string cells keep trailing blanks
inline constexpr int kButtons = 16;        // push-button cells are saved and loaded

// Result codes recorded under "WGridLoad" and "WGridSave".
inline constexpr int kNoDialog = 1005;
inline constexpr int kNoGrid = 1006;
inline constexpr int kOutOfRange = 1009;
inline constexpr int kTooManyRowsOrColumns = 1054;
inline constexpr int kNoMenuMatch = 1055;

struct FileOutcome {
  bool opened = false;      // the file was opened
  bool failed = false;      // it could not be opened, read or written in full
  int error = 0;            // the system's error number of that failure (0: the file shrank)
  std::string kept;         // save: the file may be damaged; this file holds the complete new content
};

// Writes columns FirstColumn to LastColumn (from 1; absent: all) of rows
// FirstRow to LastRow (absent: all rows in use) of grid `gridId` (0: the
// current window's grid) to `filePath`. The file is replaced only when every
// byte has been written; a failed save leaves an existing file as it was,
// except when a file written in place failed after its old bytes may have
// changed (see kit::IFileOpenReplacement): the outcome then names the file
// that keeps the complete new content.
FileOutcome WGridSave(int gridId, std::string_view filePath, std::optional<int> firstColumn,
                      std::optional<int> lastColumn, std::optional<int> firstRow,
                      std::optional<int> lastRow, std::optional<int> flags);

// What a load did with the file's lines.
struct LoadOutcome : FileOutcome {
  int rows = 0;              // the data rows it filled, from the first
  bool rowsLeftOut = false;  // lines beyond them that the grid had no row for
  // The line of the file, from 1, that ended the load while the grid had a
  // row for it: more fields than the grid has columns, or a field too long
  // to read; 0 when none did.
  int stoppedAtLine = 0;
};

// Fills grid `gridId` from `filePath`; with `extend` 1 rows are added as the
// file needs them, up to the grid's maximum. Rows in use that the file does
// not reach are cleared; the rows in use are never reduced.
LoadOutcome WGridLoad(int gridId, std::string_view filePath, std::optional<int> extend,
                      std::optional<int> flags);

// The characters of `fullName` after its last '.', into ext[0..len), blank
// padded or cut; all blanks when there is no '.', when the last '.' stands
// before the last '/' or is the name's last character. caseMode 0 keeps the
// letters, 2 makes a to z capitals, any other value or absent makes A to Z
// small letters.
void FileNameExtension(std::string_view fullName, char* ext, std::size_t len,
                       std::optional<int> caseMode = {});

// TAB for a name whose extension is "tsv" in any letter case, else a comma.
char FileDelimiter(std::string_view fullName);

// Doubles every double quote of text[0..len) up to its last non-blank byte,
// moving the bytes behind to the right; the caller leaves room for the
// added quotes within len (what does not fit is cut).
void CsvEscapeQuotes(char* text, std::size_t len);

// Undoes doubled quotes in text[0..len) up to its last non-blank byte: a
// quote followed by a quote becomes one. The freed bytes at the end of that
// part become blanks; returns len less the pairs undone.
std::size_t CsvUnescapeQuotes(char* text, std::size_t len);

// Header item `item` (0 the corner, c column c) takes the text, when the
// grid has a title row; otherwise nothing happens.
void SetColumnTitle(kit::Grid& grid, int item, std::string_view text);

// The menu cell (column and row from 0) selects the first item equal to the
// text, letter case ignored, and gives 0; without such an item it selects
// item 1 and gives 1055.
int SetMenuCellByText(kit::Grid& grid, int column, int row, std::string_view text);

}  // namespace gridio
