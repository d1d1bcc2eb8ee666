// Shared by the suites that run the calculator in real windows on the
// offscreen platform: the kit started with the program's resources, a
// script of steps run from a timer while the program's message loop runs,
// the dialog's widgets, and keys typed as a user types them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/maindlg.h"
#include "platform/kit/core.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"

namespace qtscript {

inline void StartKit(const std::filesystem::path& programDir) {
  static int argc = 1;
  static char arg0[] = "quelmar_test";
  static char* argv[] = {arg0, nullptr};
  kit::qt::Install(argc, argv);
  static bool registered = false;
  if (!registered) {
    RegisterQuelmarResources();
    registered = true;
  }
  MAINDLGMOD::SetProgramDirForTests(programDir.string());
}

// Each step waits until its condition holds, then acts. A script that does
// not get through closes whatever modal dialog is open and ends the
// program, so that the test fails instead of hanging.
class Script {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  bool Finished() const { return done_ == steps_.size(); }

 private:
  void Tick() {
    if (failed_) {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        modal->reject();
      } else {
        timer_.stop();
        kit::Core::Get().PressButton(2);
      }
      return;
    }
    if (next_ >= steps_.size()) {
      timer_.stop();
      return;
    }
    if (++ticks_ > 3000) {
      ADD_FAILURE() << "step " << next_ << " never became ready";
      failed_ = true;
      return;
    }
    if (!steps_[next_].ready()) return;
    steps_[next_].act();
    ++next_;
    ++done_;
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0, done_ = 0;
  bool failed_ = false;
  int ticks_ = 0;
  QTimer timer_;
};

// One key as a user types it, to the widget that has the focus: a tab is
// Tab, a line feed Return, any other character its own key.
inline void TypeKey(QChar key) {
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr) << "nothing has the focus for " << key.toLatin1();
  if (key == u'\t') QTest::keyClick(to, Qt::Key_Tab);
  else if (key == u'\n') QTest::keyClick(to, Qt::Key_Return);
  else QTest::keyClick(to, key.toLatin1());
}

// One step per key, so that the program's loop runs between the keys.
inline std::vector<Script::Step> KeySteps(const QString& keys) {
  std::vector<Script::Step> steps;
  for (QChar key : keys) steps.push_back({[] { return true; }, [key] { TypeKey(key); }});
  return steps;
}

inline QTableView* GridView() {
  return qobject_cast<QTableView*>(kit::qt::ControlWidget(101, MAINDLGMOD::kGrid));
}
inline QPushButton* Button(int id) {
  return qobject_cast<QPushButton*>(kit::qt::ControlWidget(101, id));
}

}  // namespace qtscript
