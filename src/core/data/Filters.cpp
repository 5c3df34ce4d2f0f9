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

// The column as a filter compares it, with the LIKE that suits it and the
// text as its pattern compares. The text is folded before its wildcards are
// escaped, so a full-width "％" stays a letter.
struct Compared
{
    QString column;
    QString like;
    QString text;

    SqlCondition test(const QString &before, const QString &after) const
    {
        return {QStringLiteral("%1 %2 ? ESCAPE '%3'").arg(column, like, QString(kLikeEscape)),
                {before + escapeLike(text) + after}};
    }
};

Compared compared(Engine engine, const QString &column, const QString &text)
{
    Q_ASSERT_X(isColumnName(column), "filter", qPrintable(column));
    if (holdsCodes(column))
        return {column, caseInsensitiveLike(engine), text};
    return {foldedExpression(engine, column), QStringLiteral("LIKE"), foldText(text)};
}

} // namespace

bool holdsCodes(const QString &column)
{
    return column.endsWith(QLatin1String("code"), Qt::CaseInsensitive);
}

SqlCondition categoryCondition(Engine engine, const QString &column, const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed == kCategoryRootPath)
        return {};
    // With a "\" after it the column starts with the path and a "\" exactly
    // when it is the category or one below it: one test, one fold per row.
    // Stored paths are trimmed too: older trees hold names with blanks.
    Compared c = compared(engine, column, trimmed + QLatin1Char('\\'));
    c.column = QStringLiteral("(trim(%1) || '\\')").arg(c.column);
    return c.test({}, QStringLiteral("%"));
}

SqlCondition containsCondition(Engine engine, const QString &column, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return compared(engine, column, trimmed).test(QStringLiteral("%"), QStringLiteral("%"));
}

SqlCondition startsWithCondition(Engine engine, const QString &column, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return compared(engine, column, trimmed).test({}, QStringLiteral("%"));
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
