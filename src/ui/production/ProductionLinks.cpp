#include "ProductionLinks.h"
#include "access/Login.h"
#include "app/ActionCatalog.h"
#include "app/uFrmMain.h"
#include "data/DataModule.h"
#include <QAction>
#include <QApplication>

namespace velmora::ui {

namespace {
TFrmMain *mainFrame()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TFrmMain *>(w))
            return main;
    return nullptr;
}
} // namespace

bool actionPermitted(int action)
{
    if (TFrmMain *main = mainFrame()) {
        QAction *a = main->action(action);
        return a && a->isVisible();
    }
    data::DataModule *dm = data::dmData();
    return dm && (dm->login.isSuperUser() || access::HasPermission(*dm, action));
}

QWidget *openActionWindow(int action)
{
    const app::ActionInfo *info = app::findAction(action);
    TFrmMain *main = mainFrame();
    if (!info || !main || !actionPermitted(action))
        return nullptr;
    return main->OpenForm(info->target, action);
}

} // namespace velmora::ui
