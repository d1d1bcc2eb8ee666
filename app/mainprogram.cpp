#include "app/mainprogram.h"

#include "app/maindlg.h"
#include "platform/kit/kit.h"

namespace {

// The one calculator dialog, zero until it runs.
MAINDLGMOD::T_QUELMARDLG QuelmarDialog;

}  // namespace

void MainProgram() {
  InitialiseKit();
  WindowOpen(128, "Quelmar");
  // After WindowOpen, which sets the message switches back to their defaults.
  EnableMessageType(kMsgFieldChanged, 1);
  QuelmarDialog.Run();
}
