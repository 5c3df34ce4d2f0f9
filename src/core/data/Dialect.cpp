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

QString transactionLockStatement(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("select pg_advisory_xact_lock(?)") : QString();
}

qint64 transactionLockKey(const QString &name)
{
    // FNV-1a over UTF-8: qHash is seeded per process.
    quint64 h = 1469598103934665603ull;
    for (char c : name.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return qint64(h);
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
