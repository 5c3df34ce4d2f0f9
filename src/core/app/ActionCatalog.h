#pragma once
#include <QList>
#include <QString>

namespace velmora::app {

// One main-window action: its number is also its permission code.
struct ActionInfo
{
    int number;
    QString menu;    // top-level menu caption
    QString caption; // entry caption
    QString target;  // window class it opens ("" for actions without a window)
    bool separatorBefore = false;
    bool importSubmenu = false; // lives under "Excel 导入数据"
};

// The main menu in order, every permission-bearing entry.
const QList<ActionInfo> &actionCatalog();
const ActionInfo *findAction(int number);

// Top-level menus that carry actions, in menu order, with their range.
struct MenuInfo
{
    QString caption;
    int firstAction;
    int lastAction;
};
const QList<MenuInfo> &menuCatalog();

} // namespace velmora::app
