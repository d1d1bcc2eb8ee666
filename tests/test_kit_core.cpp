// The kit's dialogs, messages, lists, boxes, file dialogs, working
// directory and last error, on the headless face.
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/rtl/fatal.h"
#include "tests/test_kit_fixture.h"

namespace {

using kittest::KitTest;
namespace headless = kit::headless;

// Drives the kit's public calls without a real window and reads the results from the core's state,
// the last error and the headless face's records. Messages, user actions and file dialog answers
// are queued first; Next and WSelectFile then consume them in order and throw once nothing is
// left. Dialog calls work on the current dialog, so a load or select has to come before them. The
// last tests replace the face to see where a fatal report goes.
TEST_F(KitTest, RootWindowSetsTheMessageSwitchesBackToTheirDefaults) {
  for (int t = 1; t <= kMsgTypeCount; ++t) EnableMessageType(t, 1);
  WindowOpen(128, "again");
  const kit::Core& core = kit::Core::Get();
  EXPECT_TRUE(core.root.hidden);
  EXPECT_EQ(core.root.className, "WKorvenDale");
  // Index 0 is a filler, so that expected[t] belongs to message type t, which counts from 1.
  const bool expected[kMsgTypeCount + 1] = {false, true, true, true, true, false, false, true, true, true,
                                            false, false, false, true, true, false, false, false, false, true};
  for (int t = 1; t <= kMsgTypeCount; ++t) EXPECT_EQ(core.MessageEnabled(t), expected[t]) << "type " << t;
}

TEST_F(KitTest, MessagesOfASwitchedOffTypeAreNotDelivered) {
  WDialogLoad(101);
  headless::QueueMessage(kMsgFieldChanged, 1005, 1005);  // type 10 is off by default
  headless::QueuePushButton(1003);
  // The action runs only when Next reaches it. The message queued after it is therefore queued
  // while its type is still off, yet it is delivered: the switch counts at delivery, not at
  // queueing.
  headless::QueueAction([] { EnableMessageType(kMsgFieldChanged, 1); });
  headless::QueueMessage(kMsgFieldChanged, 1005, 1005);
  auto [t1, m1] = Next();
  EXPECT_EQ(t1, kMsgPushButton);
  EXPECT_EQ(m1.Value1, 1003);
  auto [t2, m2] = Next();
  EXPECT_EQ(t2, kMsgFieldChanged);
  EXPECT_EQ(m2.Value1, 1005);
  EXPECT_EQ(m2.Value2, 1005);
  // An empty queue shows that the first field message was dropped, not held back until its type
  // was switched on.
  EXPECT_THROW(Next(), headless::OutOfMessages);
}

TEST_F(KitTest, DialogsLoadSelectAndUnload) {
  EXPECT_EQ(WDialogHandle(), 0);
  WDialogLoad(101);
  const std::int64_t h101 = WDialogHandle();
  EXPECT_NE(h101, 0);
  // Loading a dialog also makes it the current one, so the handle now belongs to 102 while 101
  // stays loaded.
  WDialogLoad(102);
  const std::int64_t h102 = WDialogHandle();
  EXPECT_NE(h102, 0);
  EXPECT_NE(h102, h101);
  WDialogSelect(101);
  EXPECT_EQ(WDialogHandle(), h101);
  EXPECT_EQ(kit::Core::Get().current()->id, 101);

  WDialogShow(10, std::nullopt, std::nullopt, 3);
  EXPECT_TRUE(kit::Core::Get().current()->shown);
  WDialogTitle("Quelmar v1.0.0.5 [x64] - Varnholt   ", 1);
  // The blanks that pad the title at its end are cut off.
  EXPECT_EQ(kit::Core::Get().current()->caption, "Quelmar v1.0.0.5 [x64] - Varnholt");
  EXPECT_EQ(kit::Core::Get().current()->icon, 1);

  // Unloading the current dialog leaves none current, although 102 is still loaded; it has to be
  // selected explicitly.
  WDialogUnload(101);
  EXPECT_EQ(kit::Core::Get().current(), nullptr);
  EXPECT_EQ(WDialogHandle(), 0);
  WDialogSelect(102);
  EXPECT_EQ(WDialogHandle(), h102);
  // Without an id the current dialog is the one unloaded.
  WDialogUnload();
  EXPECT_EQ(kit::Core::Get().FindDialog(102), nullptr);
  EXPECT_EQ(LastKitError().code, 0);
}

TEST_F(KitTest, FailuresAreRecordedUnderTheRoutinesNameAndSuccessKeepsTheLastError) {
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
    const char* routine;
  };
  // Each call does its own setup, and only its last step fails. Columns and rows are checked
  // against the grid's present size: row 6 fails after WGridRows set 5, though the grid could hold
  // more.
  const Case cases[] = {
      {"no dialog yet", [] { WGridRows(1001, 5); }, kit::kErrNoDialog, "WGridRows"},
      {"no such resource", [] { WDialogLoad(555); }, kit::kErrNoSuchDialog, "WDialogLoad"},
      {"dialog not loaded", [] { WDialogSelect(555); }, kit::kErrNoSuchDialog, "WDialogSelect"},
      {"no current dialog", [] { WDialogUnload(); }, kit::kErrNoDialog, "WDialogUnload"},
      {"no such field", [] { WDialogLoad(101); WDialogAddMenuItem(4711, "x"); }, kit::kErrBadField,
       "WDialogAddMenuItem"},
      {"not a grid", [] { WDialogLoad(101); WGridRows(1005, 5); }, kit::kErrBadField, "WGridRows"},
      {"rows beyond the maximum", [] { WDialogLoad(101); WGridRows(1001, 20001); }, kit::kErrOutOfRange,
       "WGridRows"},
      {"column 13", [] { WDialogLoad(101); WGridRows(1001, 5); WGridPutCellDouble(1001, 13, 1, 1.0); },
       kit::kErrBadField, "WGridPutCellDouble"},
      {"row beyond the rows in use", [] { WDialogLoad(101); WGridRows(1001, 5); WGridClearCell(1001, 1, 6); },
       kit::kErrBadField, "WGridClearCell"},
      {"text into a number column",
       [] { WDialogLoad(101); WGridRows(1001, 5); WGridPutCellString(1001, 1, 1, "x"); }, kit::kErrBadField,
       "WGridPutCellString"},
      {"no such message type", [] { EnableMessageType(20, 1); }, kit::kErrOutOfRange, "EnableMessageType"},
      {"no such folder", [] { IOsDirChange("/nonexistent/quelmar-folder"); }, kit::kErrDirChange,
       "IOsDirChange"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with no dialog loaded. The previous round left 102 current, which would let
    // the WDialogUnload case succeed.
    InitialiseKit();
    c.call();
    EXPECT_EQ(LastKitError().code, c.code);
    EXPECT_EQ(LastKitError().routine, c.routine);
    // A later call that succeeds leaves the record as it is.
    EnableMessageType(10, 1);
    WDialogLoad(102);
    EXPECT_EQ(LastKitError().code, c.code);
  }
  ResetKitError();
  EXPECT_EQ(LastKitError().code, 0);
  EXPECT_EQ(LastKitError().routine, "");
}

TEST_F(KitTest, ListsStartWithTheirExtensionItemsAndGrowByAppending) {
  WDialogLoad(101);
  // The pointer is kept while items are added, so the later size checks see the list grow in
  // place.
  const kit::Control* list = kit::Core::Get().current()->Find(1005);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->menuItems.size(), 1u);
  EXPECT_EQ(list->menuItems[0], "自动选择球谐系数");
  int option = -1;
  WDialogGetMenu(1005, option);
  // Options count from 1: option 1 is menuItems[0], and 3 is the last of three items.
  EXPECT_EQ(option, 1);

  // Only the blanks at the end are cut; the run between name and date stays.
  WDialogAddMenuItem(1005, "WMM-2020        12/10/2019   ");
  WDialogAddMenuItem(1005, "WMM-2015        12/15/2014");
  ASSERT_EQ(list->menuItems.size(), 3u);
  EXPECT_EQ(list->menuItems[1], "WMM-2020        12/10/2019");

  // Type 10 is off by default; without this the selection would give no message and Next would
  // throw.
  EnableMessageType(kMsgFieldChanged, 1);
  headless::QueueAction([] { kit::Core::Get().SelectListItem(1005, 3); });
  auto [type, m] = Next();
  EXPECT_EQ(type, kMsgFieldChanged);
  EXPECT_EQ(m.Value1, 1005);
  EXPECT_EQ(m.Value2, 1005);
  WDialogGetMenu(1005, option);
  EXPECT_EQ(option, 3);
}

TEST_F(KitTest, MessageBoxesAndFileDialogsGoThroughTheFace) {
  WDialogLoad(101);
  WMessageBox(0, 4, 1, "找不到任何 WMM*.cof 文件！", "Quelmar");
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].message, "找不到任何 WMM*.cof 文件！");
  EXPECT_EQ(headless::MessageBoxes()[0].icon, 4);

  std::string name = "/tmp/old.csv";
  headless::QueueFileAnswer("/tmp/points.csv");
  // An answer without a name stands for a dialog closed with no file chosen: DialogInfo(4) becomes
  // 0 and the name keeps its earlier value.
  headless::QueueFileAnswer(std::nullopt);
  WSelectFile("CSV 文件|*.csv|", 128, name, "读取CSV文件");
  EXPECT_EQ(DialogInfo(4), 1);
  EXPECT_EQ(name, "/tmp/points.csv");
  WSelectFile("CSV 文件|*.csv|", 35, name, "保存CSV文件");
  EXPECT_EQ(DialogInfo(4), 0);
  EXPECT_EQ(name, "/tmp/points.csv");
  ASSERT_EQ(headless::FileRequests().size(), 2u);
  // The request holds the name as it was when the dialog opened, before the answer replaced it.
  EXPECT_EQ(headless::FileRequests()[0].fileName, "/tmp/old.csv");
  EXPECT_EQ(headless::FileRequests()[1].flags, 35);
  EXPECT_EQ(headless::FileRequests()[1].title, "保存CSV文件");
  // Both answers are used up, so a third dialog throws instead of waiting.
  EXPECT_THROW(WSelectFile("CSV 文件|*.csv|", 128, name, "t"), headless::OutOfAnswers);
}

TEST_F(KitTest, WorkingDirectoryChanges) {
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow. The checks between are EXPECTs, which do not return early when they fail.
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  IOsDirChange(dir.string() + "   ");
  // The system reports the directory with links resolved, while the temporary path may lead
  // through one; canonical makes the two comparable.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir));
  EXPECT_EQ(LastKitError().code, 0);
  std::filesystem::current_path(before);
}

// A face that writes its message boxes to stderr, where a death test sees them.
struct StderrFace : kit::Face {
  void DialogShown(kit::Dialog&, std::optional<int>, std::optional<int>) override {}
  void WaitUntilMessage() override {}
  void MessageBox(int, int, int, std::string_view message, std::string_view) override {
    // A string_view need not end in a NUL, so the length is passed as the precision, which printf
    // takes as an int.
    std::fprintf(stderr, "BOX<%.*s>\n", static_cast<int>(message.size()), message.data());
  }
  bool SelectFile(std::string_view, int, std::string&, std::string_view) override { return false; }
};

TEST_F(KitTest, FatalReportShowsAsAMessageBoxOnceADialogIsShown) {
  // Static, so that the pointer given to SetFace stays valid until the process ends. SetFace
  // itself runs only in the child process of each death test.
  static StderrFace face;
  // The pattern's [^>]* keeps the match inside one BOX<...>, so the error text and the file name
  // must stand in the same box, in that order, and the exit code must be 2.
  EXPECT_EXIT(
      {
        kit::Core::Get().SetFace(&face);
        WDialogLoad(101);
        WDialogShow(std::nullopt, std::nullopt, std::nullopt, 3);
        rtl::FatalIoError("No such file", "points.csv");
      },
      ::testing::ExitedWithCode(2), "BOX<[^>]*No such file[^>]*points.csv");
  // Here the dialog is loaded but not shown. The report must follow the START marker directly as
  // plain text, and [^<]* up to the end rules out any BOX< after it.
  EXPECT_EXIT(
      {
        kit::Core::Get().SetFace(&face);
        WDialogLoad(101);
        std::fprintf(stderr, "START\n");
        rtl::FatalIoError("No such file", "points.csv");
      },
      ::testing::ExitedWithCode(2), "START\nFatal[^<]*$");
}

}  // namespace
