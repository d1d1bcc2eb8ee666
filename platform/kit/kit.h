// The GUI kit as the program calls it: initialisation, dialogs from
// resources, the message loop, lists, message boxes, file selection, the
// working directory and the grid control's services.
//
// Every routine records a non-zero result code as the kit's last error when
// it fails and shows nothing; on success the last error keeps its value.
// Optional arguments are std::optional; an absent one takes the kit's
// default. Texts are passed without their trailing blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Message types delivered by WaitForMessage (1 to 19).
inline constexpr int kMsgPushButton = 3;
inline constexpr int kMsgFieldChanged = 10;
inline constexpr int kMsgTypeCount = 19;

// The kit's message record. For a push button Value1 is the button's
// identifier; for a field change Value1 and Value2 are field identifiers.
struct WIN_MESSAGE {
  std::int32_t Value1 = 0;
  std::int32_t Value2 = 0;
  std::int32_t Value3 = 0;
  std::int32_t Value4 = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Win = 0;
};

// Defaults: empty numeric cells read back as -999 (integer) and -999.0
// (real, double); failures are recorded, never shown.
void InitialiseKit();
// Opens the kit's root window; flags 128 keep it hidden. Sets the message
// switches back to their defaults (types 1-4, 7-9, 13, 14 and 19 on).
void WindowOpen(int flags, std::string_view title);
void EnableMessageType(int type, int on);

void WDialogLoad(int id, std::optional<int> flags = {}, std::optional<int> parent = {});
// type 3: show without waiting. x and y are used only when both are given.
void WDialogShow(std::optional<int> x, std::optional<int> y, std::optional<int> button,
                 std::optional<int> type);
void WDialogSelect(int id);
void WDialogUnload(std::optional<int> id = {});
void WDialogTitle(std::string_view text, std::optional<int> icon = {});
// A handle of the current dialog: stable and non-zero for as long as the
// dialog is loaded; 0 when no dialog is current.
std::int64_t WDialogHandle();
void WaitForMessage(int& type, WIN_MESSAGE& message);

void WDialogAddMenuItem(int field, std::string_view text);
// The selected item of a list, counted from 1 (0 when none).
void WDialogGetMenu(int field, int& option);
// For a grid: every cell loses its value and text; rows, titles, labels stay.
void WDialogClearField(int field);

// buttons 0 = OK only; icon 4 = information; default 1 = first button.
void WMessageBox(int buttons, int icon, int defaultButton, std::string_view message,
                 std::string_view title);
// Flags: 1 save dialog, 2 ask before overwriting, 32 add the filter's
// extension to a name typed without one, 128 open an existing file only.
// The filter lists description and pattern separated by its own last
// character ("CSV 文件|*.csv|"). On OK `fileName` holds the chosen full path;
// on cancel it is unchanged. The dialog starts in the folder of `fileName`
// (the working directory when it is blank) with that file's name filled in.
void WSelectFile(std::string_view filter, int flags, std::string& fileName,
                 std::string_view title);
// Item 4: 1 when the last file dialog ended with OK.
int DialogInfo(int item);

// Changes the working directory; a failure is recorded, not shown.
void IOsDirChange(std::string_view path);

// Grid services of the current dialog. Columns and rows count from 1.
void WGridRows(int grid, int rows);
void WGridGetCellDouble(int grid, int column, int row, double& value);
void WGridGetCellInteger(int grid, int column, int row, int& value);
void WGridPutCellDouble(int grid, int column, int row, double value,
                        std::optional<std::string_view> format = {});
void WGridPutCellInteger(int grid, int column, int row, int value);
void WGridPutCellString(int grid, int column, int row, std::string_view text);
void WGridGetCellString(int grid, int column, int row, std::string& text);
void WGridClearCell(int grid, int column, int row);
// Colours: red + 256 green + 65536 blue; -1 the default; absent unchanged.
void WGridColourCell(int grid, int column, int row, std::optional<int> text,
                     std::optional<int> background);
// Makes the cell current and scrolls it into view.
void WGridSetCell(int grid, int column, int row);
void WGridColourLines(int grid, int colour);

// The kit's last error.
struct KitError {
  int code = 0;
  std::string routine;
};
const KitError& LastKitError();
void ResetKitError();
