/*
 * Fills tempJDgood for the production progress list and reads it back. buildProgress stacks two
 * row sources: executing launches, and product receipt and issue bill lines whose product has a
 * matching executing launch. It sums them per code and production number, adds catalogue
 * descriptions, derives the open quantity and the rate, and inserts the rows under the session;
 * progressListQuery then reads that session's rows. Both sources use executingLaunches, so the
 * launch filters apply the same way to each.
 */
#include "Progress.h"
#include "Launches.h"
#include "bills/BillKinds.h"

namespace velmora::production {

using catalogue::ListQuery;
using catalogue::detail::appendCategory;
using catalogue::detail::appendText;
using catalogue::detail::Match;

namespace {
// Launches in 执行 that match the launch filters, aliased t.
ListQuery executingLaunches(data::Engine engine, const QString &select, const ProgressFilter &f)
{
    // F_TCflag is compared directly with the executing state, so a null flag never counts here.
    // This condition opens the where clause so its bind leads; callers append further conditions
    // after the returned text.
    ListQuery q{select + QStringLiteral(" from ProductTC t where t.F_TCflag = ? "), {int(kExecuting)}};
    appendText(q, engine, QStringLiteral("t.F_code"), f.code.trimmed(), Match::Prefix);
    appendText(q, engine, QStringLiteral("t.F_JHcode"), f.number.trimmed(), Match::Prefix);
    if (f.from) {
        q.sql += QStringLiteral("and t.F_TCdate >= ? ");
        q.binds << *f.from;
    }
    if (f.to) {
        q.sql += QStringLiteral("and t.F_TCdate <= ? ");
        q.binds << *f.to;
    }
    return q;
}
} // namespace

// Example: a group with launches of 100, receipts of 60 and returns of 10 gives open 100 − 60 + 10
// = 50 and rate 100.0 × (60 − 10) / 100 = 50. A bill number with no launch of its own has tc 0,
// and its rate is 0 instead of a division by zero. The 100.0 keeps the division out of integer
// arithmetic.
ProductionResult buildProgress(ScratchSession &session, const ProgressFilter &f)
{
    using namespace bills;
    const data::Engine engine = session.dm().engine();
    const ListQuery launched = executingLaunches(
        engine,
        QStringLiteral("select coalesce(t.F_JHcode, '') as sc, coalesce(t.F_code, '') as code, t.F_name as name, "
                       "t.F_type as type, t.F_spec as spec, t.F_unit as unit, coalesce(t.F_TCamount, 0) as tc, "
                       "0 as rk, 0 as th"),
        f);
    // Product lines are reached from their bill headers (a few kinds among
    // many) and kept when an executing launch names their product; their
    // descriptions come from the catalogue, so the lines carry none.
    const ListQuery launchOf = executingLaunches(engine, QStringLiteral("select 1"), f);
    // The nine columns follow the launch side's order, with null descriptions and 0 launched. A
    // receipt's amount goes to rk and an issue's to th, and the header's F_SCcode serves as the
    // production number. The binds follow placeholder order: receipt and issue for the two cases,
    // then receipt and issue for the in list.
    ListQuery bills{QStringLiteral("select coalesce(m.F_SCcode, ''), coalesce(d.F_GoodCode, ''), null, null, null, "
                                   "null, 0, case when m.F_Flag = ? then coalesce(d.F_Amount, 0) else 0 end, "
                                   "case when m.F_Flag = ? then coalesce(d.F_Amount, 0) else 0 end "
                                   "from depotM m cross join depotD d "
                                   "where d.F_Code = m.F_Code and m.F_Flag in (?, ?) and exists (")
                        + launchOf.sql + QStringLiteral("and t.F_code = d.F_GoodCode) "),
                    {int(kProductReceipt), int(kProductIssue), int(kProductReceipt), int(kProductIssue)}};
    // launchOf's placeholders come after the four kind placeholders in the text, so its binds
    // follow them.
    bills.binds << launchOf.binds;
    // The code and number filters are applied to the bill rows as well, because the number filter
    // inside the exists test checks the launch's number, not the bill's.
    appendText(bills, engine, QStringLiteral("d.F_GoodCode"), f.code.trimmed(), Match::Prefix);
    appendText(bills, engine, QStringLiteral("m.F_SCcode"), f.number.trimmed(), Match::Prefix);

    // Grouped per code then number, the rows go in in the order the list
    // reads them back.
    ListQuery q{QStringLiteral(
                    "insert into tempJDgood(F_SCcode, F_code, F_name, F_type, F_spec, F_unit, F_TCamount, "
                    "F_RKamount, F_THamount, F_amount, F_WGrate, F_flag, F_Session) "
                    "select x.sc, x.code, x.name, x.type, x.spec, x.unit, x.tc, x.rk, x.th, x.tc - x.rk + x.th, "
                    "case when x.tc = 0 then 0 else 100.0 * (x.rk - x.th) / x.tc end, 1, ? "
                    "from (select k.sc, k.code, coalesce(p.F_name, k.name, (select max(l.F_GoodName) from depotD l "
                    "where l.F_GoodCode = k.code)) as name, coalesce(p.F_type, k.type) as type, "
                    "coalesce(p.F_spec, k.spec) as spec, coalesce(p.F_unit, k.unit) as unit, k.tc, k.rk, k.th "
                    "from (select u.sc, u.code, max(u.name) as name, max(u.type) as type, max(u.spec) as spec, "
                    "max(u.unit) as unit, sum(u.tc) as tc, sum(u.rk) as rk, sum(u.th) as th from (")
                    + launched.sql + QStringLiteral(" union all ") + bills.sql
                    + QStringLiteral(") u group by u.code, u.sc) k "
                                     "left join Product p on p.F_code = k.code and p.F_code <> '') x where (1=1) "),
                {ScratchSession::sessionBind()}};
    // The session placeholder in the select list comes before both stacked queries in the text, so
    // its bind leads, followed by launched's binds and then bills'.
    q.binds << launched.binds << bills.binds;
    // The name and category filters act on the resolved description after grouping. The name falls
    // back from the catalogue to the launch's copy and then to the greatest F_GoodName among
    // depotD lines for the code.
    appendText(q, engine, QStringLiteral("x.name"), f.name.trimmed(), Match::Anywhere);
    appendCategory(q, engine, QStringLiteral("x.type"), f.categoryPath.trimmed());
    q.sql += QStringLiteral("order by x.code, x.sc");
    return session.build({{q.sql, q.binds}});
}

ListQuery progressListQuery(const ScratchSession &session)
{
    // Same order as the insert: code, then production number.
    return {QStringLiteral("select * from tempJDgood where F_Session = ? order by F_code, F_SCcode"), {session.id()}};
}

} // namespace velmora::production
