// The generic dialog's message loop, and the calculator dialog's
// initialisation and commands on the headless kit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/mainprogram.h"
#include "test_app_support.h"

namespace {

using apptest::CalculatorTest;
using MAINDLGMOD::kGrid;
using MAINDLGMOD::kModelList;

// Red is the low byte of a colour value, so 255 is pure red, the mark that a calculation puts on
// an input it rejects.
constexpr int kRed = 255;

struct Seen {
  int type, value1, value2;
  bool operator==(const Seen&) const = default;
};

// A dialog that records what the loop hands it and answers as told.
class ScriptDialog final : public VKITDLGCLASS::VKITDLG {
 public:
  // The kit's state is copied here because the dialog is unloaded by the time Show returns and the
  // test can look.
  void OnInit() override {
    const kit::Dialog* d = kit::Core::Get().current();
    initSawShown = d != nullptr && d->shown;
    initSawId = d != nullptr ? d->id : 0;
    initSawParent = d != nullptr ? d->parentId : -1;
    ++inits;
  }
  bool OnEvent(int& type, WIN_MESSAGE& message) override {
    seen.push_back({type, message.Value1, message.Value2});
    return answer(type, message);
  }

  // By default only push button 2 ends the loop, so a script that keeps this answer has to finish
  // with that button.
  std::function<bool(int, const WIN_MESSAGE&)> answer = [](int type, const WIN_MESSAGE& m) {
    return type == kMsgPushButton && m.Value1 == 2;
  };
  std::vector<Seen> seen;
  int inits = 0;
  // Starts as true, the opposite of what is expected, so that a false proves OnInit ran and found
  // the dialog not yet shown.
  bool initSawShown = true;
  int initSawId = 0;
  int initSawParent = -1;
};

kit::DialogTemplate SmallDialog(int id) {
  kit::DialogTemplate t;
  t.id = id;
  t.caption = "test";
  t.cx = 100;
  t.cy = 50;
  return t;
}

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::PrepareKit();
    // The kit's core is shared by the whole process, so the two templates are registered for the
    // first test only. Dialog 900 is the one under test and 901 serves as its owner.
    static bool registered = false;
    if (!registered) {
      kit::Core::Get().RegisterDialog(SmallDialog(900), "");
      kit::Core::Get().RegisterDialog(SmallDialog(901), "");
      registered = true;
    }
    WindowOpen(128, "test");
    EnableMessageType(kMsgFieldChanged, 1);
    dialog.DialogId = 900;
  }
  ScriptDialog dialog;
};

TEST_F(LoopTest, TrueAtOnceStillUnloads) {
  // Ending on the very first message must still go through the unloading step, so the kit no
  // longer finds dialog 900 afterwards.
  dialog.answer = [](int, const WIN_MESSAGE&) { return true; };
  kit::headless::QueuePushButton(1003);
  dialog.Show();
  EXPECT_EQ(dialog.inits, 1);
  EXPECT_FALSE(dialog.initSawShown);
  EXPECT_EQ(dialog.initSawId, 900);
  EXPECT_EQ(dialog.seen, (std::vector<Seen>{{kMsgPushButton, 1003, 0}}));
  EXPECT_EQ(kit::Core::Get().FindDialog(900), nullptr);
}

TEST_F(LoopTest, EveryMessageReachesOnEventInOrder) {
  // Both message types are mixed, and 777 belongs to no control, which shows that the loop passes
  // messages on without filtering them. Button 2 has to come last because the default answer ends
  // the loop there.
  const std::vector<Seen> script = {{kMsgFieldChanged, 1001, 1001},
                                    {kMsgPushButton, 1003, 0},
                                    {kMsgFieldChanged, 1005, 1005},
                                    {kMsgPushButton, 777, 0},
                                    {kMsgPushButton, 2, 0}};
  for (const Seen& s : script) {
    if (s.type == kMsgPushButton) kit::headless::QueuePushButton(s.value1);
    else kit::headless::QueueMessage(s.type, s.value1, s.value2);
  }
  dialog.Show();
  ASSERT_EQ(dialog.seen.size(), script.size());
  for (std::size_t k = 0; k < script.size(); ++k) {
    EXPECT_EQ(dialog.seen[k].type, script[k].type) << k;
    EXPECT_EQ(dialog.seen[k].value1, script[k].value1) << k;
  }
  // An empty queue shows that the loop took each message out and left none for a later dialog.
  EXPECT_FALSE(kit::Core::Get().HasMessage());
}

TEST_F(LoopTest, OwnerIsSelectedAgainAfterUnloading) {
  // The owner is loaded by the test and not by Show, which unloads only its own dialog; that is
  // why the test unloads 901 itself at the end.
  WDialogLoad(901);
  dialog.ParentId = 901;
  kit::headless::QueuePushButton(2);
  dialog.Show();
  EXPECT_EQ(dialog.initSawParent, 901);
  ASSERT_NE(kit::Core::Get().current(), nullptr);
  EXPECT_EQ(kit::Core::Get().current()->id, 901);
  WDialogUnload(901);
}

TEST_F(LoopTest, WithoutOwnerNothingIsSelected) {
  kit::headless::QueuePushButton(2);
  // Clears errors left by earlier calls, so that what is read after Show comes from Show alone. An
  // attempt to select an owner that does not exist would show up there.
  ResetKitError();
  dialog.Show();
  EXPECT_EQ(dialog.initSawParent, 0);
  EXPECT_NE(LastKitError().routine, "WDialogSelect");
  EXPECT_EQ(LastKitError().code, 0);
}

int gOnShowCalls = 0;
bool gOnShowSawShown = false;
// Starts at 99 so that a hook that never ran cannot pass for one that saw 0 messages.
std::size_t gOnShowSawMessages = 99;

void RecordOnShow(VKITDLGCLASS::VKITDLG& d) {
  ++gOnShowCalls;
  gOnShowSawShown = kit::Core::Get().current() != nullptr && kit::Core::Get().current()->shown;
  // The cast holds because this hook is set only on ScriptDialog objects.
  gOnShowSawMessages = static_cast<ScriptDialog&>(d).seen.size();
}

// Both button messages are queued before Show, yet the hook has to find the dialog shown and no
// message handled. That places it after the showing and before the loop takes its first message.
TEST_F(LoopTest, OnShowRunsOnceBetweenShowingAndTheFirstWait) {
  gOnShowCalls = 0;
  dialog.OnShow = RecordOnShow;
  kit::headless::QueuePushButton(1003);
  kit::headless::QueuePushButton(2);
  dialog.Show();
  EXPECT_EQ(gOnShowCalls, 1);
  EXPECT_TRUE(gOnShowSawShown);
  EXPECT_EQ(gOnShowSawMessages, 0u);
}

// A face that records where dialogs are shown and answers every wait with
// the exit button.
class PositionFace final : public kit::Face {
 public:
  void DialogShown(kit::Dialog&, std::optional<int> x, std::optional<int> y) override {
    shownX = x;
    shownY = y;
    ++shows;
  }
  // The button is pressed only when the queue is empty, so the loop gets its exit message without
  // a script and Show returns.
  void WaitUntilMessage() override {
    if (!kit::Core::Get().HasMessage()) kit::Core::Get().PressButton(2);
  }
  void MessageBox(int, int, int, std::string_view, std::string_view) override {}
  bool SelectFile(std::string_view, int, std::string&, std::string_view) override {
    return false;
  }
  std::optional<int> shownX, shownY;
  int shows = 0;
};

TEST_F(LoopTest, PositionOnlyWithBothCoordinates) {
  struct Case {
    std::optional<int> x, y;
    bool placed;
  };
  // A single coordinate is dropped rather than completed: x = 10 without y reaches the face as
  // neither x nor y.
  const Case cases[] = {{{}, {}, false}, {10, {}, false}, {{}, 20, false}, {10, 20, true}};
  for (const Case& c : cases) {
    PositionFace face;
    kit::Core::Get().SetFace(&face);
    ScriptDialog d;
    d.DialogId = 900;
    d.Show(c.x, c.y);
    // The face is local to this pass of the loop. The headless one has to be put back before it
    // goes out of scope, or the core would keep a pointer to a destroyed object.
    kit::headless::Install();
    EXPECT_EQ(face.shows, 1);
    EXPECT_EQ(face.shownX.has_value(), c.placed);
    EXPECT_EQ(face.shownY.has_value(), c.placed);
    if (c.placed) {
      EXPECT_EQ(face.shownX, 10);
      EXPECT_EQ(face.shownY, 20);
    }
  }
}

// The calculator dialog, loaded by the fixture, driven through OnEvent.
class QuelmarDialogTest : public CalculatorTest {
 protected:
  // Calls OnEvent directly, without the message loop; the result is true when the dialog asks to
  // be closed. OnEvent takes the type by reference, so it needs a variable and not the constant.
  bool Press(int id) {
    int type = kMsgPushButton;
    WIN_MESSAGE m;
    m.Value1 = id;
    return dialog.OnEvent(type, m);
  }
  bool Changed(int value1, int value2) {
    int type = kMsgFieldChanged;
    WIN_MESSAGE m;
    m.Value1 = value1;
    m.Value2 = value2;
    return dialog.OnEvent(type, m);
  }
  static std::vector<std::string> ListItems() {
    return kit::Core::Get().current()->Find(kModelList)->menuItems;
  }
};

TEST_F(QuelmarDialogTest, InitialisationListsTheShippedModelsNewestFirst) {
  dir.CopyAllShipped();
  // The test starts in another directory, so the models can be listed and the working directory
  // can match only if OnInit itself changes to the program's folder.
  apptest::TempDir elsewhere;
  apptest::InDir in(elsewhere.path());
  dialog.OnInit();
  const kit::Dialog& d = *kit::Core::Get().current();
  EXPECT_EQ(d.caption, "Quelmar v1.0.0.5 [x64] - Varnholt");
  EXPECT_EQ(d.icon, 1);
  // 13421772 is 0xCCCCCC, a light grey.
  EXPECT_EQ(Grid().lineColour, 13421772);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir.path()));
  // An item is the 16-character name followed directly by the date, so the gap after WMM-2025 is
  // the eight blanks of its padding.
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"自动选择球谐系数",
                                                   "WMM-2025        11/13/2024",
                                                   "WMM-2020        12/10/2019",
                                                   "WMM-2015        12/15/2014"}));
  EXPECT_EQ(dialog.Rows, 150);
  EXPECT_EQ(Grid().rowsInUse, 150);
  EXPECT_EQ(dialog.ModelChoice, 0);
  EXPECT_NE(dialog.Handle, 0);
  EXPECT_EQ(dialog.Handle, WDialogHandle());
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

TEST_F(QuelmarDialogTest, ListItemsOfOddDates) {
  dir.Write("odd.cof", "2020.0 ODD 123/5/20\n");
  dir.Write("long.cof", "2021.0 ABCDEFGHIJKLMNOPQRST 1/2/12345\n");
  dialog.OnInit();
  // Month and day take two places and the year four, filled with zeros: 1/2 becomes 01/02 and the
  // year 20 becomes 0020. A number too wide for its places turns into asterisks, as 123 and 12345
  // do here.
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"自动选择球谐系数",
                                                   "ABCDEFGHIJKLMNOP01/02/****",
                                                   "ODD             **/05/0020"}));
}

// Two files are found, though neither can be read. It is finding no file at all that ends the
// program, so here the dialog opens with an empty catalogue and the automatic item alone.
TEST_F(QuelmarDialogTest, OnlyUnreadableFilesOpenWithTheAutomaticItem) {
  dir.Write("a.cof", "");
  dir.Write("b.cof", "WMM-2010 2010.0 11/20/2009\n");
  dialog.OnInit();
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"自动选择球谐系数"}));
  EXPECT_EQ(dialog.Rows, 150);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

// In the child of the death test: what the user was shown before the end.
void ReportBoxes() {
  // Runs as an exit handler in the child process and writes to stderr, since that is the output a
  // death test compares with its pattern.
  for (const auto& box : kit::headless::MessageBoxes()) {
    const bool expected = box.message == "找不到任何 WMM*.cof 文件！" && box.title == "Quelmar" &&
                          box.buttons == 0 && box.icon == 4 && box.defaultButton == 1;
    std::fprintf(stderr, "box %s\n", expected ? "as expected" : "unexpected");
  }
  const kit::Dialog* d = kit::Core::Get().FindDialog(101);
  std::fprintf(stderr, "dialog %s\n", d != nullptr && d->shown ? "shown" : "not shown");
}

TEST_F(QuelmarDialogTest, NoCoefficientFileEndsWithStatusZero) {
  dir.Write("WMM2020.txt", "2020.0 WMM-2020 12/10/2019\n");
  // OnInit ends the process, so it runs in a child. The handler is registered first, or nothing
  // would be reported. The anchored pattern allows exactly one box with the expected text and
  // settings, and no other output.
  EXPECT_EXIT(
      {
        std::atexit(ReportBoxes);
        dialog.OnInit();
      },
      ::testing::ExitedWithCode(0), "^box as expected\ndialog not shown\n$");
}

TEST_F(QuelmarDialogTest, RowCommandsStayWithinOneTo20000) {
  struct Case {
    int rows, button, expected;
  };
  // Button 1002 takes a row away and 1003 adds one. At 1 and at 20000 the press that would leave
  // the range changes nothing.
  const Case cases[] = {{1, 1002, 1},         {2, 1002, 1},         {150, 1002, 149},
                        {150, 1003, 151},     {19999, 1003, 20000}, {20000, 1003, 20000},
                        {20000, 1002, 19999}};
  for (const Case& c : cases) {
    dialog.SetRows(c.rows);
    // Row 1 holds a valid point and a hand-painted red cell. A recalculation would write results
    // into the row, so their absence shows that the button changed only the row count.
    PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
    WGridColourCell(kGrid, 1, 1, -1, kRed);
    EXPECT_FALSE(Press(c.button));
    EXPECT_EQ(dialog.Rows, c.expected) << c.rows << " " << c.button;
    EXPECT_EQ(Grid().rowsInUse, c.expected) << c.rows << " " << c.button;
    // Nothing is recalculated.
    EXPECT_EQ(Background(1, 1), kRed);
    EXPECT_TRUE(NoResults(1));
    EXPECT_EQ(Value(1, 1), 10.0);
  }
}

TEST_F(QuelmarDialogTest, ModelListSetsTheChoiceWithoutRecalculating) {
  dir.CopyAllShipped();
  dialog.OnInit();
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  struct Case {
    int item, value1, value2, choice;
  };
  // Item n stands for choice n - 1, but the choice is taken over only when both message values are
  // 1005. The second and third cases select item 4 and still leave the 2 of the first, so the rows
  // depend on their order.
  const Case cases[] = {{3, 1005, 1005, 2}, {4, 1005, 1001, 2}, {4, 1001, 1001, 2},
                        {4, 1005, 1005, 3}, {1, 1005, 1005, 0}};
  for (const Case& c : cases) {
    kit::Core::Get().SelectListItem(kModelList, c.item);
    EXPECT_FALSE(Changed(c.value1, c.value2));
    EXPECT_EQ(dialog.ModelChoice, c.choice) << c.item << " " << c.value1 << " " << c.value2;
    EXPECT_TRUE(NoResults(1));
  }
}

TEST_F(QuelmarDialogTest, CalculateAndClear) {
  dir.CopyAllShipped();
  dialog.OnInit();
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  // A longitude of 500 is out of range: its cell turns red, while the rows before and after it are
  // still calculated, down to the last row in use.
  PutRow(2, 500.0, 50.0, 0.0, 2022, 6, 15);
  PutRow(150, 10.0, 50.0, 0.0, 2022, 6, 15);
  EXPECT_FALSE(Press(1012));
  EXPECT_TRUE(HasResults(1));
  EXPECT_TRUE(HasResults(150));
  EXPECT_EQ(Background(1, 2), kRed);

  // Moves the current cell away from the corner, so that finding it at column 1, row 1 afterwards
  // is the work of the clear button. Clearing empties cells and colours but keeps the 150 rows in
  // use.
  WGridSetCell(kGrid, 5, 7);
  EXPECT_FALSE(Press(1007));
  for (int row : {1, 2, 150}) {
    for (int c = 1; c <= 12; ++c) {
      EXPECT_FALSE(HasValue(c, row)) << row << " " << c;
      EXPECT_EQ(Background(c, row), -1) << row << " " << c;
    }
  }
  EXPECT_EQ(Grid().currentColumn, 1);
  EXPECT_EQ(Grid().currentRow, 1);
  EXPECT_EQ(Grid().rowsInUse, 150);
}

TEST_F(QuelmarDialogTest, FileButtonsOpenTheirFileDialogs) {
  dialog.SetRows(5);
  PutRow(1, 10.0, 50.0, 0.0, 2022, 6, 15);
  struct Case {
    int button;
    int flags;
    const char* title;
  };
  const Case cases[] = {{1004, 128, "读取CSV文件"}, {1011, 35, "保存CSV文件"}};
  for (const Case& c : cases) {
    // Queues a cancelled file dialog. It has to be there before the press, which asks for the file
    // name at once.
    kit::headless::QueueFileAnswer(std::nullopt);
    EXPECT_FALSE(Press(c.button));
    ASSERT_FALSE(kit::headless::FileRequests().empty());
    const auto& request = kit::headless::FileRequests().back();
    EXPECT_EQ(request.flags, c.flags) << c.button;
    EXPECT_EQ(request.title, c.title) << c.button;
    EXPECT_EQ(request.filter, "CSV 文件|*.csv|") << c.button;
    // Cancelled: nothing changes.
    EXPECT_EQ(dialog.Rows, 5);
    EXPECT_TRUE(NoResults(1));
  }
  EXPECT_EQ(kit::headless::FileRequests().size(), 2u);
}

TEST_F(QuelmarDialogTest, OnlyTheExitButtonEndsTheLoop) {
  dialog.SetRows(5);
  EXPECT_TRUE(Press(2));
  // Among these are the grid, the model list and a grid column's control, and 9999, which belongs
  // to no control in the templates.
  for (int id : {1, 1001, 1005, 1008, 9999}) EXPECT_FALSE(Press(id)) << id;
  // The value 2 is the exit button's id, but under these types it is not a button press, so the
  // dialog has to look at the type as well.
  for (int type : {1, 2, 4, 19}) {
    WIN_MESSAGE m;
    m.Value1 = 2;
    EXPECT_FALSE(dialog.OnEvent(type, m)) << type;
  }
  EXPECT_EQ(dialog.Rows, 5);
}

// The whole program on the headless kit: the dialog opens, a row is added,
// the exit button ends the loop and unloads the dialog.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::PrepareKit();
    dir.CopyAllShipped();
    MAINDLGMOD::SetProgramDirForTests(dir.str());
  }
  // The folder setting belongs to the process and outlives the test, so it is withdrawn here,
  // while dir still exists.
  void TearDown() override { MAINDLGMOD::SetProgramDirForTests(""); }
  apptest::TempDir dir;
};

int gShownRows = 0;
std::string gShownCaption;
// Copies the rows and caption while the dialog is on show; once Run has returned, the kit has
// unloaded it and the caption is gone.
void RecordShown(VKITDLGCLASS::VKITDLG& d) {
  gShownRows = static_cast<MAINDLGMOD::T_QUELMARDLG&>(d).Rows;
  gShownCaption = kit::Core::Get().current()->caption;
}

TEST_F(ProgramTest, RunShowsTheCalculatorUntilExit) {
  MAINDLGMOD::T_QUELMARDLG dialog;
  dialog.OnShow = RecordShown;
  kit::headless::QueuePushButton(1003);
  kit::headless::QueuePushButton(1003);
  kit::headless::QueuePushButton(2);
  dialog.Run();
  EXPECT_EQ(dialog.DialogId, 101);
  EXPECT_EQ(gShownRows, 150);
  EXPECT_EQ(gShownCaption, "Quelmar v1.0.0.5 [x64] - Varnholt");
  // The 150 rows seen at showing plus the two presses of 1003.
  EXPECT_EQ(dialog.Rows, 152);
  EXPECT_EQ(dialog.ModelCount, 3);
  EXPECT_EQ(kit::Core::Get().FindDialog(101), nullptr);
}

// MainProgram creates its own dialog object, out of the test's reach, so what it did is checked
// through the state it leaves in the kit.
TEST_F(ProgramTest, MainProgramSwitchesFieldChangesOnAndEnds) {
  kit::headless::QueuePushButton(2);
  MainProgram();
  EXPECT_TRUE(kit::Core::Get().MessageEnabled(kMsgFieldChanged));
  EXPECT_EQ(kit::Core::Get().FindDialog(101), nullptr);
}

}  // namespace
