/*
 * Keeps a table of window records beside the kit's dialogs and answers the window calls from it. A
 * handle is looked up with Find, which first drops records whose kit dialog or root window has
 * gone and, for a handle it does not know, calls Sync to add what the kit has loaded since.
 * Captions and control texts are read from the kit at the time of the call, while rectangles are
 * worked out once, when a record is added. Records live in a vector, so a Window pointer holds
 * only until the table next changes; code that calls back into the program keeps handles instead.
 */
#include "platform/win/windows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/kit/core.h"

namespace {

// Handles made here lie far above the kit's dialog handles.
constexpr std::intptr_t kFirstOwnHandle = std::intptr_t{1} << 40;
constexpr int kPixelsPerUnit = 2;  // base units 8 x 16: 8/4 across, 16/8 down
constexpr LONG kFrame = 4;
constexpr LONG kCaption = 24;
constexpr const char* kDialogClass = "#32770";
// Tool records from the first version (through lpszText) to the full one.
constexpr UINT kToolInfoV1Size = offsetof(TTTOOLINFOA, lParam);
constexpr UINT kToolInfoV2Size = offsetof(TTTOOLINFOA, lpReserved);

// EnumWindows sorts by these values, so their order is the order in which the kinds are offered.
enum class Kind { Root, Dialog, Control, ToolTip };

struct Window {
  std::intptr_t handle = 0;
  Kind kind = Kind::Root;
  int dialogId = 0;              // dialogs and controls: the kit's dialog
  std::int64_t dialogHandle = 0;  // its kit handle, which a reload changes
  std::size_t control = 0;       // controls: index in the dialog's controls
  std::intptr_t parent = 0;      // parent (child windows) or owner (others), 0 none
  bool child = false;            // a child of `parent`, not a top-level window
  std::string className;          // the root window's is the kit's
  std::string text;              // tool-tip windows' own text
  RECT rect{};                   // screen coordinates
  POINT client{};                // client area origin, screen coordinates
  std::vector<std::pair<int, LONG_PTR>> longs;
  std::vector<win::ToolTipTool> tools;
};

struct Table {
  std::vector<Window> windows;  // in the order this table came to know them
  std::intptr_t nextHandle = kFirstOwnHandle;
  std::optional<win::PopupMenuCall> lastPopup;
  int popupCount = 0;
};

Table& Windows() {
  static Table table;
  return table;
}

std::intptr_t Id(HWND h) { return reinterpret_cast<std::intptr_t>(h); }
HWND Hwnd(std::intptr_t h) { return reinterpret_cast<HWND>(h); }

Window* ByHandle(std::intptr_t h) {
  if (h == 0) return nullptr;
  for (Window& w : Windows().windows)
    if (w.handle == h) return &w;
  return nullptr;
}

// The id finds the dialog and the handle tells one load from the next: after a reload the id is
// found again but the handle differs, so records of the earlier load count as gone.
kit::Dialog* KitDialog(const Window& w) {
  kit::Dialog* d = kit::Core::Get().FindDialog(w.dialogId);
  return d && d->handle == w.dialogHandle ? d : nullptr;
}

bool Alive(const Window& w) {
  switch (w.kind) {
    case Kind::Root: return kit::Core::Get().root.open;
    case Kind::Dialog:
    case Kind::Control: return KitDialog(w) != nullptr;
    // No kit state is asked for these; they go when Prune drops their owner, and one without an
    // owner stays.
    case Kind::ToolTip: return true;
  }
  return false;
}

// Drops the windows that have gone from the kit, and with them every window
// they held or owned.
void Prune() {
  std::vector<Window>& all = Windows().windows;
  std::vector<std::intptr_t> gone;
  for (const Window& w : all)
    if (!Alive(w)) gone.push_back(w.handle);
  // The list grows while it is walked, which carries the removal down: a dialog takes its tool-tip
  // window, and that one takes a window it owns. The index is needed because push_back may move
  // the elements.
  for (std::size_t i = 0; i < gone.size(); ++i)
    for (const Window& w : all)
      if (w.parent == gone[i] && std::find(gone.begin(), gone.end(), w.handle) == gone.end())
        gone.push_back(w.handle);
  if (gone.empty()) return;
  std::erase_if(all, [&](const Window& w) { return std::find(gone.begin(), gone.end(), w.handle) != gone.end(); });
}

void SetLong(Window& w, int index, LONG_PTR value) {
  for (auto& l : w.longs)
    if (l.first == index) {
      l.second = value;
      return;
    }
  w.longs.emplace_back(index, value);
}

LONG_PTR GetLong(const Window& w, int index) {
  for (const auto& l : w.longs)
    if (l.first == index) return l.second;
  return 0;
}

DWORD Style(const Window& w) { return static_cast<DWORD>(GetLong(w, GWL_STYLE)); }

LONG Pixels(int units) { return units * kPixelsPerUnit; }

Window& Add(Window w) {
  Table& t = Windows();
  // Dialogs arrive with the kit's handle; a record with 0 gets the next number. These numbers are
  // not reused, so an old one cannot come to name a newer window.
  if (w.handle == 0) w.handle = t.nextHandle++;
  t.windows.push_back(std::move(w));
  return t.windows.back();
}

void AddRoot() {
  const kit::RootWindow& root = kit::Core::Get().root;
  Window w;
  w.kind = Kind::Root;
  SetLong(w, GWL_STYLE, WS_OVERLAPPEDWINDOW | (root.hidden ? 0 : WS_VISIBLE));
  SetLong(w, GWL_EXSTYLE, 0);
  Add(std::move(w));
}

void AddDialog(const kit::Dialog& d) {
  const Window* root = nullptr;
  for (const Window& w : Windows().windows)
    if (w.kind == Kind::Root) root = &w;
  const kit::Dialog* parentDialog = d.parentId != 0 ? kit::Core::Get().FindDialog(d.parentId) : nullptr;
  // Without a parent dialog in the table, the root window is the owner; without a root there is
  // none, and the dialog is placed from the screen's origin.
  const Window* owner = root;
  if (parentDialog)
    for (const Window& w : Windows().windows)
      if (w.kind == Kind::Dialog && w.dialogHandle == parentDialog->handle) owner = &w;

  Window w;
  w.handle = static_cast<std::intptr_t>(d.handle);
  w.kind = Kind::Dialog;
  w.dialogId = d.id;
  w.dialogHandle = d.handle;
  w.parent = owner ? owner->handle : 0;
  // WS_CHILD alone is not enough: a dialog with that style under the root window stays top-level.
  w.child = (d.tmpl.style & WS_CHILD) != 0 && owner && owner->kind == Kind::Dialog;
  w.className = kDialogClass;
  const POINT origin = owner ? owner->client : POINT{0, 0};
  w.client = {origin.x + Pixels(d.tmpl.x), origin.y + Pixels(d.tmpl.y)};
  const LONG top = (d.tmpl.style & WS_CAPTION) == WS_CAPTION ? kFrame + kCaption : kFrame;
  // A captioned dialog of 100 by 50 units at (10, 20), with its owner's client area at the origin,
  // has its client area at (20, 40) and the rectangle 16, 12, 224, 144.
  w.rect = {w.client.x - kFrame, w.client.y - top, w.client.x + Pixels(d.tmpl.cx) + kFrame,
            w.client.y + Pixels(d.tmpl.cy) + kFrame};
  SetLong(w, GWL_STYLE, d.tmpl.style);
  SetLong(w, GWL_EXSTYLE, 0);
  const std::intptr_t handle = w.handle;
  const POINT client = w.client;
  Add(std::move(w));

  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    const kit::ControlTemplate& t = d.controls[i].tmpl;
    Window c;
    c.kind = Kind::Control;
    c.dialogId = d.id;
    c.dialogHandle = d.handle;
    c.control = i;
    c.parent = handle;
    c.child = true;
    c.className = t.className;
    c.client = {client.x + Pixels(t.x), client.y + Pixels(t.y)};
    c.rect = {c.client.x, c.client.y, c.client.x + Pixels(t.cx), c.client.y + Pixels(t.cy)};
    SetLong(c, GWL_STYLE, t.style);
    SetLong(c, GWL_EXSTYLE, t.exStyle);
    SetLong(c, GWLP_ID, t.id);
    Add(std::move(c));
  }
}

// Brings the table up to date with the kit: drops the windows that have
// gone and adds the root window and the dialogs that it does not know yet.
void Sync() {
  Prune();
  kit::Core& core = kit::Core::Get();
  std::vector<Window>& all = Windows().windows;
  // The root comes before the dialogs because AddDialog looks it up in the table as their owner.
  if (core.root.open && std::none_of(all.begin(), all.end(), [](const Window& w) { return w.kind == Kind::Root; }))
    AddRoot();
  std::vector<const kit::Dialog*> found;
  for (const auto& loaded : core.Dialogs()) {
    const kit::Dialog* d = loaded.get();
    if (std::none_of(all.begin(), all.end(), [&](const Window& w) {
          return w.kind == Kind::Dialog && w.dialogHandle == d->handle;
        }))
      found.push_back(d);
  }
  // In load order, so that a parent dialog comes before its children.
  std::sort(found.begin(), found.end(), [](const kit::Dialog* a, const kit::Dialog* b) { return a->handle < b->handle; });
  for (const kit::Dialog* d : found) AddDialog(*d);
}

// The window of that handle, or nullptr when there is none.
Window* Find(HWND h) {
  // Prune runs before the lookup so that a window that has gone is not found by its old handle.
  // Sync, the costlier step, is left for handles not in the table, such as that of a dialog just
  // loaded.
  Prune();
  if (Window* w = ByHandle(Id(h))) return w;
  if (!h) return nullptr;
  Sync();
  return ByHandle(Id(h));
}

// Expects a record fresh from Find: KitDialog is used without a null check, which holds because
// Prune has just dropped records without a dialog. The view points into the kit's or the record's
// string, so it has to be copied before either changes.
std::string_view Text(const Window& w) {
  switch (w.kind) {
    case Kind::Root: return kit::Core::Get().root.title;
    case Kind::Dialog: return KitDialog(w)->caption;
    case Kind::Control: return KitDialog(w)->controls[w.control].text;
    case Kind::ToolTip: return w.text;
  }
  return {};
}

std::string_view ClassName(const Window& w) {
  return w.kind == Kind::Root ? std::string_view(kit::Core::Get().root.className) : std::string_view(w.className);
}

// The cut leaves room for the NUL: "Hello" with size 5 gives "Hell" and returns 4.
int CopyOut(std::string_view s, char* out, int size) {
  if (!out || size < 1) return 0;
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Calls proc for each window of the list that still exists when its turn
// comes; false when proc stopped the enumeration.
bool Offer(const std::vector<std::intptr_t>& handles, WNDENUMPROC proc, LPARAM value) {
  for (std::intptr_t h : handles) {
    // proc may unload dialogs, so the table is pruned again before each handle is looked up.
    // Windows added meanwhile are not offered, since the list was fixed beforehand.
    Prune();
    if (!ByHandle(h)) continue;
    if (!proc(Hwnd(h), value)) return false;
  }
  return true;
}

// Writes each child before going down into it. A dialog's controls were added together with it, so
// they come before its child dialogs.
void Descendants(std::intptr_t parent, std::vector<std::intptr_t>& out) {
  std::vector<std::intptr_t> children;
  for (const Window& w : Windows().windows)
    if (w.child && w.parent == parent) children.push_back(w.handle);
  for (std::intptr_t c : children) {
    out.push_back(c);
    Descendants(c, out);
  }
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  if (!Find(dialog)) return nullptr;
  // Looks at direct children, by the current GWLP_ID value, so an id changed with
  // SetWindowLongPtrA counts. With a duplicate id the one added first wins.
  for (const Window& w : Windows().windows)
    if (w.child && w.parent == Id(dialog) && static_cast<int>(GetLong(w, GWLP_ID)) == id) return Hwnd(w.handle);
  return nullptr;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  const Window* w = Find(window);
  if (!w || !rect) return 0;
  *rect = w->rect;
  return 1;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  const Window* w = Find(window);
  if (!w || !point) return 0;
  point->x -= w->client.x;
  point->y -= w->client.y;
  return 1;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  const Window* w = Find(window);
  return w ? GetLong(*w, index) : 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w) return 0;
  const LONG_PTR before = GetLong(*w, index);
  // Styles are 32-bit words.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) value = static_cast<DWORD>(value);
  // Just the stored value changes: a new style alters what GetParent answers, but the child flag
  // used by the enumerations and GetDlgItem stays as set when the record was added.
  SetLong(*w, index, value);
  return before;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND window, TPMPARAMS* params) {
  Table& t = Windows();
  // Recorded ahead of the checks, so a call that fails is kept and counted too. The parameters are
  // copied, as the caller's record need not outlive the call.
  t.lastPopup = win::PopupMenuCall{menu, flags, x, y, window,
                                   params ? std::optional<TPMPARAMS>(*params) : std::nullopt};
  ++t.popupCount;
  if (!menu || !Find(window) || (params && params->cbSize != sizeof(TPMPARAMS))) return 0;
  return 1;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM value) {
  if (!proc) return 0;
  Sync();
  std::vector<const Window*> top;
  for (const Window& w : Windows().windows)
    if (!w.child && w.kind != Kind::Control) top.push_back(&w);
  // The root window, the dialogs in load order, then the tool-tip windows.
  std::stable_sort(top.begin(), top.end(), [](const Window* a, const Window* b) {
    if (a->kind != b->kind) return a->kind < b->kind;
    return a->handle < b->handle;
  });
  std::vector<std::intptr_t> handles;
  for (const Window* w : top) handles.push_back(w->handle);
  return Offer(handles, proc, value) ? 1 : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM value) {
  if (!parent) return EnumWindows(proc, value);
  if (!proc) return 0;
  Sync();
  if (!ByHandle(Id(parent))) return 0;
  std::vector<std::intptr_t> handles;
  Descendants(Id(parent), handles);
  if (handles.empty()) return 0;
  return Offer(handles, proc, value) ? 1 : 0;
}

HWND GetParent(HWND window) {
  const Window* w = Find(window);
  if (!w) return nullptr;
  const DWORD style = Style(*w);
  if ((style & WS_CHILD) || (style & WS_POPUP)) return Hwnd(w->parent);
  return nullptr;
}

int GetWindowTextA(HWND window, char* text, int size) {
  const Window* w = Find(window);
  return w ? CopyOut(Text(*w), text, size) : 0;
}

int GetClassNameA(HWND window, char* name, int size) {
  const Window* w = Find(window);
  return w ? CopyOut(ClassName(*w), name, size) : 0;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*) {
  if (!className || !SameLetters(className, TOOLTIPS_CLASSA)) return nullptr;
  Sync();
  if (parent && !ByHandle(Id(parent))) return nullptr;
  Window w;
  w.kind = Kind::ToolTip;
  // The child flag stays false whatever the style, so the window is enumerated as top-level; the
  // link serves GetParent and lets Prune remove it with its owner.
  w.parent = Id(parent);
  w.className = TOOLTIPS_CLASSA;
  w.text = windowName ? windowName : "";
  w.rect = {x, y, x + width, y + height};
  w.client = {x, y};
  SetLong(w, GWL_STYLE, style);
  SetLong(w, GWL_EXSTYLE, exStyle);
  return Hwnd(Add(std::move(w)).handle);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM, LPARAM lParam) {
  Window* w = Find(window);
  if (!w || w->kind != Kind::ToolTip || message != TTM_ADDTOOLA || lParam == 0) return 0;
  const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
  // The size is checked before the other fields are read, since it says how much of the record the
  // caller has filled.
  if (info->cbSize < kToolInfoV1Size || info->cbSize > sizeof(TTTOOLINFOA)) return 0;
  win::ToolTipTool tool;
  tool.flags = info->uFlags;
  tool.window = info->hwnd;
  tool.id = info->uId;
  tool.rect = info->rect;
  tool.instance = info->hinst;
  // Below 0x10000 the text is a string resource's number (or the call-back
  // marker, all ones): there is no text to copy.
  const auto address = reinterpret_cast<std::uintptr_t>(info->lpszText);
  if (address >= 0x10000 && address != ~std::uintptr_t{0}) tool.text = info->lpszText;
  // A 56-byte record ends before lParam, so for it the field is not read and the tool keeps 0.
  if (info->cbSize >= kToolInfoV2Size) tool.lParam = info->lParam;
  w->tools.push_back(std::move(tool));
  return 1;
}

namespace win {

// The reference is to the table's own record, which the next TrackPopupMenuEx overwrites.
const std::optional<PopupMenuCall>& LastPopupMenu() { return Windows().lastPopup; }

int PopupMenuCount() { return Windows().popupCount; }

std::vector<ToolTipTool> ToolTipTools(HWND toolTip) {
  const Window* w = Find(toolTip);
  return w && w->kind == Kind::ToolTip ? w->tools : std::vector<ToolTipTool>();
}

}  // namespace win
