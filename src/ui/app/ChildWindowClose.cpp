/*
 * Closes the MDI sub-window that is the window's direct parent when there is one, otherwise the
 * window itself.
 */
#include "ChildWindowClose.h"
#include <QMdiSubWindow>

namespace velmora::ui {

void closeChildWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

} // namespace velmora::ui
