#include "Filters.h"
#include <QRegularExpression>

namespace velmora::data {

namespace {

// Column names come from the program; anything else is a programming error.
bool isColumnName(const QString &column)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return name.match(column).hasMatch();
}

QString likeTest(Engine engine, const QString &column)
{
    Q_ASSERT_X(isColumnName(column), "filter", qPrintable(column));
    return QStringLiteral("%1 %2 ? ESCAPE '%3'").arg(column, caseInsensitiveLike(engine), QString(kLikeEscape));
}

} // namespace

SqlCondition categoryCondition(Engine engine, const QString &column, const QString &path)
{
    if (path.isEmpty() || path.trimmed() == kCategoryRootPath)
        return {};
    const QString escaped = escapeLike(path);
    // A pattern without wildcards for the category itself keeps its letter
    // case rule the same as the sub-category part.
    const QString test = likeTest(engine, column);
    return {QStringLiteral("(%1 OR %1)").arg(test), {escaped, escaped + QLatin1Char('\\') + QLatin1Char('%')}};
}

SqlCondition containsCondition(Engine engine, const QString &column, const QString &text)
{
    if (text.isEmpty())
        return {};
    return {likeTest(engine, column), {QLatin1Char('%') + escapeLike(text) + QLatin1Char('%')}};
}

SqlCondition startsWithCondition(Engine engine, const QString &column, const QString &text)
{
    if (text.isEmpty())
        return {};
    return {likeTest(engine, column), {escapeLike(text) + QLatin1Char('%')}};
}

ConditionBuilder &ConditionBuilder::add(const SqlCondition &condition)
{
    if (!condition.isEmpty()) {
        m_parts << condition.sql;
        m_binds << condition.binds;
    }
    return *this;
}

ConditionBuilder &ConditionBuilder::add(const QString &sql, const QVariantList &binds)
{
    return add(SqlCondition{sql, binds});
}

ConditionBuilder &ConditionBuilder::category(const QString &column, const QString &path)
{
    return add(categoryCondition(m_engine, column, path));
}

ConditionBuilder &ConditionBuilder::contains(const QString &column, const QString &text)
{
    return add(containsCondition(m_engine, column, text));
}

ConditionBuilder &ConditionBuilder::startsWith(const QString &column, const QString &text)
{
    return add(startsWithCondition(m_engine, column, text));
}

QString ConditionBuilder::sql() const
{
    return m_parts.join(QStringLiteral(" and "));
}

QString ConditionBuilder::where() const
{
    return isEmpty() ? QStringLiteral(" ") : QStringLiteral(" where %1 ").arg(sql());
}

QString ConditionBuilder::andClause() const
{
    return isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and %1 ").arg(sql());
}

} // namespace velmora::data
