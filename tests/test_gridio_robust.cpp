// Bad input never crashes the reader: random bytes, NULs, a very large
// file, a very long line, a file that is gone.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gridio/gridio.h"
#include "test_gridio_grid.h"

namespace {

namespace kg = kit::grid;
using namespace testgrid;

// Feeds the grid loader input it cannot fully use and checks what is left behind. The tests build
// a grid with a helper, put a file in the test folder, pass it to WGridLoad, and then look at the
// row count, cell texts and last kit error. That error outlives successful calls, so a second
// check of the same code needs a reset in between.
class Robust : public GridTest {};

TEST_F(Robust, RandomBytes) {
  std::mt19937 rng(12345);
  // A char array, not a string literal, so no terminator is added and sizeof alphabet - 1 is the
  // last valid index.
  const char alphabet[] = {',', '\t', '\n', '\r', '"', ' ', '\0', '1', '.', 'e', '+', '-', 'x', 'D'};
  for (int round = 0; round < 40; ++round) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 150000)(rng);
    std::string bytes(size, '\0');
    const bool anyByte = round % 2 == 0;
    for (char& b : bytes)
      b = anyByte ? static_cast<char>(rng())
                  : alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(rng)];
    for (const char* name : {"r.csv", "r.tsv"}) {
      // A fresh grid for each load keeps one round's rows out of the next; round % 32 passes
      // through each value of the five low flag bits.
      kit::Grid& g = AllKindsGrid(5, kTitles | kLabels, 50);
      gridio::WGridLoad(kGrid, Write(name, bytes), round % 3 == 0 ? 1 : 0, round % 32);
      EXPECT_LE(kg::GridInfo(g, 3), 50);
      EXPECT_FALSE(kit::Core::Get().repaintSuspended);
    }
  }
}

TEST_F(Robust, NulBytes) {
  kit::Grid& g = AllKindsGrid(3);
  gridio::WGridLoad(kGrid, Write("n.csv", std::string(100000, '\0')), 1, {});
  EXPECT_EQ(LastKitError().code, 1054);  // one field longer than the buffer
  EXPECT_EQ(Row(g, 1), "|||||0|1||-");
  std::string lines;
  // The explicit length 4 is needed: the literal starts with a NUL and would otherwise give an
  // empty string.
  for (int i = 0; i < 10; ++i) lines += std::string("\0,\0\n", 4);
  gridio::WGridLoad(kGrid, Write("m.csv", lines), 1, {});
  EXPECT_EQ(kg::GridInfo(g, 3), 10);
}

TEST_F(Robust, HundredMegabytes) {
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += "116.4000000,-33.5000000,50.00,2020,1,15,,,,,,\r\n";
  {
    // The inner block closes the stream, so everything is on disk before the load opens the file.
    std::ofstream out(Path("big.csv"), std::ios::binary);
    for (int i = 0; i < 100; ++i) out << chunk;
  }
  kit::Grid& g = CalculatorGrid(150);
  gridio::WGridLoad(kGrid, Path("big.csv"), 1, {});
  // Each line is under 50 bytes, so one 1 MiB chunk already holds more than 20000 lines.
  EXPECT_EQ(kg::GridInfo(g, 3), 20000);  // the grid's maximum
  EXPECT_EQ(LastKitError().code, 1054);
  EXPECT_EQ(Text(g, 4, 20000), "2020");

  {
    std::ofstream out(Path("one.csv"), std::ios::binary);
    const std::string none(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << none;
  }
  // The load above left 1054 as well; without the reset the next check could pass on the old code.
  ResetKitError();
  gridio::WGridLoad(kGrid, Path("one.csv"), 1, {});
  EXPECT_EQ(LastKitError().code, 1054);
  EXPECT_EQ(Text(g, 4, 1), "");  // cleared from the first row on
}

TEST_F(Robust, TenMillionCommas) {
  kit::Grid& g = CalculatorGrid(3);
  WGridPutCellDouble(kGrid, 1, 2, 5.0);
  gridio::WGridLoad(kGrid, Write("c.csv", std::string(10000000, ',') + "\r\n1\r\n"), 1, {});
  EXPECT_EQ(LastKitError().code, 1054);
  EXPECT_EQ(kg::GridInfo(g, 3), 3);
  EXPECT_EQ(Text(g, 1, 2), "");  // nothing after the long line is loaded; its rows are cleared
}

TEST_F(Robust, FileGoneBeforeTheLoad) {
  kit::Grid& g = CalculatorGrid(2);
  WGridPutCellDouble(kGrid, 1, 1, 5.0);
  const std::string p = Write("gone.csv", "1,2\r\n");
  std::filesystem::remove(p);
  const gridio::FileOutcome o = gridio::WGridLoad(kGrid, p, 1, {});
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.error, ENOENT);
  // A file that cannot be opened leaves the cells alone, unlike an overlong line, which clears
  // them.
  EXPECT_EQ(Text(g, 1, 1), "5.0000000");
}

}  // namespace
