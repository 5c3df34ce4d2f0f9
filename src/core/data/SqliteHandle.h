#pragma once
#include <QSqlDatabase>

struct sqlite3;

namespace velmora::data {

// The engine handle under a SQLite connection, for what the SQL module does
// not offer (page copies, stepping a large result); nullptr on any other
// engine or a closed connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace velmora::data
