#pragma once
#include "data/GridColumn.h"
#include <QList>
#include <QString>

namespace velmora::production {

// What a planning list shows, for its window and for the command line.
struct ListDescription
{
    QString className;
    QString caption;
    QString layoutName;
    QString exportTitle;
    QString listReport;  // the report that prints the list on its own
    QString periodTitle; // word put into the printed period caption
    QList<data::GridColumn> columns;
};

ListDescription requirementList();
ListDescription progressList();
ListDescription planQueryList();

// Scratch tables of the lists that build their rows before reading them.
inline const QString kRequirementTable = QStringLiteral("tempXQgood");
inline const QString kProgressTable = QStringLiteral("tempJDgood");

} // namespace velmora::production
