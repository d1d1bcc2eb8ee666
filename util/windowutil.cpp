/*
 * Wraps Win32 calls for menus, window bits, control geometry and tool tips, taking handles as
 * 64-bit integers and casting them at each call. A search clears FoundWindow, then hands a Match
 * callback to EnumWindows or EnumChildWindows, which call it synchronously; the callback stores
 * the first match and returns 0 to stop the walk. The result is therefore ready when the
 * enumeration returns, and a second search started meanwhile would overwrite it.
 */
#include "util/windowutil.h"

#include <cstring>

#include "util/fixedtext.h"

namespace {

// The search state, shared by the searches and their callbacks.
std::string SearchTitle(256, ' ');
std::int64_t SearchParent = 0;
std::int64_t FoundWindow = 0;

constexpr std::string_view kRootClass = "WKorvenDale";

HWND Hwnd(std::int64_t h) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(h)); }
std::int64_t Handle(HWND h) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(h)); }

// The view points into the caller's buffer, so it is valid only as long as that buffer. A count of
// 0, which Windows gives for an empty text as well as for a failure, becomes an empty view.
std::string_view Read(const char* buffer, int count) {
  return std::string_view(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
}

}  // namespace

std::int32_t PopupMenuBelowControl(std::int64_t window, std::int64_t menu, std::int32_t controlId) {
  TPMPARAMS params;
  // 4 bytes of cbSize plus 16 of the rectangle.
  params.cbSize = 20;
  // For an id that names no control the rectangle stays empty at the
  // screen's origin, so the menu opens at (0, 0).
  params.rcExclude = {0, 0, 0, 0};
  GetWindowRect(GetDlgItem(Hwnd(window), controlId), &params.rcExclude);
  const int x = params.rcExclude.left > 0 ? params.rcExclude.left : 0;
  const int y = params.rcExclude.bottom;
  return TrackPopupMenuEx(reinterpret_cast<HMENU>(static_cast<std::intptr_t>(menu)), TPM_VERTICAL, x, y,
                          Hwnd(window), &params);
}

std::int64_t ClearWindowLongBits(std::int64_t window, std::int32_t index, std::int32_t mask) {
  const LONG_PTR value = GetWindowLongPtrA(Hwnd(window), index);
  // Mask 0x1 gives ~mask 0xFFFFFFFE, widened to 0xFFFFFFFFFFFFFFFE, so the upper half survives;
  // mask 0x80000000 gives 0x7FFFFFFF, whose zero upper half clears bits 32 to 63.
  const std::int64_t keep = static_cast<std::int64_t>(~mask);  // widened with its sign
  return SetWindowLongPtrA(Hwnd(window), index, value & keep);
}

void ClearWindowLongBitsByTitle(std::int64_t parent, std::string_view title, std::int32_t index,
                                std::int32_t mask) {
  SearchTitle = fixedtext::Fixed(fixedtext::TrimTrailingBlanks(title), 256);
  SearchParent = parent;
  // Without this reset, a search that matches nothing would leave the previous search's window to
  // be changed below.
  FoundWindow = 0;
  EnumWindows(MatchParentAndTitle, 0);
  if (FoundWindow != 0) ClearWindowLongBits(FoundWindow, index, mask);
}

BOOL MatchParentAndTitle(HWND window, LPARAM) {
  // For an owned pop-up window GetParent gives the owner; a parent of 0 selects windows that have
  // neither.
  if (Handle(GetParent(window)) != SearchParent) return 1;
  char buffer[200];
  const int n = GetWindowTextA(window, buffer, 200);
  // Equal once the shorter is blank padded: trailing blanks do not count.
  if (fixedtext::TrimTrailingBlanks(SearchTitle) != fixedtext::TrimTrailingBlanks(Read(buffer, n))) return 1;
  FoundWindow = Handle(window);
  return 0;
}

std::int64_t FindRootWindowByTitle(std::int64_t titleAddress) {
  FoundWindow = 0;
  // The title travels as the callback's parameter, so SearchTitle and SearchParent keep their
  // values from the last search by parent and title.
  EnumWindows(MatchRootClassAndTitle, static_cast<LPARAM>(titleAddress));
  return FoundWindow;
}

BOOL MatchRootClassAndTitle(HWND window, LPARAM titleAddress) {
  char className[128];
  if (Read(className, GetClassNameA(window, className, 128)) != kRootClass) return 1;
  // The title ends at its first NUL among 128 characters; without one it
  // is empty. A null address is taken as an empty title rather than read.
  std::string_view title;
  if (const char* p = reinterpret_cast<const char*>(titleAddress)) {
    const std::size_t n = strnlen(p, 128);
    if (n < 128) title = std::string_view(p, n);
  }
  char text[128];
  // The search is for a part of the text, case-sensitive; an empty title is found at position 0,
  // so the first window of the class matches.
  if (Read(text, GetWindowTextA(window, text, 128)).find(title) == std::string_view::npos) return 1;
  FoundWindow = Handle(window);
  return 0;
}

std::int64_t FindChildHoldingControl(std::int64_t window, std::int64_t controlId) {
  FoundWindow = 0;
  // The walk covers descendants at every depth, but not the starting window itself, while
  // GetDlgItem looks only at direct children; a deeply nested control thus yields its immediate
  // parent.
  EnumChildWindows(Hwnd(window), MatchHoldsControl, static_cast<LPARAM>(controlId));
  return FoundWindow;
}

std::int64_t FindTopWindowHoldingControl(std::int64_t controlId) {
  FoundWindow = 0;
  EnumWindows(MatchHoldsControl, static_cast<LPARAM>(controlId));
  return FoundWindow;
}

BOOL MatchHoldsControl(HWND window, LPARAM controlId) {
  // Only the low 32 bits count: 0xFFFFFFFF becomes id -1.
  const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(controlId));
  if (!GetDlgItem(window, id)) return 1;
  FoundWindow = Handle(window);
  return 0;
}

void GetControlRect(std::int64_t window, std::int32_t controlId, std::int32_t* x, std::int32_t* y,
                    std::int32_t* width, std::int32_t* height) {
  // For an id that names no control the rectangle stays empty at the
  // screen's origin.
  RECT rect{0, 0, 0, 0};
  GetWindowRect(GetDlgItem(Hwnd(window), controlId), &rect);
  if (width) *width = rect.right - rect.left;
  if (height) *height = rect.bottom - rect.top;
  POINT corner{rect.left, rect.top};
  // The rectangle is in screen coordinates: a left edge at 110 with the client area starting at
  // 100 gives x = 10.
  ScreenToClient(Hwnd(window), &corner);
  if (x) *x = corner.x;
  if (y) *y = corner.y;
}

void AddControlToolTip(std::int64_t instance, std::int64_t window, std::int32_t controlId, std::string_view text) {
  std::string tip(fixedtext::TrimTrailingBlanks(text));
  const auto hinst = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(instance));
  HWND toolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                                 0, 0, 0, Hwnd(window), nullptr, hinst, nullptr);
  TTTOOLINFOA info;
  // The structure's size in a 64-bit build, lpReserved included.
  info.cbSize = 72;
  // TTF_IDISHWND makes uId a window handle, so the whole control is the tool and rect is unused;
  // TTF_SUBCLASS lets the tool tip pick up the control's mouse messages without the application
  // relaying them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = Hwnd(window);
  info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(Hwnd(window), controlId));
  info.rect = {0, 0, 0, 0};
  info.hinst = hinst;
  info.lpszText = tip.data();
  info.lParam = 0;
  info.lpReserved = nullptr;
  SendMessageA(toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

WindowSearch WindowSearchState() { return {SearchTitle, SearchParent, FoundWindow}; }
