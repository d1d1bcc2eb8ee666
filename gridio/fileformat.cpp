// The pieces of the grid file format that loading and saving share.
#include <string_view>

#include "gridio/gridio.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/text.h"

namespace gridio {

void FileNameExtension(std::string_view fullName, char* ext, std::size_t len,
                       std::optional<int> caseMode) {
  const std::size_t dot = fullName.rfind('.');
  const std::size_t slash = fullName.rfind('/');
  std::size_t n = 0;
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) &&
      dot + 1 < fullName.size()) {
    const std::string_view rest = fullName.substr(dot + 1);
    n = rest.size() < len ? rest.size() : len;
    rest.copy(ext, n);
  }
  for (std::size_t i = n; i < len; ++i) ext[i] = ' ';
  // The blank padding stays out of the case change; `used` is 0 when no extension was found.
  const std::size_t used = kit::TrimTrailingBlanks(std::string_view(ext, len)).size();
  // FileDelimiter passes no mode and relies on this default: "DATA.TSV" must give "tsv " to match.
  const int mode = caseMode.value_or(1);
  if (mode == 2) {
    kit::UpperCaseText(ext, used);
  } else if (mode != 0) {
    kit::LowerCaseText(ext, used);
  }
}

char FileDelimiter(std::string_view fullName) {
  // Four bytes, not three: "tsvx" would be cut to "tsv" and taken for a TAB file.
  char ext[4];
  FileNameExtension(fullName, ext, sizeof ext);
  return std::string_view(ext, sizeof ext) == "tsv " ? '\t' : ',';
}

void CsvEscapeQuotes(char* text, std::size_t len) {
  const std::size_t n = kit::TrimTrailingBlanks(std::string_view(text, len)).size();
  std::size_t q = 0;
  for (std::size_t i = 0; i < n; ++i) q += text[i] == '"';
  if (q == 0) return;
  // From the end towards the start, so that nothing is overwritten before
  // it has moved; what lands beyond len is dropped.
  std::size_t dst = n + q;
  for (std::size_t src = n; src-- > 0;) {
    const char c = text[src];
    // The decrement runs even when the byte is dropped, so the bytes before it still land in their
    // right places.
    if (--dst < len) text[dst] = c;
    if (c == '"' && --dst < len) text[dst] = '"';
  }
}

std::size_t CsvUnescapeQuotes(char* text, std::size_t len) {
  const std::size_t n = kit::TrimTrailingBlanks(std::string_view(text, len)).size();
  std::size_t r = 0, w = 0, pairs = 0;
  while (r < n) {
    // Both quotes of a pair are consumed at once, so three in a row become two, with one pair
    // counted.
    if (r + 1 < n && text[r] == '"' && text[r + 1] == '"') {
      text[w++] = '"';
      r += 2;
      ++pairs;
    } else {
      text[w++] = text[r++];
    }
  }
  for (; w < n; ++w) text[w] = ' ';
  // Blanks behind the text still count: a""b in 5 bytes gives 4, not 3.
  return len - pairs;
}

void SetColumnTitle(kit::Grid& grid, int item, std::string_view text) {
  bool titles = false, labels = false;
  kit::grid::GridHasTitlesLabels(grid, titles, labels);
  if (titles) kit::grid::SetHeaderItemText(grid, item, text);
}

int SetMenuCellByText(kit::Grid& grid, int column, int row, std::string_view text) {
  const int item = kit::grid::FindMenuItemExact(grid, column, text);
  // The cell is set even without a match; Loader::Store reports the returned code and the load
  // goes on.
  kit::grid::SetMenuCellIndex(grid, column, row, item > 0 ? item : 1);
  return item > 0 ? 0 : kNoMenuMatch;
}

}  // namespace gridio
