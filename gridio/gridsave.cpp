// WGridSave: a range of a grid written as a delimited text file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gridio/gridio.h"
#include "platform/kit/core.h"
#include "platform/kit/files.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/numbers.h"
#include "platform/rtl/blanks.h"

namespace gridio {

namespace {

constexpr std::size_t kFormatLength = 50;
constexpr std::size_t kMaxNumberText = 49;
constexpr std::size_t kMaxIntegerText = 35;

// The work buffer in which each field is assembled with its quotes and its
// delimiter or line end; it grows for a field that does not fit, so that no
// text is ever cut.
std::vector<char>& Work() {
  // One buffer serves the whole program and keeps its grown size between saves, so two saves must
  // not run at the same time.
  static std::vector<char> work(32768);
  return work;
}

using rtl::UpToNul;

// Each public method asks Room for its largest possible size, fills the buffer from the start and
// leaves the ending and the write to Put. The extra bytes asked for are two for CR LF and, where a
// field can be enclosed, two more for its quotes.
class Writer {
 public:
  Writer(int handle, char delimiter, bool quoting)
      : handle_(handle), delimiter_(delimiter), quoting_(quoting) {}

  // A title, label or text cell: enclosed when quoting is on, its quotes
  // doubled with the comma delimiter.
  bool Text(std::string_view text, bool last) {
    text = UpToNul(text);
    std::size_t quotes = 0;
    // With the comma delimiter the text a"b counts one quote: Room gets 3 + 1 + 4 = 8 bytes, which
    // "a""b" and CR LF fill exactly. The count depends on the delimiter alone, so quotes are
    // doubled even when enclosing is off.
    if (delimiter_ == ',') quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
    char* p = Room(text.size() + quotes + 4);
    std::size_t n = 0;
    if (quoting_) p[n++] = '"';
    text.copy(p + n, text.size());
    if (quotes > 0) {
      // The escaping works in place, so the text is first lengthened by one blank for each quote
      // to be doubled.
      std::memset(p + n + text.size(), ' ', quotes);
      CsvEscapeQuotes(p + n, text.size() + quotes);
    }
    n += text.size() + quotes;
    if (quoting_) p[n++] = '"';
    return Put(n, last);
  }

  // A field never enclosed, never doubled.
  bool Plain(std::string_view text, bool last) {
    char* p = Room(text.size() + 2);
    text.copy(p, text.size());
    return Put(text.size(), last);
  }

  // A real or double field: enclosed when quoting is on, never doubled.
  bool Number(std::string_view text, bool last) {
    char* p = Room(text.size() + 4);
    std::size_t n = 0;
    if (quoting_) p[n++] = '"';
    text.copy(p + n, text.size());
    n += text.size();
    if (quoting_) p[n++] = '"';
    return Put(n, last);
  }

 private:
  char* Room(std::size_t n) {
    auto& w = Work();
    if (w.size() < n) w.resize(n);
    return w.data();
  }

  // Adds the delimiter or the line end and writes the field in one write.
  bool Put(std::size_t n, bool last) {
    // Relies on the caller having reserved two bytes beyond n through Room; nothing is checked
    // here.
    char* p = Work().data();
    if (last) {
      p[n++] = '\r';
      p[n++] = '\n';
    } else {
      p[n++] = delimiter_;
    }
    // A short write counts as a failure, not only an error return.
    return kit::IFileWriteChar(handle_, p, static_cast<int>(n)) == static_cast<int>(n);
  }

  int handle_;
  char delimiter_;
  bool quoting_;
};

}  // namespace

// Columns and rows are counted from 1 and both ends are included, while the cell services take
// them from 0. An unknown grid is reported and returns an outcome with nothing set, before any
// file is touched.
FileOutcome WGridSave(int gridId, std::string_view filePath, std::optional<int> firstColumn,
                      std::optional<int> lastColumn, std::optional<int> firstRow,
                      std::optional<int> lastRow, std::optional<int> flagsArg) {
  namespace kg = kit::grid;
  FileOutcome outcome;
  int code = 0;
  kit::Grid* found = kg::Resolve(gridId, code);
  if (found == nullptr) {
    kit::ReportError(code, "WGridSave");
    return outcome;
  }
  kit::Grid& g = *found;
  const int rows = kg::GridInfo(g, 3);
  const int columns = kg::GridInfo(g, 1);
  const int flags = flagsArg.value_or(0);
  // Missing bounds mean the whole grid and others are clamped: with 5 columns, 0 to 9 becomes 1 to
  // 5.
  const int c1 = std::max(firstColumn.value_or(1), 1);
  const int c2 = std::min(lastColumn.value_or(columns), columns);
  const int r1 = std::max(firstRow.value_or(1), 1);
  const int r2 = std::min(lastRow.value_or(rows), rows);

  // From here on the handle must end in exactly one of CloseFileHandle or CommitFileHandle, as the
  // end of the function does.
  const int handle = kit::IFileOpenReplacement(filePath);
  if (handle < 0) {
    outcome.failed = true;
    outcome.error = kit::LastFileErrno();
    return outcome;
  }
  outcome.opened = true;
  const char delimiter = FileDelimiter(filePath);
  const bool quoting = delimiter == ',' && (flags & kNoQuotes) == 0;

  // Kinds and formats are fetched once per column, not per cell. The max keeps a negative count
  // from turning into a huge unsigned size.
  std::vector<int> types(static_cast<std::size_t>(std::max(columns, 0)));
  std::vector<std::string> formats(types.size());
  for (int c = 0; c < columns; ++c) {
    types[c] = kg::ColumnType(g, c);
    if (types[c] == kit::kColReal || types[c] == kit::kColDouble) {
      char f[kFormatLength];
      kg::ColumnFormat(g, c, f, sizeof f);
      formats[c].assign(f, sizeof f);
    }
  }
  bool titles = false, labels = false;
  kg::GridHasTitlesLabels(g, titles, labels);
  const bool withTitles = (flags & kTitlesLabels) != 0 && titles;
  const bool withLabels = (flags & kTitlesLabels) != 0 && labels;

  Writer out(handle, delimiter, quoting);
  const auto field = [&](int c, int r, bool last) -> bool {
    const int type = types[c - 1];
    switch (type) {
      case kit::kColString:
        return out.Text(kg::GetCellText(g, c - 1, r - 1), last);
      case kit::kColButton:
        // Without the flag a button still writes an empty field, so later columns keep their
        // place.
        return out.Text((flags & kButtons) != 0 ? kg::GetCellText(g, c - 1, r - 1) : "", last);
      case kit::kColInteger: {
        std::string text = kg::GetCellText(g, c - 1, r - 1);
        // The cut to 35 characters comes before the trim, so leading blanks count towards it.
        std::string_view t = rtl::TrimBlanks(UpToNul(text).substr(0, kMaxIntegerText));
        char empty[36];
        if (t.empty() && (flags & kEmptyValues) != 0) {
          kit::IntegerToString(kit::kEmptyInteger, empty, sizeof empty, "(I11)");
          t = rtl::TrimBlanks(std::string_view(empty, sizeof empty));
        }
        return out.Plain(t, last);
      }
      case kit::kColReal:
      case kit::kColDouble: {
        std::string text = kg::GetCellText(g, c - 1, r - 1);
        std::string_view t = UpToNul(text).substr(0, kMaxNumberText);
        if (t.empty() && (flags & kEmptyValues) != 0) {
          text = type == kit::kColReal
                     ? kit::yyrea2st(static_cast<float>(kit::kEmptyDouble), formats[c - 1])
                     : kit::yydbl2st(kit::kEmptyDouble, formats[c - 1]);
          // The assignment to text may have moved its storage, so the view must be taken again.
          t = text;
        }
        return out.Number(t, last);
      }
      case kit::kColCheckBox:
        return out.Plain(kg::GetCheckBoxState(g, c - 1, r - 1) == 1 ? "Yes" : "No", last);
      case kit::kColMenu: {
        const int item = kg::GetMenuCellIndex(g, c - 1, r - 1);
        // Index 0 means no item chosen; the empty field is then written without quotes, unlike an
        // empty string cell.
        if (item == 0) return out.Plain("", last);
        return out.Text(kg::MenuItemText(g, c - 1, item), last);
      }
      default:
        return out.Plain("", last);
    }
  };

  bool ok = true;
  if (withTitles) {
    // When row labels are written, the title line needs a field above them, taken from column
    // title 0.
    if (withLabels) ok = out.Text(kg::GetColumnTitle(g, 0), false);
    for (int c = c1; ok && c <= c2; ++c) ok = out.Text(kg::GetColumnTitle(g, c), c == c2);
  }
  for (int r = r1; ok && r <= r2; ++r) {
    if (withLabels) ok = out.Text(kg::GetRowLabel(g, r - 1), false);
    for (int c = c1; ok && c <= c2; ++c) ok = field(c, r, c == c2);
  }

  if (!ok) {
    outcome.failed = true;
    // The error number is taken before the handle is closed, so the close cannot alter what is
    // reported.
    outcome.error = kit::LastFileErrno();
    kit::CloseFileHandle(handle);
  } else if (!kit::CommitFileHandle(handle)) {
    outcome.failed = true;
    outcome.error = kit::LastFileErrno();
    outcome.kept = kit::LastKeptFile();
  }
  return outcome;
}

}  // namespace gridio
