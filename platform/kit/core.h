// The kit's core: every piece of state the program can observe, with no
// windowing. The faces (qt/, headless/) show it and feed user actions back
// through it; the API of kit.h and gridservices.h works on it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/resource.h"

namespace kit {

// Column types, by the kit's type numbers (kColOther: a template control of
// another class).
enum ColumnKind : int {
  kColOther = 0,
  kColString = 4,
  kColInteger = 5,
  kColReal = 6,
  kColDouble = 7,
  kColButton = 8,
  kColCheckBox = 9,
  kColMenu = 11,
};

inline constexpr double kEmptyDouble = -999.0;
inline constexpr int kEmptyInteger = -999;
inline constexpr const char* kDefaultRealFormat = "(G15.5E2)";
inline constexpr const char* kIntegerFormat = "(I11)";

// Result codes the kit records as its last error.
inline constexpr int kErrNoSuchDialog = 1004;  // no resource or no loaded dialog of that number
inline constexpr int kErrNoDialog = 1005;      // no dialog currently selected
inline constexpr int kErrBadField = 1006;      // no such field, a field of another type, a cell outside the grid
inline constexpr int kErrOutOfRange = 1009;    // a value outside what the field takes
inline constexpr int kErrDirChange = 1;        // the working directory cannot be changed

// Style bits of a KITGRID control.
inline constexpr std::uint32_t kGridNumberedLabels = 0x8;
inline constexpr std::uint32_t kGridNotifyCurrentCell = 0x20;
inline constexpr std::uint32_t kGridNotifyContents = 0x40;
inline constexpr std::uint32_t kGridTitles = 0x200;
inline constexpr std::uint32_t kGridLabels = 0x400;

struct Dialog;

// The nearest 32-bit integer (NaN gives 0; beyond the range, its end).
int NearestInteger(double value);

// What a text typed into a number cell is, blanks around it aside.
enum class Typed {
  Empty,       // nothing: the cell empties
  Number,      // a number the column holds
  Unfinished,  // only digits are missing ("-", "1e", ".", "e5"): no number yet
  Refused,     // no digits added make it a number, or too large a number
};
// A number of an integer column (`kind` kColInteger) is a sign and digits
// within 32 bits; of a real or double column a sign, digits with one
// decimal separator, a point or a comma, and an exponent after E or e (for
// doubles also D or d), within the column's type. `value` receives a
// Number's value, else 0. The C library's locale plays no part.
Typed ReadTyped(std::string_view text, int kind, double& value);

enum class Align { Left, Centre, Right };

struct Column {
  int controlId = 0;
  int kind = kColString;
  std::string title;
  int widthDu = 50;           // dialog units of the column template
  Align align = Align::Left;
  std::string format;         // real/double: current format (kDefaultRealFormat when the template has none)
  int caseOption = 0;         // string: 0 none, 1 upper, 2 lower
  double rangeMin = 0.0, rangeMax = -1.0;  // no range while max < min
  int maxTextLength = 512;
  std::vector<std::string> menuItems;  // menu columns

  bool numeric() const { return kind == kColInteger || kind == kColReal || kind == kColDouble; }
  // The value as a cell of this column holds it: integer columns the nearest
  // 32-bit integer, real columns the nearest 32-bit real.
  double Fit(double value) const;
};

struct Cell {
  double value = 0.0;
  bool hasValue = false;      // numeric cells
  std::string text;           // string and push-button cells
  int textColour = -1;
  int backColour = -1;
  int checked = 0;            // check-box cells
  int menuIndex = 0;          // menu cells, from 1; 0 = none
};

struct Grid {
  int controlId = 0;
  Dialog* dialog = nullptr;   // the dialog that holds the grid
  std::vector<Column> columns;
  int maxRows = 0;
  int rowsInUse = 0;
  // Row major, columns per row; at least rowsInUse rows. Rows taken out of
  // use keep their cells, so a row brought back shows them again.
  std::vector<Cell> cells;
  std::vector<std::string> rowLabels;  // empty text = none; shown as the number when numbered
  bool hasTitles = false;     // style 0x200
  bool hasLabels = false;     // style 0x400
  bool numberedLabels = false;  // style 0x8
  bool notifyCurrentCell = false;  // style 0x20: field-changed message when the user moves
  bool notifyContents = false;     // style 0x40: field-changed message when the user edits
  int labelWidthDu = 0;
  std::string cornerTitle;
  int lineColour = -1;
  int textColour = -1, backColour = -1;  // extension data [Colours]
  std::string fontName;
  int fontPoints = 0, fontWeight = 400;
  bool fontItalic = false;
  int currentColumn = 1, currentRow = 1;
  int firstVisibleRow = 1, visibleRows = 20;  // kept up to date by the face
  // 0 nothing pending; 1 changed and the face told; 2 changed while
  // repainting was suspended, the face not yet told.
  int repaintState = 0;

  int columnCount() const { return static_cast<int>(columns.size()); }
  int storedRows() const { return columns.empty() ? 0 : static_cast<int>(cells.size() / columns.size()); }
  Cell& At(int column, int row);  // 1-based; grows storage as needed
  const Cell* Find(int column, int row) const;  // 1-based; nullptr outside the storage
};

// A block of cells, 1-based, both ends included.
struct CellBlock {
  int firstColumn = 1, firstRow = 1, lastColumn = 1, lastRow = 1;
};

struct Control {
  ControlTemplate tmpl;
  std::string text;                      // current text (buttons, labels)
  std::vector<std::string> menuItems;    // list controls
  int menuSelected = 0;                  // from 1; 0 = none
  std::unique_ptr<Grid> grid;            // KITGRID controls
};

struct Dialog {
  int id = 0;
  int parentId = 0;
  DialogTemplate tmpl;
  std::string caption;
  int icon = 0;
  std::int64_t handle = 0;               // stable, non-zero, one per loaded dialog
  bool shown = false;
  bool resizable = false;
  int stretchControl = 0;                // extension data [Dialog]
  bool followEdges = false;
  std::vector<Control> controls;         // template order
  void* faceData = nullptr;              // owned by the face

  Control* Find(int id);
};

// What the faces do; the core calls these and never a window system itself.
class Face {
 public:
  virtual ~Face() = default;
  virtual void DialogLoaded(Dialog&) {}
  virtual void DialogShown(Dialog&, std::optional<int> x, std::optional<int> y) = 0;
  virtual void DialogUnloaded(Dialog&) {}
  virtual void CaptionChanged(Dialog&) {}
  virtual void ListChanged(Dialog&, Control&) {}
  // A batch of grid changes is pending; the face repaints once, later.
  virtual void GridChanged(Dialog&, Grid&) {}
  // A batch of changes has ended (the program waits, shows a box or a file
  // dialog, or resumes repainting): a face that paints on request paints now.
  virtual void FlushRepaints() {}
  virtual void CurrentCellChanged(Dialog&, Grid&) {}
  // Blocks until the queue holds a message (processing window events).
  virtual void WaitUntilMessage() = 0;
  virtual void MessageBox(int buttons, int icon, int defaultButton, std::string_view message,
                          std::string_view title) = 0;
  // Returns true on OK with the chosen path in fileName.
  virtual bool SelectFile(std::string_view filter, int flags, std::string& fileName,
                          std::string_view title) = 0;
};

struct Message {
  int type = 0;
  WIN_MESSAGE record;
};

struct RootWindow {
  bool open = false;
  bool hidden = false;
  std::string title;
  std::string className = "WKorvenDale";
};

class Core {
 public:
  static Core& Get();

  // Back to the state after start: no dialog, empty queue, no error, the
  // default message switches. Registered resources and the face stay.
  void Reset();

  void SetFace(Face* face);
  Face* face() const { return face_; }

  // Resources registered by the program before it loads a dialog.
  void RegisterDialog(DialogTemplate tmpl, std::string extensionData);
  void RegisterIcon(int id, std::string svg);
  const std::string* Icon(int id) const;
  // Extension data of that number; nullptr when none is registered.
  const DialogTemplate* Template(int id) const;
  const std::string* ExtensionData(int id) const;

  // Dialogs. Load creates the dialog from its resource and makes it current
  // (false: no such resource); a dialog already loaded is loaded anew.
  bool LoadDialog(int id, int parentId);
  void UnloadDialog(Dialog& dialog);
  void Select(Dialog& dialog) { current_ = &dialog; }

  // Message switches and queue.
  bool MessageEnabled(int type) const;
  void SetMessageEnabled(int type, bool on);
  void ResetMessageSwitches();
  // Queues the message when its type is switched on.
  void Post(int type, int value1, int value2);
  bool Pop(Message& out);
  bool HasMessage() const { return !queue_.empty(); }

  // User actions reported by a face.
  void PressButton(int id);                         // type 3, Value1 = id
  void SelectListItem(int control, int item);        // type 10, 1005/1005
  bool EditCell(int grid, int column, int row, std::string_view typed);  // false: left as it was
  void MoveCurrentCell(int grid, int column, int row);
  // The user empties cells (Delete): each cell of the blocks, within the
  // columns and the rows in use, that typing can change ends as an empty
  // text typed into it would leave it; one change of the contents.
  void EmptyCells(int grid, const std::vector<CellBlock>& blocks);

  Dialog* current() { return current_; }
  bool AnyDialogShown() const;
  Dialog* FindDialog(int id);
  // The loaded dialogs, in load order.
  const std::vector<std::unique_ptr<Dialog>>& Dialogs() const { return dialogs_; }
  Grid* FindGrid(int control);  // in the current dialog
  Grid* FindAnyGrid(int control);  // the current dialog first, then every loaded one

  // Repaint batching: a change tells the face once per batch; EndBatch
  // closes the batch. While repainting is suspended changes are only marked.
  void GridChanged(Grid& grid);
  void EndBatch();
  void SuspendRepaint() { repaintSuspended = true; }
  void ResumeRepaint();

  void Record(int code, std::string_view routine);
  KitError lastError;

  bool repaintSuspended = false;
  int lastFileDialogOk = 0;
  RootWindow root;

 private:
  Core();
  Face* face_ = nullptr;
  Dialog* current_ = nullptr;
  std::vector<std::unique_ptr<Dialog>> dialogs_;
  std::deque<Message> queue_;
  bool switches_[kMsgTypeCount + 1] = {};
  std::int64_t nextHandle_ = 0x10000;
  struct Resource { DialogTemplate tmpl; std::string ext; };
  std::vector<Resource> resources_;
  std::vector<std::pair<int, std::string>> icons_;
};

}  // namespace kit
