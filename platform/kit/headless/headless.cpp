/*
 * Plays the part of the display and the user from queues filled beforehand. Install clears the
 * single HeadlessFace and hands it to Core, so it has to run before anything is queued. The Queue
 * functions add to the script or the file answers; WaitUntilMessage and SelectFile take from the
 * front. Boxes, file requests, repaints and cell moves are recorded for the reading functions at
 * the end.
 */
#include "platform/kit/headless/headless.h"

#include <deque>
#include <set>

#include "platform/kit/core.h"

namespace kit::headless {

namespace {

class HeadlessFace final : public Face {
 public:
  std::deque<std::function<void()>> script;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<ShownBox> boxes;
  std::vector<FileRequest> fileRequests;
  // A set counts a grid once per flush: three changes to one grid and one to another add 2 to
  // repaints.
  std::set<const Grid*> pending;  // grids told of changes since the last paint
  int repaints = 0;
  int currentMoves = 0;

  void DialogShown(Dialog&, std::optional<int>, std::optional<int>) override {}

  void DialogUnloaded(Dialog& dialog) override {
    // The grid's address must go before the grid does, or the next flush would count a grid that
    // no longer exists.
    for (const Control& c : dialog.controls) pending.erase(c.grid.get());
  }

  void GridChanged(Dialog&, Grid& grid) override { pending.insert(&grid); }
  void CurrentCellChanged(Dialog&, Grid&) override { ++currentMoves; }

  void FlushRepaints() override {
    repaints += static_cast<int>(pending.size());
    pending.clear();
  }

  // Plays the script until a message is queued.
  void WaitUntilMessage() override {
    Core& core = Core::Get();
    // An action may post nothing, for instance when its message type is off, so the script goes on
    // until a message is queued.
    while (!core.HasMessage()) {
      if (script.empty()) throw OutOfMessages();
      auto action = std::move(script.front());
      // Removed before it runs, so the action can queue further actions and is not played twice if
      // it throws.
      script.pop_front();
      action();
    }
  }

  void MessageBox(int buttons, int icon, int defaultButton, std::string_view message,
                  std::string_view title) override {
    boxes.push_back({buttons, icon, defaultButton, std::string(message), std::string(title)});
  }

  bool SelectFile(std::string_view filter, int flags, std::string& fileName, std::string_view title) override {
    // Recorded before the answer is looked for, so the request can be read even after
    // OutOfAnswers.
    fileRequests.push_back({std::string(filter), flags, fileName, std::string(title)});
    if (fileAnswers.empty()) throw OutOfAnswers();
    std::optional<std::string> answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    if (!answer) return false;
    fileName = *answer;
    return true;
  }
};

HeadlessFace& TheFace() {
  // Static, so the pointer given to Core stays good while the program runs.
  static HeadlessFace face;
  return face;
}

}  // namespace

void Install() {
  HeadlessFace& face = TheFace();
  face.script.clear();
  face.fileAnswers.clear();
  face.boxes.clear();
  face.fileRequests.clear();
  face.pending.clear();
  face.repaints = 0;
  face.currentMoves = 0;
  Core::Get().SetFace(&face);
}

void QueueMessage(int type, int value1, int value2) {
  TheFace().script.push_back([=] { Core::Get().Post(type, value1, value2); });
}

void QueuePushButton(int id) {
  TheFace().script.push_back([=] { Core::Get().PressButton(id); });
}

void QueueAction(std::function<void()> action) { TheFace().script.push_back(std::move(action)); }

void QueueFileAnswer(std::optional<std::string> path) { TheFace().fileAnswers.push_back(std::move(path)); }

// The references show the live records; a later Install empties them.
const std::vector<ShownBox>& MessageBoxes() { return TheFace().boxes; }
const std::vector<FileRequest>& FileRequests() { return TheFace().fileRequests; }
int GridRepaints() { return TheFace().repaints; }
int CurrentCellMoves() { return TheFace().currentMoves; }

}  // namespace kit::headless
