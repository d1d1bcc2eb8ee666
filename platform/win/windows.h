// The window, menu and tool-tip calls of the utility library, over the
// kit's windows: the hidden root window, every loaded dialog and each of its
// controls, and the tool-tip windows made here. The kit holds the windows'
// texts; this table adds handles, window long values, rectangles and tool
// tips, and follows the kit as dialogs come and go.
//
// Handles: a dialog's handle is the kit's (WDialogHandle()); the root
// window, the controls and the tool-tip windows get handles of their own,
// which stay valid while their window lives. A handle of a window that has
// gone (its dialog unloaded, the root window closed) names no window.
//
// Geometry: there is no real screen, so rectangles come from the templates.
// Dialog units convert with fixed base units of 8 by 16 pixels (a quarter of
// the average character width, an eighth of its height: 2 pixels per unit
// both ways). The root window lies at the screen's origin with no size; a
// dialog's client area lies at its template position within its owner's
// client area (the root window's, or its parent dialog's), with a frame of
// 4 pixels around it and, for a dialog with a caption, a caption bar of 24
// pixels above it. Controls have no frame: their client area is their whole
// window rectangle, at their template position in the dialog's client area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win32.h"

using UINT = std::uint32_t;
using LONG = std::int32_t;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HWND = struct HWND__*;
using HMENU = struct HMENU__*;
using HINSTANCE = struct HINSTANCE__*;
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct RECT {
  LONG left, top, right, bottom;
};

struct POINT {
  LONG x, y;
};

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
static_assert(sizeof(TPMPARAMS) == 20);

struct TTTOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  char* lpszText;
  LPARAM lParam;
  void* lpReserved;
};
static_assert(sizeof(TTTOOLINFOA) == 72);

// Window long value indexes.
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWLP_ID = -12;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// Pop-up menus.
inline constexpr UINT TPM_VERTICAL = 0x0040;

// Tool tips.
inline constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT TTM_ADDTOOLA = WM_USER + 4;

// The child of `dialog` whose id is `id` (its GWLP_ID value); 0 when none.
HWND GetDlgItem(HWND dialog, int id);
// The window's rectangle in screen coordinates; FALSE for no window.
BOOL GetWindowRect(HWND window, RECT* rect);
// Screen coordinates into the window's client coordinates.
BOOL ScreenToClient(HWND window, POINT* point);

// Every window has its own long values, 0 until set, of which GWL_STYLE and
// GWL_EXSTYLE start as the template's styles (32 bits, stored cut to 32)
// and a control's GWLP_ID as its id; any other index keeps 64 bits. Set
// returns the value before; both give 0 for no window.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// No menu is shown: the call is recorded (win::LastPopupMenu) and succeeds
// (non-zero) for a menu handle other than 0 and an existing window.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND window, TPMPARAMS* params);

// Offers every top-level window to proc: the root window, the dialogs in
// the order they were loaded, then the tool-tip windows in the order they
// were made. A dialog with the WS_CHILD style and a parent dialog is a
// child of that dialog, not a top-level window. A window that goes during
// the enumeration is not offered. FALSE when proc stopped the enumeration.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM value);
// Every descendant of the window (parent 0: as EnumWindows), each child
// followed by its own descendants, children in template order; FALSE when
// the window has no child or proc stopped the enumeration.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM value);
// The parent of a WS_CHILD window, the owner of a WS_POPUP one, else 0 (by
// the current GWL_STYLE value).
HWND GetParent(HWND window);
// At most size - 1 bytes and a NUL; returns the bytes copied, 0 for no
// window or a size below 1.
int GetWindowTextA(HWND window, char* text, int size);
int GetClassNameA(HWND window, char* name, int size);

// Only the tool-tip class ("tooltips_class32", any letter case) can be
// made; any other class gives 0. The new window is owned by `parent` (0:
// none); an owner that is not a window gives 0. It lasts until its owner
// goes.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// TTM_ADDTOOLA to a tool-tip window adds the tool of the TTTOOLINFOA at
// lParam (cbSize from 56 up to 72), with its own copy of the text, and
// answers TRUE; every other message answers 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace win {

struct PopupMenuCall {
  HMENU menu = nullptr;
  UINT flags = 0;
  int x = 0, y = 0;
  HWND window = nullptr;
  std::optional<TPMPARAMS> params;
};
// The last TrackPopupMenuEx call, and the number of calls so far.
const std::optional<PopupMenuCall>& LastPopupMenu();
int PopupMenuCount();

struct ToolTipTool {
  UINT flags = 0;
  HWND window = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::string text;  // empty for a text given as a resource number
  LPARAM lParam = 0;
};
// The tools of a tool-tip window, in the order they were added; empty for
// any other window.
std::vector<ToolTipTool> ToolTipTools(HWND toolTip);

}  // namespace win
