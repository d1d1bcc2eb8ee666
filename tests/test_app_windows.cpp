// The window, menu and tool-tip routines of the utility library over the
// table of the kit's windows: the calculator's dialog 101 on the headless
// kit, with a child dialog and a dialog placed left of the screen's edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/core.h"
#include "platform/kit/headless/headless.h"
#include "platform/kit/kit.h"
#include "platform/win/windows.h"
#include "resources/resources.h"
#include "util/windowutil.h"

namespace {

constexpr int kCalculator = 101;
constexpr int kChildDialog = 950;  // a WS_CHILD dialog loaded inside 101
constexpr int kInner = 9501;       // its one control
constexpr int kLeftDialog = 960;   // lies left of the screen's edge
// The menu and instance handles are plain numbers that are compared on arrival, in the recorded
// menu call and in the tool. The menu's must not be zero, because zero stands for no menu.
constexpr std::int64_t kMenu = 0x4242;
constexpr std::int64_t kInstance = 0x7700;
// Minus one has all 64 bits set, so a value that gets cut to 32 bits or has high bits cleared
// shows up in a comparison.
constexpr std::int64_t kOnes = -1;

// The utility library passes handles as 64-bit integers and the window routines take HWND, so the
// tests cross over with H and I. Going through intptr_t keeps the whole value, and a null handle
// becomes 0.
HWND H(std::int64_t h) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(h)); }
std::int64_t I(HWND h) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(h)); }
// FindRootWindowByTitle takes its text as an address in an integer. The text must stay alive
// during the call, and nullptr arrives as 0.
std::int64_t Address(const char* text) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(text)); }

// The string is built from the returned length, not from a terminator. A window that is gone gives
// length 0, so the result is empty and the unset buffer is never read.
std::string ClassOf(std::int64_t h) {
  char buffer[64];
  return std::string(buffer, GetClassNameA(H(h), buffer, sizeof buffer));
}

// The buffer is larger than the longest caption set here (250 bytes), so a cut seen in a test
// comes from the routine under test and not from this helper.
std::string TextOf(std::int64_t h) {
  char buffer[600];
  return std::string(buffer, GetWindowTextA(H(h), buffer, sizeof buffer));
}

// The callback captures nothing, so the vector travels through the LPARAM. Returning 1 keeps the
// enumeration going to the last window.
std::vector<std::int64_t> TopWindows() {
  std::vector<std::int64_t> all;
  EnumWindows([](HWND w, LPARAM list) {
    reinterpret_cast<std::vector<std::int64_t>*>(list)->push_back(I(w));
    return BOOL{1};
  }, reinterpret_cast<LPARAM>(&all));
  return all;
}

// A tool tip is a top-level pop-up, so it turns up in EnumWindows and not among the dialog's
// children. For a pop-up, GetParent names the owner, which is what ties a tip to its dialog.
std::vector<std::int64_t> ToolTipsOwnedBy(std::int64_t owner) {
  std::vector<std::int64_t> tips;
  for (std::int64_t w : TopWindows())
    if (ClassOf(w) == TOOLTIPS_CLASSA && I(GetParent(H(w))) == owner) tips.push_back(w);
  return tips;
}

// Starts each test with an open root window and dialog 101 loaded. Tests change captions, styles,
// ids and user data at will, because the next SetUp initialises the kit and loads the dialog
// again.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::headless::Install();
    RegisterQuelmarResources();
    RegisterExtraDialogs();
    InitialiseKit();
    WindowOpen(128, "Quelmar 地磁场");
    WDialogLoad(kCalculator);
    // WDialogHandle gives the dialog loaded last, so it has to be read before a test loads another
    // one. The root search needs the window opened above, whose title contains the word looked
    // for.
    dialog = WDialogHandle();
    root = FindRootWindowByTitle(Address("Quelmar"));
  }
  void TearDown() override { InitialiseKit(); }

  static void RegisterExtraDialogs() {
    kit::Core& core = kit::Core::Get();
    const std::string noData(2, '\0');
    kit::DialogTemplate child;
    child.id = kChildDialog;
    child.caption = "child";
    // Positions and sizes are in dialog units of two pixels, so the control at 2, 2 lies at pixel
    // 4, 4 of the child's client area.
    child.x = 10, child.y = 10, child.cx = 100, child.cy = 50;
    child.style = 0x50000044;  // WS_CHILD | WS_VISIBLE
    child.controls = {{kInner, "BUTTON", "inner", 2, 2, 30, 12, 0x50010000, 0}};
    core.RegisterDialog(child, noData);
    kit::DialogTemplate left;
    left.id = kLeftDialog;
    left.caption = "left";
    // The client area starts at pixel -40, 10. Control 9601 at unit 2 therefore begins at -40 + 4
    // = -36, and 9602 at unit 20 begins at 0. All three controls end at 10 + (10 + 12) * 2 = 54.
    left.x = -20, left.y = 5, left.cx = 100, left.cy = 50;
    left.style = 0x80C80044;  // WS_POPUP | WS_CAPTION | WS_SYSMENU
    left.controls = {{9601, "BUTTON", "far", 2, 10, 30, 12, 0x50010000, 0},  // screen left -36
                     {9602, "BUTTON", "edge", 20, 10, 30, 12, 0x50010000, 0},  // screen left 0
                     {9603, "BUTTON", "in", 30, 10, 30, 12, 0x50010000, 0}};  // screen left 20
    core.RegisterDialog(left, noData);
  }

  // Gives 0 when the window has no direct child with this id, which the tests use to show that a
  // control is absent.
  std::int64_t Control(std::int64_t window, int id) { return I(GetDlgItem(H(window), id)); }
  static std::int64_t DialogHandle(int id) { return kit::Core::Get().FindDialog(id)->handle; }
  // Writes into the kit's own dialog record, past WDialogTitle, and the window text follows
  // because it is read live. The id must be one that FindDialog knows, as the result is used
  // directly.
  static void SetCaption(int id, std::string caption) { kit::Core::Get().FindDialog(id)->caption = std::move(caption); }

  // Both handles are fixed in SetUp. After dialog 101 is unloaded its value is stale, and loading
  // it again gives a different handle.
  std::int64_t dialog = 0;
  std::int64_t root = 0;
};

TEST_F(WindowsTest, WindowsCarryTheirKitClassTextAndParent) {
  ASSERT_NE(root, 0);
  ASSERT_NE(dialog, 0);
  struct Case {
    std::int64_t window, parent;
    const char *className, *text;
  };
  const Case cases[] = {
      {root, 0, "WKorvenDale", "Quelmar 地磁场"},
      {dialog, root, "#32770", "Quelmar_Form"},  // a pop-up: GetParent gives its owner
      {Control(dialog, 1001), dialog, "KITGRID", ""},
      {Control(dialog, 1012), dialog, "BUTTON", "计算"},
      {Control(dialog, 2), dialog, "BUTTON", "退出"},
      {Control(dialog, 1005), dialog, "COMBOBOX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    ASSERT_NE(c.window, 0);
    EXPECT_EQ(ClassOf(c.window), c.className);
    EXPECT_EQ(TextOf(c.window), c.text);
    EXPECT_EQ(I(GetParent(H(c.window))), c.parent);
  }
  // Texts are read live from the kit and cut to the buffer.
  WDialogTitle("新标题");
  EXPECT_EQ(TextOf(dialog), "新标题");
  // Each of the three characters takes three bytes in UTF-8. A buffer of 4 holds the first one and
  // the terminator, so the count is 3.
  char small[4] = "xxx";
  EXPECT_EQ(GetWindowTextA(H(dialog), small, 4), 3);
  EXPECT_EQ(std::string(small), "\xe6\x96\xb0");
  // With room for one byte just the terminator is written. With size 0 in the later call the count
  // is 0 as well.
  EXPECT_EQ(GetWindowTextA(H(dialog), small, 1), 0);
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(GetWindowTextA(H(dialog), small, 0), 0);
  EXPECT_EQ(Control(dialog, 4242), 0);
  EXPECT_EQ(Control(root, 1001), 0);  // the dialog is owned by the root window, not its child
}

TEST_F(WindowsTest, LongValuesStartFromTheTemplateAndRoundTrip) {
  const std::int64_t grid = Control(dialog, 1001);
  EXPECT_EQ(GetWindowLongPtrA(H(grid), GWL_STYLE), 0x5023F7E8);
  EXPECT_EQ(GetWindowLongPtrA(H(grid), GWL_EXSTYLE), 0x20000);
  EXPECT_EQ(GetWindowLongPtrA(H(grid), GWLP_ID), 1001);
  EXPECT_EQ(GetWindowLongPtrA(H(dialog), GWL_STYLE), 0x82CF0044);
  EXPECT_EQ(GetWindowLongPtrA(H(dialog), GWLP_USERDATA), 0);

  // SetWindowLongPtrA returns the value it replaces, so each call also checks what the one before
  // it stored.
  EXPECT_EQ(SetWindowLongPtrA(H(dialog), GWLP_USERDATA, kOnes), 0);
  EXPECT_EQ(SetWindowLongPtrA(H(dialog), GWLP_USERDATA, 5), kOnes);  // 64 bits kept
  EXPECT_EQ(GetWindowLongPtrA(H(dialog), GWLP_USERDATA), 5);
  EXPECT_EQ(SetWindowLongPtrA(H(grid), GWL_STYLE, kOnes), 0x5023F7E8);
  // The style reads back as 0xFFFFFFFF and not as -1: the upper 32 bits are dropped on storing and
  // the word is widened without its sign.
  EXPECT_EQ(GetWindowLongPtrA(H(grid), GWL_STYLE), 0xFFFFFFFF);  // styles are 32-bit words

  // GetParent follows the current style: without WS_CHILD or WS_POPUP a
  // window has none.
  SetWindowLongPtrA(H(dialog), GWL_STYLE, 0x02CF0044);
  // 0x02CF0044 is the template's style with the WS_POPUP bit, 0x80000000, taken out. The owner is
  // no longer reported although the dialog is still loaded.
  EXPECT_EQ(GetParent(H(dialog)), nullptr);
  // A changed id is the one GetDlgItem looks for.
  SetWindowLongPtrA(H(grid), GWLP_ID, 77);
  EXPECT_EQ(Control(dialog, 77), grid);
  EXPECT_EQ(Control(dialog, 1001), 0);
}

TEST_F(WindowsTest, WindowsOfAnUnloadedDialogAreGone) {
  const std::int64_t button = Control(dialog, 1012);
  AddControlToolTip(kInstance, dialog, 1012, "tip");
  ASSERT_EQ(ToolTipsOwnedBy(dialog).size(), 1u);
  // A non-zero value is stored before unloading, so the zero read afterwards shows that the data
  // went with the window.
  SetWindowLongPtrA(H(button), GWLP_USERDATA, 9);
  WDialogUnload(kCalculator);
  // Calls on a handle that is gone fail quietly: an empty class name, a zero long value and a zero
  // result for the rectangle.
  for (std::int64_t gone : {dialog, button}) {
    EXPECT_EQ(ClassOf(gone), "");
    EXPECT_EQ(GetWindowLongPtrA(H(gone), GWLP_USERDATA), 0);
    RECT r;
    EXPECT_EQ(GetWindowRect(H(gone), &r), 0);
  }
  EXPECT_EQ(TopWindows(), std::vector<std::int64_t>{root});  // the tool tip went with its owner

  WDialogLoad(kCalculator);
  const std::int64_t again = WDialogHandle();
  // Handles are not given out again here, so an old handle cannot reach the reloaded dialog or its
  // button, and the 9 stored before does not come back.
  EXPECT_NE(again, dialog);
  EXPECT_NE(Control(again, 1012), button);
  EXPECT_EQ(GetWindowLongPtrA(H(Control(again, 1012)), GWLP_USERDATA), 0);
}

TEST_F(WindowsTest, RectanglesFollowTheTemplateInScreenCoordinates) {
  // Two pixels per dialog unit; dialog 101 has its client area at the
  // screen's origin, framed by 4 pixels and a 24-pixel caption.
  RECT r;
  ASSERT_TRUE(GetWindowRect(H(dialog), &r));
  // The outer rectangle includes the frame: left is 0 - 4 and top is 0 - 4 - 24. Right and bottom
  // are 4 pixels beyond a client area of 1052 by 512.
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.top, -28);
  EXPECT_EQ(r.right, 1056);
  EXPECT_EQ(r.bottom, 516);
  ASSERT_TRUE(GetWindowRect(H(Control(dialog, 1001)), &r));
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 1040);
  EXPECT_EQ(r.bottom, 454);
  POINT p{10, 20};
  ASSERT_TRUE(ScreenToClient(H(Control(dialog, 1001)), &p));
  // The grid starts at screen position 4, 8, so the point 10, 20 becomes 10 - 4 = 6 and 20 - 8 =
  // 12.
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 12);
  EXPECT_EQ(ScreenToClient(nullptr, &p), 0);
}

TEST_F(WindowsTest, PopupMenuGoesBelowTheControlAndNotLeftOfTheScreen) {
  WDialogLoad(kLeftDialog);
  const std::int64_t left = WDialogHandle();
  struct Case {
    std::int64_t window;
    int control;
    int x, y;
  };
  // The expected x is the control's left edge, raised to 0 when negative, and y is its bottom.
  // Control 1002 starts at 464 and is 40 high, which gives 504.
  const Case cases[] = {
      {dialog, 1002, 46, 504},  // the control's left edge and bottom
      {dialog, 1005, 180, 512},
      {left, 9601, 0, 54},  // left edge at -36
      {left, 9602, 0, 54},  // left edge at 0
      {left, 9603, 20, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const int before = win::PopupMenuCount();
    EXPECT_NE(PopupMenuBelowControl(c.window, kMenu, c.control), 0);
    // The count must have grown by exactly one before the last call is looked at; otherwise the
    // record could belong to an earlier row.
    ASSERT_EQ(win::PopupMenuCount(), before + 1);
    const win::PopupMenuCall& call = *win::LastPopupMenu();
    EXPECT_EQ(I(reinterpret_cast<HWND>(call.menu)), kMenu);
    EXPECT_EQ(call.flags, TPM_VERTICAL);
    EXPECT_EQ(call.x, c.x);
    EXPECT_EQ(call.y, c.y);
    EXPECT_EQ(I(call.window), c.window);
    ASSERT_TRUE(call.params);
    // The record is a 4-byte size followed by a rectangle of four 4-byte numbers, 20 bytes in all.
    EXPECT_EQ(call.params->cbSize, 20u);
    RECT r;
    GetWindowRect(GetDlgItem(H(c.window), c.control), &r);
    // The excluded rectangle is the control's real one. For 9601 it still starts at -36, although
    // the menu itself was moved to 0.
    EXPECT_EQ(call.params->rcExclude.left, r.left);
    EXPECT_EQ(call.params->rcExclude.top, r.top);
    EXPECT_EQ(call.params->rcExclude.right, r.right);
    EXPECT_EQ(call.params->rcExclude.bottom, r.bottom);
  }
  // No menu, no window, or a record of the wrong size: no menu shows.
  EXPECT_EQ(PopupMenuBelowControl(dialog, 0, 1002), 0);
  EXPECT_EQ(PopupMenuBelowControl(0, kMenu, 1002), 0);
  TPMPARAMS wrong{16, {}};
  EXPECT_EQ(TrackPopupMenuEx(reinterpret_cast<HMENU>(kMenu), 0, 0, 0, H(dialog), &wrong), 0);
  // An id that names no control: the menu opens at the screen's origin.
  EXPECT_NE(PopupMenuBelowControl(dialog, kMenu, 4242), 0);
  EXPECT_EQ(win::LastPopupMenu()->x, 0);
  EXPECT_EQ(win::LastPopupMenu()->y, 0);
}

TEST_F(WindowsTest, ClearWindowLongBitsClearsTheMaskWidenedWithItsSign) {
  struct Case {
    int index;
    std::int64_t value;
    std::int32_t mask;
    std::int64_t after;
  };
  // The 32-bit mask is widened with its sign, inverted and ANDed with the value. Mask 0x80000000
  // widens to 0xFFFFFFFF80000000, so all ones become 0x7FFFFFFF. Mask 0x40000000 has its top bit
  // clear and leaves bit 32 alone.
  const Case cases[] = {
      {GWLP_USERDATA, kOnes, 0, kOnes},                                  // written back unchanged
      {GWLP_USERDATA, kOnes, static_cast<std::int32_t>(0x80000000), 0x7FFFFFFF},  // bits 31-63
      {GWLP_USERDATA, 0x1'0000'00FF, 0x0F, 0x1'0000'00F0},
      {GWLP_USERDATA, 0x1'0000'00FF, 0x40000000, 0x1'0000'00FF},
      {GWL_STYLE, 0x82CF0044, static_cast<std::int32_t>(WS_POPUP), 0x02CF0044},
      {GWL_STYLE, 0x82CF0044, 0x44, 0x82CF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SetWindowLongPtrA(H(dialog), c.index, c.value);
    // The result is the value from before the change, so the new one has to be read back
    // separately.
    EXPECT_EQ(ClearWindowLongBits(dialog, c.index, c.mask), c.value);
    EXPECT_EQ(GetWindowLongPtrA(H(dialog), c.index), c.after);
  }
}

TEST_F(WindowsTest, ClearBitsByParentAndTitle) {
  // The lengths sit around the limit of 199 bytes read from a window. A caption of 250 is read as
  // 199 and equals a199, while a title of 200 cannot equal the 199 bytes read from a200.
  const std::string a199(199, 'A'), a200(200, 'A'), a250(250, 'A');
  struct Case {
    const char* name;
    std::string caption, title;
    bool found;
  };
  const Case cases[] = {
      {"same", "Quelmar_Form", "Quelmar_Form", true},
      {"title's trailing blanks", "Quelmar_Form", "Quelmar_Form    ", true},
      {"text's trailing blanks", "Quelmar_Form  ", "Quelmar_Form", true},
      {"other case", "Quelmar_Form", "quelmar_form", false},
      {"more words", "Quelmar_Form extra", "Quelmar_Form", false},
      {"fewer words", "Quelmar_Form", "Quelmar_Form extra", false},
      {"leading blank", "Quelmar_Form", " Quelmar_Form", false},
      {"Chinese", "地磁场计算", "地磁场计算", true},
      {"199 characters", a199, a199, true},
      {"text read up to 199", a250, a199, true},
      {"title over 199", a200, a200, false},
      {"blank title, empty text", "", "   ", true},
      {"blank title, blank text", "   ", "", true},
      {"blank title, some text", "x", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCaption(kCalculator, c.caption);
    // The user data shows whether the window was found: 0xFF with mask 0x0F becomes 0xF0 on a
    // match and stays 0xFF otherwise. It is set again for each row because a match has changed it.
    SetWindowLongPtrA(H(dialog), GWLP_USERDATA, 0xFF);
    ClearWindowLongBitsByTitle(root, c.title, GWLP_USERDATA, 0x0F);
    EXPECT_EQ(GetWindowLongPtrA(H(dialog), GWLP_USERDATA), c.found ? 0xF0 : 0xFF);
    const WindowSearch s = WindowSearchState();
    // A search without a match leaves 0 here and not the window found by the previous row, so each
    // search clears the result first.
    EXPECT_EQ(s.found, c.found ? dialog : 0);
    EXPECT_EQ(s.parent, root);
    // The title is kept at a fixed length of 256, whatever the length of the one passed in.
    EXPECT_EQ(s.title.size(), 256u);
  }
}

TEST_F(WindowsTest, ClearBitsByTitleTakesOnlyWindowsOfThatParent) {
  // Both windows start with the same value, so a change shows which one the search reached.
  SetWindowLongPtrA(H(root), GWLP_USERDATA, 0xFF);
  SetWindowLongPtrA(H(dialog), GWLP_USERDATA, 0xFF);
  // Parent 0: the root window, whose GetParent is 0, is a candidate; the
  // dialog, owned by the root window, is not.
  ClearWindowLongBitsByTitle(0, "Quelmar_Form", GWLP_USERDATA, 1);
  EXPECT_EQ(GetWindowLongPtrA(H(dialog), GWLP_USERDATA), 0xFF);
  ClearWindowLongBitsByTitle(0, "Quelmar 地磁场", GWLP_USERDATA, 1);
  EXPECT_EQ(GetWindowLongPtrA(H(root), GWLP_USERDATA), 0xFE);
  ClearWindowLongBitsByTitle(root, "Quelmar 地磁场", GWLP_USERDATA, 2);
  // The title matches but the root window is not its own parent. A match would have cleared bit 1
  // and left 0xFC.
  EXPECT_EQ(GetWindowLongPtrA(H(root), GWLP_USERDATA), 0xFE);
  // Controls are no top-level windows.
  ClearWindowLongBitsByTitle(dialog, "计算", GWLP_USERDATA, 1);
  EXPECT_EQ(WindowSearchState().found, 0);
  // Two windows match: the first loaded is found.
  WDialogLoad(kLeftDialog);
  const std::int64_t second = WDialogHandle();
  SetCaption(kLeftDialog, "Quelmar_Form");
  // A mask of 0 clears nothing; the call is made for its search alone, with both dialogs bearing
  // the same caption.
  ClearWindowLongBitsByTitle(root, "Quelmar_Form", GWLP_USERDATA, 0);
  EXPECT_EQ(WindowSearchState().found, dialog);
  // A tool tip is a pop-up owned by the dialog; its text is empty.
  AddControlToolTip(kInstance, second, 9601, "tip");
  ClearWindowLongBitsByTitle(second, "", GWL_STYLE, TTS_NOPREFIX);
  const std::vector<std::int64_t> tips = ToolTipsOwnedBy(second);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(WindowSearchState().found, tips[0]);
  // The tip is made with style 0x80000003. Clearing TTS_NOPREFIX, which is 2, leaves 0x80000001.
  EXPECT_EQ(GetWindowLongPtrA(H(tips[0]), GWL_STYLE), 0x80000001);
}

TEST_F(WindowsTest, FindRootWindowByPartOfItsTitle) {
  // With 120 dots in front, seven letters end at byte 127 and are still found. An eighth falls
  // outside the part of the title that is read, so the whole sought text no longer matches.
  const std::string before127(120, '.');
  char unterminated[128];
  // All 128 bytes are filled so that no terminator is among them. Such a text counts as empty, and
  // an empty text is part of every title.
  std::fill(std::begin(unterminated), std::end(unterminated), 'Z');
  struct Case {
    const char* name;
    std::string rootTitle;
    const char* title;
    bool found;
  };
  const Case cases[] = {
      {"whole title", "Quelmar 地磁场", "Quelmar 地磁场", true},
      {"middle", "Quelmar 地磁场", "lmar 地", true},
      {"empty finds the first", "Quelmar", "", true},
      {"empty in empty", "", "", true},
      {"case counts", "Quelmar", "quelmar", false},
      {"longer than the text", "Quelmar", "Quelmar!", false},
      {"text of another class", "Quelmar", "Quelmar_Form", false},
      {"within 127", before127 + "abcdefg", "abcdefg", true},
      {"beyond 127", before127 + "abcdefgh", "abcdefgh", false},
      {"no NUL in 128: empty", "Quelmar", unterminated, true},
      {"null address: empty", "Quelmar", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The title is set directly in the kit's root record, so each row needs no new window.
    kit::Core::Get().root.title = c.rootTitle;
    EXPECT_EQ(FindRootWindowByTitle(Address(c.title)), c.found ? root : 0);
    EXPECT_EQ(WindowSearchState().found, c.found ? root : 0);
  }
  // The class must be the whole name, in its case.
  kit::Core::Get().root.className = "WKorvenDale2";
  EXPECT_EQ(FindRootWindowByTitle(Address("")), 0);
  kit::Core::Get().root.className = "wkorvendale";
  EXPECT_EQ(FindRootWindowByTitle(Address("")), 0);
}

TEST_F(WindowsTest, FindTheWindowThatHoldsAControl) {
  // The third argument loads the child inside dialog 101. Its control is thus a grandchild of 101,
  // which the descendant search needs.
  WDialogLoad(kChildDialog, {}, kCalculator);
  const std::int64_t child = WDialogHandle();
  ASSERT_NE(child, dialog);
  EXPECT_EQ(I(GetParent(H(child))), dialog);
  struct Case {
    const char* name;
    std::int64_t found;
    std::int64_t expected;
  };
  // The searches run while the table is filled and the loop compares stored results. The child
  // search tests the windows below its starting point, never that window itself, so 1001 directly
  // on 101 gives 0.
  const Case cases[] = {
      {"descendant holding it", FindChildHoldingControl(dialog, kInner), child},
      {"direct child not found", FindChildHoldingControl(dialog, 1001), 0},
      {"child dialog's own child", FindChildHoldingControl(child, kInner), 0},
      {"root has no children", FindChildHoldingControl(root, kInner), 0},
      {"no such control", FindChildHoldingControl(dialog, 4242), 0},
      {"top-level dialog", FindTopWindowHoldingControl(1001), dialog},
      {"low 32 bits of the id", FindTopWindowHoldingControl((std::int64_t{1} << 32) | 1012), dialog},
      {"child dialog is no top-level window", FindTopWindowHoldingControl(kInner), 0},
      {"no such control at the top", FindTopWindowHoldingControl(4242), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.found, c.expected);
  }
  // The found window stays until the next search starts.
  FindTopWindowHoldingControl(1001);
  // Running the callback directly skips the clearing that the search functions do first. Nothing
  // holds 4242, so the dialog found by the previous search remains.
  EnumWindows(MatchHoldsControl, 4242);
  EXPECT_EQ(WindowSearchState().found, dialog);
}

TEST_F(WindowsTest, ControlRectInTheWindowsClientCoordinates) {
  struct Case {
    int control;
    std::int32_t x, y, width, height;
  };
  // The client area of dialog 101 starts at the screen's origin, so these equal the screen
  // positions. The grid spans 4 to 1040 and 8 to 454, giving 1036 by 446.
  const Case cases[] = {
      {1001, 4, 8, 1036, 446},
      {1002, 46, 464, 40, 40},
      {1005, 180, 472, 252, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // No expected value is negative, so an output that was not written would show as -1.
    std::int32_t x = -1, y = -1, w = -1, h = -1;
    GetControlRect(dialog, c.control, &x, &y, &w, &h);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    std::int32_t w2 = -1, h2 = -1;
    // Each output is optional: a null pointer skips that value and the others are still set.
    GetControlRect(dialog, c.control, nullptr, nullptr, &w2, &h2);
    EXPECT_EQ(w2, c.width);
    EXPECT_EQ(h2, c.height);
    GetControlRect(dialog, c.control);  // nothing to set
  }
  // The child dialog's control, in the child dialog's client coordinates.
  WDialogLoad(kChildDialog, {}, kCalculator);
  std::int32_t x = 0, y = 0;
  GetControlRect(WDialogHandle(), kInner, &x, &y);
  // These are the control's two units times two pixels. The child's own place inside dialog 101
  // does not enter.
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  // An id that names no control: an empty rectangle at the screen's origin.
  std::int32_t w = -1, h = -1;
  GetControlRect(dialog, 4242, &x, &y, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // Here x and y still held 4 from the child's control, so the zeros show that they were written.
  // They come out as 0 because the dialog's client area also starts at the screen's origin.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(WindowsTest, ToolTipPerCallWithItsOwnCopyOfTheText) {
  AddControlToolTip(kInstance, dialog, 1012, "计算全部行   ");
  AddControlToolTip(kInstance, dialog, 1012, "   ");
  const std::vector<std::int64_t> tips = ToolTipsOwnedBy(dialog);
  // Two calls for the same control make two tip windows; the second neither replaces nor extends
  // the first.
  ASSERT_EQ(tips.size(), 2u);
  const char* texts[] = {"计算全部行", ""};
  for (std::size_t i = 0; i < tips.size(); ++i) {
    SCOPED_TRACE(i);
    // The style is WS_POPUP with TTS_ALWAYSTIP (1) and TTS_NOPREFIX (2), and the extended style
    // 0x8 is WS_EX_TOPMOST.
    EXPECT_EQ(GetWindowLongPtrA(H(tips[i]), GWL_STYLE), 0x80000003);
    EXPECT_EQ(GetWindowLongPtrA(H(tips[i]), GWL_EXSTYLE), 0x8);
    EXPECT_EQ(TextOf(tips[i]), "");
    const std::vector<win::ToolTipTool> tools = win::ToolTipTools(H(tips[i]));
    ASSERT_EQ(tools.size(), 1u);
    const win::ToolTipTool& t = tools[0];
    // 0x11 is TTF_IDISHWND with TTF_SUBCLASS. The first makes the id field carry the control's
    // window handle and not its number, which is why it is compared with Control below.
    EXPECT_EQ(t.flags, 0x11u);
    EXPECT_EQ(I(t.window), dialog);
    EXPECT_EQ(static_cast<std::int64_t>(t.id), Control(dialog, 1012));
    // The OR of the four edges is zero just when each of them is zero.
    EXPECT_EQ(t.rect.left | t.rect.top | t.rect.right | t.rect.bottom, 0);
    EXPECT_EQ(I(reinterpret_cast<HWND>(t.instance)), kInstance);
    // Trailing blanks are cut from the text, so a text of blanks still makes a tool, with an empty
    // text.
    EXPECT_EQ(t.text, texts[i]);
    EXPECT_EQ(t.lParam, 0);
  }

  // The tool keeps its own copy of the text; a record of a size that the
  // control does not know adds nothing.
  char text[] = "first";
  TTTOOLINFOA info{};
  info.cbSize = sizeof info;
  info.lpszText = text;
  EXPECT_EQ(SendMessageA(H(tips[0]), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)), 1);
  // The caller's buffer is changed after the tool was added; the tool must still say "first"
  // further down.
  text[0] = 'F';
  info.cbSize = 80;
  EXPECT_EQ(SendMessageA(H(tips[0]), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(SendMessageA(H(dialog), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)), 0);
  const std::vector<win::ToolTipTool> tools = win::ToolTipTools(H(tips[0]));
  // The tip's original tool and the one accepted here make two; the record with size 80 left no
  // entry.
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[1].text, "first");

  // Only the tool-tip class can be made, and only for an existing owner.
  EXPECT_EQ(CreateWindowExA(0, "BUTTON", nullptr, 0, 0, 0, 0, 0, H(dialog), nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "TOOLTIPS_CLASS32", nullptr, WS_POPUP, 0, 0, 0, 0, H(0x99), nullptr, nullptr, nullptr),
            nullptr);
  // Without a window, the tip goes nowhere.
  AddControlToolTip(kInstance, 0x99, 1012, "lost");
  // No window has the handle 0x99, so no tip may be left that names it as its owner.
  EXPECT_EQ(ToolTipsOwnedBy(0x99).size(), 0u);
}

}  // namespace
