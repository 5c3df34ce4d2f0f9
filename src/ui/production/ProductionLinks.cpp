/*
 * Gates main-menu actions. With an action host, the visibility of its menu action decides; without
 * one, the login's super-user flag or HasPermission decides. Opening also needs a catalogue entry
 * and a host.
 */
#include "ProductionLinks.h"
#include "access/Login.h"
#include "app/ActionCatalog.h"
#include "app/ActionHost.h"
#include "data/DataModule.h"
#include <QAction>

namespace velmora::ui {

bool actionPermitted(int action)
{
    if (ActionHost *host = actionHost()) {
        QAction *a = host->action(action);
        // An action the host does not know counts as refused.
        return a && a->isVisible();
    }
    data::DataModule *dm = data::dmData();
    return dm && (dm->login.isSuperUser() || access::HasPermission(*dm, action));
}

QWidget *openActionWindow(int action)
{
    const app::ActionInfo *info = app::findAction(action);
    ActionHost *host = actionHost();
    if (!info || !host || !actionPermitted(action))
        return nullptr;
    return host->openForm(info->target, action);
}

} // namespace velmora::ui
