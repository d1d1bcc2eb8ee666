// The calculator dialog: its initialisation, its commands and the row count.
#include <cstdlib>
#include <string>

#include "app/filecommands.h"
#include "app/maindlg.h"
#include "app/maindlgstate.h"
#include "platform/kit/kit.h"
#include "util/files.h"
#include "util/textfmt.h"

namespace MAINDLGMOD {

namespace {

constexpr std::size_t kTextLength = 96;
constexpr std::size_t kPathLength = 260;
constexpr int kButtonRemoveRow = 1002;
constexpr int kButtonAddRow = 1003;
constexpr int kButtonLoad = 1004;
constexpr int kButtonClear = 1007;
constexpr int kButtonSave = 1011;
constexpr int kButtonCalculate = 1012;
constexpr int kButtonExit = 2;

std::string ProgramDir;  // set only by tests

// Shortens only; text within the limit is neither padded nor changed.
void CutTo(std::string& text, std::size_t length) {
  if (text.size() > length) text.resize(length);
}

}  // namespace

void SetProgramDirForTests(std::string_view dir) { ProgramDir.assign(dir); }

// The result is blank padded to 260 characters, and a longer path is cut there, so callers trim
// the blanks before use.
std::string ProgramDirFile(std::string_view name) {
  if (ProgramDir.empty()) return ExeDirFile(name);
  std::string path = ProgramDir + "/";
  path.append(name);
  path.resize(kPathLength, ' ');
  return path;
}

// DialogId must be set before Show, which loads the dialog by it. Show returns only after OnEvent
// has answered true.
void T_QUELMARDLG::Run() {
  TheDialog = this;
  DialogId = 101;
  Show();
}

void T_QUELMARDLG::OnInit() {
  Handle = VKITDLGCLASS::CurrentDialogHandle();

  // "Quelmar v", the version in a field of seven characters, the platform.
  const std::string_view version = "1.0.0.5.";
  std::string text = "Quelmar v";
  text += version.substr(0, 7);
  text += " [x64] - Varnholt";
  CutTo(text, kTextLength);
  WDialogTitle(TrimTrailingBlanks(text), 1);

  WGridColourLines(kGrid, 13421772);
  // Must come before ScanModels, which looks for "*.cof" in the current directory.
  IOsDirChange(TrimTrailingBlanks(ProgramDirFile("/")));

  // The count includes files whose first line could not be read, so the catalogue may still be
  // empty past this point.
  if (ScanModels(*this) < 1) {
    WMessageBox(0, 4, 1, "找不到任何 WMM*.cof 文件！", "Quelmar");
    std::exit(0);
  }

  // Items are added in catalogue order, newest first, because OnEvent turns the item's position
  // back into an entry number.
  for (int k = 1; k <= ModelCount; ++k) {
    const T_MODELENTRY& entry = Model(k);
    text = entry.Name;
    text += TrimTrailingBlanks(IntToText(entry.Month, "(i2.2)"));
    text += "/";
    text += TrimTrailingBlanks(IntToText(entry.Day, "(i2.2)"));
    text += "/";
    text += TrimTrailingBlanks(IntToText(entry.Year, "(i4.4)"));
    CutTo(text, kTextLength);
    WDialogAddMenuItem(kModelList, TrimTrailingBlanks(text));
  }
  SetRows(150);
}

bool T_QUELMARDLG::OnEvent(int& type, WIN_MESSAGE& message) {
  if (type == kMsgFieldChanged) {
    if (message.Value1 == kModelList && message.Value2 == kModelList) {
      int item = 0;
      WDialogGetMenu(kModelList, item);
      // Item 1 gives 0, the choice by each row's date; item 2 gives 1, the newest entry.
      ModelChoice = item - 1;  // the choice applies from the next calculation
    }
    return false;
  }
  if (type != kMsgPushButton) return false;
  switch (message.Value1) {
    case kButtonRemoveRow:
      if (Rows > 1) SetRows(Rows - 1);
      break;
    case kButtonAddRow:
      if (Rows < kMaxRows) SetRows(Rows + 1);
      break;
    case kButtonLoad:
      LoadPointsCommand(*this);
      break;
    case kButtonClear:
      WDialogClearField(kGrid);
      WGridSetCell(kGrid, 1, 1);
      // Besides clearing results, this repaints the input cells, so red marks of earlier values
      // go.
      Calculate();
      break;
    case kButtonCalculate:
      Calculate();
      break;
    case kButtonSave:
      SaveGridCommand(*this);
      break;
    case kButtonExit:
      return true;
    default:
      break;
  }
  return false;
}

// No range check here. Calculate loops up to Rows, so it must change together with the grid's own
// row count.
void T_QUELMARDLG::SetRows(std::int32_t n) {
  Rows = n;
  WGridRows(kGrid, Rows);
}

}  // namespace MAINDLGMOD
