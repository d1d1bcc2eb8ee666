// Test grids for the grid file suites and benchmarks: small dialogs with
// one grid, built from templates registered with the kit's core.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/core.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "platform/kit/resource.h"

namespace testgrid {

inline constexpr int kGrid = 1001;
inline constexpr std::uint32_t kVisibleChild = 0x50000000;
inline constexpr std::uint32_t kTitles = 0x200, kLabels = 0x400;

struct Col {
  const char* cls;
  const char* title;
  std::uint32_t style = 0x50810000;
};

// Registers dialog `id` holding grid 1001 of `maxRows` rows whose columns are
// the controls of column template `id + 1`, with `columnExt` as the
// template's extension data; then loads it and gives it `rows` rows.
inline kit::Grid& MakeGrid(int id, const std::vector<Col>& cols, const std::string& columnExt,
                           std::uint32_t gridStyle, int maxRows, int rows) {
  kit::DialogTemplate columns;
  columns.id = id + 1;
  int cid = 2001;
  for (const Col& c : cols) {
    kit::ControlTemplate t;
    t.id = cid++;
    t.className = c.cls;
    t.text = c.title;
    t.cx = 40;
    t.cy = 14;
    t.style = c.style;
    columns.controls.push_back(t);
  }
  kit::Core::Get().RegisterDialog(columns, columnExt);

  kit::DialogTemplate dlg;
  dlg.id = id;
  dlg.cx = 300;
  dlg.cy = 200;
  kit::ControlTemplate grid;
  grid.id = kGrid;
  grid.className = "KITGRID";
  grid.cx = 280;
  grid.cy = 180;
  grid.style = kVisibleChild | gridStyle;
  dlg.controls.push_back(grid);
  kit::Core::Get().RegisterDialog(
      dlg, "[Grids] \n" + std::to_string(kGrid) + " " + std::to_string(cols.size()) + " " +
               std::to_string(maxRows) + " " + std::to_string(id + 1) + " \n25 \n");
  WDialogLoad(id);
  WGridRows(kGrid, rows);
  int code = 0;
  kit::Grid* g = kit::grid::Resolve(kGrid, code);
  if (g == nullptr) std::abort();  // the templates above always make one
  return *g;
}

// The calculator's twelve columns.
inline kit::Grid& CalculatorGrid(int rows, int maxRows = 20000) {
  const std::vector<Col> cols = {
      {"DOUBLEEDIT", "经度"}, {"DOUBLEEDIT", "纬度"}, {"DOUBLEEDIT", "海拔"},
      {"INTEGERSPIN", "年"},  {"INTEGERSPIN", "月"},  {"INTEGERSPIN", "日"},
      {"DOUBLEEDIT", "总场"}, {"DOUBLEEDIT", "倾角"}, {"DOUBLEEDIT", "偏角"},
      {"DOUBLEEDIT", "E-W"},  {"DOUBLEEDIT", "N-S"},  {"DOUBLEEDIT", "U-D"}};
  return MakeGrid(901, cols,
                  "[Ranges] \n[Formats] \n2001 (f13.7) \n2002 (f13.7) \n2003 (f10.2) \n"
                  "2007 (f10.3) \n2008 (f7.3) \n2009 (f7.3) \n2010 (f10.3) \n2011 (f10.3) \n"
                  "2012 (f10.3) \n",
                  kTitles | kLabels | 0x8, maxRows, rows);
}

// One column of every kind: string, integer, real, double, push button,
// check box, menu ("red", "green", "Blue"), an upper-case string, and a
// control of no grid kind. The integer column takes -1000 to 1000.
inline constexpr int kString = 1, kInteger = 2, kReal = 3, kDouble = 4, kButton = 5,
                     kCheck = 6, kMenu = 7, kUpper = 8, kOther = 9;
inline kit::Grid& AllKindsGrid(int rows, std::uint32_t gridStyle = kTitles | kLabels,
                               int maxRows = 100) {
  const std::vector<Col> cols = {
      {"EDIT", "名称"},       {"INTEGEREDIT", "n"},       {"REALEDIT", "r"},
      {"DOUBLEEDIT", "d"},    {"BUTTON", "b", 0x50010000}, {"BUTTON", "c", 0x50010003},
      {"COMBOBOX", "m"},      {"EDIT", "U", 0x50810008},  {"STATIC", "s"}};
  return MakeGrid(903, cols,
                  "[Menus] \n2007 3 0 \nred \ngreen \nBlue \n[Ranges] \n2002 -1000 1000 \n"
                  "[Formats] \n2003 (f8.3) \n2004 (f13.7) \n",
                  gridStyle, maxRows, rows);
}

// The cell's text as the grid shows it (column and row from 1).
inline std::string Text(const kit::Grid& g, int c, int r) {
  return kit::grid::GetCellText(g, c - 1, r - 1);
}

// A row as "|"-separated cells: texts as the grid shows them, check boxes
// as 0 or 1, menus as the selected item's number, "-" for other columns.
inline std::string Row(const kit::Grid& g, int r) {
  namespace kg = kit::grid;
  std::string out;
  for (int c = 0; c < kg::GridInfo(g, 1); ++c) {
    if (c > 0) out += '|';
    switch (kg::ColumnType(g, c)) {
      case kit::kColCheckBox: out += std::to_string(kg::GetCheckBoxState(g, c, r - 1)); break;
      case kit::kColMenu: out += std::to_string(kg::GetMenuCellIndex(g, c, r - 1)); break;
      case kit::kColOther: out += '-'; break;
      default: out += kg::GetCellText(g, c, r - 1);
    }
  }
  return out;
}

inline double Value(int c, int r) {
  double v = 0;
  WGridGetCellDouble(kGrid, c, r, v);
  return v;
}

// Fills row r of an all-kinds grid: string, integer, real, double, button
// text, check box, menu item, upper-case string.
inline void FillRow(kit::Grid& g, int r, std::string_view s, int n, double real, double d,
                    std::string_view button, int check, int menu, std::string_view upper) {
  namespace kg = kit::grid;
  kg::PutGridCell(g, kString - 1, r - 1, 0, s, "");
  kg::PutGridCell(g, kInteger - 1, r - 1, n, "x", "");
  kg::PutGridCell(g, kReal - 1, r - 1, real, "x", "");
  kg::PutGridCell(g, kDouble - 1, r - 1, d, "x", "");
  kg::PutGridCell(g, kButton - 1, r - 1, 0, button, "");
  kg::SetCheckBoxState(g, kCheck - 1, r - 1, check);
  kg::SetMenuCellIndex(g, kMenu - 1, r - 1, menu);
  kg::PutGridCell(g, kUpper - 1, r - 1, 0, upper, "");
}

}  // namespace testgrid
