// The kit's Qt face on the offscreen platform, driven through the kit's API
// with the program's registered resources.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/kit/core.h"
#include "platform/kit/gridservices.h"
#include "platform/kit/kit.h"
#include "platform/kit/qt/filedialog.h"
#include "platform/kit/qt/qtface.h"
#include "resources/resources.h"
#include "tests/test_locale.h"
#include "tests/test_qt_script.h"

namespace {

// Runs the kit's dialog in real Qt widgets and checks both directions: kit calls must reach the
// widgets once a batch ends, and keys, clicks and choices on the widgets must come back as kit
// messages or core state. The kit and Qt are installed once per run, while the dialog is loaded
// and unloaded around each fixture test. A test typically changes something, calls Flush so that
// the widgets catch up, then inspects a widget or takes the next message. The message queue
// belongs to the one shared core, so the fixture drains it between tests.
constexpr int kDialog = 101;
constexpr int kGrid = 1001;
constexpr int kList = 1005;

// Qt's application object needs argc and argv to stay valid for as long as it lives, so these have
// static storage instead of being locals of SetUp.
int g_argc = 1;
char g_arg0[] = "test_qt_kit";
char* g_argv[] = {g_arg0, nullptr};

class QtKitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    kit::qt::Install(g_argc, g_argv);
    InitialiseKit();
    RegisterQuelmarResources();
    WindowOpen(128, "test");
    // The tests for the current cell and the list wait for this type of message.
    EnableMessageType(kMsgFieldChanged, 1);
  }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The initialiser runs
// before main, which registers it ahead of the first test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtKitEnvironment);

// What the program's wait does: the batch of changes ends, then deferred
// refreshes and other posted work run.
void Flush() {
  // Ending the batch comes first because it releases the refreshes that the loop below then runs.
  // The loop makes several passes so that work posted during one pass still gets its turn.
  kit::Core::Get().EndBatch();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The next queued message, without waiting: a test that expects a message
// which never came fails instead of hanging.
std::optional<kit::Message> Next() {
  kit::Message m;
  // Pop runs only when a message is known to be queued; a Pop that fails also gives nullopt.
  if (!kit::Core::Get().HasMessage() || !kit::Core::Get().Pop(m)) return std::nullopt;
  return m;
}

// Empties the queue, so that the next message a test takes comes from the action it checks and not
// from setup or an earlier step.
void Drain() {
  while (Next()) {
  }
}

// Gives null when the control's widget is not a T, so a null check in a test also checks the
// widget's class.
template <class T>
T* Control(int id) {
  return qobject_cast<T*>(kit::qt::ControlWidget(kDialog, id));
}

// Both events are delivered synchronously, so the press is fully handled when the release goes
// out. The widget must survive its own press, because the release is sent to the same pointer.
void SendKey(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
}

// Answers modal dialogs as they appear, for the duration of its life. The
// answer runs from a queued call, not from the timer's own slot, so that a
// dialog it opens in turn (a question) can be answered too.
class Answerer {
 public:
  explicit Answerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(10);
    // The lambda holds a bare this. That works because timer_ is a member: destroying the Answerer
    // destroys the timer and with it the connection.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // The timer goes on ticking while a dialog is open, so without queued_ every tick would line
      // up another answer for the same dialog.
      if (!w || queued_) return;
      queued_ = true;
      QTimer::singleShot(0, w, [this, w] {
        // Cleared before the answer runs, not after: the answer may block inside a nested dialog,
        // and the timer has to be able to queue an answer for that one meanwhile.
        queued_ = false;
        // An answer that returns false, for a widget it does not handle or a nested question, is
        // left out of the count.
        if (answer_(w)) ++answered_;
      });
    });
    timer_.start();
  }
  int answered() const { return answered_; }

 private:
  std::function<bool(QWidget*)> answer_;
  QTimer timer_;
  bool queued_ = false;
  int answered_ = 0;
};

class QtKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WDialogLoad(kDialog);
    WGridRows(kGrid, 150);
    WDialogShow({}, {}, {}, 3);
    Flush();
    Drain();
    window = kit::qt::DialogWidget(kDialog);
    grid = Control<QTableView>(kGrid);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(grid, nullptr);
  }
  void TearDown() override {
    WDialogUnload();
    Flush();
    Drain();
  }
  QModelIndex Cell(int column, int row) const { return grid->model()->index(row - 1, column - 1); }
  // Types into a cell the way a user does: a key starts the editor, Return
  // ends it.
  void Type(int column, int row, const QString& text) {
    grid->setFocus();
    grid->setCurrentIndex(Cell(column, row));
    if (text.isEmpty()) {
      SendKey(grid, Qt::Key_F2);
      auto* editor = grid->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      editor->clear();
      SendKey(editor, Qt::Key_Return);
    } else {
      SendKey(grid, text[0].unicode(), text.left(1));
      auto* editor = grid->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      editor->setText(text);
      SendKey(editor, Qt::Key_Return);
    }
    Flush();
  }
  double Value(int column, int row) {
    double v = 0;
    WGridGetCellDouble(kGrid, column, row, v);
    return v;
  }
  int IntegerValue(int column, int row) {
    int v = 0;
    WGridGetCellInteger(kGrid, column, row, v);
    return v;
  }
  QPoint Centre(int column, int row) const { return grid->visualRect(Cell(column, row)).center(); }
  void Click(int column, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Centre(column, row));
    Flush();
  }
  // Keys as a user types them, each to whatever has the focus, with the
  // event loop running between them.
  void Keys(const QString& keys) {
    for (QChar key : keys) {
      qtscript::TypeKey(key);
      Flush();
    }
  }
  // The open editor; a closed one is hidden until it is deleted.
  QLineEdit* Editor() const {
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // The row the tests type over: 39.9, 2026, 6 in columns 2, 4 and 5.
  void FillRow(int row) {
    WGridPutCellDouble(kGrid, 1, row, 116.4);
    WGridPutCellDouble(kGrid, 2, row, 39.9);
    WGridPutCellDouble(kGrid, 3, row, 50);
    WGridPutCellInteger(kGrid, 4, row, 2026);
    WGridPutCellInteger(kGrid, 5, row, 6);
    WGridPutCellInteger(kGrid, 6, row, 15);
    Flush();
    Drain();
  }
  bool PushButtonQueued() {
    bool pushed = false;
    while (auto m = Next()) pushed = pushed || m->type == kMsgPushButton;
    return pushed;
  }
  // One key, with its modifiers, to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, modifiers);
    Flush();
  }
  // The core's current cell, column then row.
  std::pair<int, int> Current() const {
    const kit::Grid* g = kit::Core::Get().FindGrid(kGrid);
    return g ? std::pair{g->currentColumn, g->currentRow} : std::pair{0, 0};
  }
  // The control that has the focus: its number, 1001 for the grid or an
  // editor in it, 0 for anything else.
  int FocusId() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (w == grid) return kGrid;
      if (w->parentWidget() == window) return w->objectName().toInt();
    }
    return 0;
  }

  QWidget* window = nullptr;
  QTableView* grid = nullptr;
};

TEST_F(QtKitTest, DialogOpensWithCaptionTitledColumnsNumberedRowsAndListItem) {
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar_Form"));
  WDialogTitle("Quelmar test", 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar test"));
  EXPECT_FALSE(window->windowIcon().isNull());

  QAbstractItemModel* model = grid->model();
  const QStringList titles = {"经度", "纬度", "海拔", "年", "月", "日", "总场", "倾角", "偏角", "E-W", "N-S", "U-D"};
  // Fatal on a mismatch, because the loop below takes its bounds from the titles and not from the
  // model.
  ASSERT_EQ(model->columnCount(), titles.size());
  for (int c = 0; c < titles.size(); ++c)
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[c]) << c;
  EXPECT_TRUE(grid->horizontalHeader()->isVisible());
  EXPECT_TRUE(grid->verticalHeader()->isVisible());
  ASSERT_EQ(model->rowCount(), 150);
  EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "1");
  EXPECT_EQ(model->headerData(149, Qt::Vertical).toString(), "150");

  auto* list = Control<QComboBox>(kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 1);
  // The test adds no item, so this one comes with the dialog itself.
  EXPECT_EQ(list->currentText(), QStringLiteral("自动选择球谐系数"));
}

TEST_F(QtKitTest, ButtonsShowTheirIconOrTextAndTheChineseFont) {
  for (int id : {1002, 1003, 1004, 1011}) {
    auto* b = Control<QPushButton>(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_FALSE(b->icon().isNull()) << id;
    EXPECT_TRUE(b->text().isEmpty()) << id;
  }
  const std::pair<int, const char*> texts[] = {{1007, "清空"}, {2, "退出"}, {1012, "计算"}};
  for (const auto& [id, text] : texts) {
    auto* b = Control<QPushButton>(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->text(), QString::fromUtf8(text));
  }
  EXPECT_TRUE(Control<QPushButton>(1012)->isDefault());
  // Some family of the button's font covers simplified Chinese.
  bool cjk = false;
  for (const QString& family : Control<QPushButton>(1012)->font().families())
    cjk = cjk || QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
  EXPECT_TRUE(cjk);
}

TEST_F(QtKitTest, GridStretchesAndBottomRowFollowsTheBottomEdgeOnResize) {
  // Positions are recorded before the resize and compared afterwards as exact pixel shifts.
  const QRect grid0 = grid->geometry();
  QWidget* exit = Control<QPushButton>(2);
  QWidget* list = Control<QComboBox>(kList);
  const QRect exit0 = exit->geometry(), list0 = list->geometry();
  EXPECT_GT(grid0.width(), 0);
  EXPECT_LT(grid0.bottom(), exit0.top());
  // The template's proportions: the exit button's left edge at 479 of 526.
  EXPECT_NEAR(exit0.left(), window->width() * 479 / 526, 2);

  // The two directions grow by different amounts, so a width applied to the height would show up.
  // The grid takes the whole gain, while the bottom row moves down by 60 and keeps its size.
  window->resize(window->width() + 120, window->height() + 60);
  Flush();
  const QRect grid1 = grid->geometry();
  EXPECT_EQ(grid1.topLeft(), grid0.topLeft());
  EXPECT_EQ(grid1.width(), grid0.width() + 120);
  EXPECT_EQ(grid1.height(), grid0.height() + 60);
  EXPECT_EQ(exit->geometry(), exit0.translated(0, 60));
  EXPECT_EQ(list->geometry(), list0.translated(0, 60));
}

// The designed size is the least: no command can be pushed out of view.
TEST_F(QtKitTest, ShrinkingStopsAtTheDesignedSize) {
  const QSize designed = window->size();
  struct Case {
    int dw, dh;
  };
  for (const Case& c : {Case{-200, -100}, Case{-1, 0}, Case{0, -1}, Case{100, -50}}) {
    window->resize(designed.width() + c.dw, designed.height() + c.dh);
    Flush();
    const QSize expected = (designed + QSize(c.dw, c.dh)).expandedTo(designed);
    EXPECT_EQ(window->width(), expected.width()) << c.dw << " " << c.dh;
    EXPECT_EQ(window->height(), expected.height()) << c.dw << " " << c.dh;
    for (int id : {1003, 1002, 1004, 1011, kList, 1012, 1007, 2})
      EXPECT_TRUE(window->rect().contains(Control<QWidget>(id)->geometry())) << id << " " << c.dw << " " << c.dh;
  }
}

TEST_F(QtKitTest, TypedTextGoesThroughTheCore) {
  Type(1, 1, "12.5");
  EXPECT_DOUBLE_EQ(Value(1, 1), 12.5);
  // The cell shows seven decimals whatever was typed, while the core keeps the number itself.
  EXPECT_EQ(grid->model()->data(Cell(1, 1)).toString(), "12.5000000");

  struct Case {
    const char* typed;
    double expected;
  };
  // The order matters, because all cases type into the same cell: "abc" is expected to leave the
  // 12.5 entered above, so it has to run before -3.25 replaces it.
  const Case cases[] = {
      {"abc", 12.5},       // not a number: the cell stays as it was
      {"-3.25", -3.25},
      {"", -999.0},        // erased: the cell is empty
  };
  for (const Case& c : cases) {
    Type(1, 1, c.typed);
    EXPECT_DOUBLE_EQ(Value(1, 1), c.expected) << c.typed;
  }
  // An empty cell reads as -999 through the core but shows no text.
  EXPECT_EQ(grid->model()->data(Cell(1, 1)).toString(), "");

  Type(4, 2, "2024");
  int year = 0;
  WGridGetCellInteger(kGrid, 4, 2, year);
  EXPECT_EQ(year, 2024);
}

// Each cell's old text is replaced by what is typed over it, whether the
// key opens the editor or Tab opened it, although every commit refreshes the
// grid while the next cell's editor is open.
TEST_F(QtKitTest, TypingAlongARowReplacesEachCell) {
  FillRow(1);
  struct Pass {
    const char* keys;
    double lon, lat, alt;
    int year, month, day;
  };
  const Pass passes[] = {
      {"117\t20\t0\t2027\t7\t1\n", 117, 20, 0, 2027, 7, 1},
      {"117.5\t20.5\t10\t2028\t8\t2\n", 117.5, 20.5, 10, 2028, 8, 2},  // over the row just typed
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.keys);
    Click(1, 1);
    Keys(p.keys);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_DOUBLE_EQ(Value(1, 1), p.lon);
    EXPECT_DOUBLE_EQ(Value(2, 1), p.lat);
    EXPECT_DOUBLE_EQ(Value(3, 1), p.alt);
    EXPECT_EQ(IntegerValue(4, 1), p.year);
    EXPECT_EQ(IntegerValue(5, 1), p.month);
    EXPECT_EQ(IntegerValue(6, 1), p.day);
  }
}

// Enter in an editor commits the text and moves on to the cell below, so a
// column is typed down as in a spreadsheet; the last row keeps the cell.
// Without an editor, Enter is the dialog's (its default button).
TEST_F(QtKitTest, EnterCommitsAndMovesDown) {
  kit::Grid* g = kit::Core::Get().FindGrid(kGrid);
  ASSERT_NE(g, nullptr);
  Click(4, 1);
  Keys("2027\n2028\n");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(IntegerValue(4, 1), 2027);
  EXPECT_EQ(IntegerValue(4, 2), 2028);
  EXPECT_EQ(g->currentColumn, 4);
  EXPECT_EQ(g->currentRow, 3);
  EXPECT_FALSE(PushButtonQueued());

  const int last = g->rowsInUse;
  Click(4, last);
  Keys("7\n");
  EXPECT_EQ(IntegerValue(4, last), 7);
  EXPECT_EQ(g->currentRow, last);
  EXPECT_FALSE(PushButtonQueued());
}

// F2 and a double click edit the cell's text with the cursor at its end;
// a key typed on a cell starts a new text.
TEST_F(QtKitTest, F2AndDoubleClickEditTheTextAKeyReplacesIt) {
  FillRow(1);
  struct Case {
    const char* what;
    std::function<void()> open;
    int year;
  };
  const Case cases[] = {
      {"F2", [this] { Click(4, 1); QTest::keyClick(grid, Qt::Key_F2); }, 20261},
      {"double click", [this] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Centre(4, 1)); }, 20261},
      {"key", [this] { Click(4, 1); QTest::keyClick(grid, '1'); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WGridPutCellInteger(kGrid, 4, 1, 2026);
    Flush();
    c.open();
    Flush();
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(editor->cursorPosition(), editor->text().size());
    if (std::string(c.what) != "key") {
      EXPECT_EQ(editor->text(), "2026");
      Keys("1");
    }
    Keys("\n");
    EXPECT_EQ(IntegerValue(4, 1), c.year);
  }
}

// What the program or the kit changes while an editor is open is shown in
// the other cells and leaves the editor's text and cursor alone.
TEST_F(QtKitTest, RefreshesLeaveAnOpenEditorAlone) {
  FillRow(1);
  Click(2, 1);
  Keys("4");
  QLineEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  WGridPutCellDouble(kGrid, 7, 1, 3.5);
  WGridPutCellDouble(kGrid, 2, 1, 12.0);  // the cell being edited
  WGridRows(kGrid, 151);
  Flush();
  ASSERT_EQ(Editor(), editor);
  EXPECT_EQ(editor->text(), "4");
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(grid->model()->data(Cell(7, 1)).toString(), "3.500");
  Keys("5\n");
  EXPECT_DOUBLE_EQ(Value(2, 1), 45.0);
}

// Escape in an editor cancels the edit and nothing else; the value being
// typed when a button is clicked is in the core before the button's message.
TEST_F(QtKitTest, EscapeCancelsTheEditAButtonCommitsIt) {
  FillRow(1);
  Click(2, 1);
  Keys("77");
  ASSERT_NE(Editor(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Flush();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_DOUBLE_EQ(Value(2, 1), 39.9);
  EXPECT_FALSE(PushButtonQueued());
  EXPECT_TRUE(window->isVisible());

  Keys("\t33");
  ASSERT_NE(Editor(), nullptr);
  QTest::mouseClick(Control<QPushButton>(1012), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Value(3, 1), 33.0);
  std::vector<int> pushed;
  while (auto m = Next())
    if (m->type == kMsgPushButton) pushed.push_back(m->record.Value1);
  EXPECT_EQ(pushed, std::vector<int>{1012});
}

// A number cell's editor, opened on its text with F2 and emptied.
QLineEdit* OpenEmptied(QTableView* grid) {
  QTest::keyClick(grid, Qt::Key_F2);
  QCoreApplication::processEvents();
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : grid->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  if (!editor) return nullptr;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  return editor;
}

// Each character as a key that produces it; what no key of a Latin keyboard
// gives comes as the key event an input method's keyboard sends.
void KeysTo(QWidget* to, const QString& keys) {
  for (QChar key : keys) {
    if (key.unicode() < 128) QTest::keyClick(to, key.toLatin1());
    else SendKey(to, Qt::Key_unknown, key);
  }
}

// A number cell's editor takes only what can form a number of its column:
// every other key is refused as it is typed, and the cell gets what the
// editor shows. An unfinished number ("-", "1e") can stand while typing; at
// Enter it is no number, and the cell empties, as an empty editor does.
TEST_F(QtKitTest, NumberCellsTakeOnlyWhatCanFormANumber) {
  constexpr double kEmpty = -999.0;
  struct Case {
    int column;
    const char* keys;
    const char* shown;  // the editor's text before Enter
    double stored;
  };
  const Case cases[] = {
      {1, "116,5", "116,5", 116.5},   {2, "-39.5", "-39.5", -39.5},     {1, "1a2", "12", 12},
      {1, "1.2.3", "1.23", 1.23},     {1, "1,2.3", "1,23", 1.23},       {3, "1,5e2", "1,5e2", 150},
      {3, "1.5d+2", "1.5d+2", 150},   {1, "--1", "-1", -1},             {1, "1e5e", "1e5", 1e5},
      {1, "北京", "", kEmpty},        {4, "2025.5", "20255", 20255},    {5, "1.5", "15", 15},
      {5, "1,5", "15", 15},           {6, "3e1", "31", 31},             {4, "99999999999", "999999999", 999999999},
      {4, "-2147483648", "-2147483648", -2147483648.0},                 {1, "-", "-", kEmpty},
      {1, "1e", "1e", kEmpty},        {2, "1,5e-", "1,5e-", kEmpty},    {3, ".", ".", kEmpty},
      {4, "+", "+", kEmpty},          {1, "", "", kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 in column %2").arg(QString::fromUtf8(c.keys)).arg(c.column).toStdString());
    FillRow(1);
    Click(c.column, 1);
    QLineEdit* editor = OpenEmptied(grid);
    ASSERT_NE(editor, nullptr);
    KeysTo(editor, QString::fromUtf8(c.keys));
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.shown));
    QTest::keyClick(editor, Qt::Key_Return);
    Flush();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Value(c.column, 1), c.stored);
  }
  // A refused key that opened the editor leaves the next one to replace the
  // cell's text.
  FillRow(1);
  Click(1, 1);
  Keys("a5\n");
  EXPECT_EQ(Value(1, 1), 5);
  // Text an input method commits is held to the same rule.
  FillRow(1);
  Click(1, 1);
  QLineEdit* editor = OpenEmptied(grid);
  ASSERT_NE(editor, nullptr);
  KeysTo(editor, "12");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("北京"));
  QApplication::sendEvent(editor, &commit);
  EXPECT_EQ(editor->text(), "12");
  QTest::keyClick(editor, Qt::Key_Escape);
  Flush();
}

// Pasted text is held to the same rule: a paste that would make the text no
// number of the column is refused whole.
TEST_F(QtKitTest, PastedTextIsHeldToTheSameRule) {
  struct Case {
    int column;
    const char* pasted;
    const char* shown;
  };
  const Case cases[] = {
      {1, "12,5", "12,5"}, {1, " 39.9 ", " 39.9 "}, {1, "abc", ""}, {1, "1 2", ""},
      {1, "1.2.3", ""},    {4, "2026", "2026"},     {4, "1.5", ""}, {4, "99999999999", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    FillRow(1);
    Click(c.column, 1);
    QLineEdit* editor = OpenEmptied(grid);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keySequence(editor, QKeySequence::Paste);
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.shown));
    QTest::keyClick(editor, Qt::Key_Escape);
    Flush();
  }
}

// An unfinished number empties its cell however the editor commits: Tab,
// and the focus leaving for a button, whose message then finds it empty.
TEST_F(QtKitTest, UnfinishedNumberEmptiesTheCellAtEveryCommit) {
  FillRow(1);
  Click(1, 1);
  QLineEdit* editor = OpenEmptied(grid);
  ASSERT_NE(editor, nullptr);
  KeysTo(editor, "1e");
  QTest::keyClick(editor, Qt::Key_Tab);
  Flush();
  EXPECT_EQ(Value(1, 1), -999.0);

  Click(2, 1);
  editor = OpenEmptied(grid);
  ASSERT_NE(editor, nullptr);
  KeysTo(editor, "-");
  Drain();
  QTest::mouseClick(Control<QPushButton>(1012), Qt::LeftButton);
  EXPECT_EQ(Value(2, 1), -999.0);
  EXPECT_TRUE(PushButtonQueued());
  Flush();
  EXPECT_EQ(Editor(), nullptr);
}

// Under a comma-decimal locale a row typed in the window holds what was
// typed, with the point or the comma.
TEST_F(QtKitTest, TypedRowMeansWhatWasTypedUnderACommaDecimalLocale) {
  testlocale::CommaDecimalLocale locale;
  ASSERT_TRUE(locale.set()) << testlocale::kCommaDecimal << " is missing: run tools/install-deps.sh";
  Click(1, 1);
  Keys("116.4\t39,9\t50.5\t2026\t6\t15\n");
  EXPECT_EQ(Value(1, 1), 116.4);
  EXPECT_EQ(Value(2, 1), 39.9);
  EXPECT_EQ(Value(3, 1), 50.5);
  EXPECT_EQ(IntegerValue(4, 1), 2026);
  EXPECT_EQ(IntegerValue(5, 1), 6);
  EXPECT_EQ(IntegerValue(6, 1), 15);
  EXPECT_EQ(grid->model()->data(Cell(1, 1)).toString(), "116.4000000");
  EXPECT_EQ(grid->model()->data(Cell(2, 1)).toString(), "39.9000000");
}

// Tab, Shift+Tab and Enter commit the edit and select the next cell without
// opening it, so the arrows then move between cells; Tab and Shift+Tab on a
// cell without an editor move the same way.
TEST_F(QtKitTest, TabAndEnterSelectTheNextCellWithoutOpeningIt) {
  using Pos = std::pair<int, int>;  // column, row
  struct Case {
    const char* what;
    Pos start;
    std::function<void()> keys;
    double value;      // in the start cell afterwards
    Pos selected;
    Qt::Key arrow;
    Pos afterArrow;
  };
  const Case cases[] = {
      {"typed, Tab", {1, 1}, [this] { Keys("117\t"); }, 117, {2, 1}, Qt::Key_Right, {3, 1}},
      {"typed, Enter", {4, 1}, [this] { Keys("2027\n"); }, 2027, {4, 2}, Qt::Key_Right, {5, 2}},
      {"typed, Shift+Tab", {3, 2}, [this] { Keys("5"); Press(Qt::Key_Backtab, Qt::ShiftModifier); }, 5, {2, 2},
       Qt::Key_Down, {2, 3}},
      {"Tab on a cell", {1, 1}, [this] { Press(Qt::Key_Tab); }, 116.4, {2, 1}, Qt::Key_Left, {1, 1}},
      {"Shift+Tab on a cell", {1, 2}, [this] { Press(Qt::Key_Backtab, Qt::ShiftModifier); }, -999, {12, 1},
       Qt::Key_Down, {12, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillRow(1);
    Click(c.start.first, c.start.second);
    c.keys();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Current(), c.selected);
    EXPECT_DOUBLE_EQ(Value(c.start.first, c.start.second), c.value);
    Press(c.arrow);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Current(), c.afterArrow);
    EXPECT_EQ(grid->currentIndex(), Cell(c.afterArrow.first, c.afterArrow.second));
  }
  EXPECT_FALSE(PushButtonQueued());
}

// On the cell that Tab selected, a key starts a new text, F2 goes on with
// the cell's text, and Escape during that edit cancels the edit alone.
TEST_F(QtKitTest, AfterTabAKeyOrF2StartsTheEditAndEscapeCancelsIt) {
  struct Case {
    const char* what;
    Qt::Key key;
    const char* text;  // in the editor that opens
  };
  const Case cases[] = {
      {"key", Qt::Key_5, "5"},
      {"F2", Qt::Key_F2, "39.9000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillRow(1);
    Click(1, 1);
    Keys("117\t");
    Press(c.key);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), c.text);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(editor->cursorPosition(), editor->text().size());
    Press(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_DOUBLE_EQ(Value(1, 1), 117.0);
    EXPECT_DOUBLE_EQ(Value(2, 1), 39.9);
    EXPECT_EQ(Current(), std::pair(2, 1));
    EXPECT_FALSE(PushButtonQueued());
    EXPECT_TRUE(window->isVisible());
  }
}

// Delete empties every selected cell, a block or whole rows chosen by their
// labels, as one change of the grid's contents; the rest stays.
TEST_F(QtKitTest, DeleteEmptiesTheSelectedCellsWholeRowsToo) {
  QHeaderView* labels = grid->verticalHeader();
  const auto label = [this, labels](int row, Qt::KeyboardModifiers modifiers) {
    const QPoint at(labels->width() / 2, labels->sectionViewportPosition(row - 1) + labels->sectionSize(row - 1) / 2);
    QTest::mouseClick(labels->viewport(), Qt::LeftButton, modifiers, at);
    Flush();
  };
  struct Case {
    const char* what;
    std::function<void()> select;
    int firstColumn, firstRow, lastColumn, lastRow;  // what is emptied
  };
  const Case cases[] = {
      {"the current cell", [this] { Click(2, 2); }, 2, 2, 2, 2},
      {"a block",
       [this] {
         Click(2, 1);
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(7, 3));
       },
       2, 1, 7, 3},
      {"whole rows", [&] { label(1, Qt::NoModifier); label(2, Qt::ShiftModifier); }, 1, 1, 12, 2},
      {"cells with the arrows", [this] { Click(4, 2); Press(Qt::Key_Right, Qt::ShiftModifier); }, 4, 2, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int row = 1; row <= 3; ++row) {
      FillRow(row);
      for (int column = 7; column <= 12; ++column) WGridPutCellDouble(kGrid, column, row, 100 * row + column);
    }
    Flush();
    Drain();
    c.select();
    Drain();
    Press(Qt::Key_Delete);
    EXPECT_EQ(Editor(), nullptr);
    for (int row = 1; row <= 3; ++row)
      for (int column = 1; column <= 12; ++column) {
        const bool emptied =
            column >= c.firstColumn && column <= c.lastColumn && row >= c.firstRow && row <= c.lastRow;
        EXPECT_EQ(Value(column, row) == -999.0, emptied) << column << " " << row;
        EXPECT_EQ(grid->model()->data(Cell(column, row)).toString().isEmpty(), emptied) << column << " " << row;
      }
    std::vector<std::pair<int, int>> messages;
    while (auto m = Next()) messages.emplace_back(m->type, m->record.Value1);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{kMsgFieldChanged, kGrid}}));
    // Nothing left to empty: nothing changes, nobody is told.
    Press(Qt::Key_Delete);
    EXPECT_FALSE(Next());
  }
}

// Backspace opens the current cell's editor with an empty text: what is
// committed then replaces the value, and Escape cancels the edit as any.
TEST_F(QtKitTest, BackspaceEmptiesTheCellAndOpensIt) {
  struct Case {
    const char* what;
    std::function<void()> then;
    double value;
  };
  const Case cases[] = {
      {"Enter", [this] { Keys("\n"); }, -999.0},
      {"typed", [this] { Keys("7\n"); }, 7.0},
      {"Tab", [this] { Keys("\t"); }, -999.0},
      {"Escape", [this] { Press(Qt::Key_Escape); }, 39.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillRow(1);
    Click(2, 1);
    Press(Qt::Key_Backspace);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "");
    c.then();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_DOUBLE_EQ(Value(2, 1), c.value);
    EXPECT_DOUBLE_EQ(Value(1, 1), 116.4);
    EXPECT_FALSE(PushButtonQueued());
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab take the focus out of the grid to the next
// and the previous control, from a cell or an editor (whose text is
// committed); Tab on the last cell of the last row in use and Shift+Tab on
// the first cell do the same. Elsewhere Tab stays in the grid.
TEST_F(QtKitTest, CtrlTabAndTabAtTheEndsLeaveTheGrid) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  struct Case {
    const char* what;
    int column, row;
    const char* typed;  // into an editor first; nullptr: none open
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int focus;          // the control that has the focus then
  };
  const Case cases[] = {
      {"Ctrl+Tab", 2, 5, nullptr, Qt::Key_Tab, ctrl, 1002},
      {"Ctrl+Shift+Tab", 2, 5, nullptr, Qt::Key_Backtab, ctrl | shift, kList},
      {"Ctrl+Shift+Tab as Tab", 2, 5, nullptr, Qt::Key_Tab, ctrl | shift, kList},
      {"Ctrl+Tab in an editor", 2, 5, "4", Qt::Key_Tab, ctrl, 1002},
      {"Ctrl+Shift+Tab in an editor", 2, 5, "4", Qt::Key_Backtab, ctrl | shift, kList},
      {"Tab on the last cell", 12, 150, nullptr, Qt::Key_Tab, {}, 1002},
      {"Tab in the last cell's editor", 12, 150, "4", Qt::Key_Tab, {}, 1002},
      {"Shift+Tab on the first cell", 1, 1, nullptr, Qt::Key_Backtab, shift, kList},
      {"Shift+Tab in the first cell's editor", 1, 1, "4", Qt::Key_Backtab, shift, kList},
      {"Tab on the last cell of another row", 12, 149, nullptr, Qt::Key_Tab, {}, kGrid},
      {"Shift+Tab on another row's first cell", 1, 2, nullptr, Qt::Key_Backtab, shift, kGrid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WGridSetCell(kGrid, c.column, c.row);
    Flush();
    grid->setFocus();
    if (c.typed) Keys(c.typed);
    Press(c.key, c.modifiers);
    EXPECT_EQ(FocusId(), c.focus);
    EXPECT_EQ(Editor(), nullptr);
    if (c.typed) {
      EXPECT_DOUBLE_EQ(Value(c.column, c.row), 4.0);
    }
    if (c.focus != kGrid) {
      EXPECT_EQ(Current(), std::pair(c.column, c.row));
    }
  }
  EXPECT_FALSE(PushButtonQueued());
}

// Out of the grid, Tab walks the controls in the template's order and
// comes back to the grid's current cell; Space presses a button.
TEST_F(QtKitTest, TabWalksTheControlsInTheTemplatesOrder) {
  WGridSetCell(kGrid, 3, 7);
  Flush();
  grid->setFocus();
  Press(Qt::Key_Tab, Qt::ControlModifier);
  std::vector<int> walked = {FocusId()};
  for (int i = 0; i < 8; ++i) {
    Press(Qt::Key_Tab);
    walked.push_back(FocusId());
  }
  EXPECT_EQ(walked, (std::vector<int>{1002, 1007, 2, 1011, 1012, 1004, 1003, kList, kGrid}));
  EXPECT_EQ(Current(), std::pair(3, 7));
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusId(), 1004);
  Drain();
  Press(Qt::Key_Space);
  std::vector<int> pushed;
  while (auto m = Next())
    if (m->type == kMsgPushButton) pushed.push_back(m->record.Value1);
  EXPECT_EQ(pushed, std::vector<int>{1004});
}

// Every declination (-180 to 180) and inclination (-90 to 90) shows as a
// number, whole, in the grid's own font, and the twelve columns fit in the
// grid as designed.
TEST_F(QtKitTest, AnglesShowWholeAndTheColumnsFitTheGrid) {
  struct Case {
    int column;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {9, -179.999, "-179.999"}, {9, -100.5, "-100.500"}, {9, 179.999, "179.999"}, {9, -6.5, "-6.500"},
      {8, -89.999, "-89.999"},   {8, 89.999, "89.999"},
  };
  auto* view = static_cast<QAbstractItemView*>(grid);  // the table view keeps its size hints to itself
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    WGridPutCellDouble(kGrid, c.column, 1, c.value);
    Flush();
    EXPECT_EQ(grid->model()->data(Cell(c.column, 1)).toString().toStdString(), c.shown);
    // The width the cell's text needs with the view's padding and grid line.
    EXPECT_LE(view->sizeHintForColumn(c.column - 1), grid->columnWidth(c.column - 1));
  }
  EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
}

TEST_F(QtKitTest, GridShowsCoreChangesOncePerBatch) {
  int changes = 0;
  QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid, [&] { ++changes; });
  // 150 rows of six columns make 900 separate writes. None may signal the model before the batch
  // ends, and then a single dataChanged covers them all.
  for (int row = 1; row <= 150; ++row)
    for (int column = 7; column <= 12; ++column) WGridPutCellDouble(kGrid, column, row, row + column / 100.0);
  EXPECT_EQ(changes, 0);
  Flush();
  EXPECT_EQ(changes, 1);
  // Row 3, column 7 was given 3 + 7 / 100.0 = 3.07, shown with three decimals.
  EXPECT_EQ(grid->model()->data(Cell(7, 3)).toString(), "3.070");
  EXPECT_EQ(grid->model()->data(Cell(8, 3)).toString(), "3.080");

  // The row count is changed in both directions, because growing and shrinking must each reach the
  // model after a flush.
  WGridRows(kGrid, 20000);
  Flush();
  EXPECT_EQ(grid->model()->rowCount(), 20000);
  EXPECT_EQ(grid->model()->headerData(19999, Qt::Vertical).toString(), "20000");
  WGridRows(kGrid, 3);
  Flush();
  EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(QtKitTest, CellColoursAndAlignment) {
  // Red is the low byte of a kit colour, so 255 is pure red. The omitted argument leaves the text
  // colour alone, which is why the grid's own is expected below.
  WGridColourCell(kGrid, 2, 1, {}, 255);
  Flush();
  QAbstractItemModel* m = grid->model();
  EXPECT_EQ(m->data(Cell(2, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  // The grid's own text colour from its extension data.
  EXPECT_EQ(m->data(Cell(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(45, 45, 45));
  EXPECT_FALSE(m->data(Cell(3, 1), Qt::BackgroundRole).isValid());
  // Minus one takes the background away again; the model then answers with an invalid value, as it
  // does for a cell that was never coloured.
  WGridColourCell(kGrid, 2, 1, {}, -1);
  Flush();
  EXPECT_FALSE(m->data(Cell(2, 1), Qt::BackgroundRole).isValid());

  const auto align = [&](int column) {
    // The vertical part of the alignment is masked out, so only the horizontal part is compared.
    return m->data(Cell(column, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align(1), Qt::AlignHCenter);
  EXPECT_EQ(align(7), Qt::AlignRight);
}

TEST_F(QtKitTest, GridLinesTakeTheirColour) {
  for (int colour : {255, 13421772}) {
    WGridColourLines(kGrid, colour);
    Flush();
    const QImage image = grid->viewport()->grab().toImage();
    // The vertical line between the first two columns, halfway down row 1.
    const int x = grid->columnViewportPosition(1) - 1;
    const int y = grid->rowViewportPosition(0) + grid->rowHeight(0) / 2;
    // Red, green and blue are taken from the low byte upwards: 13421772 is 0xCCCCCC and gives 204
    // for all three.
    const QColor expected(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Widget positions are logical pixels, so they are scaled by the device pixel ratio to find
    // the same point in the grabbed image.
    EXPECT_EQ(image.pixelColor(x * image.devicePixelRatio(), y * image.devicePixelRatio()), expected) << colour;
  }
}

TEST_F(QtKitTest, CurrentCellFollowsTheCoreAndTheUser) {
  WGridSetCell(kGrid, 3, 120);
  Flush();
  EXPECT_EQ(grid->currentIndex(), Cell(3, 120));
  EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(Cell(3, 120))));
  kit::Grid* g = kit::Core::Get().FindGrid(kGrid);
  ASSERT_NE(g, nullptr);
  // Items 9 and 15 are used as the first visible row and the number of visible rows; row 120 has
  // to lie from first up to, but not including, first + shown.
  const int first = kit::grid::GridInfo(*g, 9);
  const int shown = kit::grid::GridInfo(*g, 15);
  EXPECT_GT(first, 1);
  EXPECT_LE(first, 120);
  EXPECT_GT(first + shown, 120);
  // Drops whatever the kit's own move queued, so that the message taken below can only come from
  // the change made in the widget.
  Drain();

  grid->setCurrentIndex(Cell(2, 5));
  EXPECT_EQ(g->currentColumn, 2);
  EXPECT_EQ(g->currentRow, 5);
  auto m = Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, kMsgFieldChanged);
  EXPECT_EQ(m->record.Value1, kGrid);
}

// A dialog unloaded while a cell's editor is open (the program ends in the
// middle of an edit) takes its window away whole: the editor's last commit
// reaches no window that is half gone, and the dialog loads again.
TEST_F(QtKitTest, UnloadWithAnOpenEditorLeavesNoWindowBehind) {
  Click(1, 1);
  QLineEdit* editor = OpenEmptied(grid);
  ASSERT_NE(editor, nullptr);
  KeysTo(editor, "12");
  WDialogUnload();
  Flush();
  EXPECT_EQ(kit::qt::DialogWidget(kDialog), nullptr);
  Drain();
  WDialogLoad(kDialog);
  WGridRows(kGrid, 150);
  WDialogShow({}, {}, {}, 3);
  Flush();
  grid = Control<QTableView>(kGrid);
  ASSERT_NE(grid, nullptr);
  Type(1, 1, "7");
  EXPECT_EQ(Value(1, 1), 7.0);
}

TEST_F(QtKitTest, CurrentCellSetBeforeShowingIsScrolledIntoView) {
  // The fixture has already shown its dialog, so it is loaded afresh to set the current cell
  // before the window is visible.
  WDialogUnload();
  WDialogLoad(kDialog);
  WGridRows(kGrid, 150);
  WGridSetCell(kGrid, 2, 140);
  WDialogShow({}, {}, {}, 3);
  Flush();
  // The reload made new widgets. Cell() goes through this pointer, so it must be renewed before
  // the checks below.
  grid = Control<QTableView>(kGrid);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->currentIndex(), Cell(2, 140));
  EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(Cell(2, 140))));
}

TEST_F(QtKitTest, ButtonClicksBecomePushButtonMessages) {
  // click() acts at once, so its message is expected without a Flush. The second Next() proves
  // that each click queues exactly one.
  for (int id : {1002, 1003, 1004, 1007, 1011, 1012, 2}) {
    Control<QPushButton>(id)->click();
    auto m = Next();
    ASSERT_TRUE(m) << id;
    EXPECT_EQ(m->type, kMsgPushButton);
    EXPECT_EQ(m->record.Value1, id);
    EXPECT_FALSE(Next()) << id;
  }
}

TEST_F(QtKitTest, EscapeCloseBoxAndEnterPressTheirButtons) {
  struct Case {
    const char* what;
    std::function<void(QWidget* window, QWidget* grid)> act;
    int button;
  };
  const Case cases[] = {
      {"escape", [](QWidget*, QWidget* grid) { SendKey(grid, Qt::Key_Escape); }, 2},
      {"close box", [](QWidget* window, QWidget*) { window->close(); }, 2},
      {"enter", [](QWidget*, QWidget* grid) { SendKey(grid, Qt::Key_Return); }, 1012},
  };
  for (const Case& c : cases) {
    // The keys go to the grid and not to a button, so the test also covers their way from the grid
    // up to the dialog's cancel or default button.
    grid->setFocus();
    c.act(window, grid);
    Flush();
    auto m = Next();
    ASSERT_TRUE(m) << c.what;
    EXPECT_EQ(m->type, kMsgPushButton) << c.what;
    EXPECT_EQ(m->record.Value1, c.button) << c.what;
    EXPECT_FALSE(Next()) << c.what;
    // The dialog stays until the program unloads it.
    EXPECT_TRUE(window->isVisible()) << c.what;
  }
}

TEST_F(QtKitTest, ListChoiceBecomesFieldChangedMessage) {
  WDialogAddMenuItem(kList, "WMM-2025        11/13/2024");
  Flush();
  auto* list = Control<QComboBox>(kList);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_FALSE(Next());  // filling the list tells nobody
  // On a closed combo box the down key moves straight to the next item, as a user's choice would.
  SendKey(list, Qt::Key_Down);
  auto m = Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, kMsgFieldChanged);
  EXPECT_EQ(m->record.Value1, kList);
  EXPECT_EQ(m->record.Value2, kList);
  int option = 0;
  WDialogGetMenu(kList, option);
  // Kit options count from 1, so the combo box's index 1 is option 2.
  EXPECT_EQ(option, 2);
}

TEST_F(QtKitTest, MessageBoxCanBeAnswered) {
  QString seenText, seenTitle;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  // The answer must be armed before WMessageBox is called, because that call does not return until
  // the box is closed. Text, title and icon are copied while the box is still up.
  Answerer answer([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    seenText = box->text();
    seenTitle = box->windowTitle();
    seenIcon = box->icon();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  WMessageBox(0, 4, 1, "找不到任何 WMM*.cof 文件！", "Quelmar");
  EXPECT_EQ(answer.answered(), 1);
  EXPECT_EQ(seenText, QStringLiteral("找不到任何 WMM*.cof 文件！"));
  EXPECT_EQ(seenTitle, QStringLiteral("Quelmar"));
  EXPECT_EQ(seenIcon, QMessageBox::Information);
}

class QtFileDialogTest : public QtKitTest {
 protected:
  void SetUp() override {
    QtKitTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("quelmar_qt_kit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "old.csv") << "1,2\r\n";
    workDir = std::filesystem::current_path();
  }
  void TearDown() override {
    EXPECT_EQ(std::filesystem::current_path(), workDir);  // the working directory stays
    std::filesystem::remove_all(dir);
    QtKitTest::TearDown();
  }
  // Runs a file dialog whose answer types `name` (empty: cancel); records
  // the folder and the name the dialog started with.
  int Select(int flags, std::string& fileName, const QString& name, bool confirmOverwrite = false) {
    bool answered = false;
    Answerer answer([&](QWidget* w) {
      if (look) look(w);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        ++overwriteQuestions;
        if (confirmOverwrite) box->button(QMessageBox::Yes)->click();
        else box->button(QMessageBox::No)->click();
        return false;
      }
      auto* fd = qobject_cast<QFileDialog*>(w);
      if (!fd || !fd->isVisible()) return false;
      // Still open after a refused overwrite: cancel it.
      if (answered) {
        fd->reject();
        return false;
      }
      answered = true;
      startDir = fd->directory().absolutePath();
      auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
      startName = edit ? edit->text() : QString();
      nameFilters = fd->nameFilters();
      if (name.isEmpty()) {
        fd->reject();
      } else {
        if (edit) edit->setText(name);
        static_cast<QDialog*>(fd)->accept();
      }
      return true;
    });
    WSelectFile("CSV 文件|*.csv|", flags, fileName, "title");
    return answer.answered();
  }

  std::filesystem::path dir, workDir;
  QString startDir, startName;
  QStringList nameFilters;
  int overwriteQuestions = 0;
  // Sees each dialog that Select answers, before the answer.
  std::function<void(QWidget*)> look;
};

TEST_F(QtFileDialogTest, OpenStartsAtTheGivenFileAndReturnsTheChosenPath) {
  std::string name = (dir / "sub" / "old.csv").string();
  EXPECT_EQ(Select(128, name, "old.csv"), 1);
  // Both sides are made canonical, because the temporary directory may be reached through a
  // symbolic link.
  EXPECT_EQ(QDir(startDir).canonicalPath(), QDir(QString::fromStdString((dir / "sub").string())).canonicalPath());
  EXPECT_EQ(startName, "old.csv");
  EXPECT_EQ(nameFilters, QStringList{QStringLiteral("CSV 文件 (*.csv)")});
  EXPECT_EQ(DialogInfo(4), 1);
  EXPECT_EQ(std::filesystem::path(name), dir / "sub" / "old.csv");
}

TEST_F(QtFileDialogTest, CancelLeavesTheNameAsItWas) {
  std::string name = (dir / "sub" / "old.csv").string();
  const std::string before = name;
  EXPECT_EQ(Select(128, name, ""), 1);
  EXPECT_EQ(DialogInfo(4), 0);
  EXPECT_EQ(name, before);
}

TEST_F(QtFileDialogTest, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  struct Case {
    int flags;
    const char* typed;
    bool confirm;
    int questions;
    int ok;
    const char* result;  // under dir/sub; empty when cancelled
  };
  // The flags are sums: 35 is 32 + 2 + 1, 33 is 32 + 1 and 3 is 2 + 1. Comparing rows therefore
  // shows what 32 and 2 each contribute. In the refused case the file dialog is still open, and
  // Select cancels it on its next turn.
  const Case cases[] = {
      {35, "points", false, 0, 1, "points.csv"},     // extension added
      {35, "points.tsv", false, 0, 1, "points.tsv"}, // an extension of its own stays
      {1, "points", false, 0, 1, "points"},          // no flag 32: name as typed
      {35, "old.csv", true, 1, 1, "old.csv"},        // asks; yes
      {3, "old.csv", false, 1, 0, ""},               // asks; no, then cancel
      {33, "old.csv", false, 0, 1, "old.csv"},       // no flag 2: no question
  };
  for (const Case& c : cases) {
    overwriteQuestions = 0;
    std::string name = (dir / "sub" / "x.csv").string();
    const std::string before = name;
    Select(c.flags, name, c.typed, c.confirm);
    EXPECT_EQ(overwriteQuestions, c.questions) << c.typed << " " << c.flags;
    if (c.ok) {
      EXPECT_EQ(DialogInfo(4), 1) << c.typed;
      EXPECT_EQ(std::filesystem::path(name), dir / "sub" / c.result) << c.typed << " " << c.flags;
    } else {
      EXPECT_EQ(name, before) << c.typed;
    }
  }
}

// The kit's own dialogs, the file dialog and its overwrite question, speak
// Chinese with Qt's own translation, whatever the locale, when the system
// has it.
TEST_F(QtFileDialogTest, KitDialogsSpeakChinese) {
  const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm";
  if (!QFile::exists(qm)) GTEST_SKIP() << "Qt's Chinese translation is not installed: " << qm.toStdString();
  const auto chinese = [](const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
  };
  QStringList texts;
  bool dialogSeen = false;
  look = [&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      texts << box->text() << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
      return;
    }
    auto* fd = qobject_cast<QFileDialog*>(w);
    if (!fd || dialogSeen) return;
    dialogSeen = true;
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      auto* l = fd->findChild<QLabel*>(label);
      texts << (l ? l->text() : QString());
    }
    auto* buttons = fd->findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>()) texts << b->text();
  };
  std::string name = (dir / "sub" / "x.csv").string();
  Select(35, name, "old.csv");  // asks before replacing old.csv; no, then cancel
  EXPECT_EQ(overwriteQuestions, 1);
  EXPECT_EQ(texts.size(), 8);  // three labels, save and cancel, the question and its two buttons
  for (const QString& text : texts) EXPECT_TRUE(chinese(text)) << text.toStdString();
}

TEST(QtFileFilter, FilterTextsAndExtensions) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(kit::qt::ParseFilter("CSV 文件|*.csv|"), (Pairs{{"CSV 文件", "*.csv"}}));
  EXPECT_EQ(kit::qt::ParseFilter("A|*.a|B|*.b;*.c|"), (Pairs{{"A", "*.a"}, {"B", "*.b;*.c"}}));
  // The last character separates; a description without patterns is dropped.
  EXPECT_EQ(kit::qt::ParseFilter("A;*.a;B;"), (Pairs{{"A", "*.a"}}));
  EXPECT_EQ(kit::qt::ParseFilter(""), (Pairs{}));
  // The extension comes without its dot and from the first pattern only. A wildcard extension, or
  // a pattern with text before the dot, gives none.
  EXPECT_EQ(kit::qt::PatternExtension("*.csv"), "csv");
  EXPECT_EQ(kit::qt::PatternExtension("*.tsv;*.csv"), "tsv");
  EXPECT_EQ(kit::qt::PatternExtension("*.*"), "");
  EXPECT_EQ(kit::qt::PatternExtension("*"), "");
  EXPECT_EQ(kit::qt::PatternExtension("data*.csv"), "");
}

}  // namespace
