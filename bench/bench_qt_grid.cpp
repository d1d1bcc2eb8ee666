// Writing a whole column block of the largest grid while the window is
// shown, with the one repaint that follows.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QTableView>
#include <QWidget>

#include "platform/kit/core.h"
#include "platform/kit/kit.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"

namespace {

constexpr int kGrid = 1001;
constexpr int kRows = 20000;

int g_argc = 1;
char g_arg0[] = "bench_qt_grid";
char* g_argv[] = {g_arg0, nullptr};

QWidget* OpenDialog() {
  static QWidget* grid = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kit::qt::Install(g_argc, g_argv);
    InitialiseKit();
    RegisterQuelmarResources();
    WindowOpen(128, "bench");
    WDialogLoad(101);
    WGridRows(kGrid, kRows);
    WDialogShow({}, {}, {}, 3);
    QCoreApplication::processEvents();
    return kit::qt::ControlWidget(101, kGrid);
  }();
  return grid;
}

void BM_PutCellDoubleWhileShown(benchmark::State& state) {
  QWidget* grid = OpenDialog();
  if (!grid || !grid->isVisible()) {
    state.SkipWithError("the grid is not shown");
    return;
  }
  double v = 0.0;
  for (auto _ : state) {
    for (int row = 1; row <= kRows; ++row)
      for (int column = 7; column <= 12; ++column) WGridPutCellDouble(kGrid, column, row, v + row + column);
    // The batch ends as the program's wait ends it; then the deferred
    // refresh and its paint.
    kit::Core::Get().EndBatch();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    static_cast<QTableView*>(grid)->viewport()->repaint();
    v += 1.0;
  }
  state.SetItemsProcessed(state.iterations() * kRows * 6);
}
BENCHMARK(BM_PutCellDoubleWhileShown)->Unit(benchmark::kMillisecond);

}  // namespace
