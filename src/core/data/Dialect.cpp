#include "Dialect.h"

namespace velmora::data {

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

QString driverFor(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString beginWriteStatement(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QString caseInsensitiveLike(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == kLikeEscape || c == u'%' || c == u'_')
            out += kLikeEscape;
        out += c;
    }
    return out;
}

} // namespace velmora::data
