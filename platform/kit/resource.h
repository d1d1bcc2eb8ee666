// Dialog templates as the program's resources hold them: ids, classes,
// texts, positions and sizes in dialog units, styles and fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct ControlTemplate {
  int id = 0;
  std::string className;   // "BUTTON", "COMBOBOX", "KITGRID", "DOUBLEEDIT", ...
  std::string text;        // UTF-8
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;
  std::string fontName;
  int fontPoints = 0;
  std::vector<ControlTemplate> controls;  // template order
};

}  // namespace kit
