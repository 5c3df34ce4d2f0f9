#pragma once

class QWidget;

namespace velmora::ui {

// Closes a window the way its frame's close button does: through its MDI
// sub-window when it has one, so no empty frame stays behind; the window's
// own close checks still run and may refuse.
void closeChildWindow(QWidget *window);

} // namespace velmora::ui
