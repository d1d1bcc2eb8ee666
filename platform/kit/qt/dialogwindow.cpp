#include "platform/kit/qt/dialogwindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/kit/qt/gridview.h"

namespace kit::qt {

namespace {

// Window and button style bits of the templates.
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsSysMenu = 0x00080000;
constexpr std::uint32_t kWsMinimizeBox = 0x00020000;
constexpr std::uint32_t kWsMaximizeBox = 0x00010000;
constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kBsTypeMask = 0x0000000F;
constexpr std::uint32_t kBsDefPushButton = 0x00000001;
constexpr std::uint32_t kBsIcon = 0x00000040;
// The cancel command: Escape and the close box press this button.
constexpr int kCancelButton = 2;

bool IsClass(const ControlTemplate& t, const char* name) { return t.className == name; }

}  // namespace

DialogWindow::DialogWindow(Dialog& dialog, QWidget* owner)
    : QDialog(owner), dialog_(dialog), units_(KitFont(dialog.tmpl.fontName, dialog.tmpl.fontPoints)) {
  const std::uint32_t style = dialog.tmpl.style;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (style & kWsCaption) flags |= Qt::WindowTitleHint;
  if (style & kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (style & kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setFont(KitFont(dialog.tmpl.fontName, dialog.tmpl.fontPoints));
  setObjectName(QStringLiteral("dialog%1").arg(dialog.id));

  // The template's size is the client area's.
  designSize_ = QSize(units_.X(dialog.tmpl.cx), units_.Y(dialog.tmpl.cy));
  for (Control& control : dialog.controls) {
    QWidget* w = Create(control);
    if (!w) continue;
    const ControlTemplate& t = control.tmpl;
    w->setObjectName(QString::number(t.id));
    w->setVisible((t.style & kWsVisible) != 0);
    placed_.push_back({t.id, w, QRect(t.x, t.y, t.cx, t.cy), IsClass(t, "COMBOBOX")});
    if (IsClass(t, "COMBOBOX")) ApplyList(control);
  }
  resize(designSize_);
  // Only a dialog whose extension data allows it can be resized, and not
  // below its designed size, which would push the controls below or right
  // of the stretching one out of view.
  if (dialog.resizable) setMinimumSize(designSize_);
  else setFixedSize(designSize_);
  Place();
  ApplyCaption();
}

QWidget* DialogWindow::Create(Control& control) {
  const ControlTemplate& t = control.tmpl;
  const int id = t.id;
  if (IsClass(t, "KITGRID")) return control.grid ? new GridView(dialog_, *control.grid, this) : nullptr;
  if (IsClass(t, "COMBOBOX")) {
    // A drop-down list of texts; only the user's choices become messages.
    auto* combo = new QComboBox(this);
    connect(combo, &QComboBox::activated, this, [id](int index) { Core::Get().SelectListItem(id, index + 1); });
    return combo;
  }
  if (IsClass(t, "BUTTON") && (t.style & kBsTypeMask) <= kBsDefPushButton) {
    auto* button = new QPushButton(this);
    // An icon button shows the icon of its own number, or its text when
    // there is no such icon.
    const QIcon icon = (t.style & kBsIcon) ? SvgIcon(Core::Get().Icon(id), {16, 24, 32, 48}) : QIcon();
    if (!icon.isNull()) {
      button->setIcon(icon);
      button->setIconSize(QSize(32, 32));
      button->setAccessibleName(Text(control.text));
    } else {
      button->setText(Text(control.text));
    }
    if (t.style & kBsDefPushButton) button->setDefault(true);
    connect(button, &QPushButton::clicked, this, [id] { Core::Get().PressButton(id); });
    return button;
  }
  // The program's dialogs hold no other kinds of control.
  return nullptr;
}

void DialogWindow::ApplyCaption() {
  setWindowTitle(Text(dialog_.caption));
  if (dialog_.icon != 0) {
    const QIcon icon = SvgIcon(Core::Get().Icon(dialog_.icon), {16, 24, 32, 48, 256});
    if (!icon.isNull()) setWindowIcon(icon);
  }
}

void DialogWindow::ApplyList(const Control& control) {
  auto* combo = qobject_cast<QComboBox*>(Widget(control.tmpl.id));
  if (!combo) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const std::string& item : control.menuItems) combo->addItem(Text(item));
  combo->setCurrentIndex(control.menuSelected - 1);  // 0 = none gives -1
}

QWidget* DialogWindow::Widget(int controlId) const {
  for (const Placed& p : placed_)
    if (p.id == controlId) return p.widget;
  return nullptr;
}

GridView* DialogWindow::Grid(int controlId) const { return dynamic_cast<GridView*>(Widget(controlId)); }

void DialogWindow::reject() { Core::Get().PressButton(kCancelButton); }

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Place();
}

// The stretching control keeps its left and top edges and its distances to
// the right and bottom edges. A control wholly below it keeps its x and its
// distance to the bottom edge; one wholly to its right keeps its y and its
// distance to the right edge. With edge following on, a control's right or
// bottom edge that lines up with the stretching control's follows it too.
void DialogWindow::Place() {
  const int dw = width() - designSize_.width();
  const int dh = height() - designSize_.height();
  const Placed* stretch = nullptr;
  for (const Placed& p : placed_)
    if (dialog_.stretchControl != 0 && p.id == dialog_.stretchControl) stretch = &p;
  for (const Placed& p : placed_) {
    QRect r = units_.Rect(p.du.x(), p.du.y(), p.du.width(), p.du.height());
    if (p.fixedHeight) r.setHeight(p.widget->sizeHint().height());
    if (stretch && dialog_.resizable) {
      const QRect& s = stretch->du;
      const int sRight = s.x() + s.width(), sBottom = s.y() + s.height();
      if (&p == stretch) {
        r.setWidth(std::max(0, r.width() + dw));
        r.setHeight(std::max(0, r.height() + dh));
      } else {
        const bool below = p.du.y() >= sBottom, right = p.du.x() >= sRight;
        if (below) r.translate(0, dh);
        if (right) r.translate(dw, 0);
        if (dialog_.followEdges) {
          if (!right && p.du.x() + p.du.width() == sRight) r.setWidth(std::max(0, r.width() + dw));
          if (!below && p.du.y() + p.du.height() == sBottom) r.setHeight(std::max(0, r.height() + dh));
        }
      }
    }
    p.widget->setGeometry(r);
  }
}

}  // namespace kit::qt
