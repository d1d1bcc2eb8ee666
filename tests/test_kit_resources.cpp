// The program's resources and the reading of extension data.
#include <gtest/gtest.h>

#include "platform/kit/core.h"
#include "platform/kit/extdata.h"
#include "resources/resources.h"

namespace {

// Good and bad lines are mixed within the sections. A line that cannot be read must be passed over
// without losing those after it, and the size checks show that it added no entry.
TEST(KitExtensionData, SectionsAndTheirLinesAreRead) {
  // The two NULs are joined on as a separate string, because a literal converted to std::string
  // ends at its first NUL.
  const std::string data = std::string(
      "[Dialog] \n 1 77 0 0 \n"
      "[Menus] \n5 2 2 \nfirst item \n[not a section] \n"
      "[Fonts] \n7 9 Noto Sans CJK,700 1 0 \n8 nine Sans,400 0 0 \n"
      "[Grids] \n7 3 100 102 \n40 \n8 1 10 103 \n"
      "[Colours] \n7 255 000 000 256 0 0 \n7 1 2 \n"
      "[Unknown] \n9 (f9.9) \n"
      "[Ranges] \n3 -1.5 2.5e3 \n4 x 1 \n"
      "[Formats] \n3 (f13.7) \n") + std::string(2, '\0') + "[Formats] \n4 (f1.0) \n";
  const kit::ExtensionData e = kit::ParseExtensionData(data);
  EXPECT_TRUE(e.hasDialog);
  EXPECT_TRUE(e.resizable);
  EXPECT_EQ(e.stretchControl, 77);
  EXPECT_FALSE(e.followEdges);

  // The line "5 2 2" means control 5, two items, the second selected. The count tells the reader
  // how many lines to take as items.
  ASSERT_EQ(e.menus.size(), 1u);
  EXPECT_EQ(e.menus[0].selected, 2);
  // Item lines are taken as they stand, even one that looks like a section.
  EXPECT_EQ(e.menus[0].items, (std::vector<std::string>{"first item", "[not a section]"}));

  ASSERT_EQ(e.fonts.size(), 1u);  // "nine" is no number
  // The name runs up to the comma and may hold blanks. The weight and the italic flag follow it.
  EXPECT_EQ(e.fonts[0].name, "Noto Sans CJK");
  EXPECT_EQ(e.fonts[0].points, 9);
  EXPECT_EQ(e.fonts[0].weight, 700);
  EXPECT_TRUE(e.fonts[0].italic);

  ASSERT_EQ(e.grids.size(), 2u);
  EXPECT_EQ(e.FindGrid(7)->labelWidth, 40);
  EXPECT_EQ(e.FindGrid(7)->templateId, 102);
  // Grid 8 has no label width line: the next line opens [Colours]. The width stays 0, and that
  // header must still be seen as a section.
  EXPECT_EQ(e.FindGrid(8)->labelWidth, 0);

  // The line "7 1 2" has too few components and adds nothing. In the full line, a background red
  // of 256 gives -1 whatever follows it.
  ASSERT_EQ(e.colours.size(), 1u);
  EXPECT_EQ(e.colours[0].text, 255);
  EXPECT_EQ(e.colours[0].back, -1);

  // "4 x 1" is passed over because x is no number. The limits are real numbers and may have an
  // exponent, so 2.5e3 reads as 2500.
  ASSERT_EQ(e.ranges.size(), 1u);
  EXPECT_EQ(e.ranges[0].min, -1.5);
  EXPECT_EQ(e.ranges[0].max, 2500.0);

  // Nothing of the unknown section and nothing after the two NULs.
  ASSERT_EQ(e.formats.size(), 1u);
  EXPECT_EQ(e.FindFormat(3)->format, "(f13.7)");
  EXPECT_EQ(e.FindFormat(9), nullptr);
}

// Colours take components 0 to 255 and a red of 256 for the default; a line
// with any other component is passed over, a green or blue of 256 too.
TEST(KitExtensionData, ColourComponentsWithinTheFormat) {
  // Packing multiplies green by 256 and blue by 65536, so range has to be checked first: a green
  // of 256 would look like a blue of 1, and 2147483647 would overflow an int. A red of 256 makes
  // the whole colour the default, but the other two components must still be in range.
  const struct {
    const char* line;
    bool read;
    int text, back;
  } cases[] = {
      {"045 045 045 256 256 256", true, 45 + 256 * 45 + 65536 * 45, -1},
      {"255 255 255 0 0 0", true, 0xFFFFFF, 0},
      {"256 7 7 1 2 3", true, -1, 1 + 256 * 2 + 65536 * 3},
      {"0 0 0 0 256 0", false, 0, 0},  // not the value of "0 0 1"
      {"0 0 256 0 0 0", false, 0, 0},
      {"255 255 255 255 256 255", false, 0, 0},
      {"256 256 256 256 0 256", true, -1, -1},
      {"32768 32768 32768 0 0 0", false, 0, 0},
      {"0 0 0 0 0 2147483647", false, 0, 0},
      {"1 1 1 257 0 0", false, 0, 0},
      {"-1 0 0 0 0 0", false, 0, 0},
      {"0 0 0 0 -5 0", false, 0, 0},
  };
  for (const auto& c : cases) {
    const kit::ExtensionData e = kit::ParseExtensionData(std::string("[Colours] \n9 ") + c.line + " \n");
    const kit::ExtensionData::Colours* colours = e.FindColours(9);
    ASSERT_EQ(colours != nullptr, c.read) << c.line;
    // The assertion above has already settled that a missing entry was expected. The colours in
    // such a case are placeholders and are not compared.
    if (!colours) continue;
    EXPECT_EQ(colours->text, c.text) << c.line;
    EXPECT_EQ(colours->back, c.back) << c.line;
  }
}

// A grid line may declare no more columns than a column template can define
// (65535); a larger count is passed over with its label-width line, which
// then belongs to no grid.
TEST(KitExtensionData, GridColumnCountWithinWhatATemplateDefines) {
  // 65535 is the largest count accepted and 65536 the first refused. The larger counts check that
  // the limit also holds near the top of an int.
  const kit::ExtensionData e = kit::ParseExtensionData(
      "[Grids] \n"
      "1 65535 10 102 \n30 \n"
      "2 65536 10 102 \n"
      "3 5 10 102 \n"
      "4 2000000000 20000 102 \n40 \n"
      "5 2147483647 1 102 \n");
  ASSERT_NE(e.FindGrid(1), nullptr);
  EXPECT_EQ(e.FindGrid(1)->columns, 65535);
  EXPECT_EQ(e.FindGrid(1)->labelWidth, 30);
  EXPECT_EQ(e.FindGrid(2), nullptr);
  EXPECT_EQ(e.FindGrid(4), nullptr);
  EXPECT_EQ(e.FindGrid(5), nullptr);
  ASSERT_NE(e.FindGrid(3), nullptr);
  // The 40 follows the refused line of grid 4. It must not fall to grid 3, the last one accepted,
  // whose own line has no width after it.
  EXPECT_EQ(e.FindGrid(3)->labelWidth, 0);
  EXPECT_EQ(e.grids.size(), 2u);
}

TEST(KitResources, CalculatorDialogAsItsTemplateDefinesIt) {
  RegisterQuelmarResources();
  const kit::DialogTemplate* d = kit::Core::Get().Template(101);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Quelmar_Form");
  EXPECT_EQ(d->cx, 526);
  EXPECT_EQ(d->cy, 256);
  EXPECT_EQ(d->style, 0x82CF0044u);
  EXPECT_EQ(d->fontName, "MS Shell Dlg");
  EXPECT_EQ(d->fontPoints, 11);
  struct Expected {
    int id;
    const char* cls;
    const char* text;
    int x, y, cx, cy;
    std::uint32_t style;
  };
  const Expected expected[] = {
      {1001, "KITGRID", "", 2, 4, 518, 223, 0x5023F7E8},       {1002, "BUTTON", "减少一行", 23, 232, 20, 20, 0x50030040},
      {1007, "BUTTON", "清空", 435, 232, 40, 20, 0x50010000},   {2, "BUTTON", "退出", 479, 232, 40, 20, 0x50010000},
      {1011, "BUTTON", "保存到文件", 65, 232, 20, 20, 0x50030040}, {1012, "BUTTON", "计算", 391, 232, 40, 20, 0x50030001},
      {1004, "BUTTON", "从文件加载", 44, 232, 20, 20, 0x50030040}, {1003, "BUTTON", "增加一行", 2, 232, 20, 20, 0x50030040},
      {1005, "COMBOBOX", "", 90, 236, 126, 20, 0x50230203},
  };
  // The sizes must agree before the loop, which uses one index for both lists. The order of the
  // controls is therefore checked too.
  ASSERT_EQ(d->controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const kit::ControlTemplate& c = d->controls[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.className, e.cls);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
    EXPECT_EQ(c.style, e.style);
  }
  EXPECT_EQ(d->controls[0].exStyle, 0x20000u);

  const kit::DialogTemplate* cols = kit::Core::Get().Template(102);
  ASSERT_NE(cols, nullptr);
  EXPECT_EQ(cols->cx, 209);
  EXPECT_EQ(cols->cy, 14);
  ASSERT_EQ(cols->controls.size(), 12u);
  // The numbers do not run on: the last three columns are 1008 to 1010. The [Formats] lines name
  // columns by these numbers, so the two resources have to agree.
  const int ids[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 1008, 1009, 1010};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(cols->controls[i].id, ids[i]);
    // The low two bits of the style give the alignment: 5 leaves 1, centre, for the first six
    // columns, and 6 leaves 2, right, for the others.
    EXPECT_EQ(cols->controls[i].style, i < 6 ? 0x50810005u : 0x50810006u);
  }
}

TEST(KitResources, ExtensionDataHoldsExactlyItsLines) {
  RegisterQuelmarResources();
  const std::string nul2(2, '\0');
  // The comparison is exact to the byte, including the blank before each line end and the two
  // closing NULs, which a literal alone could not supply.
  EXPECT_EQ(*kit::Core::Get().ExtensionData(101),
            "[Dialog] \n 1 1001 1 0 \n[Menus] \n1005 1 1 \n自动选择球谐系数 \n[Fonts] \n"
            "1001 10 MS Shell Dlg,400 0 0 \n[Grids] \n1001 12 20000 102 \n25 \n[Colours] \n"
            "1001 045 045 045 256 256 256 \n" + nul2);
  EXPECT_EQ(*kit::Core::Get().ExtensionData(102),
            "[Ranges] \n[Formats] \n2001 (f13.7) \n2002 (f13.7) \n2003 (f10.2) \n2007 (f10.3) \n"
            "2008 (f7.3) \n2009 (f8.3) \n1008 (f10.3) \n1009 (f10.3) \n1010 (f10.3) \n" + nul2);
}

TEST(KitResources, EveryIconIsRegisteredAsAnSvgImage) {
  RegisterQuelmarResources();
  for (int id : {1, 1002, 1003, 1004, 1011}) {
    const std::string* svg = kit::Core::Get().Icon(id);
    ASSERT_NE(svg, nullptr) << id;
    // Searching backwards from position 0 can match only at the very start, so nothing may stand
    // before the svg tag.
    EXPECT_EQ(svg->rfind("<svg ", 0), 0u) << id;
    EXPECT_NE(svg->find("</svg>"), std::string::npos) << id;
  }
  // 1007 is a button of the dialog but has a text instead of an icon, so the lookup answers with
  // null.
  EXPECT_EQ(kit::Core::Get().Icon(1007), nullptr);
}

}  // namespace
