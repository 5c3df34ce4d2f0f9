#include "Dialect.h"
#include "DialectDates.h"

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

QString lockRowsClause(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral(" for update nowait") : QString();
}

bool isRowLockConflict(Engine engine, const QSqlError &error)
{
    // lock_not_available
    return engine == Engine::PostgreSQL && error.nativeErrorCode() == QLatin1String("55P03");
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

QString dateOnlyExpression(Engine engine, const QString &expr)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(%1 AS date)").arg(expr)
                                        : QStringLiteral("date(%1)").arg(expr);
}

QString dateTextExpression(Engine engine, const QString &expr)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(expr)
                                        : QStringLiteral("date(%1)").arg(expr);
}

QString tenDayStartExpression(Engine engine, const QString &expr)
{
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(date_trunc('month', %1) AS date) + (CASE WHEN extract(day FROM %1) <= 10 THEN 0 "
                              "WHEN extract(day FROM %1) <= 20 THEN 10 ELSE 20 END)")
            .arg(expr);
    return QStringLiteral("date(%1, 'start of month', (CASE WHEN CAST(strftime('%d', %1) AS integer) <= 10 THEN "
                          "'+0 days' WHEN CAST(strftime('%d', %1) AS integer) <= 20 THEN '+10 days' ELSE '+20 days' "
                          "END))")
        .arg(expr);
}

QString monthStartExpression(Engine engine, const QString &expr)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(date_trunc('month', %1) AS date)").arg(expr)
                                        : QStringLiteral("date(%1, 'start of month')").arg(expr);
}

QString dateParameter(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(? AS date)") : QStringLiteral("?");
}

} // namespace velmora::data
