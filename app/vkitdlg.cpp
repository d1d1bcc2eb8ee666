#include "app/vkitdlg.h"

namespace VKITDLGCLASS {

void VKITDLG::Show(std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
  // One message record for every message of every dialog: Show is not
  // re-entrant.
  static WIN_MESSAGE message;

  if (ParentId != 0) {
    WDialogLoad(DialogId, {}, ParentId);
  } else {
    WDialogLoad(DialogId, {}, {});
  }
  OnInit();
  if (x && y) {
    WDialogShow(*x, *y, 0, 3);
  } else {
    WDialogShow({}, {}, {}, 3);
  }
  if (OnShow != nullptr) OnShow(*this);
  int type = 0;
  do {
    WaitForMessage(type, message);
  } while (!OnEvent(type, message));
  WDialogUnload(DialogId);
  if (ParentId != 0) WDialogSelect(ParentId);
}

std::int64_t CurrentDialogHandle() { return WDialogHandle(); }

}  // namespace VKITDLGCLASS
