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

// Column types, by the kit's type numbers.
enum ColumnKind : int {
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

enum class Align { Left, Centre, Right };

struct Column {
  int controlId = 0;
  int kind = kColString;
  std::string title;
  int widthDu = 50;           // dialog units of the column template
  Align align = Align::Left;
  std::string format;         // real/double: current format; empty = default
  int caseOption = 0;         // string: 0 none, 1 upper, 2 lower
  double rangeMin = 0.0, rangeMax = -1.0;  // no range while max < min
  int maxTextLength = 512;
  std::vector<std::string> menuItems;  // menu columns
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
  std::vector<Column> columns;
  int maxRows = 0;
  int rowsInUse = 0;
  std::vector<Cell> cells;    // maxRows-independent: rowsInUse x columns, row major
  std::vector<std::string> rowLabels;  // empty text = none; shown as the number when numbered
  bool hasTitles = false;     // style 0x200
  bool hasLabels = false;     // style 0x400
  bool numberedLabels = false;  // style 0x8
  int labelWidthDu = 0;
  std::string cornerTitle;
  int lineColour = -1;
  int textColour = -1, backColour = -1;  // extension data [Colours]
  std::string fontName;
  int fontPoints = 0, fontWeight = 400;
  bool fontItalic = false;
  int currentColumn = 1, currentRow = 1;
  int firstVisibleRow = 1, visibleRows = 20;  // kept up to date by the face

  Cell& At(int column, int row);  // 1-based; grows storage as needed
};

struct Control {
  ControlTemplate tmpl;
  std::string text;                      // current text (buttons, labels)
  std::vector<std::string> menuItems;    // list controls
  int menuSelected = 0;                  // from 1; 0 = none
  std::unique_ptr<Grid> grid;            // ISSGRID controls
};

struct Dialog {
  int id = 0;
  int parentId = 0;
  DialogTemplate tmpl;
  std::string caption;
  int icon = 0;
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

class Core {
 public:
  static Core& Get();

  void SetFace(Face* face);
  Face* face() const { return face_; }

  // Resources registered by the program before it loads a dialog.
  void RegisterDialog(DialogTemplate tmpl, std::string extensionData);
  void RegisterIcon(int id, std::string svg);
  const std::string* Icon(int id) const;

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

  Dialog* current() { return current_; }
  Dialog* FindDialog(int id);
  Grid* FindGrid(int control);  // in the current dialog

  void Record(int code, std::string_view routine);
  KitError lastError;

  bool repaintSuspended = false;
  int lastFileDialogOk = 0;

 private:
  Face* face_ = nullptr;
  Dialog* current_ = nullptr;
  std::vector<std::unique_ptr<Dialog>> dialogs_;
  std::deque<Message> queue_;
  bool switches_[kMsgTypeCount + 1] = {};
  struct Resource { DialogTemplate tmpl; std::string ext; };
  std::vector<Resource> resources_;
  std::vector<std::pair<int, std::string>> icons_;
  friend void ::WDialogLoad(int, std::optional<int>, std::optional<int>);
  friend void ::WDialogUnload(std::optional<int>);
  friend void ::WDialogSelect(int);
};

}  // namespace kit
