/*
 * Computes material shortages for executing launches into tempXQgood, lists the launches behind
 * one material, and turns shortage rows into material receipt bill lines. buildRequirements fills
 * the table under the session, requirementListQuery reads that session's rows back, and
 * replenishmentLines works on a row set that has been loaded from them.
 */
#include "Requirements.h"
#include "Launches.h"
#include "bills/BillKinds.h"
#include "catalogue/PriceLookup.h"

namespace velmora::production {

using catalogue::ListQuery;
using catalogue::detail::appendCategory;
using catalogue::detail::appendText;
using catalogue::detail::Match;

// need = Σ F_amount × F_TCamount over ProductDetail lines whose F_mainCode is the code of an
// executing launch. stock is the t_goods amount when its F_Flag is false or null, plus the
// stockBalance amount in the material stock class. drawn is the negated sum of requisition and
// requisition-return moves in that class. Example: a material used 2 per product by launches of 50
// and 30 needs 160; with stock 100 and drawn 40 the shortage is 20. A shortage of 0 or less
// inserts nothing.
ProductionResult buildRequirements(ScratchSession &session, const RequirementFilter &filter)
{
    using namespace bills;
    const data::Engine engine = session.dm().engine();
    // The binds are in placeholder order: session; false as the null default and false as the
    // compared F_Flag value; executing for need; the two move kinds; the material stock class;
    // executing again to limit stockBalance to materials in use.
    ListQuery q{QStringLiteral(
                    "insert into tempXQgood(F_code, F_name, F_type, F_spec, F_unit, F_XQamount, F_KCamount, "
                    "F_LYamount, F_amount, F_flag, F_Session) "
                    "select x.code, x.name, x.type, x.spec, x.unit, x.need, x.stock, x.drawn, "
                    "x.need - x.stock - x.drawn, 1, ? "
                    "from (select r.code, coalesce(g.F_name, r.name) as name, coalesce(g.F_type, r.type) as type, "
                    "coalesce(g.F_spec, r.spec) as spec, coalesce(g.F_unit, r.unit) as unit, r.need, "
                    "case when coalesce(g.F_Flag, ?) = ? then coalesce(g.F_amount, 0) else 0 end "
                    "+ coalesce(mv.stock, 0) as stock, coalesce(mv.drawn, 0) as drawn "
                    "from (select coalesce(d.F_goodCode, '') as code, max(d.F_goodName) as name, "
                    "max(d.F_Type) as type, max(d.F_Spec) as spec, max(d.F_Unit) as unit, "
                    "sum(d.F_amount * m.F_TCamount) as need "
                    "from ProductDetail d join ProductTC m on d.F_mainCode = m.F_code where m.F_TCflag = ? "
                    "group by coalesce(d.F_goodCode, '')) r "
                    "left join t_goods g on g.F_code = r.code and g.F_code <> '' "
                    "left join (select b.F_GoodCode as code, b.F_Amount as stock, "
                    "(select -sum(j.F_Amount) from stockMove j where j.F_Class = b.F_Class "
                    "and j.F_GoodCode = b.F_GoodCode and j.F_Kind in (?, ?)) as drawn "
                    "from stockBalance b where b.F_Class = ? and b.F_GoodCode in (select bd.F_goodCode "
                    "from ProductDetail bd join ProductTC bt on bd.F_mainCode = bt.F_code where bt.F_TCflag = ?)) mv "
                    "on mv.code = r.code) x "
                    "where x.need - x.stock - x.drawn > 0 "),
                {ScratchSession::sessionBind(), false, false, int(kExecuting), int(kRequisition),
                 int(kRequisitionReturn), int(kMaterialStock), int(kExecuting)}};
    // These filters act on the resolved code, name and type after the shortage test, so their
    // binds follow the eight fixed ones.
    appendText(q, engine, QStringLiteral("x.code"), filter.code.trimmed(), Match::Prefix);
    appendText(q, engine, QStringLiteral("x.name"), filter.name.trimmed(), Match::Anywhere);
    appendCategory(q, engine, QStringLiteral("x.type"), filter.categoryPath.trimmed());
    return session.build({{q.sql, q.binds}});
}

ListQuery requirementListQuery(const ScratchSession &session)
{
    return {QStringLiteral("select * from tempXQgood where F_Session = ? order by F_code"), {session.id()}};
}

// Executing launches whose bill of materials (ProductDetail reached through the launch's F_code)
// names the material, earliest launch date first with F_ID breaking ties; F_state carries the
// state's name.
ListQuery requirementLaunchesQuery(const QString &materialCode)
{
    const QString sql = QStringLiteral("select m.F_JHcode, m.F_code, m.F_name, m.F_type, m.F_spec, m.F_unit, "
                                       "m.F_Memo1, m.F_TCamount, m.F_WGamount, m.F_TCdate, m.F_TCflag, %1 as F_state "
                                       "from ProductTC m where m.F_TCflag = ? and exists (select 1 from ProductDetail d "
                                       "where d.F_mainCode = m.F_code and d.F_goodCode = ?) order by m.F_TCdate, m.F_ID")
                            .arg(launchStateColumn(QStringLiteral("m.F_TCflag")));
    return {sql, {int(kExecuting), catalogue::detail::nz(materialCode)}};
}

// Rows whose F_amount, the shortage, is 0 or less are skipped. ok may be null; when it is given it
// starts as true, so an empty row set gives an empty list with ok true.
QList<bills::BillLine> replenishmentLines(data::DataModule &dm, const data::RowSetModel &rows, bool *ok)
{
    using namespace bills;
    if (ok)
        *ok = true;
    QList<BillLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double shortage = rows.value(r, QStringLiteral("F_amount")).toDouble();
        if (shortage <= 0)
            continue;
        const QString code = rows.value(r, QStringLiteral("F_code")).toString();
        bool read = true;
        // A material receipt line found for the code is used as it stands. If none exists but the
        // lookup read fine, the line is built from the row's own description, with the last
        // material price for the receipt kind's price kind.
        std::optional<BillLine> typed = lineForCode(dm, kMaterialReceipt, code, QString(), &read);
        BillLine l;
        if (typed) {
            l = *typed;
        } else if (read) {
            l.goodCode = code;
            l.goodName = rows.value(r, QStringLiteral("F_name")).toString();
            l.type = rows.value(r, QStringLiteral("F_type")).toString();
            l.spec = rows.value(r, QStringLiteral("F_spec")).toString();
            l.unit = rows.value(r, QStringLiteral("F_unit")).toString();
            l.price = catalogue::LastMaterialPrice(dm, code, QString(), billKind(kMaterialReceipt)->priceKind, &read);
        }
        // Any failed read, whether the lookup or the price, abandons the whole list: ok becomes
        // false and the result is empty, so no partial set of lines comes back.
        if (!read) {
            if (ok)
                *ok = false;
            return {};
        }
        // The quantity is always the shortage, replacing whatever a looked-up line carried. The
        // total is shortage × price, e.g. 20 × 3.5 = 70.
        l.amount = shortage;
        l.totalPrice = l.amount * l.price;
        lines << l;
    }
    return lines;
}

} // namespace velmora::production
