// The extension data of a dialog resource: the kit's text format, read line
// by line. Each line ends in a blank and a line feed; two NUL bytes end the
// data. A line "[Name] " starts a section; sections the kit does not know,
// and lines it cannot read, are passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr int kMaxGridColumns = 65535;

struct ExtensionData {
  // [Dialog]: " resizable stretch-control follow-edges unused "
  bool hasDialog = false;
  bool resizable = false;
  int stretchControl = 0;
  bool followEdges = false;

  // [Menus]: "id count selected ", then `count` lines of item texts.
  struct Menu {
    int id = 0;
    int selected = 0;
    std::vector<std::string> items;
  };
  std::vector<Menu> menus;

  // [Fonts]: "id points name,weight italic unused ".
  struct Font {
    int id = 0;
    int points = 0;
    std::string name;
    int weight = 400;
    bool italic = false;
  };
  std::vector<Font> fonts;

  // [Grids]: "id columns max-rows column-template ", then optionally
  // "label-width " on its own line. Each column is defined by a control of
  // the column template, a dialog, which holds at most 65535 controls (a
  // 16-bit count): a line declaring more columns is passed over.
  struct GridDef {
    int id = 0;
    int columns = 0;
    int maxRows = 0;
    int templateId = 0;
    int labelWidth = 0;
  };
  std::vector<GridDef> grids;

  // [Colours]: "id red green blue red green blue " for text and background,
  // each component from 0 to 255, and a red value of 256 for the default
  // colour (-1 here); a line with a component outside 0 to 256 is passed
  // over.
  struct Colours {
    int id = 0;
    int text = -1;
    int back = -1;
  };
  std::vector<Colours> colours;

  // [Ranges]: "id minimum maximum ".
  struct Range {
    int id = 0;
    double min = 0.0, max = 0.0;
  };
  std::vector<Range> ranges;

  // [Formats]: "id format ".
  struct Format {
    int id = 0;
    std::string format;
  };
  std::vector<Format> formats;

  const Menu* FindMenu(int id) const;
  const Font* FindFont(int id) const;
  const GridDef* FindGrid(int id) const;
  const Colours* FindColours(int id) const;
  const Range* FindRange(int id) const;
  const Format* FindFormat(int id) const;
};

ExtensionData ParseExtensionData(std::string_view data);

}  // namespace kit
