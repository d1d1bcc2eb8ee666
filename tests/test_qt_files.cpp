// The calculator's load and save commands in real windows on the offscreen
// platform, through the kit's own file dialogs and message boxes: points
// loaded and calculated, the grid saved byte for byte and loaded back,
// cancelled dialogs, and files that cannot be read or written.
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/maindlg.h"
#include "app/maindlgstate.h"
#include "app/mainprogram.h"
#include "platform/kit/core.h"
#include "platform/kit/kit.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"
#include "tests/test_app_folder.h"
#include "tests/test_qt_script.h"

namespace {

namespace fs = std::filesystem;
using qtscript::Button;
using qtscript::GridView;
using qtscript::Script;
using qtscript::StartKit;

bool Shown() { return kit::qt::DialogWidget(101) != nullptr && kit::qt::DialogWidget(101)->isVisible(); }

QFileDialog* FileDialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
QMessageBox* Box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
QLineEdit* NameEdit(QFileDialog* d) { return d->findChild<QLineEdit*>("fileNameEdit"); }

// Types a name into the open file dialog and presses OK, from the event
// loop: OK may open a question, whose loop the script's timer must reach.
// The name is typed right before OK, as the dialog fills in the name it was
// given once it has read its folder.
void Choose(const std::string& name) {
  QFileDialog* d = FileDialog();
  ASSERT_NE(d, nullptr);
  QTimer::singleShot(0, d, [d, name] {
    NameEdit(d)->setText(QString::fromStdString(name));
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
  });
}

std::string ShownText(int row, int column) {
  QAbstractItemModel* model = GridView()->model();
  return model->data(model->index(row - 1, column - 1), Qt::DisplayRole).toString().toStdString();
}
const kit::Cell& CoreCell(int row, int column) {
  return kit::Core::Get().FindGrid(MAINDLGMOD::kGrid)->At(column, row);
}
int RowsInUse() { return kit::Core::Get().FindGrid(MAINDLGMOD::kGrid)->rowsInUse; }
int DialogRows() { return MAINDLGMOD::TheDialog->Rows; }

// What the grid shows, as the calculator saves it.
std::string GridAsFile() {
  std::string out;
  for (int r = 1; r <= RowsInUse(); ++r) {
    for (int c = 1; c <= 12; ++c) {
      out += ShownText(r, c);
      out += c < 12 ? "," : "\r\n";
    }
  }
  return out;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PressEscape() {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(kit::qt::DialogWidget(101), &escape);
}

const char kPoints[] =
    "116.4,39.9,50,2022,6,15\r\n"
    "-70.25,-33.5,0,2020,1,1\r\n"
    "\r\n"                        // a blank line: a row that the record count leaves out
    "10,50,1000,2024,12,31";       // the last line without its line end

class QtFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.CopyAllShipped();
    StartKit(folder.path());
  }
  void TearDown() override { MAINDLGMOD::SetProgramDirForTests(""); }
  apptest::TempDir folder;
};

TEST_F(QtFiles, LoadCalculateSaveAndLoadBack) {
  folder.Write("points.csv", kPoints);
  const std::string points = (folder / "points.csv").string();
  std::string saved;
  Script script({
      {Shown, [] { Button(1004)->click(); }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         QFileDialog* d = FileDialog();
         EXPECT_EQ(d->windowTitle().toStdString(), "读取CSV文件");
         EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
         EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
         Choose(points);
       }},
      {[] { return FileDialog() == nullptr && CoreCell(1, 7).hasValue; },
       [] {
         EXPECT_EQ(RowsInUse(), 4);
         EXPECT_EQ(DialogRows(), 4);  // the rows follow the grid's, blank line included
         EXPECT_EQ(ShownText(1, 1), "116.4000000");
         EXPECT_EQ(ShownText(2, 2), "-33.5000000");
         EXPECT_EQ(ShownText(4, 3), "1000.00");
         for (int r : {1, 2, 4})
           for (int c = 7; c <= 12; ++c) EXPECT_FALSE(ShownText(r, c).empty()) << r << " " << c;
         for (int c = 1; c <= 12; ++c) EXPECT_TRUE(ShownText(3, c).empty());
         Button(1011)->click();
       }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         QFileDialog* d = FileDialog();
         EXPECT_EQ(d->windowTitle().toStdString(), "保存CSV文件");
         EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
         // The file chosen last is offered, in its folder.
         EXPECT_EQ(NameEdit(d)->text().toStdString(), "points.csv");
         EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), folder.path());
         saved = GridAsFile();
         Choose("result");  // without extension: ".csv" is added
       }},
      {[&] { return FileDialog() == nullptr && fs::exists(folder / "result.csv"); },
       [&] {
         EXPECT_EQ(Read(folder / "result.csv"), saved);
         Button(1007)->click();  // clear, then load the saved file
       }},
      {[] { return !CoreCell(1, 1).hasValue; }, [] { Button(1004)->click(); }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         EXPECT_EQ(NameEdit(FileDialog())->text().toStdString(), "result.csv");
         Choose((folder / "result.csv").string());
       }},
      {[] { return FileDialog() == nullptr && CoreCell(1, 1).hasValue; },
       [&] {
         EXPECT_EQ(GridAsFile(), saved);
         Button(1011)->click();  // save over the same file: the dialog asks first
       }},
      {[] { return FileDialog() != nullptr; }, [] { Choose("result.csv"); }},
      {[] { return Box() != nullptr; },
       [] {
         // The overwrite question of the file dialog.
         ASSERT_NE(Box()->button(QMessageBox::Yes), nullptr);
         Box()->button(QMessageBox::Yes)->click();
       }},
      {[] { return QApplication::activeModalWidget() == nullptr; },
       [&] {
         EXPECT_EQ(Read(folder / "result.csv"), saved);
         PressEscape();
       }},
  });
  MainProgram();
  EXPECT_TRUE(script.Finished());
}

TEST_F(QtFiles, CancelledDialogsChangeNothing) {
  folder.Write("keep.csv", "old\r\n");
  std::string offered;  // the file chosen last, by an earlier test or none
  Script script({
      {Shown, [] { Button(1004)->click(); }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         offered = NameEdit(FileDialog())->text().toStdString();
         NameEdit(FileDialog())->setText("keep.csv");
         FileDialog()->reject();
       }},
      {[] { return FileDialog() == nullptr; }, [] { Button(1011)->click(); }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         EXPECT_EQ(NameEdit(FileDialog())->text().toStdString(), offered);
         FileDialog()->reject();
       }},
      {[] { return FileDialog() == nullptr; },
       [&] {
         EXPECT_EQ(RowsInUse(), 150);
         EXPECT_EQ(DialogRows(), 150);
         for (int c = 1; c <= 12; ++c) EXPECT_FALSE(CoreCell(1, c).hasValue);
         EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 4);  // 3 models, keep.csv
         EXPECT_EQ(Read(folder / "keep.csv"), "old\r\n");
         PressEscape();
       }},
  });
  MainProgram();
  EXPECT_TRUE(script.Finished());
}

// A second load starts the grid afresh: a row added after it is empty, not
// the first file's. A file of more records than the grid's 20000 rows loads
// 20000 and tells so in an information box.
TEST_F(QtFiles, LoadsStartAfreshAndTellOfRecordsLeftOut) {
  std::string six, many;
  for (int i = 1; i <= 6; ++i) six += std::to_string(10 + i) + ",50,0,2022,6,15\r\n";
  for (int i = 0; i < 20001; ++i) many += "20,40,0,2021,1,1\r\n";
  folder.Write("six.csv", six);
  folder.Write("three.csv", "21,40,0,2021,1,1\r\n22,40,0,2021,1,1\r\n23,40,0,2021,1,1\r\n");
  folder.Write("many.csv", many);
  Script script({
      {Shown, [] { Button(1004)->click(); }},
      {[] { return FileDialog() != nullptr; }, [&] { Choose((folder / "six.csv").string()); }},
      {[] { return FileDialog() == nullptr && CoreCell(6, 7).hasValue; }, [] { Button(1004)->click(); }},
      {[] { return FileDialog() != nullptr; }, [&] { Choose((folder / "three.csv").string()); }},
      {[] { return FileDialog() == nullptr && RowsInUse() == 3; }, [] { Button(1003)->click(); }},
      {[] { return RowsInUse() == 4; },
       [] {
         EXPECT_EQ(DialogRows(), 4);
         EXPECT_EQ(ShownText(3, 1), "23.0000000");
         for (int c = 1; c <= 12; ++c) EXPECT_EQ(ShownText(4, c), "") << c;
         Button(1004)->click();
       }},
      {[] { return FileDialog() != nullptr; }, [&] { Choose((folder / "many.csv").string()); }},
      {[] { return Box() != nullptr; },
       [] {
         EXPECT_EQ(Box()->text().toStdString(), "文件的记录多于 20000 行，只加载了前 20000 行。");
         EXPECT_EQ(Box()->windowTitle().toStdString(), "Quelmar");
         EXPECT_EQ(Box()->icon(), QMessageBox::Information);
         EXPECT_TRUE(CoreCell(20000, 7).hasValue);  // told after the calculation
         Box()->accept();
       }},
      {[] { return QApplication::activeModalWidget() == nullptr; },
       [] {
         EXPECT_EQ(RowsInUse(), 20000);
         EXPECT_EQ(DialogRows(), 20000);
         PressEscape();
       }},
  });
  MainProgram();
  EXPECT_TRUE(script.Finished());
}

// A points file that is gone by the time the command opens it: a message
// names it and the reason, the grid stays as it was.
TEST_F(QtFiles, LoadOfAFileThatIsGone) {
  folder.Write("gone.csv", kPoints);
  const std::string gone = (folder / "gone.csv").string();
  Script script({
      {Shown,
       [] {
         WGridPutCellDouble(MAINDLGMOD::kGrid, 1, 5, 12.5);
         Button(1004)->click();
       }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         QObject::connect(FileDialog(), &QFileDialog::fileSelected, [&] { fs::remove(gone); });
         Choose(gone);
       }},
      {[] { return Box() != nullptr; },
       [&] {
         EXPECT_EQ(Box()->text().toStdString(),
                   "无法读取文件：\n" + gone + "\n" + std::strerror(ENOENT));
         EXPECT_EQ(Box()->icon(), QMessageBox::Critical);
         Box()->accept();
       }},
      {[] { return QApplication::activeModalWidget() == nullptr; },
       [] {
         EXPECT_EQ(RowsInUse(), 150);
         EXPECT_EQ(DialogRows(), 150);
         EXPECT_EQ(ShownText(5, 1), "12.5000000");
         EXPECT_FALSE(CoreCell(5, 7).hasValue);  // not recalculated
         PressEscape();
       }},
  });
  MainProgram();
  EXPECT_TRUE(script.Finished());
}

// Saves that fail: the folder vanished, and a write that stops half-way (the
// file size limit stands in for a full disk). Each is reported, and the file
// that was there stays whole.
TEST_F(QtFiles, SavesThatFail) {
  fs::create_directory(folder / "sub");
  const std::string inSub = (folder / "sub" / "a.csv").string();
  folder.Write("big.csv", "old contents\r\n");
  const std::string big = (folder / "big.csv").string();
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  Script script({
      {Shown, [] { Button(1011)->click(); }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         QObject::connect(FileDialog(), &QFileDialog::fileSelected,
                          [&] { fs::remove_all(folder / "sub"); });
         Choose(inSub);
       }},
      {[] { return Box() != nullptr; },
       [&] {
         EXPECT_EQ(Box()->text().toStdString(),
                   "无法保存文件：\n" + inSub + "\n" + std::strerror(ENOENT));
         Box()->accept();
       }},
      {[] { return QApplication::activeModalWidget() == nullptr; },
       [] {
         WGridRows(MAINDLGMOD::kGrid, 20000);  // about 260 kB of commas
         Button(1011)->click();
       }},
      {[] { return FileDialog() != nullptr; },
       [&] {
         QObject::connect(FileDialog(), &QFileDialog::fileSelected, [&] {
           struct rlimit small = old;
           small.rlim_cur = 100000;
           ::setrlimit(RLIMIT_FSIZE, &small);
         });
         Choose(big);  // asks before it overwrites
       }},
      {[] { return Box() != nullptr && Box()->text().toStdString().find("无法保存") == std::string::npos; },
       [] { Box()->button(QMessageBox::Yes)->click(); }},
      {[] { return Box() != nullptr && Box()->text().toStdString().find("无法保存") != std::string::npos; },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &old);
         EXPECT_EQ(Box()->text().toStdString(),
                   "无法保存文件：\n" + big + "\n" + std::strerror(EFBIG));
         Box()->accept();
       }},
      {[] { return QApplication::activeModalWidget() == nullptr; },
       [&] {
         EXPECT_EQ(Read(big), "old contents\r\n");
         EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 4);  // no leftovers
         PressEscape();
       }},
  });
  MainProgram();
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
