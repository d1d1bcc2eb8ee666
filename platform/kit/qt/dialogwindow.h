// One loaded dialog as a window: its controls built from the template in
// dialog units of the dialog's font, placed again as the window is resized.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/kit/core.h"
#include "platform/kit/qt/units.h"

class QComboBox;

namespace kit::qt {

class GridView;

class DialogWindow : public QDialog {
 public:
  DialogWindow(Dialog& dialog, QWidget* owner);

  void ApplyCaption();
  void ApplyList(const Control& control);
  GridView* Grid(int controlId) const;
  QWidget* Widget(int controlId) const;

 protected:
  // Escape and the close box: the dialog stays; the program hears button 2.
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Placed {
    int id;
    QWidget* widget;
    QRect du;          // the template's rectangle, dialog units
    bool fixedHeight;  // keeps its own height (a closed drop-down list)
  };

  QWidget* Create(Control& control);
  void Place();

  Dialog& dialog_;
  DialogUnits units_;
  QSize designSize_;   // client size of the template, pixels
  std::vector<Placed> placed_;
};

}  // namespace kit::qt
