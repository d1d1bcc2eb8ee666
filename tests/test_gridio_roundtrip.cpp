// What a save writes, a load reads back into the same cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridio/gridio.h"
#include "test_gridio_grid.h"

namespace {

namespace kg = kit::grid;
using namespace testgrid;

// Saves a grid, builds a new one, loads the file into it and compares the two through text
// snapshots. The expected snapshot must be taken before the target grid is built, because source
// and target are both addressed as kGrid. Where a flag makes the file differ from the cells, the
// expectation is adjusted first.
class RoundTrip : public GridTest {
 protected:
  struct Snapshot {
    std::vector<std::string> rows, labels, titles;
    bool operator==(const Snapshot&) const = default;
  };

  // Rows count from 1 but labels from 0, hence r - 1. Titles run from 0, the corner, up to and
  // including GridInfo(g, 1).
  static Snapshot Take(const kit::Grid& g, bool titlesAndLabels) {
    Snapshot s;
    for (int r = 1; r <= kg::GridInfo(g, 3); ++r) {
      s.rows.push_back(Row(g, r));
      if (titlesAndLabels) s.labels.push_back(kg::GetRowLabel(g, r - 1));
    }
    if (titlesAndLabels)
      for (int i = 0; i <= kg::GridInfo(g, 1); ++i) s.titles.push_back(kg::GetColumnTitle(g, i));
    return s;
  }

  kit::Grid& Source() {
    kit::Grid& g = AllKindsGrid(3);
    FillRow(g, 1, "plain text", 7, 1.5, 2.25, "Go", 1, 2, "UP");
    FillRow(g, 2, "  lead", -1000, -0.125, 0.001, "b2", 0, 3, "X");
    kg::SetMenuCellIndex(g, kMenu - 1, 2, 1);  // row 3: empty but for its menu
    kg::SetRowLabel(g, 0, "L1");
    kg::SetRowLabel(g, 1, "第二");
    kg::SetHeaderItemText(g, 0, "角");
    return g;
  }
};

TEST_F(RoundTrip, EveryKindOfColumnUnderEveryFlagCombination) {
  for (const char* name : {"a.csv", "a.tsv"}) {
    for (int flags = 0; flags < 16; ++flags) {
      // Spreads the four loop bits over flags 1, 2, 4 and 16, so bit 8 becomes 16: flags 10 gives
      // 2 + 16 = 18.
      const int saveFlags = (flags & 1) | (flags & 2) | (flags & 4) | ((flags & 8) ? 16 : 0);
      SCOPED_TRACE(std::string(name) + " flags " + std::to_string(saveFlags));
      const bool withTitles = (saveFlags & 2) != 0;
      kit::Grid& src = Source();
      Snapshot expected = Take(src, withTitles);
      // Without flag 16 no button text is written, nor read.
      if ((saveFlags & 16) == 0)
        for (int r = 1; r <= 3; ++r) kg::PutGridCell(src, kButton - 1, r - 1, 0, "", "");
      // Only the rows are taken again, after the button texts were emptied; titles and labels stay
      // as first taken.
      expected.rows = Take(src, false).rows;
      if ((saveFlags & 4) != 0)  // empty numeric cells are written as -999
        expected.rows[2] = "|-999|-999.000|-999.0000000||0|1||-";
      ASSERT_FALSE(gridio::WGridSave(kGrid, Path(name), {}, {}, {}, {}, saveFlags).failed);

      kit::Grid& dst = AllKindsGrid(3);  // loaded anew: empty cells, template titles
      ResetKitError();
      // Only bits 2 and 16 are handed to the load: a file saved with 23 is loaded with 18.
      gridio::WGridLoad(kGrid, Path(name), {}, saveFlags & (2 | 16));
      EXPECT_EQ(Take(dst, withTitles), expected);
      // Row 3's empty numeric fields do not parse (10), unless written as -999.
      EXPECT_EQ(LastKitError().code, (saveFlags & 4) != 0 ? 0 : 10);
    }
  }
}

TEST_F(RoundTrip, DelimitersQuotesAndBlanksInsideTexts) {
  const std::string texts[] = {"a,b \"q\" \"\"", "\"", "\"\"x", " x ", "\tt", "x,"};
  for (const char* name : {"a.csv", "a.tsv"}) {
    for (const std::string& t : texts) {
      SCOPED_TRACE(std::string(name) + ": " + t);
      kit::Grid& src = AllKindsGrid(1);
      kg::PutGridCell(src, 0, 0, 0, t, "");
      kg::PutGridCell(src, kButton - 1, 0, 0, t, "");
      kg::SetMenuCellIndex(src, kMenu - 1, 0, 1);
      // A TAB inside a text of a TAB-separated file would split it.
      if (std::string(name) == "a.tsv" && t.find('\t') != std::string::npos) continue;
      ASSERT_FALSE(gridio::WGridSave(kGrid, Path(name), {}, {}, {}, {}, gridio::kButtons).failed);
      kit::Grid& dst = AllKindsGrid(1);
      // Without kKeepBlanks the blanks around " x " would not be sure to survive. For the button
      // cell the last non-blank of " x " is at 1, so substr(0, 2) expects " x".
      gridio::WGridLoad(kGrid, Path(name), {}, gridio::kKeepBlanks | gridio::kButtons);
      EXPECT_EQ(Text(dst, kString, 1), t);
      // Only string cells keep trailing blanks.
      EXPECT_EQ(Text(dst, kButton, 1), t.substr(0, t.find_last_not_of(' ') + 1));
    }
  }
}

TEST_F(RoundTrip, CalculatorGrid) {
  kit::Grid& src = CalculatorGrid(20);
  for (int r = 1; r <= 20; ++r) {
    if (r % 7 == 0) continue;  // an empty row now and then
    // The cells hold more digits than their formats show. The snapshot compares formatted texts,
    // so the lost digits do not count as a difference.
    WGridPutCellDouble(kGrid, 1, r, -179.9999999 + r * 17.123456789);
    WGridPutCellDouble(kGrid, 2, r, 89.5 - r * 8.25);
    WGridPutCellDouble(kGrid, 3, r, r * 1000.125);
    WGridPutCellInteger(kGrid, 4, r, 2000 + r);
    WGridPutCellInteger(kGrid, 5, r, 1 + r % 12);
    WGridPutCellInteger(kGrid, 6, r, 1 + r % 28);
    // Every third row leaves columns 7 to 12 empty. The factor c - 9.5 gives both signs, and the
    // values still fit their formats: column 8 in row 20 is -1.5 * 20 * 3.3333 = -99.999, exactly
    // the seven characters that column can show.
    if (r % 3 != 0)
      for (int c = 7; c <= 12; ++c) WGridPutCellDouble(kGrid, c, r, (c - 9.5) * r * 3.3333);
  }
  const Snapshot expected = Take(src, false);
  ASSERT_FALSE(gridio::WGridSave(kGrid, Path("p.csv"), {}, {}, {}, {}, 1).failed);
  const std::string bytes = Read(Path("p.csv"));
  // Starts with 5 rows, so the load has to extend the grid to 20 for the snapshots to match.
  kit::Grid& dst = CalculatorGrid(5);
  gridio::WGridLoad(kGrid, Path("p.csv"), 1, {});
  EXPECT_EQ(Take(dst, false), expected);
  // Saving the loaded grid must give the same bytes, so repeated saves and loads do not drift.
  ASSERT_FALSE(gridio::WGridSave(kGrid, Path("q.csv"), {}, {}, {}, {}, 1).failed);
  EXPECT_EQ(Read(Path("q.csv")), bytes);
}

}  // namespace
