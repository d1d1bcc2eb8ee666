// The kit's API over the core: each routine finds what it works on, records
// a failure under its own name and otherwise changes the core's state.
#include "platform/kit/kit.h"

#include <unistd.h>

#include <stdexcept>

#include "platform/kit/core.h"
#include "platform/kit/gridservices.h"
#include "platform/rtl/fatal.h"

using kit::Cell;
using kit::Column;
using kit::Control;
using kit::Core;
using kit::Dialog;
using kit::Grid;

namespace {

// Message-box icon of a fatal report (1: the stop sign).
constexpr int kStopIcon = 1;

// The result is a view of the caller's characters; callers that keep it copy it into a string.
std::string_view WithoutTrailingBlanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// A null result means the failure is already recorded, so callers just return.
Dialog* CurrentOrRecord(const char* routine) {
  Core& core = Core::Get();
  if (!core.current()) core.Record(kit::kErrNoDialog, routine);
  return core.current();
}

// Records one failure at most: with no current dialog it returns before the field is looked up.
Control* ControlOrRecord(int field, const char* routine) {
  Dialog* d = CurrentOrRecord(routine);
  if (!d) return nullptr;
  Control* c = d->Find(field);
  if (!c) Core::Get().Record(kit::kErrBadField, routine);
  return c;
}

// Resolve sets the code and this records it, so a missing dialog and an unknown grid stay distinct
// under the caller's name.
Grid* GridOrRecord(int grid, const char* routine) {
  int code = 0;
  Grid* g = kit::grid::Resolve(grid, code);
  if (!g) Core::Get().Record(code, routine);
  return g;
}

// The column of a cell address counted from 1, when the cell lies inside
// the grid's rows in use; otherwise the failure is recorded.
Column* CellColumn(Grid& g, int column, int row, const char* routine) {
  if (column < 1 || column > g.columnCount() || row < 1 || row > g.rowsInUse) {
    Core::Get().Record(kit::kErrBadField, routine);
    return nullptr;
  }
  return &g.columns[column - 1];
}

// A numeric cell for reading or writing; a column of another type records
// the mismatch.
Cell* NumericCell(int grid, int column, int row, const char* routine) {
  // A null grid skips CellColumn, so the first failure is the one that stays recorded.
  Grid* g = GridOrRecord(grid, routine);
  Column* c = g ? CellColumn(*g, column, row, routine) : nullptr;
  if (!c) return nullptr;
  if (!c->numeric()) {
    Core::Get().Record(kit::kErrBadField, routine);
    return nullptr;
  }
  // The pointer leads into the grid's cells and is meant for immediate use; a later change of the
  // row count may move them.
  return &g->At(column, row);
}

// Shared by the number setters. PutGridCell counts from 0, hence the step down by one, and it fits
// the value to the column and applies the format.
void StoreNumber(int grid, int column, int row, double value, std::optional<std::string_view> format,
                 const char* routine) {
  Grid* g = GridOrRecord(grid, routine);
  Column* col = g ? CellColumn(*g, column, row, routine) : nullptr;
  if (!col) return;
  // PutGridCell would accept a string column and store the marker text "1" in it, so other kinds
  // must be turned away here.
  if (!col->numeric()) {
    Core::Get().Record(kit::kErrBadField, routine);
    return;
  }
  // A text that is not blank marks the cell as holding the value.
  kit::grid::PutGridCell(*g, column - 1, row - 1, value, "1", format.value_or(std::string_view()));
}

void ShowFatalReport(const std::string& report) {
  Core& core = Core::Get();
  // Without a face, or before a dialog is shown, there is nothing to show the report on and the
  // hook just returns.
  if (!core.face() || !core.AnyDialogShown()) return;
  core.EndBatch();
  core.face()->MessageBox(0, kStopIcon, 1, report, core.root.title.empty() ? "Error" : core.root.title);
}

}  // namespace

// Reset comes first, so the hook is installed over a fresh core. From then on a fatal report
// reaches ShowFatalReport.
void InitialiseKit() {
  Core::Get().Reset();
  rtl::SetFatalReportHook(&ShowFatalReport);
}

void WindowOpen(int flags, std::string_view title) {
  Core& core = Core::Get();
  core.root.open = true;
  // Just this bit is tested, so flags 129 hide the window as well as 128.
  core.root.hidden = (flags & 128) != 0;
  core.root.title = WithoutTrailingBlanks(title);
  core.ResetMessageSwitches();
}

void EnableMessageType(int type, int on) {
  Core& core = Core::Get();
  // Types run from 1 to 19; 0 or 20 is recorded as out of range and leaves the switches as they
  // are.
  if (type < 1 || type > kMsgTypeCount) {
    core.Record(kit::kErrOutOfRange, "EnableMessageType");
    return;
  }
  core.SetMessageEnabled(type, on != 0);
}

void WDialogLoad(int id, std::optional<int>, std::optional<int> parent) {
  Core& core = Core::Get();
  if (!core.LoadDialog(id, parent.value_or(0))) core.Record(kit::kErrNoSuchDialog, "WDialogLoad");
}

void WDialogShow(std::optional<int> x, std::optional<int> y, std::optional<int>, std::optional<int>) {
  Dialog* d = CurrentOrRecord("WDialogShow");
  if (!d) return;
  d->shown = true;
  // A single coordinate is dropped: x = 10 without y passes neither to the face.
  const bool both = x && y;
  if (Core::Get().face()) Core::Get().face()->DialogShown(*d, both ? x : std::nullopt, both ? y : std::nullopt);
}

void WDialogSelect(int id) {
  Core& core = Core::Get();
  if (Dialog* d = core.FindDialog(id))
    core.Select(*d);
  else
    core.Record(kit::kErrNoSuchDialog, "WDialogSelect");
}

void WDialogUnload(std::optional<int> id) {
  Core& core = Core::Get();
  // Without an identifier the current dialog is unloaded. The code recorded on failure follows the
  // same split: an unknown identifier or no current dialog.
  Dialog* d = id ? core.FindDialog(*id) : core.current();
  if (d)
    core.UnloadDialog(*d);
  else
    core.Record(id ? kit::kErrNoSuchDialog : kit::kErrNoDialog, "WDialogUnload");
}

void WDialogTitle(std::string_view text, std::optional<int> icon) {
  Dialog* d = CurrentOrRecord("WDialogTitle");
  if (!d) return;
  d->caption = WithoutTrailingBlanks(text);
  if (icon) d->icon = *icon;
  if (Core::Get().face()) Core::Get().face()->CaptionChanged(*d);
}

// Unlike the other dialog routines this records no failure; 0 is the whole answer.
std::int64_t WDialogHandle() {
  Dialog* d = Core::Get().current();
  return d ? d->handle : 0;
}

void WaitForMessage(int& type, WIN_MESSAGE& message) {
  Core& core = Core::Get();
  // Ends the batch of grid changes before the program waits, so the display is up to date while
  // the user acts.
  core.EndBatch();
  // The face may return without a message, so the queue is tested again after each wait. A message
  // already queued is delivered without asking the face.
  while (!core.HasMessage()) {
    // With an empty queue and no face nothing could supply a message and the loop would not end.
    if (!core.face()) throw std::logic_error("kit: no face to wait on");
    core.face()->WaitUntilMessage();
  }
  kit::Message m;
  core.Pop(m);
  type = m.type;
  message = m.record;
}

void WDialogAddMenuItem(int field, std::string_view text) {
  Control* c = ControlOrRecord(field, "WDialogAddMenuItem");
  if (!c) return;
  c->menuItems.emplace_back(WithoutTrailingBlanks(text));
  Core& core = Core::Get();
  // The current dialog cannot be null here, because ControlOrRecord found the control in it.
  if (core.face()) core.face()->ListChanged(*core.current(), *c);
}

// On failure option keeps the value the caller gave it.
void WDialogGetMenu(int field, int& option) {
  if (Control* c = ControlOrRecord(field, "WDialogGetMenu")) option = c->menuSelected;
}

// What is cleared depends on the control: a grid's cells, else the items of a filled list, else
// the text.
void WDialogClearField(int field) {
  Control* c = ControlOrRecord(field, "WDialogClearField");
  if (!c) return;
  Core& core = Core::Get();
  if (Grid* g = c->grid.get()) {
    // Every stored cell, rows out of use included, so that a row brought
    // back later is empty too. Colours and menu selections stay.
    for (Cell& cell : g->cells) {
      cell.value = 0.0;
      cell.hasValue = false;
      cell.text.clear();
      cell.checked = 0;
    }
    core.GridChanged(*g);
  } else if (!c->menuItems.empty()) {
    c->menuItems.clear();
    // The selection must go with the items, or it would point at an item that is gone.
    c->menuSelected = 0;
    if (core.face()) core.face()->ListChanged(*core.current(), *c);
  } else {
    c->text.clear();
  }
}

void WMessageBox(int buttons, int icon, int defaultButton, std::string_view message, std::string_view title) {
  Core& core = Core::Get();
  core.EndBatch();
  if (core.face()) core.face()->MessageBox(buttons, icon, defaultButton, message, title);
}

void WSelectFile(std::string_view filter, int flags, std::string& fileName, std::string_view title) {
  Core& core = Core::Get();
  core.EndBatch();
  // Having no face counts as a cancel: SelectFile is not called and fileName stays unchanged.
  const bool ok = core.face() && core.face()->SelectFile(filter, flags, fileName, title);
  // Set on both outcomes, so DialogInfo(4) describes the latest call and not an earlier OK.
  core.lastFileDialogOk = ok ? 1 : 0;
}

int DialogInfo(int item) { return item == 4 ? Core::Get().lastFileDialogOk : 0; }

void IOsDirChange(std::string_view path) {
  // The copy also supplies the terminating zero that chdir needs, which a string_view does not
  // promise.
  const std::string dir(WithoutTrailingBlanks(path));
  // A path of blanks becomes empty and is recorded as a failure without calling chdir.
  if (dir.empty() || ::chdir(dir.c_str()) != 0) Core::Get().Record(kit::kErrDirChange, "IOsDirChange");
}

void WGridRows(int grid, int rows) {
  Grid* g = GridOrRecord(grid, "WGridRows");
  if (!g) return;
  // SetRowsInUse would clamp such a count. Here it is refused: with a maximum of 20, asking for 25
  // records the failure and leaves the rows alone.
  if (rows < 0 || rows > g->maxRows) {
    Core::Get().Record(kit::kErrOutOfRange, "WGridRows");
    return;
  }
  kit::grid::SetRowsInUse(*g, rows);
}

void WGridGetCellDouble(int grid, int column, int row, double& value) {
  // An empty cell and a failure differ: the first gives kEmptyDouble, the second leaves value
  // untouched.
  if (const Cell* cell = NumericCell(grid, column, row, "WGridGetCellDouble"))
    value = cell->hasValue ? cell->value : kit::kEmptyDouble;
}

void WGridGetCellInteger(int grid, int column, int row, int& value) {
  // The cell holds a double, so the value goes through NearestInteger instead of a plain cast.
  if (const Cell* cell = NumericCell(grid, column, row, "WGridGetCellInteger"))
    value = cell->hasValue ? kit::NearestInteger(cell->value) : kit::kEmptyInteger;
}

void WGridPutCellDouble(int grid, int column, int row, double value, std::optional<std::string_view> format) {
  StoreNumber(grid, column, row, value, format, "WGridPutCellDouble");
}

// An int converts to double without loss, and with no format given the column keeps its own.
void WGridPutCellInteger(int grid, int column, int row, int value) {
  StoreNumber(grid, column, row, value, std::nullopt, "WGridPutCellInteger");
}

void WGridPutCellString(int grid, int column, int row, std::string_view text) {
  const char* routine = "WGridPutCellString";
  Grid* g = GridOrRecord(grid, routine);
  Column* col = g ? CellColumn(*g, column, row, routine) : nullptr;
  if (!col) return;
  // PutGridCell would give a numeric column the 0.0 passed below, so kinds without text are
  // recorded as a failure first.
  if (col->kind != kit::kColString && col->kind != kit::kColButton) {
    Core::Get().Record(kit::kErrBadField, routine);
    return;
  }
  kit::grid::PutGridCell(*g, column - 1, row - 1, 0.0, text, {});
}

// Works on columns of other kinds too: GetCellText turns numbers and menu selections into text. On
// failure text is left as it was.
void WGridGetCellString(int grid, int column, int row, std::string& text) {
  const char* routine = "WGridGetCellString";
  Grid* g = GridOrRecord(grid, routine);
  if (g && CellColumn(*g, column, row, routine)) text = kit::grid::GetCellText(*g, column - 1, row - 1);
}

void WGridClearCell(int grid, int column, int row) {
  const char* routine = "WGridClearCell";
  Grid* g = GridOrRecord(grid, routine);
  // Mode 0 leaves a menu cell's selection in place.
  if (g && CellColumn(*g, column, row, routine)) kit::grid::ClearGridCell(*g, column - 1, row - 1, 0);
}

void WGridColourCell(int grid, int column, int row, std::optional<int> text, std::optional<int> background) {
  const char* routine = "WGridColourCell";
  Grid* g = GridOrRecord(grid, routine);
  if (!g || !CellColumn(*g, column, row, routine)) return;
  // At counts from 1 like this routine, so the address is used as it stands, unlike in the calls
  // to kit::grid.
  Cell& cell = g->At(column, row);
  if (text) cell.textColour = *text;
  if (background) cell.backColour = *background;
  Core::Get().GridChanged(*g);
}

void WGridSetCell(int grid, int column, int row) {
  const char* routine = "WGridSetCell";
  Grid* g = GridOrRecord(grid, routine);
  if (!g || !CellColumn(*g, column, row, routine)) return;
  // Set before the face is told, so the face finds the new position in the grid. No GridChanged
  // follows, as the contents are the same.
  g->currentColumn = column;
  g->currentRow = row;
  Core& core = Core::Get();
  if (core.face()) core.face()->CurrentCellChanged(*g->dialog, *g);
}

void WGridColourLines(int grid, int colour) {
  Grid* g = GridOrRecord(grid, "WGridColourLines");
  if (!g) return;
  g->lineColour = colour;
  Core::Get().GridChanged(*g);
}

// The reference shows the live record, so a later failure changes what it reads; copy it to keep
// it.
const KitError& LastKitError() { return Core::Get().lastError; }
// Successful calls leave an old error standing, so reset before a call whose outcome is to be
// tested.
void ResetKitError() { Core::Get().lastError = {}; }
