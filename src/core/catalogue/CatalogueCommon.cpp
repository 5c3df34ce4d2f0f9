#include "CatalogueCommon.h"
#include "data/Dialect.h"
#include "data/Filters.h"
#include <QSqlRecord>

namespace velmora::catalogue::detail {

namespace {
void append(ListQuery &q, const data::SqlCondition &c)
{
    if (!c.isEmpty()) {
        q.sql += QStringLiteral("and ") + c.sql + u' ';
        q.binds << c.binds;
    }
}
} // namespace

void appendText(ListQuery &q, data::Engine engine, const QString &column, const QString &text, Match match)
{
    append(q, match == Match::Prefix ? data::startsWithCondition(engine, column, text)
                                     : data::containsCondition(engine, column, text));
}

void appendCategory(ListQuery &q, data::Engine engine, const QString &column, const QString &path)
{
    append(q, data::categoryCondition(engine, column, path));
}

bool isUniqueViolation(data::Engine engine, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (engine == data::Engine::PostgreSQL)
        return code == QLatin1String("23505");
    // SQLITE_CONSTRAINT_UNIQUE (2067), or the primary result code with its text.
    return code == QLatin1String("2067")
        || (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE")))
        || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    return data::DataModule::run(q, sql, binds);
}

qint64 firstId(QSqlQuery &q, const QString &sql, const QVariantList &binds, bool *ok)
{
    *ok = exec(q, sql, binds);
    if (!*ok || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

QString text(const QSqlRecord &r, const char *field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 || r.isNull(i) ? QString() : r.value(i).toString();
}

double number(const QSqlRecord &r, const char *field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 || r.isNull(i) ? 0.0 : r.value(i).toDouble();
}

bool flag(const QSqlRecord &r, const char *field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i >= 0 && !r.isNull(i) && r.value(i).toBool();
}

qint64 key(const QSqlRecord &r)
{
    const int i = r.indexOf(QLatin1String("F_ID"));
    return i < 0 ? 0 : r.value(i).toLongLong();
}

} // namespace velmora::catalogue::detail
