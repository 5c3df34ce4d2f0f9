#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace velmora::ui {

enum class WindowKind {
    Child,        // opened in the frame by the open-or-bring-to-front rule
    Modal,        // created, centred on the main window, shown modally, freed
    ModalPlain,   // modal without the centring
};

struct WindowEntry
{
    QString className;
    WindowKind kind;
    // Makes the window for the action that asked for it.
    std::function<QWidget *(QWidget *owner, int action)> create;
};

// The windows the menu can open, by class name; null for those not built yet.
const WindowEntry *findWindow(const QString &className);
// Adds or replaces an entry (windows that live outside the table, tests).
void registerWindow(const WindowEntry &entry);

// Child windows that serve several actions (clients and suppliers) are told
// which one they now serve.
class ActionAware
{
public:
    virtual ~ActionAware() = default;
    virtual void applyAction(int action) = 0;
};

// Child windows with entries not yet saved answer whether they may close.
class CloseGuard
{
public:
    virtual ~CloseGuard() = default;
    virtual bool confirmClose() = 0;
};

} // namespace velmora::ui
