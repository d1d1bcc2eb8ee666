#include "platform/kit/qt/gridview.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <vector>

#include "platform/kit/gridservices.h"
#include "platform/kit/qt/numbervalidator.h"
#include "platform/kit/qt/units.h"

namespace kit::qt {

namespace {

bool Editable(int kind) {
  return kind == kColString || kind == kColInteger || kind == kColReal || kind == kColDouble;
}

Qt::Alignment AlignmentOf(Align align) {
  switch (align) {
    case Align::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// An editor takes the cell's text once, when it opens. The view hands every
// changed cell to its editor again, and a refresh announces the whole grid
// changed: that must not overwrite what the user is typing. Enter in an
// editor commits the text and moves on to the cell below, as Tab moves on
// to the right.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(GridView* view, const Grid& grid) : QStyledItemDelegate(view), view_(view), grid_(grid) {}
  // A number cell's editor takes only what can form a number of its column.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const int column = index.column();
    if (line && column < grid_.columnCount() && grid_.columns[column].numeric())
      line->setValidator(new NumberValidator(grid_.columns[column].kind, line));
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static constexpr char kLoaded[] = "kitCellLoaded";
    if (editor->property(kLoaded).toBool()) return;
    editor->setProperty(kLoaded, true);
    QStyledItemDelegate::setEditorData(editor, index);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        view_->StepDown();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  GridView* view_;
  const Grid& grid_;
};

// Ctrl+Tab and Ctrl+Shift+Tab (which may come as Backtab or as Tab with
// Shift): 1 forward, -1 back, 0 for any other key.
int CtrlTabDirection(const QKeyEvent& key) {
  if (!(key.modifiers() & Qt::ControlModifier)) return 0;
  if (key.key() == Qt::Key_Backtab) return -1;
  if (key.key() == Qt::Key_Tab) return (key.modifiers() & Qt::ShiftModifier) ? -1 : 1;
  return 0;
}

// A name or a size is enough to choose the grid's own font; a weight or italic setting alone
// leaves the dialog's font in use.
QFont GridFont(const Dialog& dialog, const Grid& grid) {
  if (!grid.fontName.empty() || grid.fontPoints > 0)
    return KitFont(grid.fontName, grid.fontPoints, grid.fontWeight, grid.fontItalic);
  return KitFont(dialog.tmpl.fontName, dialog.tmpl.fontPoints);
}

}  // namespace

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  rows_ = grid_.rowsInUse;
  columns_ = static_cast<int>(grid_.columns.size());
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  const int row = index.row(), column = index.column();
  // The test uses the core's present counts, not rows_ and columns_: the grid may have shrunk
  // since the last Sync, and Qt may still ask for a cell that is gone.
  if (!index.isValid() || row >= grid_.rowsInUse || column >= static_cast<int>(grid_.columns.size()))
    return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Text(grid::GetCellText(grid_, column, row));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(grid_.columns[column].align));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
      // Find counts from 1, while GetCellText above takes the positions from 0.
      const Cell* cell = grid_.Find(column + 1, row + 1);
      const bool text = role == Qt::ForegroundRole;
      int colour = cell ? (text ? cell->textColour : cell->backColour) : -1;
      // A cell without a colour of its own (-1) takes the grid's. If that is no valid colour
      // either, the empty variant leaves the choice to the view.
      if (colour == -1) colour = text ? grid_.textColour : grid_.backColour;
      const QColor c = KitColour(colour);
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal) {
    if (section >= static_cast<int>(grid_.columns.size())) return {};
    return Text(grid_.columns[section].title);
  }
  if (section < static_cast<int>(grid_.rowLabels.size()) && !grid_.rowLabels[section].empty())
    return Text(grid_.rowLabels[section]);
  // A row without a label text shows its number, so section 4 reads 5, or nothing when numbering
  // is off.
  return grid_.numberedLabels ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() < static_cast<int>(grid_.columns.size()) && Editable(grid_.columns[index.column()].kind))
    f |= Qt::ItemIsEditable;
  return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // The core decides what the typed text does; the cell shows its verdict.
  Core::Get().EditCell(grid_.controlId, index.column() + 1, index.row() + 1, Bytes(value.toString()));
  emit dataChanged(index, index);
  // True means that the edit was handed over, not that the core accepted the text.
  return true;
}

bool GridModel::Sync() {
  const int rows = grid_.rowsInUse;
  const int columns = static_cast<int>(grid_.columns.size());
  if (columns != columns_) {
    // A reset makes Qt forget its current cell and sections, so Refresh sets the column widths
    // again afterwards.
    beginResetModel();
    rows_ = rows;
    columns_ = columns;
    endResetModel();
    return true;
  }
  if (rows > rows_) {
    // Qt takes inclusive ranges and wants the count changed between begin and end. Growing from 10
    // to 13 rows inserts 10 to 12; shrinking from 10 to 7 removes 7 to 9.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  // Contents can change while the counts stay the same, so the whole range is marked. The guards
  // avoid an invalid range in an empty grid.
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
  return false;
}

GridView::GridView(Dialog& dialog, Grid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new GridModel(grid, this)) {
  setFont(GridFont(dialog, grid));
  setModel(model_);
  setItemDelegate(new CellDelegate(this, grid));
  // Blocks of cells and whole rows (by their labels) can be selected, so
  // that Delete empties them.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  // Fixed row heights keep 20000 rows as cheap as 20.
  rowHeight_ = QFontMetrics(font()).height() + 4;
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(rowHeight_);
  rows->setVisible(grid.hasLabels);
  if (grid.hasLabels) rows->setFixedWidth(DialogUnits(font()).X(grid.labelWidthDu));
  horizontalHeader()->setVisible(grid.hasTitles);
  horizontalHeader()->setHighlightSections(false);
  rows->setHighlightSections(false);

  ApplyColumns();
  ApplyLineColour();
  // The current cell the program set before the window existed, once the
  // view has its size.
  ScheduleRefresh(true);
}

void GridView::ApplyColumns() {
  const DialogUnits units(font());
  for (int c = 0; c < static_cast<int>(grid_.columns.size()); ++c)
    setColumnWidth(c, units.X(grid_.columns[c].widthDu));
}

void GridView::ApplyLineColour() {
  if (grid_.lineColour == lineColour_) return;
  lineColour_ = grid_.lineColour;
  const QColor c = KitColour(lineColour_);
  setStyleSheet(c.isValid() ? QStringLiteral("QTableView { gridline-color: %1; }").arg(c.name()) : QString());
}

void GridView::ScheduleRefresh(bool scroll) {
  // Recorded before the early return, so a request to scroll that joins a waiting refresh still
  // counts, and a later one without scrolling does not cancel it.
  scrollPending_ = scrollPending_ || scroll;
  if (pending_) return;
  pending_ = true;
  // A zero-time timer with this view as context: it runs once after the
  // batch and never after the view is gone.
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void GridView::Refresh() {
  // Cleared first, so that a change arriving during the refresh can schedule another.
  pending_ = false;
  // Removing rows or setting the current cell below makes Qt call currentChanged; the flag keeps
  // the core from hearing its own changes as moves by the user.
  syncing_ = true;
  if (model_->Sync()) ApplyColumns();
  ApplyLineColour();
  // Looked up after Sync, so that new rows are already known. A current row or column of 0 gives
  // an invalid index, and the view's cell stays as it is.
  const QModelIndex current = model_->index(grid_.currentRow - 1, grid_.currentColumn - 1);
  if (current.isValid()) {
    if (current != currentIndex()) selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    if (scrollPending_) scrollTo(current);
  }
  scrollPending_ = false;
  syncing_ = false;
  UpdateVisibleWindow();
}

void GridView::StepDown() {
  const QModelIndex below = model_->index(currentIndex().row() + 1, currentIndex().column());
  if (below.isValid()) selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect);
}

// An editor opened by a key starts with that key's text; F2 and a double
// click go on with the cell's text, the cursor at its end. The view sees
// the editor's keys before its delegate does, for Ctrl+Tab.
bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!QTableView::edit(index, trigger, event)) return false;
  QWidget* editor = indexWidget(index);
  if (editor) editor->installEventFilter(this);
  if (trigger == EditKeyPressed || trigger == DoubleClicked)
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->end(false);
  return true;
}

// Tab and Shift+Tab in an editor commit it (the delegate's part) and then
// select the next cell as on a cell without an editor, instead of opening it.
void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
  if (tab) TabFromCell(hint == QAbstractItemDelegate::EditNextItem);
}

bool GridView::focusNextPrevChild(bool next) {
  TabFromCell(next);
  return true;
}

void GridView::TabFromCell(bool next) {
  const QModelIndex current = currentIndex();
  const bool last = current.row() == model_->rowCount() - 1 && current.column() == model_->columnCount() - 1;
  const bool first = current.row() == 0 && current.column() == 0;
  if (!current.isValid() || (next ? last : first)) {
    LeaveGrid(next);
    return;
  }
  const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
  if (to.isValid()) selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
}

// From an editor the grid takes the focus first, which commits and closes
// the editor as a click elsewhere does.
void GridView::LeaveGrid(bool next) {
  if (!hasFocus()) setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  QWidget::focusNextPrevChild(next);
}

bool GridView::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (const int direction = CtrlTabDirection(*static_cast<QKeyEvent*>(event))) {
      LeaveGrid(direction > 0);
      return true;
    }
  }
  return QTableView::eventFilter(object, event);
}

// Keys on a cell without an editor: Ctrl+Tab leaves the grid, Delete
// empties the selected cells, Backspace opens the current cell's editor
// with an empty text. Other keys are the table's own: the arrows move, a
// key typed starts an edit with its text, F2 edits the cell's text.
void GridView::keyPressEvent(QKeyEvent* event) {
  if (const int direction = CtrlTabDirection(*event)) {
    LeaveGrid(direction > 0);
    return;
  }
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && event->key() == Qt::Key_Delete) {
    EmptySelectedCells();
    return;
  }
  if (plain && event->key() == Qt::Key_Backspace) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && edit(current, EditKeyPressed, nullptr))
      if (auto* line = qobject_cast<QLineEdit*>(indexWidget(current))) line->clear();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Each selected block, or the current cell when none is selected.
void GridView::EmptySelectedCells() {
  std::vector<CellBlock> blocks;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    blocks.push_back({r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1});
  const QModelIndex current = currentIndex();
  if (blocks.empty() && current.isValid())
    blocks.push_back({current.column() + 1, current.row() + 1, current.column() + 1, current.row() + 1});
  Core::Get().EmptyCells(grid_.controlId, blocks);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid()) return;
  Core::Get().MoveCurrentCell(grid_.controlId, current.column() + 1, current.row() + 1);
}

void GridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  UpdateVisibleWindow();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  UpdateVisibleWindow();
}

// The visible window counts the rows the view can show from its first
// visible row, a partly shown last row included, whether in use or not.
void GridView::UpdateVisibleWindow() {
  // rowAt gives -1 when no row lies at the top, as in an empty grid; the window then starts at row
  // 1.
  const int first = rowAt(0);
  grid_.firstVisibleRow = first < 0 ? 1 : first + 1;
  // Division rounded up: a viewport of 105 pixels with rows of 20 gives 124 / 20 = 6, five whole
  // rows and a partial one.
  grid_.visibleRows = (viewport()->height() + rowHeight_ - 1) / rowHeight_;
}

}  // namespace kit::qt
