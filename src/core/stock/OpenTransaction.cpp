#include "OpenTransaction.h"
#include "data/Dialect.h"
#include "data/SqliteHandle.h"
#include <QSqlQuery>
#include <sqlite3.h>

namespace velmora::stock {

bool transactionOpen(const QSqlDatabase &db, bool *ok)
{
    *ok = true;
    if (data::engineOf(db) == data::Engine::SQLite) {
        sqlite3 *handle = data::sqliteHandle(db);
        *ok = handle != nullptr;
        return handle && sqlite3_get_autocommit(handle) == 0;
    }
    // Outside a transaction block the statement is its own transaction and
    // both start at the same instant; inside one the block began earlier.
    QSqlQuery q(db);
    *ok = q.exec(QStringLiteral("select transaction_timestamp() <> statement_timestamp()")) && q.next();
    return *ok && q.value(0).toBool();
}

} // namespace velmora::stock
