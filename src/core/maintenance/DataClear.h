#pragma once
#include "data/DataModule.h"
#include <QList>
#include <QString>
#include <QVariantList>

namespace velmora::maintenance {

struct ClearStatement
{
    QString sql;
    QVariantList binds;
};

// One check box of the clearing dialog and the statements it runs, in order.
struct ClearGroup
{
    QString name;      // check box object name
    QString caption;
    bool business;     // "业务往来" when true, "基本资料" otherwise
    QList<ClearStatement> statements;
};

// The twelve boxes, business groups first, in the order they run.
const QList<ClearGroup> &clearGroups();

struct ClearResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QString detail;
};

// Runs the statements of the chosen groups (indexes into clearGroups) in
// table order inside one transaction: everything or nothing is deleted.
ClearResult clearData(data::DataModule &dm, const QList<int> &chosen);

} // namespace velmora::maintenance
