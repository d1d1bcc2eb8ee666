// The kit without windows, for tests: messages, file-dialog answers and
// message-box answers are queued by the test beforehand. A wait with an
// empty message queue throws OutOfMessages, so a test fails instead of
// hanging.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit::headless {

struct OutOfMessages : std::runtime_error {
  OutOfMessages() : std::runtime_error("headless kit: no message queued") {}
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

void QueueMessage(int type, int value1, int value2);
void QueuePushButton(int id);
// The answer to the next file dialog: a path for OK, nullopt for cancel.
void QueueFileAnswer(std::optional<std::string> path);

const std::vector<ShownBox>& MessageBoxes();
const std::vector<FileRequest>& FileRequests();
// Number of repaints the face was asked for (one per batch of changes).
int GridRepaints();

}  // namespace kit::headless
