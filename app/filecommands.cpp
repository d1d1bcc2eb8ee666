// The calculator's file commands: "从文件加载" fills the grid from a points
// file and recalculates, "保存到文件" writes the grid to a file. Both offer
// the file chosen last by either of them.
//
// A file that cannot be opened, read or written is reported in a message box
// that names it and the reason; the program goes on.
#include "app/filecommands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "app/maindlgstate.h"
#include "gridio/gridio.h"
#include "platform/kit/files.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/kit.h"
#include "platform/rtl/textfile.h"
#include "util/files.h"

namespace MAINDLGMOD {

namespace {

constexpr std::size_t kFileNameLength = 512;
constexpr const char* kFilter = "CSV 文件|*.csv|";
constexpr int kOpenExisting = 128;
constexpr int kSaveAskAddExtension = 1 + 2 + 32;
constexpr int kPointsUnit = 12;
constexpr int kMessageOk = 0, kIconStop = 1, kIconInformation = 4, kFirstButton = 1;

// The file chosen last, blank at program start.
std::string CsvFileName(kFileNameLength, ' ');

void Report(std::string_view what, std::string_view path, std::string_view reason) {
  std::string message(what);
  message += "\n";
  message += path;
  message += "\n";
  message += reason;
  WMessageBox(kMessageOk, kIconStop, kFirstButton, message, "Quelmar");
}

std::string_view Reason(int error) {
  return error != 0 ? std::string_view(std::strerror(error)) : "文件在读取时变短了";
}

// Asks for a file with the file name shown last; true on OK, with the
// chosen file in CsvFileName. A path longer than the text can hold would
// name another file once cut, so it is refused.
bool ChooseFile(int flags, std::string_view title, std::string_view failure) {
  std::string name(TrimTrailingBlanks(CsvFileName));
  WSelectFile(kFilter, flags, name, title);
  if (DialogInfo(4) != 1) return false;
  if (name.size() > kFileNameLength) {
    Report(failure, name, "文件名超过 512 个字符");
    return false;
  }
  CsvFileName = name;
  CsvFileName.resize(kFileNameLength, ' ');
  return true;
}

// 0 when the whole file can be read, else the error number of the read.
int ReadThrough(std::string_view path) {
  const int handle = kit::IFileOpen(path, kit::kFileRead);
  if (handle < 0) return kit::LastFileErrno();
  static char piece[65000];
  while (kit::IFileReadChar(handle, piece, sizeof piece) == static_cast<int>(sizeof piece)) {
  }
  const int error = kit::LastFileErrno();  // of the last, short read
  kit::CloseFileHandle(handle);
  return error;
}

}  // namespace

}  // namespace MAINDLGMOD

void LoadPointsCommand(MAINDLGMOD::T_QUELMARDLG& dialog) {
  using namespace MAINDLGMOD;
  constexpr std::string_view kCannotRead = "无法读取文件：";
  if (!ChooseFile(kOpenExisting, "读取CSV文件", kCannotRead)) return;
  const std::string path(TrimTrailingBlanks(CsvFileName));

  // The file is read through once before the grid changes, so that a file
  // that cannot be opened or read leaves the grid as it was.
  int error = rtl::OpenUnit(kPointsUnit, path);
  if (error == 0) error = ReadThrough(path);
  if (error != 0) {
    rtl::CloseUnit(kPointsUnit);
    Report(kCannotRead, path, Reason(error));
    return;
  }
  const int records = CountRecords(kPointsUnit);
  rtl::CloseUnit(kPointsUnit);

  const std::int32_t rowsBefore = dialog.Rows;
  dialog.SetRows(std::clamp(records, 1, kMaxRows));
  const gridio::LoadOutcome outcome = gridio::WGridLoad(kGrid, CsvFileName, 1, {});
  if (!outcome.opened) {
    dialog.SetRows(rowsBefore);
    Report(kCannotRead, path, Reason(outcome.error));
    return;
  }
  int code = 0;
  if (kit::Grid* grid = kit::grid::Resolve(kGrid, code)) {
    if (!outcome.failed) {
      // The rows in use are the rows that the file filled: blank lines,
      // which the count leaves out, are rows, and what follows the last
      // line end (an end-of-file mark, a stray carriage return) is none.
      // So every loaded row is calculated and saved, and nothing more.
      dialog.SetRows(std::max(outcome.rows, 1));
      // The grid starts afresh: rows taken out of use before the load (by
      // the row count above, or earlier by the row commands) do not come
      // back with what they held.
      kit::grid::DiscardRowsOutOfUse(*grid);
    } else if (const int used = kit::grid::GridInfo(*grid, 3); used != dialog.Rows) {
      dialog.SetRows(used);  // the rows the load reached keep what it stored
    }
  }
  dialog.Calculate();
  if (outcome.failed) {
    Report(kCannotRead, path, Reason(outcome.error));
  } else if (outcome.rowsLeftOut) {
    // The lines beyond the grid's rows are not loaded; without a word the
    // missing points would pass for computed.
    WMessageBox(kMessageOk, kIconInformation, kFirstButton,
                "文件的记录多于 20000 行，只加载了前 20000 行。", "Quelmar");
  } else if (outcome.stoppedAtLine > 0) {
    // A line the grid cannot read ends the load; the points from it on
    // would otherwise be missing without a word.
    const std::string message = "文件第 " + std::to_string(outcome.stoppedAtLine) +
                                " 行的字段过多或过长，从这一行起的记录没有加载。";
    WMessageBox(kMessageOk, kIconInformation, kFirstButton, message, "Quelmar");
  }
}

void SaveGridCommand(MAINDLGMOD::T_QUELMARDLG& /*dialog*/) {
  using namespace MAINDLGMOD;
  constexpr std::string_view kCannotSave = "无法保存文件：";
  if (!ChooseFile(kSaveAskAddExtension, "保存CSV文件", kCannotSave)) return;
  const gridio::FileOutcome outcome = gridio::WGridSave(kGrid, CsvFileName, {}, {}, {}, {}, 1);
  if (!outcome.failed) return;
  std::string reason(Reason(outcome.error));
  // A write in place that failed part-way: the user must know that the file
  // may be damaged and where the whole new content is.
  if (!outcome.kept.empty()) reason += "\n该文件可能已损坏，完整的新内容保存在：\n" + outcome.kept;
  Report(kCannotSave, TrimTrailingBlanks(CsvFileName), reason);
}
