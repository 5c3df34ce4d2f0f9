#pragma once
#include "Dialect.h"
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velmora::data {

struct InstallResult
{
    bool ok = false;
    QString error;
};

// Creates every table, index and delivered row in an empty database. This is
// the installation step; the running program never changes the schema.
InstallResult installDatabase(QSqlDatabase db);

// What an upgrade did, by object name.
struct UpgradeResult
{
    bool ok = false;
    QString error;
    QStringList tablesAdded;
    QStringList columnsAdded;      // "table.column"
    QStringList indexesAdded;
    QStringList indexesRecreated;  // definition differed from the delivered one
    QStringList indexesDropped;    // ix_/ux_ names the schema no longer has
    int rowsAdded = 0;
    int textsCorrected = 0;        // delivered texts still as delivered, mended since
    QStringList objectsAdded;      // "view name", "trigger name", "function name"
    QStringList objectsReplaced;   // their text differed from the delivered one
    bool stockRebuilt = false;     // stock journal refilled from the bills
    // Delivered parts left alone, with the reason (not failures).
    QStringList notes;

    bool upToDate() const;
    // "2 tables added, 3 indexes added, 1 index dropped"
    QString summary() const;
};

// Brings a database made by an earlier version up to the delivered schema in
// one transaction: adds missing tables, columns and indexes, rebuilds indexes
// whose definition changed, drops retired ix_/ux_ indexes and adds delivered
// rows the database lacks without touching rows it has (a delivered text
// mended since is mended where it is still as delivered). Delivered views,
// triggers and functions that are missing or differ from the delivered text
// are (re)created, and then, or when the stock tables were added, the stock
// journal is rebuilt from the bills. On failure nothing has changed.
UpgradeResult upgradeDatabase(QSqlDatabase db);

// Objects in the database that the delivered schema does not account for
// (SchemaScript::accounts): triggers, views, functions, rules, extensions,
// other tables and the like, each as "kind name" or "kind name on table".
// ok false when the catalogue could not be read.
struct UndeliveredObjects
{
    bool ok = false;
    QStringList objects;
    QString error;
};
UndeliveredObjects undeliveredObjects(QSqlDatabase db);

// True when the database already holds the program's tables.
bool isInstalled(QSqlDatabase db);

// Statements of a delivered script, split at the ";" that ends a line.
QStringList scriptStatements(const QString &resourceName);
// The delivered schema of the engine, and the delivered rows in the order
// they go in (seed.sql, then the seed_*.sql files by name).
QStringList schemaStatements(Engine engine);
QStringList seedStatements();
// A super user row fresh from the seed gets the empty password, kept as a
// hash like any other.
bool setSuperUserEmptyPassword(QSqlDatabase db, QString *error);

} // namespace velmora::data
