/*
 * Keeps the state behind dialogs and their grids: registered templates, loaded dialogs, the
 * message queue and the last error. A template must be registered before LoadDialog can build a
 * live dialog from it and its extension data; the newest one loaded becomes current. Edits check
 * and store a cell's value, then call GridChanged for the repaint and post a message that Pop
 * later hands out in order. Each grid's repaint state joins many changes into one notice to the
 * face until EndBatch clears it.
 */
#include "platform/kit/core.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/kit/extdata.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/numbers.h"
#include "platform/kit/text.h"

namespace kit {

namespace {

// Edit-control style bits that the column template uses.
constexpr std::uint32_t kEsCentre = 0x1;
constexpr std::uint32_t kEsRight = 0x2;
constexpr std::uint32_t kEsUpperCase = 0x8;
constexpr std::uint32_t kEsLowerCase = 0x10;
// Button types (the low four style bits) that make a check box.
constexpr std::uint32_t kBsTypeMask = 0xF;
constexpr std::uint32_t kBsCheckBox = 0x2;
constexpr std::uint32_t kBsAutoCheckBox = 0x3;

// These are the classes that KindOf maps to the text and number kinds; keep the two lists in step.
bool IsEditClass(const std::string& c) {
  return c == "EDIT" || c == "INTEGEREDIT" || c == "INTEGERSPIN" || c == "REALEDIT" || c == "REALSPIN" ||
         c == "DOUBLEEDIT" || c == "DOUBLESPIN";
}

int KindOf(const ControlTemplate& t) {
  const std::string& c = t.className;
  if (c == "EDIT") return kColString;
  if (c == "INTEGEREDIT" || c == "INTEGERSPIN") return kColInteger;
  if (c == "REALEDIT" || c == "REALSPIN") return kColReal;
  if (c == "DOUBLEEDIT" || c == "DOUBLESPIN") return kColDouble;
  if (c == "BUTTON") {
    // Only the low four bits tell the button type: a style ending in hex 3 is a check box, one
    // ending in 0 a plain button.
    const std::uint32_t type = t.style & kBsTypeMask;
    return type == kBsCheckBox || type == kBsAutoCheckBox ? kColCheckBox : kColButton;
  }
  if (c == "COMBOBOX") return kColMenu;
  return kColOther;
}

Column ColumnFrom(const ControlTemplate& t, const ExtensionData& ext) {
  Column c;
  c.controlId = t.id;
  c.kind = KindOf(t);
  c.title = t.text;
  c.widthDu = t.cx;
  // The alignment bits are read for edit classes only, because the same bits mean something else
  // on a button: 0x2 is right alignment here and a check box there.
  if (IsEditClass(t.className)) {
    const std::uint32_t align = t.style & (kEsCentre | kEsRight);
    // With both bits set the value is 3, which matches neither test, so the column is left
    // aligned.
    c.align = align == kEsCentre ? Align::Centre : align == kEsRight ? Align::Right : Align::Left;
    if (c.kind == kColString)
      c.caseOption = (t.style & kEsUpperCase) ? 1 : (t.style & kEsLowerCase) ? 2 : 0;
  }
  if (c.kind == kColReal || c.kind == kColDouble) {
    // Looked up by control id in the extension data of the column template, not in that of the
    // dialog holding the grid.
    const ExtensionData::Format* f = ext.FindFormat(t.id);
    c.format = f ? f->format : kDefaultRealFormat;
  }
  if (const ExtensionData::Range* r = ext.FindRange(t.id)) {
    c.rangeMin = r->min;
    c.rangeMax = r->max;
  }
  if (const ExtensionData::Menu* m = ext.FindMenu(t.id)) c.menuItems = m->items;
  return c;
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// Compares directly because the library's isdigit is undefined for negative char values and takes
// its rules from the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Empties a text or number cell as an empty text typed into it would;
// true when it held something.
bool EmptyCell(const Column& col, Cell& cell) {
  if (col.kind == kColString) {
    const bool had = !cell.text.empty();
    cell.text.clear();
    return had;
  }
  // Check boxes, menus and buttons are left as they are and report no change.
  if (!col.numeric()) return false;
  const bool had = cell.hasValue;
  cell.hasValue = false;
  cell.value = 0.0;
  return had;
}

}  // namespace

// The text is read in the order a number is written, each part optional; a
// byte out of that order refuses it. Then the parts that must hold digits
// decide whether it is unfinished, and the value whether the column holds
// it (the conversion is the kit's own, with the point or the comma).
Typed ReadTyped(std::string_view text, int kind, double& value) {
  // Set first so that every result other than Number leaves 0 in value.
  value = 0.0;
  const std::string_view t = Trim(text);
  if (t.empty()) return Typed::Empty;
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  // Digits before and after the point share one count, so "5." and ".5" are numbers while "."
  // alone is unfinished.
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (kind == kColInteger) {
    // Any byte after the digits refuses an integer, so "12.5" is refused, while a lone "-" is only
    // unfinished.
    if (i != t.size()) return Typed::Refused;
    if (digits == 0) return Typed::Unfinished;
    // from_chars takes a minus sign but no plus sign.
    const std::size_t from = t[0] == '+' ? 1 : 0;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data() + from, t.data() + t.size(), v);
    // Overflow ends here too: 2147483648 is refused, -2147483648 is accepted.
    if (ec != std::errc() || end != t.data() + t.size()) return Typed::Refused;
    value = v;
    return Typed::Number;
  }
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  bool exponent = false;
  std::size_t expDigits = 0;
  if (i < t.size()) {
    const char e = t[i];
    // The letter D marks an exponent only in a double column; "1D5" is refused in a real one.
    exponent = e == 'E' || e == 'e' || (kind == kColDouble && (e == 'D' || e == 'd'));
    if (!exponent) return Typed::Refused;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
    if (i != t.size()) return Typed::Refused;
  }
  // "1E" and "1E+" are unfinished rather than wrong, since more typing can complete them.
  if (digits == 0 || (exponent && expDigits == 0)) return Typed::Unfinished;
  if (kind == kColReal) {
    float f = 0.0f;
    if (ConvertReal(t, f) != 0) return Typed::Refused;
    value = f;
  } else if (ConvertDouble(t, value) != 0) {
    // The conversion was given value itself, so it is cleared again after a failure.
    value = 0.0;
    return Typed::Refused;
  }
  return Typed::Number;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. NaN is handled first and the clamp
// comes before the cast, because casting NaN or an out-of-range double to int is undefined; 3e9
// gives 2147483647.
int NearestInteger(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::round(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Gives the value as the column can hold it. EditCell compares this result with the cell, so a
// real column typed 0.1 twice sees no change the second time.
double Column::Fit(double value) const {
  if (kind == kColInteger) return NearestInteger(value);
  if (kind == kColReal) return static_cast<double>(static_cast<float>(value));
  return value;
}

// Cells lie row by row, counted from 1: with 4 columns, column 2 of row 3 is index 9, and storage
// that is too short grows to 12 cells. The caller must have checked the column and row. Growth may
// move the cells, so don't hold a reference across another call.
Cell& Grid::At(int column, int row) {
  const std::size_t n = columns.size();
  const std::size_t index = static_cast<std::size_t>(row - 1) * n + static_cast<std::size_t>(column - 1);
  if (index >= cells.size()) cells.resize(static_cast<std::size_t>(row) * n);
  return cells[index];
}

// Unlike At this never grows the storage: a cell outside the grid or not yet stored gives null.
const Cell* Grid::Find(int column, int row) const {
  if (column < 1 || column > columnCount() || row < 1) return nullptr;
  const std::size_t index = static_cast<std::size_t>(row - 1) * columns.size() + static_cast<std::size_t>(column - 1);
  return index < cells.size() ? &cells[index] : nullptr;
}

Control* Dialog::Find(int id) {
  for (Control& c : controls)
    if (c.tmpl.id == id) return &c;
  return nullptr;
}

Core& Core::Get() {
  static Core core;
  return core;
}

Core::Core() { ResetMessageSwitches(); }

// Registered templates, icons and the face stay, so dialogs can be loaded again at once. Dialogs
// go last to first, and the loop ends because UnloadDialog removes each one.
void Core::Reset() {
  while (!dialogs_.empty()) UnloadDialog(*dialogs_.back());
  current_ = nullptr;
  queue_.clear();
  lastError = {};
  ResetMessageSwitches();
  repaintSuspended = false;
  lastFileDialogOk = 0;
  root = {};
}

// Null is allowed, since each use tests for it. The pointer is merely kept, so the object must
// stay alive while it is set.
void Core::SetFace(Face* face) { face_ = face; }

// An id registered again replaces its entry. Dialogs already loaded hold their own copy of the
// template and do not change.
void Core::RegisterDialog(DialogTemplate tmpl, std::string extensionData) {
  for (Resource& r : resources_)
    if (r.tmpl.id == tmpl.id) {
      r = {std::move(tmpl), std::move(extensionData)};
      return;
    }
  resources_.push_back({std::move(tmpl), std::move(extensionData)});
}

void Core::RegisterIcon(int id, std::string svg) {
  for (auto& icon : icons_)
    if (icon.first == id) {
      icon.second = std::move(svg);
      return;
    }
  icons_.emplace_back(id, std::move(svg));
}

const std::string* Core::Icon(int id) const {
  for (const auto& icon : icons_)
    if (icon.first == id) return &icon.second;
  return nullptr;
}

const DialogTemplate* Core::Template(int id) const {
  for (const Resource& r : resources_)
    if (r.tmpl.id == id) return &r.tmpl;
  return nullptr;
}

const std::string* Core::ExtensionData(int id) const {
  for (const Resource& r : resources_)
    if (r.tmpl.id == id) return &r.ext;
  return nullptr;
}

namespace {

// A grid's columns come from a second template, named by its grid definition, in which each
// control describes one column.
std::unique_ptr<Grid> BuildGrid(const Core& core, const ControlTemplate& t, const ExtensionData& ext, Dialog& dialog) {
  auto g = std::make_unique<Grid>();
  g->controlId = t.id;
  g->dialog = &dialog;
  g->hasTitles = (t.style & kGridTitles) != 0;
  g->hasLabels = (t.style & kGridLabels) != 0;
  g->numberedLabels = (t.style & kGridNumberedLabels) != 0;
  g->notifyCurrentCell = (t.style & kGridNotifyCurrentCell) != 0;
  g->notifyContents = (t.style & kGridNotifyContents) != 0;
  if (const ExtensionData::GridDef* def = ext.FindGrid(t.id)) {
    g->maxRows = std::max(0, def->maxRows);
    g->labelWidthDu = def->labelWidth;
    const DialogTemplate* columns = core.Template(def->templateId);
    const std::string* columnData = core.ExtensionData(def->templateId);
    const kit::ExtensionData columnExt = ParseExtensionData(columnData ? *columnData : std::string());
    // The definition decides the count: 5 columns with a template of 3 controls gives 3 described
    // columns and 2 default ones. A template that is not registered gives default columns
    // throughout.
    for (int i = 0; i < def->columns; ++i) {
      if (columns && i < static_cast<int>(columns->controls.size()))
        g->columns.push_back(ColumnFrom(columns->controls[i], columnExt));
      else
        g->columns.emplace_back();
    }
  }
  if (const ExtensionData::Font* f = ext.FindFont(t.id)) {
    g->fontName = f->name;
    g->fontPoints = f->points;
    g->fontWeight = f->weight;
    g->fontItalic = f->italic;
  }
  if (const ExtensionData::Colours* c = ext.FindColours(t.id)) {
    g->textColour = c->text;
    g->backColour = c->back;
  }
  // The rows in use are the program's to set (WGridRows); a new grid has none.
  return g;
}

}  // namespace

bool Core::LoadDialog(int id, int parentId) {
  const DialogTemplate* tmpl = Template(id);
  if (!tmpl) return false;
  // A dialog is loaded at most once per id, so the earlier instance goes first, along with its
  // cell contents.
  if (Dialog* old = FindDialog(id)) UnloadDialog(*old);

  auto d = std::make_unique<Dialog>();
  d->id = id;
  d->parentId = parentId;
  d->tmpl = *tmpl;
  d->caption = tmpl->caption;
  d->handle = nextHandle_++;
  // The dereference is valid because Template found this id, and both lookups search the same
  // entries. The type needs its kit:: prefix, as the member function of that name hides it here.
  const kit::ExtensionData ext = ParseExtensionData(*ExtensionData(id));
  if (ext.hasDialog) {
    d->resizable = ext.resizable;
    d->stretchControl = ext.stretchControl;
    d->followEdges = ext.followEdges;
  }
  d->controls.reserve(tmpl->controls.size());
  for (const ControlTemplate& t : tmpl->controls) {
    Control c;
    c.tmpl = t;
    c.text = t.text;
    if (const ExtensionData::Menu* m = ext.FindMenu(t.id)) {
      c.menuItems = m->items;
      // Items count from 1 and 0 means none; with 3 items a stored selection of 4 becomes 0.
      c.menuSelected = m->selected >= 0 && m->selected <= static_cast<int>(m->items.size()) ? m->selected : 0;
    }
    if (t.className == "KITGRID") c.grid = BuildGrid(*this, t, ext, *d);
    d->controls.push_back(std::move(c));
  }
  // The dialog lives on the heap, so this reference and the grids' back pointers stay good when
  // ownership moves into the list.
  Dialog& loaded = *d;
  dialogs_.push_back(std::move(d));
  current_ = &loaded;
  if (face_) face_->DialogLoaded(loaded);
  return true;
}

// The face is told while the dialog still exists; afterwards the reference is dead. No other
// dialog becomes current in its place.
void Core::UnloadDialog(Dialog& dialog) {
  if (face_) face_->DialogUnloaded(dialog);
  if (current_ == &dialog) current_ = nullptr;
  std::erase_if(dialogs_, [&](const std::unique_ptr<Dialog>& d) { return d.get() == &dialog; });
}

// The range test comes first because type indexes the switches.
bool Core::MessageEnabled(int type) const { return type >= 1 && type <= kMsgTypeCount && switches_[type]; }

void Core::SetMessageEnabled(int type, bool on) {
  if (type >= 1 && type <= kMsgTypeCount) switches_[type] = on;
}

void Core::ResetMessageSwitches() {
  for (int t = 0; t <= kMsgTypeCount; ++t) switches_[t] = false;
  // These types are on by default; the rest stay off until SetMessageEnabled turns them on.
  for (int t : {1, 2, 3, 4, 7, 8, 9, 13, 14, 19}) switches_[t] = true;
}

// A message whose type is off is dropped, not held for later. Win records the dialog that is
// current at the time of posting, or 0.
void Core::Post(int type, int value1, int value2) {
  if (!MessageEnabled(type)) return;
  Message m;
  m.type = type;
  m.record.Value1 = value1;
  m.record.Value2 = value2;
  m.record.Win = current_ ? current_->id : 0;
  queue_.push_back(m);
}

bool Core::Pop(Message& out) {
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void Core::PressButton(int id) { Post(kMsgPushButton, id, 0); }

void Core::SelectListItem(int control, int item) {
  Dialog* d = current_;
  Control* c = d ? d->Find(control) : nullptr;
  // Item 0 is accepted and clears the choice.
  if (!c || item < 0 || item > static_cast<int>(c->menuItems.size())) return;
  c->menuSelected = item;
  Post(kMsgFieldChanged, control, control);
}

// True means the text was accepted, even if the cell already held that value; false leaves the
// cell's contents as they were.
bool Core::EditCell(int gridId, int column, int row, std::string_view typed) {
  Grid* g = FindAnyGrid(gridId);
  if (!g || column < 1 || column > g->columnCount() || row < 1 || row > g->rowsInUse) return false;
  const Column& col = g->columns[column - 1];
  Cell& cell = g->At(column, row);
  bool changed = false;
  if (col.kind == kColString) {
    std::string text(typed);
    if (col.caseOption == 1) UpperCaseText(text.data(), text.size());
    if (col.caseOption == 2) LowerCaseText(text.data(), text.size());
    if (text.size() > static_cast<std::size_t>(col.maxTextLength)) text.resize(col.maxTextLength);
    // Compared after the case change and the cut, so "abc" typed over "ABC" in an upper-case
    // column is no change.
    changed = text != cell.text;
    cell.text = std::move(text);
  } else if (col.numeric()) {
    double v = 0.0;
    const Typed read = ReadTyped(typed, col.kind, v);
    if (read == Typed::Refused) return false;
    if (read == Typed::Number) {
      // The range is checked on the typed value before Fit narrows it, and this call counts
      // columns from 0.
      if (!grid::CheckCellRange(*g, column - 1, v)) return false;
      const double stored = col.Fit(v);
      changed = !cell.hasValue || cell.value != stored;
      cell.value = stored;
      cell.hasValue = true;
    } else {
      // Nothing, or a number not finished: no number, so the cell empties.
      changed = EmptyCell(col, cell);
    }
  } else {
    return false;
  }
  if (changed) {
    GridChanged(*g);
    if (g->notifyContents) Post(kMsgFieldChanged, g->controlId, g->controlId);
  }
  return true;
}

void Core::MoveCurrentCell(int gridId, int column, int row) {
  Grid* g = FindAnyGrid(gridId);
  if (!g || column < 1 || column > g->columnCount() || row < 1 || row > g->rowsInUse) return;
  // Moving to the cell that is already current posts nothing.
  if (g->currentColumn == column && g->currentRow == row) return;
  g->currentColumn = column;
  g->currentRow = row;
  if (g->notifyCurrentCell) Post(kMsgFieldChanged, g->controlId, g->controlId);
}

void Core::EmptyCells(int gridId, const std::vector<CellBlock>& blocks) {
  Grid* g = FindAnyGrid(gridId);
  if (!g) return;
  // Gathered over all blocks, so a call gives at most one repaint request and one message.
  bool changed = false;
  for (const CellBlock& b : blocks) {
    // Rows beyond the grid's storage hold nothing to empty.
    const int lastRow = std::min({b.lastRow, g->rowsInUse, g->storedRows()});
    const int lastColumn = std::min(b.lastColumn, g->columnCount());
    for (int row = std::max(b.firstRow, 1); row <= lastRow; ++row)
      for (int column = std::max(b.firstColumn, 1); column <= lastColumn; ++column)
        if (EmptyCell(g->columns[column - 1], g->At(column, row))) changed = true;
  }
  if (!changed) return;
  GridChanged(*g);
  if (g->notifyContents) Post(kMsgFieldChanged, g->controlId, g->controlId);
}

Dialog* Core::FindDialog(int id) {
  for (auto& d : dialogs_)
    if (d->id == id) return d.get();
  return nullptr;
}

bool Core::AnyDialogShown() const {
  return std::any_of(dialogs_.begin(), dialogs_.end(), [](const std::unique_ptr<Dialog>& d) { return d->shown; });
}

Grid* Core::FindGrid(int control) {
  if (!current_) return nullptr;
  Control* c = current_->Find(control);
  return c ? c->grid.get() : nullptr;
}

// The current dialog is searched first, so it wins when several loaded dialogs use the same
// control id.
Grid* Core::FindAnyGrid(int control) {
  if (Grid* g = FindGrid(control)) return g;
  for (auto& d : dialogs_)
    if (Control* c = d->Find(control); c && c->grid) return c->grid.get();
  return nullptr;
}

// The repaint state is 0 with nothing pending, 1 once a repaint was requested and 2 when the
// change came during suspension. A grid already at 1 stays there while suspended.
void Core::GridChanged(Grid& grid) {
  if (repaintSuspended) {
    if (grid.repaintState == 0) grid.repaintState = 2;
    return;
  }
  if (grid.repaintState == 1) return;
  // Set before the face is called, so a further change made from within that call returns at once.
  grid.repaintState = 1;
  if (face_ && grid.dialog) face_->GridChanged(*grid.dialog, grid);
}

void Core::EndBatch() {
  // Grids at 2 are left alone; they wait for ResumeRepaint.
  for (auto& d : dialogs_)
    for (Control& c : d->controls)
      if (c.grid && c.grid->repaintState == 1) c.grid->repaintState = 0;
  if (face_) face_->FlushRepaints();
}

void Core::ResumeRepaint() {
  // Must be cleared before the loop, or GridChanged would just mark the grids as waiting again.
  repaintSuspended = false;
  for (auto& d : dialogs_)
    for (Control& c : d->controls)
      if (c.grid && c.grid->repaintState == 2) {
        c.grid->repaintState = 0;
        GridChanged(*c.grid);
      }
  EndBatch();
}

void Core::Record(int code, std::string_view routine) {
  // Code 0 leaves the previous error in place, so a later success does not erase it.
  if (code == 0) return;
  lastError.code = code;
  lastError.routine = std::string(routine);
}

}  // namespace kit
