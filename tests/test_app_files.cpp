// The load and save commands on the headless kit: the row count from the
// file's records, the file name shared by both commands, and the failures
// that the user is told of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/filecommands.h"
#include "platform/kit/gridservices.h"
#include "tests/test_app_support.h"
#include "tests/test_failing_writes.h"

namespace {

namespace fs = std::filesystem;
using apptest::CalculatorTest;
using kit::headless::FileRequests;
using kit::headless::MessageBoxes;
using kit::headless::QueueFileAnswer;

class FileCommands : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    dir.CopyAllShipped();
    Scan();
    dialog.SetRows(150);
  }
  void Load(const std::string& path) {
    QueueFileAnswer(path);
    LoadPointsCommand(dialog);
  }
  void Save(const std::string& path) {
    QueueFileAnswer(path);
    SaveGridCommand(dialog);
  }
  bool Press(int button) {
    int type = kMsgPushButton;
    WIN_MESSAGE message;
    message.Value1 = button;
    return dialog.OnEvent(type, message);
  }
  // n lines of points, each of its own longitude.
  static std::string Points(int n) {
    std::string lines;
    for (int i = 1; i <= n; ++i) lines += std::to_string(i % 180) + ",50,0,2022,6,15\r\n";
    return lines;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(FileCommands, RowsFromTheRecordCount) {
  const struct {
    const char* name;
    std::string bytes;
    int rows;
  } cases[] = {
      {"empty.csv", "", 1},
      {"two.csv", "10,50,0,2022,6,15\r\n20,40,0,2021,1,1\r\n", 2},
      {"blank.csv", "10,50,0,2022,6,15\r\n\r\n\r\n20,40,0,2021,1,1", 4},  // blank lines are rows
      {"full.csv", Points(20000), 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write(c.name, c.bytes);
    Load((dir / c.name).string());
    EXPECT_EQ(dialog.Rows, c.rows);
    EXPECT_EQ(Grid().rowsInUse, c.rows);
    if (c.rows > 1) {
      EXPECT_TRUE(HasResults(c.rows));  // every loaded row is calculated
    }
  }
  EXPECT_TRUE(MessageBoxes().empty());
}

// Rows taken out of use before a load do not come back with their old
// contents; the row commands alone still keep them.
TEST_F(FileCommands, LoadStartsTheGridAfresh) {
  constexpr int kAddRow = 1003, kRemoveRow = 1002;
  dir.Write("six.csv", "11,50,0,2022,6,15\r\n12,50,0,2022,6,15\r\n13,50,0,2022,6,15\r\n"
                       "14,50,0,2022,6,15\r\n15,50,0,1900,6,15\r\n16,50,0,2022,6,15\r\n");
  dir.Write("three.csv", "21,40,0,2021,1,1\r\n22,40,0,2021,1,1\r\n23,40,0,2021,1,1\r\n");
  Load((dir / "six.csv").string());
  ASSERT_TRUE(HasResults(4));
  ASSERT_NE(Background(4, 5), -1);  // the year no model covers
  kit::grid::SetRowLabel(Grid(), 5, "old");

  // A load whose file cannot be read leaves even the rows out of use.
  Press(kRemoveRow);
  Load((dir / "missing.csv").string());
  Press(kAddRow);
  EXPECT_EQ(Value(1, 6), 16.0);

  Load((dir / "three.csv").string());
  ASSERT_EQ(dialog.Rows, 3);
  for (int i = 0; i < 3; ++i) Press(kAddRow);
  for (int r = 4; r <= 6; ++r) {
    SCOPED_TRACE(r);
    for (int c = 1; c <= 12; ++c) {
      EXPECT_FALSE(HasValue(c, r)) << c;
      EXPECT_EQ(Background(c, r), -1) << c;
      EXPECT_EQ(CellAt(c, r).textColour, -1) << c;
    }
    EXPECT_EQ(kit::grid::GetRowLabel(Grid(), r - 1), std::to_string(r));
  }
  Save((dir / "out.csv").string());
  const std::string saved = Read(dir / "out.csv");
  EXPECT_EQ(saved.substr(saved.size() - 39), ",,,,,,,,,,,\r\n,,,,,,,,,,,\r\n,,,,,,,,,,,\r\n");

  for (int i = 0; i < 4; ++i) Press(kRemoveRow);
  Press(kAddRow);
  EXPECT_EQ(Value(1, 3), 23.0);
  EXPECT_TRUE(HasResults(3));
}

// More records than the grid's 20000 rows: the first 20000 are loaded and
// calculated, and the user is told once, after the calculation.
TEST_F(FileCommands, MoreRecordsThanTheGridTakes) {
  struct Calculator : MAINDLGMOD::T_QUELMARDLG {
    std::size_t boxesBefore = 99;
    void Calculate() override {
      boxesBefore = MessageBoxes().size();
      T_QUELMARDLG::Calculate();
    }
  } calculator;
  calculator.ModelCount = dialog.ModelCount;
  calculator.Models = dialog.Models;
  calculator.SetRows(150);
  dir.Write("many.csv", Points(20003));
  QueueFileAnswer((dir / "many.csv").string());
  LoadPointsCommand(calculator);
  EXPECT_EQ(calculator.boxesBefore, 0u);
  EXPECT_EQ(calculator.Rows, 20000);
  EXPECT_EQ(Grid().rowsInUse, 20000);
  EXPECT_EQ(Value(1, 20000), 20000 % 180);
  EXPECT_TRUE(HasResults(20000));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].message, "文件的记录多于 20000 行，只加载了前 20000 行。");
  EXPECT_EQ(MessageBoxes()[0].title, "Quelmar");
  EXPECT_EQ(MessageBoxes()[0].buttons, 0);
  EXPECT_EQ(MessageBoxes()[0].icon, 4);
  EXPECT_EQ(MessageBoxes()[0].defaultButton, 1);
}

// After a load the rows in use are the rows the file filled: what follows
// the last line end (an end-of-file mark, stray carriage returns, a tab)
// adds none, so a load and a save give back the file; lines ending in
// CR CR LF load with all their values.
TEST_F(FileCommands, LoadAndSaveGiveBackTheFile) {
  const std::string points =
      "116.4,39.9,50,2022,6,15\r\n-70.25,-33.5,0,2020,1,1\r\n\r\n10,50,1000,2024,12,31\r\n";
  dir.Write("points.csv", points);
  Load((dir / "points.csv").string());
  Save((dir / "saved.csv").string());
  const std::string saved = Read(dir / "saved.csv");
  ASSERT_EQ(dialog.Rows, 4);
  ASSERT_TRUE(HasResults(4));

  const auto twoCarriageReturns = [](const std::string& file) {
    std::string out;
    for (const char b : file) out += b == '\n' ? "\r\n" : std::string(1, b);
    return out;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an end-of-file mark", saved + "\x1a"},
      {"CR CR", saved + "\r\r"},
      {"CR and an end-of-file mark", saved + "\r\x1a"},
      {"a line holding only a tab", saved + "\t"},
      {"points in lines ending in CR CR LF", twoCarriageReturns(points)},
      {"a saved file in lines ending in CR CR LF", twoCarriageReturns(saved)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WDialogClearField(MAINDLGMOD::kGrid);
    dir.Write("in.csv", c.bytes);
    Load((dir / "in.csv").string());
    EXPECT_EQ(dialog.Rows, 4);
    EXPECT_EQ(Grid().rowsInUse, 4);
    EXPECT_TRUE(HasResults(1));
    EXPECT_TRUE(HasResults(4));
    Save((dir / "out.csv").string());
    EXPECT_EQ(Read(dir / "out.csv"), saved);
  }

  // A file of filling alone fills no row: the grid keeps one.
  dir.Write("none.csv", " \t\r\x1a");
  Load((dir / "none.csv").string());
  EXPECT_EQ(dialog.Rows, 1);
  EXPECT_EQ(Grid().rowsInUse, 1);
  EXPECT_TRUE(MessageBoxes().empty());
}

// Points that the grid has no row for are told of, whether or not the
// record count shows them: blank lines are rows that it leaves out. A file
// whose every line is loaded tells nothing, whatever follows its last line.
TEST_F(FileCommands, PointsTheGridCannotTakeAreToldOf) {
  std::string blanks;  // 19999 points, a blank line after each thousandth
  for (int i = 1; i <= 19999; ++i) {
    blanks += std::to_string(i % 180) + ",50,0,2022,6,15\r\n";
    if (i % 1000 == 0 && i <= 5000) blanks += "\r\n";
  }
  const struct {
    const char* name;
    std::string bytes;
    bool told;
    int lastPoint;  // the longitude of row 20000
  } cases[] = {
      {"blanks.csv", blanks, true, 19995 % 180},
      {"marked.csv", Points(20000) + "\x1a", false, 20000 % 180},
      {"tab.csv", Points(20000) + "\t", false, 20000 % 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = MessageBoxes().size();
    dir.Write(c.name, c.bytes);
    Load((dir / c.name).string());
    EXPECT_EQ(dialog.Rows, 20000);
    EXPECT_EQ(Value(1, 20000), c.lastPoint);
    EXPECT_TRUE(HasResults(20000));
    ASSERT_EQ(MessageBoxes().size() - before, c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(MessageBoxes().back().message, "文件的记录多于 20000 行，只加载了前 20000 行。");
    }
  }
}

// A line with more fields than the grid's twelve columns ends the load:
// the rows before it are loaded and the user learns where it stopped.
TEST_F(FileCommands, ALineTheGridCannotReadIsToldOf) {
  const std::string wide = "30,50,0,2022,6,15,1,2,3,4,5,6,7\r\n";
  dir.Write("wide.csv", Points(2) + wide + Points(2));
  const std::size_t before = MessageBoxes().size();
  Load((dir / "wide.csv").string());
  EXPECT_EQ(dialog.Rows, 2);
  EXPECT_TRUE(HasResults(2));
  ASSERT_EQ(MessageBoxes().size() - before, 1u);
  EXPECT_EQ(MessageBoxes().back().message, "文件第 3 行的字段过多或过长，从这一行起的记录没有加载。");
}

TEST_F(FileCommands, EmptyGridSavesAsLinesOfCommas) {
  Save((dir / "empty.csv").string());
  std::string expected;
  for (int i = 0; i < 150; ++i) expected += ",,,,,,,,,,,\r\n";
  EXPECT_EQ(Read(dir / "empty.csv"), expected);
}

TEST_F(FileCommands, BothCommandsOfferTheFileChosenLast) {
  dir.Write("a.csv", "10,50,0,2022,6,15\r\n");
  Load((dir / "a.csv").string());
  QueueFileAnswer(std::nullopt);
  SaveGridCommand(dialog);  // cancelled: the name stays
  Save((dir / "b.tsv").string());
  QueueFileAnswer(std::nullopt);
  LoadPointsCommand(dialog);
  ASSERT_EQ(FileRequests().size(), 4u);
  EXPECT_EQ(FileRequests()[1].fileName, (dir / "a.csv").string());
  EXPECT_EQ(FileRequests()[2].fileName, (dir / "a.csv").string());
  EXPECT_EQ(FileRequests()[3].fileName, (dir / "b.tsv").string());
  // A name ending in .tsv gives a tab-separated file.
  const std::string saved = Read(dir / "b.tsv");
  EXPECT_EQ(saved.substr(0, saved.find('\t')), "10.0000000");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\t'), 11);
}

TEST_F(FileCommands, FailuresAreReported) {
  const std::string missing = (dir / "missing.csv").string();
  const std::string folder = (dir / "gone" / "x.csv").string();
  const std::string tooLong = (dir / std::string(600, 'n')).string();
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  Load(missing);
  Save(folder);
  Load(tooLong);
  ASSERT_EQ(MessageBoxes().size(), 3u);
  EXPECT_EQ(MessageBoxes()[0].message,
            "无法读取文件：\n" + missing + "\n" + std::strerror(ENOENT));
  EXPECT_EQ(MessageBoxes()[0].title, "Quelmar");
  EXPECT_EQ(MessageBoxes()[0].icon, 1);
  EXPECT_EQ(MessageBoxes()[1].message,
            "无法保存文件：\n" + folder + "\n" + std::strerror(ENOENT));
  EXPECT_EQ(MessageBoxes()[2].message, "无法读取文件：\n" + tooLong + "\n文件名超过 512 个字符");
  EXPECT_EQ(dialog.Rows, 150);
  EXPECT_EQ(Value(1, 1), 10.0);  // the grid as it was
  // The refused name is not kept: the next dialog offers the file before it.
  QueueFileAnswer(std::nullopt);
  LoadPointsCommand(dialog);
  EXPECT_EQ(FileRequests().back().fileName, folder);
}

// A save over a file with another name, which is written in place. Without
// room for the new content (a file size limit stands in for a full disk)
// it fails before any old byte changes and is told as any failed save; a
// write that fails once old bytes were written over is told as a file that
// may be damaged, with the name of the file that keeps the new content; a
// save that succeeds gives both names the grid.
TEST_F(FileCommands, SavesOverAHardLinkedFile) {
  const std::string old = "1.5,2.5,100,2020,1,1,,,,,,\r\n";
  dir.Write("a.csv", old);
  const std::string p = (dir / "a.csv").string();
  fs::create_hard_link(p, dir / "other.csv");
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  struct rlimit unlimited;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = unlimited;
  small.rlim_cur = 1000;  // the 150 rows take about 2000 bytes
  ::setrlimit(RLIMIT_FSIZE, &small);
  Save(p);
  ::setrlimit(RLIMIT_FSIZE, &unlimited);
  EXPECT_EQ(Read(p), old);
  EXPECT_EQ(Read(dir / "other.csv"), old);
  {
    testfault::FailingPwrite failing;
    Save(p);
  }
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_EQ(MessageBoxes()[0].message, "无法保存文件：\n" + p + "\n" + std::strerror(EFBIG));
  const std::string damaged = "无法保存文件：\n" + p + "\n" + std::strerror(EIO) +
                              "\n该文件可能已损坏，完整的新内容保存在：\n";
  const std::string& message = MessageBoxes()[1].message;
  ASSERT_EQ(message.substr(0, damaged.size()), damaged);
  const std::string kept = message.substr(damaged.size());
  EXPECT_EQ(MessageBoxes()[1].icon, 1);

  Save(p);
  EXPECT_EQ(MessageBoxes().size(), 2u);
  const std::string saved = Read(p);
  EXPECT_EQ(saved.substr(0, saved.find(',')), "10.0000000");
  EXPECT_EQ(Read(dir / "other.csv"), saved);
  EXPECT_EQ(Read(kept), saved);  // what the failed save would have written
}

// A file that yields fewer bytes than its size says: the load stops, and
// the user is told.
TEST_F(FileCommands, FileShorterThanItsSize) {
  const char* shortFile = "/sys/devices/system/cpu/online";
  if (!fs::exists(shortFile) || fs::file_size(shortFile) < 100) GTEST_SKIP();
  Load(shortFile);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].message,
            std::string("无法读取文件：\n") + shortFile + "\n文件在读取时变短了");
}

}  // namespace
