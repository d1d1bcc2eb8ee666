// Window, menu and tool-tip routines for applications built on the kit: a
// pop-up menu below a dialog control, clearing bits of a window long value,
// searches for windows by title or by the control they hold, a control's
// position and size, and a control's tool tip.
//
// Window, menu and instance handles are 64-bit integers, 0 meaning none.
// Texts are blank-padded; Windows gets them without their trailing blanks.
// The searches share one library-wide search state, so they must not
// overlap; none reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/windows.h"

// Shows `menu` below control `controlId` of `window`, which owns the menu
// and receives the chosen command; the menu's left edge is kept at x >= 0
// and the control is not covered. Returns TrackPopupMenuEx's result.
std::int32_t PopupMenuBelowControl(std::int64_t window, std::int64_t menu, std::int32_t controlId);

// Clears the bits of `mask` in the window's long value at `index` and
// returns the value before. A mask with bit 31 set clears bits 32 to 63 too.
std::int64_t ClearWindowLongBits(std::int64_t window, std::int32_t index, std::int32_t mask);

// The same for the first top-level window whose GetParent is `parent` and
// whose text equals `title` (trailing blanks aside); nothing when none.
void ClearWindowLongBitsByTitle(std::int64_t parent, std::string_view title, std::int32_t index,
                                std::int32_t mask);

// The first window of the kit's root-window class whose text holds the
// NUL-terminated text at `titleAddress` (looked for among its first 128
// characters); 0 when none.
std::int64_t FindRootWindowByTitle(std::int64_t titleAddress);

// The first descendant of `window` (FindChildHoldingControl) or top-level
// window (FindTopWindowHoldingControl) that has a child of that id: the
// holder, not the control; 0 when none.
std::int64_t FindChildHoldingControl(std::int64_t window, std::int64_t controlId);
std::int64_t FindTopWindowHoldingControl(std::int64_t controlId);

// The control's top left corner in the client coordinates of `window` and
// the size of its window rectangle; each output is set only when given.
void GetControlRect(std::int64_t window, std::int32_t controlId, std::int32_t* x = nullptr,
                    std::int32_t* y = nullptr, std::int32_t* width = nullptr, std::int32_t* height = nullptr);

// Gives control `controlId` of `window` a tool tip showing `text`: a new
// tool-tip window, owned by `window`, with one tool for the whole control.
void AddControlToolTip(std::int64_t instance, std::int64_t window, std::int32_t controlId, std::string_view text);

// The enumeration callbacks of the searches; each leaves its result in the
// search state and answers FALSE to stop at the first match.
BOOL MatchParentAndTitle(HWND window, LPARAM value);
BOOL MatchRootClassAndTitle(HWND window, LPARAM titleAddress);
BOOL MatchHoldsControl(HWND window, LPARAM controlId);

// A copy of the search state: the title and parent of the last search by
// parent and title, and the window the last search found (0 = none), which
// keeps its value until the next search starts.
struct WindowSearch {
  std::string title;  // 256 characters, blank padded
  std::int64_t parent = 0;
  std::int64_t found = 0;
};
WindowSearch WindowSearchState();
