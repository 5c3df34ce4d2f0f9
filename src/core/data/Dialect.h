#pragma once
#include <QSqlDatabase>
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

// LIKE that ignores the case of Latin letters on both engines.
QString caseInsensitiveLike(Engine engine);

// Escape character used in every LIKE pattern the program builds.
inline constexpr QChar kLikeEscape = u'!';
QString escapeLike(const QString &text);

} // namespace velmora::data
