#pragma once
#include <QString>

class QWidget;

namespace velmora::ui {

// Whether the operator may open the window of a main-menu action: its menu
// entry is visible (the role's permission); without a main window, the
// role's permission itself.
bool actionPermitted(int action);

// Opens the window of an action, or brings it to the front, by the main
// window's one-window-per-class rule. Null when it is refused or not built.
QWidget *openActionWindow(int action);

} // namespace velmora::ui
