#pragma once
#include <QSqlDatabase>
#include <QString>

namespace velmora::data {

struct InstallResult
{
    bool ok = false;
    QString error;
};

// Creates every table, index and delivered row in an empty database. This is
// the installation step; the running program never changes the schema.
InstallResult installDatabase(QSqlDatabase db);

// Statements of a delivered script, split at the ";" that ends a line.
QStringList scriptStatements(const QString &resourceName);

} // namespace velmora::data
