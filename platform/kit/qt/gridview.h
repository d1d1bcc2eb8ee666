// The kit's grid control: a table view over a model that reads the core's
// grid, so that rows cost nothing until they are shown. Edits and moves of
// the current cell go through the core; the core's changes arrive in
// batches and are shown by one deferred refresh, which repaints the cells
// and leaves an open editor as the user left it.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "platform/kit/core.h"

namespace kit::qt {

class GridModel : public QAbstractTableModel {
 public:
  GridModel(Grid& grid, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Brings the row and column counts the view knows to the core's and marks
  // every cell and title changed. True when the columns changed.
  bool Sync();

 private:
  Grid& grid_;
  // The counts the view was last told of; the core's may run ahead of them
  // until the next refresh.
  int rows_ = 0;
  int columns_ = 0;
};

class GridView : public QTableView {
 public:
  GridView(Dialog& dialog, Grid& grid, QWidget* parent);

  // Asks for one refresh after the current batch of changes; `scroll` also
  // brings the core's current cell into view.
  void ScheduleRefresh(bool scroll);
  // Shows the core's state now (the deferred refresh calls this).
  void Refresh();
  // Makes the cell below the current one current, if there is one.
  void StepDown();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyColumns();
  void ApplyLineColour();
  void UpdateVisibleWindow();
  // Tab and Shift+Tab: the next or the previous cell, selected and not
  // opened; past the last or the first cell, out of the grid.
  void TabFromCell(bool next);
  // The focus goes to the next or the previous control of the dialog.
  void LeaveGrid(bool next);
  void EmptySelectedCells();

  Grid& grid_;
  GridModel* model_;
  int rowHeight_ = 0;
  int lineColour_ = -2;     // the colour the view draws now; -2 = not yet set
  bool pending_ = false;
  bool scrollPending_ = false;
  bool syncing_ = false;    // the view follows the core: report no moves
};

}  // namespace kit::qt
