// WGridLoad: a grid filled from a delimited text file.
//
// The file is read in pieces through one buffer of the program; a small
// scanner splits the bytes into fields (delimiter, line feed, carriage
// return, quotes) and each complete field is stored as its column's type
// needs. A field that crosses the end of a piece moves to the front of the
// buffer and the next piece lands behind it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "gridio/gridio.h"
#include "platform/kit/core.h"
#include "platform/kit/files.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/numbers.h"
#include "platform/rtl/blanks.h"
#include "platform/kit/text.h"

namespace gridio {

namespace {

namespace kg = kit::grid;

constexpr int kBufferSize = 65000;
// The read buffer: one for the program, living from call to call.
char g_buffer[kBufferSize];

constexpr std::size_t kFormatLength = 50;
constexpr std::size_t kIntegerCellText = 20;
constexpr std::size_t kRealCellText = 100;

struct ColumnInfo {
  int type = 0;
  int caseOption = 0;
  std::string_view format;  // real and double columns, without its padding
  char formatText[kFormatLength] = {};
};

using rtl::UpToNul;

class Loader {
 public:
  Loader(kit::Grid& g, int flags, bool grow) : g_(g), flags_(flags), grow_(grow) {}

  LoadOutcome Run(std::string_view filePath);

 private:
  void EndOfField(int start, int end, int quotes, bool lineEnd);
  void EndOfData(int start, int end, int quotes);
  int EndOfLines(int dataEnd) const;
  bool GridHasRow() const { return row_ <= rowsInUse_ || (grow_ && row_ <= maxRows_); }
  // The current line ends the load though the grid has a row for it.
  void StoppedHere() {
    if (stoppedAtLine_ == 0) stoppedAtLine_ = row_ + lineOfRow0_;
  }
  void Store(char* text, std::size_t len);
  void StoreNumber(int type, const ColumnInfo& col, std::string_view text);
  void ClearRest();
  bool Visible() const { return row_ >= firstVisible_ && row_ < firstVisible_ + visibleRows_; }

  kit::Grid& g_;
  const int flags_;
  const bool grow_;
  char delimiter_ = ',';
  int columns_ = 0, rowsInUse_ = 0, maxRows_ = 0;
  bool titles_ = false, labels_ = false;
  int firstColumn_ = 1;             // 0 when the lines start with row labels
  int row_ = 1, column_ = 1;        // position in the grid, data rows and columns from 1
  int firstVisible_ = 1, visibleRows_ = 0;
  int code_ = 0;                    // own result code, recorded on the way out
  bool noMoreRows_ = false;         // a line the grid has no row for: the rest is passed over too
  int stoppedAtLine_ = 0;           // see LoadOutcome
  int lineOfRow0_ = 1;              // the file's line of grid row 0
  std::vector<ColumnInfo> cols_;
};

LoadOutcome Loader::Run(std::string_view filePath) {
  LoadOutcome outcome;
  rowsInUse_ = kg::GridInfo(g_, 3);
  columns_ = kg::GridInfo(g_, 1);
  const int handle = kit::IFileOpen(filePath, kit::kFileRead);
  if (handle < 0) {
    outcome.failed = true;
    outcome.error = kit::LastFileErrno();
    return outcome;
  }
  outcome.opened = true;
  delimiter_ = FileDelimiter(filePath);

  cols_.resize(static_cast<std::size_t>(std::max(columns_, 0)));
  for (int c = 0; c < columns_; ++c) {
    ColumnInfo& ci = cols_[c];
    ci.type = kg::ColumnType(g_, c);
    if (ci.type == kit::kColString) ci.caseOption = kg::ColumnCaseOption(g_, c);
    if (ci.type == kit::kColReal || ci.type == kit::kColDouble) {
      kg::ColumnFormat(g_, c, ci.formatText, sizeof ci.formatText);
      ci.format = kit::TrimTrailingBlanks(std::string_view(ci.formatText, sizeof ci.formatText));
    }
  }

  // The size is kept in 64 bits, so that files of 2 GiB and more are read
  // as far as the grid takes them.
  const std::int64_t size = kit::IFileSeek(handle, 0, 2);
  kit::IFileSeek(handle, 0, 0);

  kg::GridHasTitlesLabels(g_, titles_, labels_);
  const bool withTitles = (flags_ & kTitlesLabels) != 0;
  row_ = withTitles && titles_ ? 0 : 1;
  lineOfRow0_ = 1 - row_;
  firstColumn_ = withTitles && labels_ ? 0 : 1;
  column_ = firstColumn_;
  maxRows_ = kg::GridInfo(g_, 2);
  firstVisible_ = kg::GridInfo(g_, 9);
  visibleRows_ = kg::GridInfo(g_, 15);
  kg::SuspendGridRepaint(g_);

  int readPos = 0, fieldStart = 0;
  std::int64_t bytesRead = 0;
  bool readFailed = false;
  while (size > 0) {
    std::memset(g_buffer + readPos, ' ', static_cast<std::size_t>(kBufferSize - readPos));
    const int ask = static_cast<int>(std::min<std::int64_t>(size - bytesRead, kBufferSize - readPos));
    const int got = kit::IFileReadChar(handle, g_buffer + readPos, ask);
    if (got < ask) {
      readFailed = true;
      outcome.failed = true;
      outcome.error = kit::LastFileErrno();
      break;
    }
    bytesRead += got;
    const bool last = bytesRead >= size;
    const int dataEnd = readPos + got;
    const int scanEnd = last ? EndOfLines(dataEnd) : dataEnd;

    // Scan.
    int quotes = 0;
    for (int t = fieldStart; t < scanEnd && !noMoreRows_; ++t) {
      const char b = g_buffer[t];
      bool lineEnd = false;
      if (b == '\n') {
        lineEnd = true;
      } else if (b == delimiter_) {
        if (delimiter_ == ',' && quotes % 2 != 0) continue;
      } else {
        if (b == '"' && delimiter_ == ',') ++quotes;
        continue;
      }
      EndOfField(fieldStart, t, quotes, lineEnd);
      fieldStart = t + 1;
      quotes = 0;
    }
    // Every later line would be passed over as well: nothing more to read.
    if (noMoreRows_) break;

    if (fieldStart == 0 && dataEnd == kBufferSize) {
      // A field of 65,000 bytes or more: the load ends here, and the rows
      // from this one on are cleared.
      code_ = kTooManyRowsOrColumns;
      noMoreRows_ = !GridHasRow();
      if (!noMoreRows_) StoppedHere();
      break;
    }
    if (last) {
      EndOfData(fieldStart, scanEnd, quotes);
      break;
    }
    if (fieldStart == kBufferSize) {  // the piece ended with a field
      readPos = fieldStart = 0;
      continue;
    }
    // The open field moves to the front; the next piece lands behind it.
    std::memmove(g_buffer, g_buffer + fieldStart, static_cast<std::size_t>(kBufferSize - fieldStart));
    readPos = kBufferSize - fieldStart;
    fieldStart = 0;
  }

  if (!readFailed) ClearRest();
  kg::ResumeGridRepaint(g_);
  kit::CloseFileHandle(handle);
  if (code_ != 0) kit::ReportError(code_, "WGridLoad");
  outcome.rows = std::max(row_ - 1, 0);
  outcome.rowsLeftOut = noMoreRows_;
  outcome.stoppedAtLine = stoppedAtLine_;
  return outcome;
}

// The field g_buffer[start, end) ended with a delimiter, or with a line
// feed (lineEnd).
void Loader::EndOfField(int start, int end, int quotes, bool lineEnd) {
  if (row_ > rowsInUse_ && GridHasRow()) {
    kg::SetRowsInUse(g_, row_);
    rowsInUse_ = row_;
  }
  if (column_ > columns_ || row_ > rowsInUse_) {
    // Passed over; the position stays, so every later field is too.
    code_ = kTooManyRowsOrColumns;
    if (row_ > rowsInUse_) {
      noMoreRows_ = true;
    } else {
      StoppedHere();
    }
    return;
  }
  char* text = g_buffer + start;
  std::size_t len = static_cast<std::size_t>(end - start);
  // The carriage returns that end the field belong to the line end (a file
  // may have passed more than once through a text-mode copy); one inside a
  // text stays, as the writer keeps it.
  while (len > 0 && text[len - 1] == '\r') --len;
  if (quotes > 0) {  // the enclosing quotes, or whatever stands in their place
    ++text;
    len = len >= 2 ? len - 2 : 0;
  }
  if (delimiter_ == ',') len = CsvUnescapeQuotes(text, len);
  const bool keepBlanks = (flags_ & kKeepBlanks) != 0 && row_ >= 1 && column_ >= 1 &&
                          cols_[column_ - 1].type == kit::kColString;
  if (!keepBlanks) len = kit::TrimTrailingBlanks(std::string_view(text, len)).size();
  Store(text, len);

  if (!lineEnd) {
    ++column_;
    return;
  }
  for (int c = column_ + 1; c <= columns_; ++c) {
    if (row_ == 0) {
      SetColumnTitle(g_, c, "");
    } else {
      kg::ClearGridCell(g_, c - 1, row_ - 1, 2);
    }
  }
  ++row_;
  column_ = firstColumn_;
}

constexpr char kEndOfFileMark = 26;

// Where the lines of the last piece, g_buffer[0, dataEnd), end: blanks,
// tabs, carriage returns and end-of-file marks (byte 26) alone after the
// last line end are filling, which makes no row, whatever the delimiter.
int Loader::EndOfLines(int dataEnd) const {
  int p = dataEnd;
  while (p > 0 && (g_buffer[p - 1] == ' ' || g_buffer[p - 1] == '\t' || g_buffer[p - 1] == '\r' ||
                   g_buffer[p - 1] == kEndOfFileMark))
    --p;
  // The piece starts with the current line when nothing of it is stored.
  const bool afterLineEnd = p > 0 ? g_buffer[p - 1] == '\n' : column_ == firstColumn_;
  return afterLineEnd ? p : dataEnd;
}

// The data ended in g_buffer[start, end) without a line feed. A last line
// without a line end is ended like every other line, also when it ends in
// an empty field; the end-of-file marks that may close the data belong to
// no field.
void Loader::EndOfData(int start, int end, int quotes) {
  while (end > start && g_buffer[end - 1] == kEndOfFileMark) --end;
  if (column_ == firstColumn_ && end == start) return;
  EndOfField(start, end, quotes, true);
}

void Loader::Store(char* text, std::size_t len) {
  const std::string_view whole(text, len);
  if (row_ == 0) {
    SetColumnTitle(g_, column_, UpToNul(whole));
    return;
  }
  if (column_ == 0) {
    kg::SetRowLabel(g_, row_ - 1, UpToNul(whole));
    return;
  }
  const ColumnInfo& col = cols_[column_ - 1];
  const int c = column_ - 1, r = row_ - 1;
  switch (col.type) {
    case kit::kColString:
      if (col.caseOption == 1) kit::UpperCaseText(text, len);
      if (col.caseOption == 2) kit::LowerCaseText(text, len);
      kg::PutGridCell(g_, c, r, 0.0, UpToNul(whole), "");
      break;
    case kit::kColInteger:
    case kit::kColReal:
    case kit::kColDouble:
      StoreNumber(col.type, col, whole);
      break;
    case kit::kColButton:
      if ((flags_ & kButtons) != 0) kg::PutGridCell(g_, c, r, 0.0, UpToNul(whole), "");
      break;
    case kit::kColCheckBox:
      kit::UpperCaseText(text, len);
      kg::SetCheckBoxState(g_, c, r, whole == "YES" ? 1 : 0);
      break;
    case kit::kColMenu:
      if (SetMenuCellByText(g_, c, r, UpToNul(whole)) == kNoMenuMatch)
        kit::ReportError(kNoMenuMatch, "WGridLoad");
      break;
    default:
      break;  // the cell keeps its content
  }
}

void Loader::StoreNumber(int type, const ColumnInfo& col, std::string_view text) {
  const int c = column_ - 1, r = row_ - 1;
  // A parser that fails has recorded its code, which stays; one that
  // succeeds records nothing, so the last error keeps its earlier value.
  double value = 0;
  int failed;
  if (type == kit::kColInteger) {
    std::int32_t v;
    failed = kit::IStringToInteger(text, v);
    value = v;
  } else if (type == kit::kColReal) {
    float v;
    failed = kit::IStringToReal(text, v);
    value = v;
  } else {
    failed = kit::IStringToDouble(text, value);
  }
  if (failed != 0) {
    kg::ClearGridCell(g_, c, r, 0);
    return;
  }
  if (!kg::CheckCellRange(g_, c, value)) {
    code_ = kOutOfRange;
    return;
  }
  // The cell's text only decides that it holds a value and what an open
  // editor shows, so it is built from the field for visible rows only.
  // Leading blanks go before the text is cut, so that no digit is lost.
  std::string_view cellText;
  if (Visible()) {
    cellText = UpToNul(text.substr(std::min(kit::SkipLeadingBlanks(text), text.size())));
    cellText = cellText.substr(0, type == kit::kColInteger ? kIntegerCellText : kRealCellText);
  } else {
    cellText = type == kit::kColInteger ? "0" : "0.0";
  }
  kg::PutGridCell(g_, c, r, value, cellText, type == kit::kColInteger ? "" : col.format);
}

// The rows that the file did not reach lose their contents (and labels).
void Loader::ClearRest() {
  const bool clearLabels = (flags_ & kTitlesLabels) != 0 && labels_;
  for (int r = std::max(row_, 1); r <= rowsInUse_; ++r) {
    if (clearLabels) kg::SetRowLabel(g_, r - 1, "");
    for (int c = 0; c < columns_; ++c) kg::ClearGridCell(g_, c, r - 1, 2);
  }
}

}  // namespace

LoadOutcome WGridLoad(int gridId, std::string_view filePath, std::optional<int> extend,
                      std::optional<int> flags) {
  int code = 0;
  kit::Grid* g = kg::Resolve(gridId, code);
  if (g == nullptr) {
    kit::ReportError(code, "WGridLoad");
    return {};
  }
  Loader loader(*g, flags.value_or(0), extend.has_value() && *extend == 1);
  return loader.Run(filePath);
}

}  // namespace gridio
