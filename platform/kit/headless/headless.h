// The kit without windows, for tests: messages, user actions and the
// answers to file dialogs are queued by the test beforehand and play out,
// one at a time, whenever the program waits for a message. A wait with
// nothing left to play throws OutOfMessages, and a file dialog without a
// queued answer OutOfAnswers, so a test fails instead of hanging.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit::headless {

struct OutOfMessages : std::runtime_error {
  OutOfMessages() : std::runtime_error("headless kit: no message queued") {}
};

struct OutOfAnswers : std::runtime_error {
  OutOfAnswers() : std::runtime_error("headless kit: no file-dialog answer queued") {}
};

struct ShownBox {
  int buttons, icon, defaultButton;
  std::string message, title;
};

struct FileRequest {
  std::string filter;
  int flags;
  std::string fileName;  // as passed in
  std::string title;
};

// Makes the headless face the kit's face and clears every queue and record.
void Install();

// A message as the kit delivers it: it reaches the program only when its
// type is switched on at the time it plays.
void QueueMessage(int type, int value1, int value2);
void QueuePushButton(int id);
// A user action (an edit through kit::Core::EditCell, a list choice through
// SelectListItem, ...) run when the program next waits; the messages it
// posts are what the program receives.
void QueueAction(std::function<void()> action);
// The answer to the next file dialog: a path for OK, nullopt for cancel.
void QueueFileAnswer(std::optional<std::string> path);

const std::vector<ShownBox>& MessageBoxes();
const std::vector<FileRequest>& FileRequests();
// Number of repaints the face was asked for (one per batch of changes).
int GridRepaints();
// Number of times a grid's current cell was set by the program.
int CurrentCellMoves();

}  // namespace kit::headless
