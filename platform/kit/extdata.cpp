#include "platform/kit/extdata.h"

#include <charconv>
#include <optional>

namespace kit {

namespace {

enum class Section { None, Dialog, Menus, Fonts, Grids, Colours, Ranges, Formats, Unknown };

Section SectionOf(std::string_view name) {
  if (name == "Dialog") return Section::Dialog;
  if (name == "Menus") return Section::Menus;
  if (name == "Fonts") return Section::Fonts;
  if (name == "Grids") return Section::Grids;
  if (name == "Colours") return Section::Colours;
  if (name == "Ranges") return Section::Ranges;
  if (name == "Formats") return Section::Formats;
  return Section::Unknown;
}

// Splits a line into its blank-separated words.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the caller's line, not copies; the font parser relies on this to turn
  // a word back into a position in the line.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole word as a number (a leading plus sign allowed).
template <class T>
std::optional<T> Number(std::string_view word) {
  // from_chars takes a minus sign but not a plus, so the plus is dropped first.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  T value{};
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  // Requiring p to reach the end rejects partly numeric words: "12x" stops at the x and gives
  // nullopt, as does a number too large for T.
  if (ec != std::errc() || p != end || word.empty()) return std::nullopt;
  return value;
}

std::optional<int> Int(std::string_view word) { return Number<int>(word); }
std::optional<double> Real(std::string_view word) { return Number<double>(word); }

// The first n words as integers; nullopt unless all n are there and read.
std::optional<std::vector<int>> Ints(const std::vector<std::string_view>& words, std::size_t n) {
  if (words.size() < n) return std::nullopt;
  std::vector<int> values;
  for (std::size_t i = 0; i < n; ++i) {
    auto v = Int(words[i]);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

// A colour as red + 256 x green + 65536 x blue, -1 for a red of 256 (the
// default colour); nullopt for a component outside 0 to 256, which the
// format does not have, and for a green or blue of 256 with any other red,
// which would spill into the next component.
std::optional<int> Colour(int red, int green, int blue) {
  for (const int c : {red, green, blue})
    if (c < 0 || c > 256) return std::nullopt;
  if (red == 256) return -1;
  if (green == 256 || blue == 256) return std::nullopt;
  return red + 256 * green + 65536 * blue;
}

// With duplicate ids the first entry wins. The pointer goes into the vector, so it lasts only
// until that list is changed.
template <class T>
const T* FindById(const std::vector<T>& items, int id) {
  for (const T& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

const ExtensionData::Menu* ExtensionData::FindMenu(int id) const { return FindById(menus, id); }
const ExtensionData::Font* ExtensionData::FindFont(int id) const { return FindById(fonts, id); }
const ExtensionData::GridDef* ExtensionData::FindGrid(int id) const { return FindById(grids, id); }
const ExtensionData::Colours* ExtensionData::FindColours(int id) const { return FindById(colours, id); }
const ExtensionData::Range* ExtensionData::FindRange(int id) const { return FindById(ranges, id); }
const ExtensionData::Format* ExtensionData::FindFormat(int id) const { return FindById(formats, id); }

ExtensionData ParseExtensionData(std::string_view data) {
  ExtensionData ext;
  if (auto nul = data.find('\0'); nul != std::string_view::npos) data = data.substr(0, nul);

  std::vector<std::string_view> lines;
  while (!data.empty()) {
    const std::size_t lf = data.find('\n');
    std::string_view line = data.substr(0, lf);
    data = lf == std::string_view::npos ? std::string_view() : data.substr(lf + 1);
    // The blank that ends every line is not part of it.
    if (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.push_back(line);
  }

  Section section = Section::None;
  ExtensionData::GridDef* lastGrid = nullptr;  // a label width may follow it
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = SectionOf(line.substr(1, line.size() - 2));
      lastGrid = nullptr;
      continue;
    }
    const std::vector<std::string_view> words = Words(line);
    switch (section) {
      case Section::Dialog:
        if (auto v = Ints(words, 3)) {
          ext.hasDialog = true;
          ext.resizable = (*v)[0] != 0;
          ext.stretchControl = (*v)[1];
          ext.followEdges = (*v)[2] != 0;
        }
        break;
      case Section::Menus:
        if (auto v = Ints(words, 3)) {
          ExtensionData::Menu menu{(*v)[0], (*v)[2], {}};
          // The item lines follow, taken as they stand.
          for (int i = 0; i < (*v)[1] && n + 1 < lines.size(); ++i) menu.items.emplace_back(lines[++n]);
          ext.menus.push_back(std::move(menu));
        }
        break;
      case Section::Fonts: {
        // The face name may hold blanks; a comma ends it.
        if (words.size() < 3) break;
        auto id = Int(words[0]);
        auto points = Int(words[1]);
        const std::size_t nameStart = words[2].data() - line.data();
        const std::size_t comma = line.find(',', nameStart);
        if (!id || !points || comma == std::string_view::npos) break;
        ExtensionData::Font font{*id, *points, std::string(line.substr(nameStart, comma - nameStart)), 400, false};
        const std::vector<std::string_view> rest = Words(line.substr(comma + 1));
        if (!rest.empty())
          if (auto w = Int(rest[0])) font.weight = *w;
        if (rest.size() > 1)
          if (auto it = Int(rest[1])) font.italic = *it == 1;
        ext.fonts.push_back(std::move(font));
        break;
      }
      case Section::Grids:
        if (auto v = Ints(words, 4)) {
          // More columns than a template can define is no grid; its
          // label-width line goes with it.
          lastGrid = nullptr;
          if ((*v)[1] > kMaxGridColumns) break;
          ext.grids.push_back({(*v)[0], (*v)[1], (*v)[2], (*v)[3], 0});
          lastGrid = &ext.grids.back();
        } else if (words.size() == 1 && lastGrid) {
          if (auto w = Int(words[0])) lastGrid->labelWidth = *w;
          lastGrid = nullptr;
        }
        break;
      case Section::Colours:
        if (auto v = Ints(words, 7)) {
          const std::optional<int> text = Colour((*v)[1], (*v)[2], (*v)[3]);
          const std::optional<int> back = Colour((*v)[4], (*v)[5], (*v)[6]);
          if (text && back) ext.colours.push_back({(*v)[0], *text, *back});
        }
        break;
      case Section::Ranges:
        if (words.size() >= 3) {
          auto id = Int(words[0]);
          auto lo = Real(words[1]);
          auto hi = Real(words[2]);
          if (id && lo && hi) ext.ranges.push_back({*id, *lo, *hi});
        }
        break;
      case Section::Formats:
        if (words.size() >= 2)
          if (auto id = Int(words[0])) ext.formats.push_back({*id, std::string(words[1])});
        break;
      case Section::None:
      case Section::Unknown:
        break;
    }
  }
  return ext;
}

}  // namespace kit
