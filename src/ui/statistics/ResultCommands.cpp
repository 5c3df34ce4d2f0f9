/*
 * Turns a statistics window's result toolbar commands on or off as a group, and greys the four
 * navigation commands by the grid's position. The navigation update does nothing while tbPrint is
 * off, so a run must switch the commands on first.
 */
#include "ResultCommands.h"
#include "data/DataGrid.h"
#include <QAction>

namespace velmora::ui {

void enableResultCommands(const ResultActions &actions, bool on)
{
    for (const char *name : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExport"})
        if (QAction *a = actions.value(QLatin1String(name)))
            a->setEnabled(on);
}

void updateNavigationCommands(const ResultActions &actions, const DataGrid &grid, int rowCount)
{
    if (!actions.value(QStringLiteral("tbPrint"))->isEnabled())
        return;
    const bool empty = rowCount == 0;
    // With no rows, both ends count as reached, so all four navigation commands stay grey.
    const bool atFirst = empty || grid.isAtFirst();
    const bool atLast = empty || grid.isAtLast();
    actions.value(QStringLiteral("tbFirst"))->setEnabled(!atFirst);
    actions.value(QStringLiteral("tbPrior"))->setEnabled(!atFirst);
    actions.value(QStringLiteral("tbNext"))->setEnabled(!atLast);
    actions.value(QStringLiteral("tbLast"))->setEnabled(!atLast);
}

} // namespace velmora::ui
