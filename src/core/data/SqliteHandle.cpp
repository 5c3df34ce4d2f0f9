/*
 * Reaches the native sqlite3 pointer through the Qt driver's handle. It returns nullptr unless the
 * connection is valid, runs on SQLite, and the handle holds a sqlite3*.
 */
#include "SqliteHandle.h"
#include "Dialect.h"
#include <QSqlDriver>
#include <QVariant>

namespace velmora::data {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver() || engineOf(db) != Engine::SQLite)
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

} // namespace velmora::data
