// The load and save commands on the headless kit: the row count from the
// file's records, the file name shared by both commands, and the failures
// that the user is told of.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/filecommands.h"
#include "tests/test_app_support.h"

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
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(FileCommands, RowsFromTheRecordCount) {
  std::string many;
  for (int i = 0; i < 20001; ++i) many += "10,50,0,2022,6,15\r\n";
  const struct {
    const char* name;
    std::string bytes;
    int rows;
  } cases[] = {
      {"empty.csv", "", 1},
      {"two.csv", "10,50,0,2022,6,15\r\n20,40,0,2021,1,1\r\n", 2},
      {"blank.csv", "10,50,0,2022,6,15\r\n\r\n\r\n20,40,0,2021,1,1", 4},  // blank lines are rows
      {"many.csv", many, 20000},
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
