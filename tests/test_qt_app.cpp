// The calculator in real windows on the offscreen platform: the model list,
// typed rows calculated, an out-of-range cell in red, the grid cleared, and
// the end without coefficient files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/maindlg.h"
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


// Sets the text through the grid's model, as a closing cell editor does, without keys or focus.
// Rows and columns count from 1 here and in the helpers below, as in the core, while Qt's indexes
// start at 0.
void Type(int row, int column, const QString& text) {
  QAbstractItemModel* model = GridView()->model();
  model->setData(model->index(row - 1, column - 1), text, Qt::EditRole);
}
// The text as displayed, which may have fewer digits than the core's value. A cell without text
// gives an empty string.
QString Shown(int row, int column) {
  QAbstractItemModel* model = GridView()->model();
  return model->data(model->index(row - 1, column - 1), Qt::DisplayRole).toString();
}
// A cell without a background of its own gives an invalid variant and counts as not red.
bool ShownRed(int row, int column) {
  QAbstractItemModel* model = GridView()->model();
  const QVariant v = model->data(model->index(row - 1, column - 1), Qt::BackgroundRole);
  return v.isValid() && v.value<QBrush>().color() == QColor(255, 0, 0);
}
// At takes the column first, the reverse of this helper's order. The grid is looked up anew each
// time and must exist, so call this only while the dialog is open.
const kit::Cell& CoreCell(int row, int column) {
  return kit::Core::Get().FindGrid(MAINDLGMOD::kGrid)->At(column, row);
}
// The script asks this before the dialog has been made, hence the test for null.
bool DialogShown() { return kit::qt::DialogWidget(101) != nullptr && kit::qt::DialogWidget(101)->isVisible(); }
// Runs the program with the script; the script ends it.
void RunWith(std::vector<Script::Step> steps) {
  // Must exist before MainProgram starts, because that call returns only when the program ends;
  // the steps run inside it.
  Script script(std::move(steps));
  MainProgram();
  // Catches a program that ended by itself before the last step, whose checks would otherwise be
  // missing without notice.
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(kit::Core::Get().FindDialog(101), nullptr);
  // The folder is a global setting. The next test uses another temporary folder and must not find
  // this one.
  MAINDLGMOD::SetProgramDirForTests("");
}

TEST(QtApp, ListsModelsCalculatesMarksAndClears) {
  apptest::TempDir folder;
  folder.CopyAllShipped();
  StartKit(folder.path());

  RunWith({
      {DialogShown,
       [] {
         auto* list = qobject_cast<QComboBox*>(kit::qt::ControlWidget(101, MAINDLGMOD::kModelList));
         ASSERT_NE(list, nullptr);
         QStringList items;
         for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
         // The entry for automatic choice comes first and is preselected; the models follow,
         // newest first.
         EXPECT_EQ(items, (QStringList{QString::fromUtf8("自动选择球谐系数"),
                                       "WMM-2025        11/13/2024", "WMM-2020        12/10/2019",
                                       "WMM-2015        12/15/2014"}));
         EXPECT_EQ(list->currentIndex(), 0);
         // The rows differ only in column 1, where 500 is out of range. A red cell or a missing
         // result in row 2 can thus only come from that value.
         const QString row1[] = {"10", "50", "0", "2022", "6", "15"};
         const QString row2[] = {"500", "50", "0", "2022", "6", "15"};
         for (int c = 1; c <= 6; ++c) {
           Type(1, c, row1[c - 1]);
           Type(2, c, row2[c - 1]);
         }
         Button(1012)->click();
       }},
      {[] { return CoreCell(1, 7).hasValue; },
       [] {
         // Runs once the core has the first result of row 1. Columns 7 to 12 are the results,
         // columns 1 to 6 the input.
         for (int c = 7; c <= 12; ++c) EXPECT_FALSE(Shown(1, c).isEmpty()) << c;
         // A bad row gets no results but does not keep the good one from being calculated. Only
         // the cell at fault turns red.
         EXPECT_TRUE(Shown(2, 7).isEmpty());
         EXPECT_TRUE(ShownRed(2, 1));
         EXPECT_FALSE(ShownRed(1, 1));
         Button(1007)->click();
       }},
      {[] { return !CoreCell(1, 1).hasValue; },
       [] {
         for (int row : {1, 2}) {
           for (int c = 1; c <= 12; ++c) EXPECT_TRUE(Shown(row, c).isEmpty()) << row << " " << c;
         }
         // Clearing has to take the mark away as well as the value, or the empty cell would stay
         // red.
         EXPECT_FALSE(ShownRed(2, 1));
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         // Escape closes the dialog, which lets MainProgram return to RunWith.
         QApplication::sendEvent(kit::qt::DialogWidget(101), &escape);
       }},
  });
}

// A row typed by hand, cell after cell with Tab, then typed again over
// itself with its last value still in the editor when "计算" is clicked: the
// core holds exactly what was typed the second time, and calculates it. The
// point's declination, below -100 degrees, shows as a number.
TEST(QtApp, RowTypedWithTabAndRetypedIsCalculatedAsTyped) {
  apptest::TempDir folder;
  folder.CopyAllShipped();
  StartKit(folder.path());
  const auto click = [](int row, int column) {
    return Script::Step{[] { return true; }, [row, column] {
                          QTableView* grid = GridView();
                          const QModelIndex index = grid->model()->index(row - 1, column - 1);
                          // Sent to the viewport, the child widget that takes a table view's mouse
                          // events; visualRect gives its position in the same coordinates.
                          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                        }};
  };
  // The first step does nothing but wait for the dialog, since the steps made by click are ready
  // at once and need the grid.
  std::vector<Script::Step> steps = {{DialogShown, [] {}}, click(1, 1)};
  const auto add = [&](std::vector<Script::Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(qtscript::KeySteps("116.4\t39.9\t50\t2026\t6\t15\n"));
  steps.push_back(click(1, 1));
  // No Tab or Enter after the last 1, so that value is still in the open editor when the button is
  // pressed.
  add(qtscript::KeySteps("120\t-75\t0\t2027\t7\t1"));
  // A mouse event, not click() as in the test above: the press goes through the same focus
  // handling as a user's, so the open editor has to hand over its text before the calculation
  // reads the row.
  steps.push_back({[] { return true; }, [] { QTest::mouseClick(Button(1012), Qt::LeftButton); }});
  // Ready once the program has taken every message: the click's included.
  steps.push_back({[] { return !kit::Core::Get().HasMessage(); },
                   [] {
                     // All six values differ from those typed first, so any cell that kept its old
                     // content fails.
                     const double typed[] = {120, -75, 0, 2027, 7, 1};
                     for (int c = 1; c <= 6; ++c) {
                       EXPECT_TRUE(CoreCell(1, c).hasValue) << c;
                       EXPECT_DOUBLE_EQ(CoreCell(1, c).value, typed[c - 1]) << c;
                       EXPECT_FALSE(ShownRed(1, c)) << c;
                     }
                     for (int c = 7; c <= 12; ++c) EXPECT_TRUE(CoreCell(1, c).hasValue) << c;
                     const double declination = CoreCell(1, 9).value;
                     EXPECT_LT(declination, -100.0);
                     // Half a unit of the third decimal. Text that is not a number converts to 0,
                     // which is more than 100 away from this declination, so a filler shown in
                     // place of a number too wide for the cell fails too.
                     EXPECT_NEAR(Shown(1, 9).toDouble(), declination, 0.0005) << Shown(1, 9).toStdString();
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   }});
  RunWith(std::move(steps));
}

// The calculator from the keyboard alone, as in a spreadsheet: rows typed
// with Tab and Enter, cells corrected with the arrows, F2, Delete and
// Backspace, then Ctrl+Tab out of the grid, Tab to "计算" and Space.
TEST(QtApp, RowsTypedAndCorrectedFromTheKeyboardAreCalculated) {
  apptest::TempDir folder;
  folder.CopyAllShipped();
  StartKit(folder.path());
  std::vector<Script::Step> steps = {{DialogShown, [] { GridView()->setFocus(); }}};
  const auto keys = [&](const QString& typed) {
    const auto more = qtscript::KeySteps(typed);
    steps.insert(steps.end(), more.begin(), more.end());
  };
  // One step per key press. The widget with the focus is looked up when the step runs, because an
  // editor may have opened or closed since the steps were listed.
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i)
      steps.push_back({[] { return true; }, [k, modifiers] { QTest::keyClick(QApplication::focusWidget(), k, modifiers); }});
  };
  keys("116.4\t39.9\t50\t2026\t6\t15\n");  // row 1; row 2's day is selected
  key(Qt::Key_Up);
  // From the day in column 6 to the altitude in column 3 of row 1.
  key(Qt::Key_Left, Qt::NoModifier, 3);
  // F2 edits the existing text, so the 5 is added at its end. Typing without it would replace the
  // altitude by 5.
  key(Qt::Key_F2);
  keys("5\n");                                 // altitude 50.00 becomes 50.005; row 2's altitude selected
  // Back from column 3 to column 1, where row 2 starts.
  key(Qt::Key_Left, Qt::NoModifier, 2);
  keys("120\t-75\t0\t2027\t7\t1\n");        // row 2
  // Enter had moved on to row 3 in the day's column; this returns to row 2.
  key(Qt::Key_Up);
  key(Qt::Key_Delete);                          // row 2's day emptied
  key(Qt::Key_Left);
  // The 7 must be gone before the 8 arrives: a result of 78 or 87 would mean that Backspace had
  // not emptied the cell.
  key(Qt::Key_Backspace);
  keys("8\n");                                 // row 2's month becomes 8
  // Plain Tab moves from cell to cell inside the grid, so leaving it takes Ctrl.
  key(Qt::Key_Tab, Qt::ControlModifier);
  key(Qt::Key_Tab, Qt::NoModifier, 4);
  // Waits for the focus to be on the button. With another tab order this step never becomes ready,
  // and Space is not sent to a different control.
  steps.push_back({[] { return QApplication::focusWidget() == Button(1012); },
                   [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }});
  steps.push_back({[] { return CoreCell(1, 7).hasValue; },
                   [] {
                     const double row1[] = {116.4, 39.9, 50.005, 2026, 6, 15};
                     // The 0 for the day only fills the place: the cell was emptied, and the loop
                     // checks that it has no value instead of comparing it.
                     const double row2[] = {120, -75, 0, 2027, 8, 0};
                     for (int c = 1; c <= 6; ++c) {
                       EXPECT_TRUE(CoreCell(1, c).hasValue) << c;
                       EXPECT_DOUBLE_EQ(CoreCell(1, c).value, row1[c - 1]) << c;
                       EXPECT_EQ(CoreCell(2, c).hasValue, c != 6) << c;
                       if (c != 6) {
                         EXPECT_DOUBLE_EQ(CoreCell(2, c).value, row2[c - 1]) << c;
                       }
                     }
                     for (int c = 7; c <= 12; ++c) {
                       EXPECT_FALSE(Shown(1, c).isEmpty()) << c;
                       // With its day missing, row 2 is not calculated, while row 1 is.
                       EXPECT_TRUE(Shown(2, c).isEmpty()) << c;
                     }
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   }});
  RunWith(std::move(steps));
}

// In the child of the death test: answers the message box and tells what
// it said.
void AnswerTheBox() {
  // Has to be called before MainProgram, which does not return while the box is open. The timer
  // keeps firing in the box's own event loop and can answer it from there.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No box yet, or another kind of window is active: try again at the next tick.
    if (box == nullptr) return;
    // Goes to stderr, where the death test looks for it. The last number tells whether the main
    // dialog was visible behind the box.
    std::fprintf(stderr, "box [%s] [%s] shown=%d\n", box->windowTitle().toUtf8().constData(),
                 box->text().toUtf8().constData(),
                 kit::qt::DialogWidget(101) != nullptr && kit::qt::DialogWidget(101)->isVisible());
    box->accept();
  });
  timer->start();
}

TEST(QtAppDeathTest, NoCoefficientFileShowsTheBoxAndEndsWithZero) {
  // This style starts the test program anew for the child, so it has no application object or kit
  // state from the tests before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  apptest::TempDir folder;
  // The content looks like a coefficient header, but the name does not fit the pattern. The
  // program must go by the name and find no model.
  folder.Write("notes.txt", "2020.0 WMM-2020 12/10/2019\n");
  // Code 0 has to come from inside MainProgram. If it returned, the child would end with 3 and the
  // test would fail. The pattern also requires shown=0: the box comes up without the main dialog
  // being visible.
  EXPECT_EXIT(
      {
        StartKit(folder.path());
        AnswerTheBox();
        MainProgram();
        std::fprintf(stderr, "returned\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0),
      "box \\[Quelmar\\] \\[找不到任何 WMM\\*\\.cof 文件！\\] shown=0\n");
}

}  // namespace
