// The program's start: from making the Qt face (application object
// included) until the dialog is shown and painted and the program waits for
// its first message. Each run is a fresh child process, so that nothing is
// warm but the files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include "app/mainprogram.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"
#include "tests/program_models.h"

namespace {

using Clock = std::chrono::steady_clock;

// In the child: run the program, stop the clock at its first wait, leave.
[[noreturn]] void RunOnce(int out) {
  static int argc = 1;
  static char arg0[] = "quelmar";
  static char* argv[] = {arg0, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto start = Clock::now();
  kit::qt::Install(argc, argv);
  RegisterQuelmarResources();
  QTimer::singleShot(0, [start, out] {
    QWidget* w = kit::qt::DialogWidget(101);
    double seconds = -1.0;
    if (w && w->isVisible()) {
      w->repaint();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (write(out, &seconds, sizeof seconds) != sizeof seconds) _exit(3);
    if (!w) _exit(4);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &escape);
  });
  MainProgram();
  _exit(0);
}

void BM_ProgramStartUntilShown(benchmark::State& state) {
  if (!PlaceModelsBesideExecutable()) {
    state.SkipWithError("cannot place the coefficient files");
    return;
  }
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      RunOnce(fds[1]);
    }
    close(fds[1]);
    double seconds = -1.0;
    const bool got = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || seconds < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not show its dialog and end");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_ProgramStartUntilShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
