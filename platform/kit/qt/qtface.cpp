#include "platform/kit/qt/qtface.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QDir>

#include "platform/kit/core.h"
#include "platform/kit/qt/dialogwindow.h"
#include "platform/kit/qt/filedialog.h"
#include "platform/kit/qt/gridview.h"
#include "platform/kit/qt/units.h"

namespace kit::qt {

namespace {

DialogWindow* WindowOf(Dialog& dialog) { return static_cast<DialogWindow*>(dialog.faceData); }

DialogWindow* EnsureWindow(Dialog& dialog) {
  if (!dialog.faceData) {
    Dialog* owner = dialog.parentId != 0 ? Core::Get().FindDialog(dialog.parentId) : nullptr;
    dialog.faceData = new DialogWindow(dialog, owner ? WindowOf(*owner) : nullptr);
  }
  return WindowOf(dialog);
}

// The window a box or file dialog belongs to: the current dialog when it
// is on screen.
QWidget* ActiveOwner() {
  Dialog* d = Core::Get().current();
  QWidget* w = d ? WindowOf(*d) : nullptr;
  return w && w->isVisible() ? w : nullptr;
}

// The window is built when the dialog is first shown, from the state the
// core holds then; changes before that need no window.
class QtFace final : public Face {
 public:
  void DialogShown(Dialog& dialog, std::optional<int> x, std::optional<int> y) override {
    DialogWindow* w = EnsureWindow(dialog);
    if (x && y) w->move(*x, *y);
    w->show();
    w->raise();
    w->activateWindow();
  }

  void DialogUnloaded(Dialog& dialog) override {
    // Taken from the dialog first: an editor that commits while the window
    // is destroyed must find no window to refresh.
    DialogWindow* window = WindowOf(dialog);
    dialog.faceData = nullptr;
    delete window;
  }

  void CaptionChanged(Dialog& dialog) override {
    if (dialog.faceData) WindowOf(dialog)->ApplyCaption();
  }

  void ListChanged(Dialog& dialog, Control& control) override {
    if (dialog.faceData) WindowOf(dialog)->ApplyList(control);
  }

  void GridChanged(Dialog& dialog, Grid& grid) override { Schedule(dialog, grid, false); }
  void CurrentCellChanged(Dialog& dialog, Grid& grid) override { Schedule(dialog, grid, true); }

  void WaitUntilMessage() override {
    Core& core = Core::Get();
    while (!core.HasMessage()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // What the user changed in that round is one batch: the next change
      // asks for a refresh again.
      core.EndBatch();
    }
  }

  void MessageBox(int buttons, int icon, int defaultButton, std::string_view message,
                  std::string_view title) override {
    ShowMessageBox(ActiveOwner(), buttons, icon, defaultButton, message, title);
  }

  bool SelectFile(std::string_view filter, int flags, std::string& fileName, std::string_view title) override {
    return ShowFileDialog(ActiveOwner(), filter, flags, fileName, title);
  }

 private:
  static void Schedule(Dialog& dialog, Grid& grid, bool scroll) {
    if (!dialog.faceData) return;  // a window built later reads the grid then
    if (GridView* view = WindowOf(dialog)->Grid(grid.controlId)) view->ScheduleRefresh(scroll);
  }
};

// Every text of the program is Chinese, so Qt's own dialogs and buttons
// speak it too, whatever the user's locale: Qt's translation when the
// system has it, English otherwise.
void InstallQtTranslation() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}

}  // namespace

void Install(int& argc, char** argv) {
  // The application object lives until the process ends.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  InstallQtTranslation();
  static QtFace face;
  Core::Get().SetFace(&face);
}

QWidget* DialogWidget(int dialogId) {
  Dialog* d = Core::Get().FindDialog(dialogId);
  return d ? WindowOf(*d) : nullptr;
}

QWidget* ControlWidget(int dialogId, int controlId) {
  Dialog* d = Core::Get().FindDialog(dialogId);
  return d && d->faceData ? WindowOf(*d)->Widget(controlId) : nullptr;
}

}  // namespace kit::qt
