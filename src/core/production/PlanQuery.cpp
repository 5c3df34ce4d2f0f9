#include "PlanQuery.h"

namespace velmora::production {

using catalogue::ListQuery;
using catalogue::detail::appendCategory;
using catalogue::detail::appendText;
using catalogue::detail::Match;

ListQuery planBillQuery(data::Engine engine, const PlanQueryFilter &f)
{
    // Line conditions only for filled fields: lines with an empty name or
    // category still count when nothing is asked of them.
    ListQuery lines{QStringLiteral("select F_code from jhDepotD where (1=1) "), {}};
    appendText(lines, engine, QStringLiteral("F_goodcode"), f.code.trimmed(), Match::Prefix);
    appendText(lines, engine, QStringLiteral("F_goodName"), f.name.trimmed(), Match::Anywhere);
    appendCategory(lines, engine, QStringLiteral("F_type"), f.categoryPath.trimmed());
    ListQuery q{QStringLiteral("select * from jhDepotM where F_code in (") + lines.sql + QStringLiteral(") "),
                lines.binds};
    if (f.from) {
        q.sql += QStringLiteral("and F_makeDate >= ? ");
        q.binds << *f.from;
    }
    if (f.to) {
        q.sql += QStringLiteral("and F_makeDate <= ? ");
        q.binds << *f.to;
    }
    // These three take the text as typed, once it is not blank.
    auto typed = [](const QString &s) { return s.trimmed().isEmpty() ? QString() : s; };
    appendText(q, engine, QStringLiteral("F_oldcode"), typed(f.oldCode), Match::Prefix);
    appendText(q, engine, QStringLiteral("F_empName"), typed(f.empName), Match::Anywhere);
    appendText(q, engine, QStringLiteral("F_depot"), typed(f.depot), Match::Prefix);
    if (f.audit != AuditChoice::All) {
        q.sql += QStringLiteral("and coalesce(F_checkFlag, ?) = ? ");
        q.binds << false << (f.audit == AuditChoice::Audited);
    }
    q.sql += QStringLiteral(" order by F_code");
    return q;
}

} // namespace velmora::production
