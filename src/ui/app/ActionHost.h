#pragma once
#include <QString>

class QAction;
class QWidget;

namespace velmora::ui {

// What a window may ask of the program's shell (menus and the MDI area)
// without knowing it: the shell registers itself while it lives.
class ActionHost
{
public:
    virtual ~ActionHost() = default;
    // The menu action of a main-menu number, or null.
    virtual QAction *action(int number) const = 0;
    // Open-or-bring-to-front of a window class; null when not built.
    virtual QWidget *openForm(const QString &className, int action) = 0;
};

// The shell in service, or null (tests, the command line).
ActionHost *actionHost();
// Called by the shell with itself when it starts and with null when it goes.
void setActionHost(ActionHost *host);

} // namespace velmora::ui
