// The kit's face with real windows, on Qt Widgets.
#pragma once

class QWidget;

namespace kit::qt {

// Creates the application object when there is none and makes this face the
// kit's face. argc and argv must outlive the application object (main's do).
void Install(int& argc, char** argv);

// The window of loaded dialog `dialogId`, and the widget of one of its
// controls; nullptr when there is none. For tests and tools that look at
// the windows.
QWidget* DialogWidget(int dialogId);
QWidget* ControlWidget(int dialogId, int controlId);

}  // namespace kit::qt
