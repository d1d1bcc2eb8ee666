// The whole program on the offscreen platform: it opens its dialog, takes a
// command and ends on Escape with status 0. It runs in a child process, so
// that its end and its exit status can be seen; checks inside the child
// report on stderr and end it with a non-zero status.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "app/mainprogram.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"
#include "tests/program_models.h"

namespace {


constexpr int kDialog = 101;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

template <class T>
T* Control(int id) {
  return qobject_cast<T*>(kit::qt::ControlWidget(kDialog, id));
}

void Step(std::function<void()> step) {
  QTimer::singleShot(0, [step] {
    QCoreApplication::sendPostedEvents();  // the refreshes the last command asked for
    step();
  });
}

void RunProgram() {
  // Guards against a loop that never ends; the test then sees a signal.
  alarm(120);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char arg0[] = "quelmar";
  static char* argv[] = {arg0, nullptr};
  kit::qt::Install(argc, argv);
  RegisterQuelmarResources();

  Step([] {
    QWidget* window = kit::qt::DialogWidget(kDialog);
    Check(window && window->isVisible(), "the dialog is shown");
    Check(window->windowTitle() == QStringLiteral("Quelmar v1.0.0.5 [x64] - Varnholt"), "caption");
    auto* grid = Control<QTableView>(1001);
    Check(grid != nullptr, "the grid");
    QAbstractItemModel* m = grid->model();
    Check(m->columnCount() == 12, "twelve columns");
    for (int c = 0; c < 12; ++c) Check(!m->headerData(c, Qt::Horizontal).toString().isEmpty(), "column title");
    Check(m->headerData(0, Qt::Horizontal).toString() == QStringLiteral("经度"), "first title");
    Check(m->headerData(11, Qt::Horizontal).toString() == QStringLiteral("U-D"), "last title");
    Check(m->rowCount() == 150, "150 rows");
    Check(m->headerData(0, Qt::Vertical).toString() == "1", "row 1 numbered");
    Check(m->headerData(149, Qt::Vertical).toString() == "150", "row 150 numbered");
    auto* list = Control<QComboBox>(1005);
    Check(list != nullptr, "the model list");
    Check(list->currentIndex() == 0 && list->currentText() == QStringLiteral("自动选择球谐系数"),
          "automatic choice selected");
    Check(list->count() == 4, "one item per coefficient file after the automatic one");
    Control<QPushButton>(1003)->click();  // "增加一行"
    Step([] {
      auto* grid = Control<QTableView>(1001);
      Check(grid->model()->rowCount() == 151, "a row added");
      Check(grid->model()->headerData(150, Qt::Vertical).toString() == "151", "row 151 numbered");
      grid->setFocus();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(grid, &escape);
    });
  });
  MainProgram();
  std::exit(0);
}

TEST(QtProgram, OpensTakesACommandAndEndsOnEscape) {
  ASSERT_TRUE(PlaceModelsBesideExecutable());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
