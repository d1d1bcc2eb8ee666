// A fresh kit on the headless face, with the program's resources and a
// small test dialog of one grid whose columns cover every column type.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/kit/core.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"

namespace kittest {

// The test dialog 900 holds list 9002 and grid 9001 (columns from 901).
inline constexpr int kTestDialog = 900;
inline constexpr int kTestGrid = 9001;
inline constexpr int kTestList = 9002;
// Column numbers of the test grid, counted from 1.
enum TestColumn {
  kText = 1, kUpper, kInteger, kReal, kDouble, kPush, kCheck, kAutoCheck, kMenu, kOther, kRanged,
};

inline void RegisterTestDialog(std::uint32_t gridStyle) {
  kit::DialogTemplate cols;
  cols.id = 901;
  cols.controls = {
      {3001, "EDIT", "text", 0, 0, 40, 14, 0x50810000, 0},
      {3002, "EDIT", "upper", 0, 0, 41, 14, 0x50810008, 0},
      {3003, "INTEGEREDIT", "int", 0, 0, 42, 14, 0x50810002, 0},
      {3004, "REALSPIN", "real", 0, 0, 43, 14, 0x50810001, 0},
      {3005, "DOUBLESPIN", "double", 0, 0, 44, 14, 0x50810000, 0},
      {3006, "BUTTON", "push", 0, 0, 45, 14, 0x50010000, 0},
      {3007, "BUTTON", "check", 0, 0, 46, 14, 0x50010002, 0},
      {3008, "BUTTON", "auto", 0, 0, 47, 14, 0x50010003, 0},
      {3009, "COMBOBOX", "menu", 0, 0, 48, 14, 0x50010003, 0},
      {3010, "STATIC", "other", 0, 0, 49, 14, 0x50000000, 0},
      {3011, "INTEGERSPIN", "ranged", 0, 0, 50, 14, 0x50810000, 0},
  };
  kit::Core::Get().RegisterDialog(cols,
                                  std::string("[Ranges] \n3011 1 12 \n[Menus] \n3009 3 2 \nred \ngreen \nblue \n"
                                              "[Formats] \n3005 (f8.2) \n[Other] \n3004 (f5.1) \n") +
                                      std::string(2, '\0'));
  kit::DialogTemplate dlg;
  dlg.id = kTestDialog;
  dlg.caption = "test";
  dlg.cx = 300;
  dlg.cy = 200;
  dlg.controls = {
      {kTestGrid, "KITGRID", "", 0, 0, 280, 180, gridStyle, 0},
      {kTestList, "COMBOBOX", "", 0, 185, 80, 20, 0x50230203, 0},
      {9003, "BUTTON", "ok", 100, 185, 40, 14, 0x50010000, 0},
  };
  kit::Core::Get().RegisterDialog(dlg, std::string("[Grids] \n9001 11 50 901 \n30 \n") + std::string(2, '\0'));
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::headless::Install();
    RegisterQuelmarResources();
    InitialiseKit();
    WindowOpen(128, "Quelmar");
  }
  void TearDown() override { InitialiseKit(); }

  // Loads the program's dialog 101 with `rows` rows in its grid.
  kit::Grid& LoadCalculator(int rows = 150) {
    WDialogLoad(101);
    WGridRows(1001, rows);
    return *kit::Core::Get().FindGrid(1001);
  }

  kit::Grid& LoadTestGrid(std::uint32_t gridStyle, int rows = 10) {
    RegisterTestDialog(gridStyle);
    WDialogLoad(kTestDialog);
    WGridRows(kTestGrid, rows);
    return *kit::Core::Get().FindGrid(kTestGrid);
  }

  // The next message the program would receive.
  static std::pair<int, WIN_MESSAGE> Next() {
    int type = 0;
    WIN_MESSAGE m;
    WaitForMessage(type, m);
    return {type, m};
  }
};

}  // namespace kittest
