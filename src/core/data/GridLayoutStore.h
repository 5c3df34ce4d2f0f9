#pragma once
#include "GridColumn.h"
#include <QList>
#include <QString>
#include <optional>

namespace velmora::data {

class DataModule;

// The columns stored under a layout name (any letter case), in their order.
// Nothing when the layout has no rows with a field name, so the screen keeps
// its own columns; a failed read shows the data module's message.
std::optional<QList<GridColumn>> LoadGridLayout(DataModule &dm, const QString &name);

// Writes each column's settings, its position in the list as F_Order, into
// the existing row of the layout; a column without a row changes nothing.
// Every column is tried; false when any statement failed.
bool SaveGridLayout(DataModule &dm, const QString &name, const QList<GridColumn> &columns);

} // namespace velmora::data
