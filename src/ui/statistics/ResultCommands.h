#pragma once
#include <QHash>
#include <QString>

class QAction;

namespace velmora::ui {

class DataGrid;

// The toolbar commands of a statistics window that act on its result, by
// object name.
using ResultActions = QHash<QString, QAction *>;

// Navigation, print, design and export together: off until a query, on at
// its start.
void enableResultCommands(const ResultActions &actions, bool on);

// Greys the navigation commands that cannot move from the grid's current
// row; leaves them alone while the result commands are off.
void updateNavigationCommands(const ResultActions &actions, const DataGrid &grid, int rowCount);

} // namespace velmora::ui
