/*
 * Builds two dialog templates and registers them with the kit, each paired with a text block of
 * extension data in bracketed sections, and then hands over the icons. The data lines point at
 * controls by the numeric ids used in the templates, so an id changed in one place has to change
 * in the other as well.
 */
#include "resources/resources.h"

#include <string>

#include "platform/kit/core.h"
#include "resources/icons.h"

namespace {

using kit::ControlTemplate;
using kit::DialogTemplate;

// Extension data ends with two NUL bytes after its last line.
std::string Terminated(const char* lines) { return std::string(lines) + std::string(2, '\0'); }

DialogTemplate Calculator() {
  DialogTemplate d;
  d.id = 101;
  d.caption = "Quelmar_Form";
  d.cx = 526;
  d.cy = 256;
  d.style = 0x82CF0044;
  d.fontName = "MS Shell Dlg";
  d.fontPoints = 11;
  d.controls = {
      {1001, "KITGRID", "", 2, 4, 518, 223, 0x5023F7E8, 0x20000},
      {1002, "BUTTON", "减少一行", 23, 232, 20, 20, 0x50030040, 0},
      {1007, "BUTTON", "清空", 435, 232, 40, 20, 0x50010000, 0},
      {2, "BUTTON", "退出", 479, 232, 40, 20, 0x50010000, 0},
      {1011, "BUTTON", "保存到文件", 65, 232, 20, 20, 0x50030040, 0},
      {1012, "BUTTON", "计算", 391, 232, 40, 20, 0x50030001, 0},
      {1004, "BUTTON", "从文件加载", 44, 232, 20, 20, 0x50030040, 0},
      {1003, "BUTTON", "增加一行", 2, 232, 20, 20, 0x50030040, 0},
      {1005, "COMBOBOX", "", 90, 236, 126, 20, 0x50230203, 0},
  };
  return d;
}

// The grid line ties 1001 to 12 columns, 20000 rows and template 102, so it has to agree with the
// length of the table in ColumnTemplate and with the id set there.
const char* const kCalculatorData =
    "[Dialog] \n"
    " 1 1001 1 0 \n"
    "[Menus] \n"
    "1005 1 1 \n"
    "自动选择球谐系数 \n"
    "[Fonts] \n"
    "1001 10 MS Shell Dlg,400 0 0 \n"
    "[Grids] \n"
    "1001 12 20000 102 \n"
    "25 \n"
    "[Colours] \n"
    "1001 045 045 045 256 256 256 \n";

// The grid's columns, one control each, in column order. Only class, text,
// width and style count; the controls are laid out side by side. The
// declination's column takes "-179.999" whole in the grid's font.
DialogTemplate ColumnTemplate() {
  constexpr std::uint32_t kInput = 0x50810005;   // centred
  constexpr std::uint32_t kOutput = 0x50810006;  // right-aligned
  struct Col {
    int id;
    const char* cls;
    const char* title;
    int width;
    std::uint32_t style;
  };
  // Position in this table, not the id, gives the grid's column number: 2001 is column 1, while
  // 1008 to 1010 stand in columns 10 to 12.
  const Col cols[] = {
      {2001, "DOUBLEEDIT", "经度", 50, kInput},   {2002, "DOUBLEEDIT", "纬度", 50, kInput},
      {2003, "DOUBLEEDIT", "海拔", 35, kInput},   {2004, "INTEGERSPIN", "年", 35, kInput},
      {2005, "INTEGERSPIN", "月", 28, kInput},    {2006, "INTEGERSPIN", "日", 28, kInput},
      {2007, "DOUBLEEDIT", "总场", 50, kOutput},  {2008, "DOUBLEEDIT", "倾角", 30, kOutput},
      {2009, "DOUBLEEDIT", "偏角", 36, kOutput},  {1008, "DOUBLEEDIT", "E-W", 50, kOutput},
      {1009, "DOUBLEEDIT", "N-S", 50, kOutput},   {1010, "DOUBLEEDIT", "U-D", 50, kOutput},
  };
  DialogTemplate d;
  d.id = 102;
  d.cx = 209;
  d.cy = 14;
  d.fontName = "MS Shell Dlg";
  d.fontPoints = 10;
  int x = 0;
  // Each control starts where the one before it ends: widths 50, 50 and 35 put the first four at x
  // = 0, 50, 100 and 135.
  for (const Col& c : cols) {
    d.controls.push_back(ControlTemplate{c.id, c.cls, c.title, x, 0, c.width, 14, c.style, 0});
    x += c.width;
  }
  return d;
}

// A format such as f8.3 is eight characters wide with three decimals, which "-179.999" fills
// exactly. The three integer columns, 2004 to 2006, have no entry.
const char* const kColumnData =
    "[Ranges] \n"
    "[Formats] \n"
    "2001 (f13.7) \n"
    "2002 (f13.7) \n"
    "2003 (f10.2) \n"
    "2007 (f10.3) \n"
    "2008 (f7.3) \n"
    "2009 (f8.3) \n"
    "1008 (f10.3) \n"
    "1009 (f10.3) \n"
    "1010 (f10.3) \n";

}  // namespace

void RegisterQuelmarResources() {
  kit::Core& core = kit::Core::Get();
  core.RegisterDialog(Calculator(), Terminated(kCalculatorData));
  core.RegisterDialog(ColumnTemplate(), Terminated(kColumnData));
  for (const quelmar::IconSource& icon : quelmar::Icons()) core.RegisterIcon(icon.id, icon.svg);
}
