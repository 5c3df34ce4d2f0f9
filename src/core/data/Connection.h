#pragma once
#include <QSqlDatabase>
#include <QString>

namespace velmora::data {

// config/ds holds a database file path (SQLite) or a
// postgresql://user@host:port/name address; empty means data/Velmora.db
// under home, the program folder or, installed, the user's data folder
// (Places::home), which a relative path is also taken from.
QString resolveDataSource(const QString &ds, const QString &home);
bool isPostgresAddress(const QString &ds);

// Points a connection at a file or address without opening it.
bool setConnectionTarget(QSqlDatabase &db, const QString &ds, bool fileMustExist, QString *error = nullptr);

// Opens the program's database. A missing file is a failure, never a new
// empty database. The password of a PostgreSQL account comes from the
// password file or the environment, as libpq finds it.
QSqlDatabase openDatabase(const QString &ds, const QString &connectionName, QString *error = nullptr);

// Settings every connection of the program gets, again after each reopening.
// SQLite: write-ahead log, so readers never wait for a writer, a page cache
// sized for years of bills rather than the engine's 2 MB, and the filters'
// text fold. PostgreSQL: no query compilation, and
// memory for the sorts of a statistic.
void tuneConnection(QSqlDatabase &db);

} // namespace velmora::data
