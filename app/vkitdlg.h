// VKITDLG: a dialog that lives in the program's resources. It loads the
// dialog, lets the derived type initialise it, shows it without waiting and
// runs the message loop, handing every message to the derived type's event
// operation until that answers true; then it unloads the dialog.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/kit/kit.h"

namespace VKITDLGCLASS {

class VKITDLG {
 public:
  std::int32_t DialogId = 0;   // resource number of the dialog
  std::int32_t ParentId = 0;   // resource number of an owner dialog; 0 = none
  std::int64_t Handle = 0;     // window of the loaded dialog
  // Called once right after the dialog has been shown; may be absent.
  void (*OnShow)(VKITDLG& dialog) = nullptr;

  // Loads, initialises and shows the dialog, runs its message loop and
  // unloads it. The position is used only when both x and y are given.
  virtual void Show(std::optional<std::int32_t> x = {}, std::optional<std::int32_t> y = {});
  // Called once after the dialog has been loaded, before it is shown.
  virtual void OnInit() = 0;
  // One message; true ends the message loop.
  virtual bool OnEvent(int& type, WIN_MESSAGE& message) = 0;

 protected:
  ~VKITDLG() = default;
};

// The window handle of the kit's current dialog (the one that the last
// WDialogLoad or WDialogSelect made current).
std::int64_t CurrentDialogHandle();

}  // namespace VKITDLGCLASS
