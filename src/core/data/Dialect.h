#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace velmora::data {

// The few places where SQLite and PostgreSQL differ; nothing else in the
// program names an engine.
enum class Engine { SQLite, PostgreSQL };

Engine engineOf(const QSqlDatabase &db);
QString driverFor(Engine engine);

// Write transactions on SQLite take the write lock up front, so two programs
// on one file queue on the busy timeout instead of failing mid-transaction.
QString beginWriteStatement(Engine engine);

// Statement that holds a lock on key until the transaction ends, serialising
// writers that take the same key (one parameter: the key). Empty on SQLite,
// where the write transaction already holds the only write lock.
QString transactionLockStatement(Engine engine);
// A key for transactionLockStatement, the same in every process.
qint64 transactionLockKey(const QString &name);

// Suffix of a select that holds its rows until the transaction ends and,
// when another transaction holds one of them, fails at once instead of
// waiting for it. Empty on SQLite, where the write transaction already holds
// the only write lock.
QString lockRowsClause(Engine engine);
// Whether a statement failed on a row another transaction holds.
bool isRowLockConflict(Engine engine, const QSqlError &error);
// Whether a write was refused by a unique index (another workstation won
// the race).
bool isUniqueViolation(Engine engine, const QSqlError &error);

// LIKE that ignores the case of Latin letters on both engines.
QString caseInsensitiveLike(Engine engine);

// Text as the filters compare it on every engine: compatibility forms in
// their plain form (full-width letters and digits, ligatures) and the letters
// of every script in one case. foldText folds a value in the program;
// foldedExpression folds a column in a statement the same way (on SQLite
// through a function that installTextFold gives each connection).
QString foldText(const QString &text);
QString foldedExpression(Engine engine, const QString &expr);
// False when a SQLite connection could not take the function; nothing to do
// on PostgreSQL.
bool installTextFold(const QSqlDatabase &db);

// An ascending sort key that puts empty (null) values first on both engines.
QString nullsFirst(Engine engine, const QString &expr);

// Escape character used in every LIKE pattern the program builds.
inline constexpr QChar kLikeEscape = u'!';
QString escapeLike(const QString &text);

} // namespace velmora::data
