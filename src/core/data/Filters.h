#pragma once
#include "Dialect.h"
#include <QString>
#include <QVariantList>

namespace velmora::data {

// One piece of a WHERE clause with its values, in placeholder order.
// An empty sql means "no condition".
struct SqlCondition
{
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The stored path of the root of every category tree: two backslashes.
inline const QString kCategoryRootPath = QStringLiteral("\\\\");

// One rule for every filter box: its text is taken without surrounding
// blanks, and blank text gives no condition. Names, specifications,
// categories and the like match folded (foldText: full-width and half-width
// alike, letters of every script in either case). A column whose name ends
// in "code" holds codes and numbers, which match as stored but for the case
// of Latin letters, as they always have.
bool holdsCodes(const QString &column);

// Items filed under the category at path or any of its sub-categories, and
// nothing else: the path itself or the path followed by "\". The root (or no
// path) gives no condition.
SqlCondition categoryCondition(Engine engine, const QString &column, const QString &path);

// Typed text anywhere in the column ("%T%"), or at its start ("T%").
SqlCondition containsCondition(Engine engine, const QString &column, const QString &text);
SqlCondition startsWithCondition(Engine engine, const QString &column, const QString &text);

// ANDs conditions together and keeps their values in order, so a screen can
// add its filters one by one and run the result with its binds.
class ConditionBuilder
{
public:
    explicit ConditionBuilder(Engine engine) : m_engine(engine) {}

    // sql is program text with ? placeholders; empty conditions are skipped.
    ConditionBuilder &add(const SqlCondition &condition);
    ConditionBuilder &add(const QString &sql, const QVariantList &binds = {});
    ConditionBuilder &category(const QString &column, const QString &path);
    ConditionBuilder &contains(const QString &column, const QString &text);
    ConditionBuilder &startsWith(const QString &column, const QString &text);

    bool isEmpty() const { return m_parts.isEmpty(); }
    // "c1 and c2 ..." (empty when nothing was added).
    QString sql() const;
    // " where c1 and c2 " — to follow a FROM clause; a lone blank when empty,
    // so the statement can be glued on either way.
    QString where() const;
    // " and c1 and c2 " — to follow a WHERE the statement already has; a lone
    // blank when empty.
    QString andClause() const;
    const QVariantList &binds() const { return m_binds; }
    SqlCondition condition() const { return {sql(), m_binds}; }

private:
    Engine m_engine;
    QStringList m_parts;
    QVariantList m_binds;
};

} // namespace velmora::data
