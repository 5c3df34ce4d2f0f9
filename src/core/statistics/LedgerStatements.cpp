#include "LedgerStatements.h"
#include "ItemDescriptionFilter.h"

namespace velmora::statistics {

namespace {

const QDate kOpeningDate(1900, 8, 14);
const QDate kClosingDate(3000, 8, 14);
const QDate kSeparatorDate(3001, 8, 14);

QList<LedgerDescription> buildDescriptions()
{
    QList<LedgerDescription> out;
    for (LedgerKind kind : {LedgerKind::Goods, LedgerKind::Products}) {
        const bool goods = kind == LedgerKind::Goods;
        LedgerDescription d;
        d.kind = kind;
        const QString caption = goods ? QStringLiteral("原材料发生明细对帐统计") : QStringLiteral("产成品发生明细对帐统计");
        d.texts = {goods ? QStringLiteral("TfrmGoodDetailTJ") : QStringLiteral("TfrmProductDetailTJ"), caption,
                   goods ? 407 : 408, goods ? QStringLiteral("GoodDetailTJ") : QStringLiteral("ProductDetailTJ"),
                   goods ? QStringLiteral("frGoodDetailTJ") : QStringLiteral("frProductDetailTJ"), caption};
        d.sortable = !goods;
        const QString codeCaption = goods ? QStringLiteral("原料编码") : QStringLiteral("货号");
        const QString nameCaption = goods ? QStringLiteral("原料名称") : QStringLiteral("品名");
        d.boxes = {{key::goodCode, codeCaption + QStringLiteral("："), QStringLiteral("F_goodCode"), Match::Prefix,
                    goods ? QStringLiteral("good") : QStringLiteral("product")},
                   {key::goodName, goods ? QStringLiteral("原料名称：") : QStringLiteral("品    名："),
                    QStringLiteral("F_goodName"), Match::Contains, {}},
                   {key::type, QStringLiteral("类    型："), QStringLiteral("F_type"), Match::Category,
                    goods ? QStringLiteral("goodType") : QStringLiteral("productType")},
                   {key::spec, QStringLiteral("规    格："), QStringLiteral("F_spec"), Match::Contains, {}}};
        if (!goods)
            d.boxes[0].caption = QStringLiteral("货    号：");
        d.columns = {{QStringLiteral("F_goodCode"), codeCaption},  {QStringLiteral("F_name"), nameCaption},
                     {QStringLiteral("g_type"), QStringLiteral("类型")}, {QStringLiteral("F_spec"), QStringLiteral("规格")},
                     {QStringLiteral("F_unit"), QStringLiteral("单位")}, {QStringLiteral("F_typeName"), QStringLiteral("业务类型")},
                     {QStringLiteral("F_makeDate"), QStringLiteral("发生日期")}, {QStringLiteral("F_code"), QStringLiteral("单据编号")},
                     {QStringLiteral("F_amount"), QStringLiteral("数量")}, {QStringLiteral("F_price"), QStringLiteral("单价")},
                     {QStringLiteral("F_totalPrice"), QStringLiteral("金额")}, {QStringLiteral("F_date"), QStringLiteral("制单日期")}};
        d.kindTexts = {{kLedgerOpening, QStringLiteral("期初结存")}, {kLedgerClosing, QStringLiteral("期末结存")}};
        if (goods)
            d.kindTexts << KindText{1, QStringLiteral("原料入库")} << KindText{-1, QStringLiteral("原料出库")}
                        << KindText{-2, QStringLiteral("生产领用")} << KindText{2, QStringLiteral("领用退料")};
        else
            d.kindTexts << KindText{3, QStringLiteral("产成品入库")} << KindText{-3, QStringLiteral("产成品出库")}
                        << KindText{-5, QStringLiteral("销售出库")} << KindText{5, QStringLiteral("销售退库")};
        out << d;
    }
    return out;
}

QList<FilterBox> onCatalogue(QList<FilterBox> boxes)
{
    boxes[0].column = QStringLiteral("F_code");
    boxes[1].column = QStringLiteral("F_name");
    return boxes;
}

// Bill lines by their code box, and by the catalogue's description of their
// item rather than the copy each line took of it.
data::SqlCondition lineCondition(data::Engine engine, const LedgerDescription &desc, const FilterValues &values)
{
    const QList<FilterBox> boxes = onCatalogue(desc.boxes);
    QList<FilterBox> code = boxes.mid(0, 1);
    code[0].column = QStringLiteral("d.F_GoodCode");
    data::ConditionBuilder where(engine);
    appendBoxes(where, code, values);
    where.add(itemDescriptionCondition(engine, desc.kind == LedgerKind::Goods ? QStringLiteral("t_goods")
                                                                              : QStringLiteral("Product"),
                                       QStringLiteral("d.F_GoodCode"), boxes.mid(1, 3),
                                       {QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_spec")},
                                       values));
    return where.condition();
}

// A bill without a business date (only brought in from elsewhere) counts in
// stock as made before every day: in the opening balance when the period
// has a start, else as the first movement after the opening row.
void appendUpTo(data::Engine engine, data::ConditionBuilder &where, const std::optional<QDate> &to)
{
    data::ConditionBuilder upTo(engine);
    appendDateRange(upTo, QStringLiteral("m.F_MakeDate"), std::nullopt, to);
    if (!upTo.isEmpty())
        where.add(QStringLiteral("(%1 or m.F_MakeDate is null)").arg(upTo.sql()), upTo.binds());
}

} // namespace

const LedgerDescription &ledgerDescription(LedgerKind kind)
{
    static const QList<LedgerDescription> all = buildDescriptions();
    return all.at(int(kind));
}

namespace {

// A product line of a requisition is not a material movement.
QString ledgerLines(LedgerKind kind)
{
    return QStringLiteral(" from depotD d join depotM m on d.F_code = m.F_code where ")
        + (kind == LedgerKind::Goods ? QStringLiteral("coalesce(d.F_flag, 0) <> 1 and m.F_flag in (1, -1, 2, -2)")
                                     : QStringLiteral("m.F_flag in (3, -3, 5, -5)"));
}

const QString kSignedAmount = QStringLiteral("d.F_amount * m.F_OperFlag");
const QString kSignedTotal = QStringLiteral("d.F_totalPrice * m.F_OperFlag");

} // namespace

Statement ledgerStatement(data::Engine engine, LedgerKind kind, const LedgerFilter &filter)
{
    const bool goods = kind == LedgerKind::Goods;
    const LedgerDescription &desc = ledgerDescription(kind);
    const QString dp = data::dateParameter(engine);
    const QString catalogue = goods ? QStringLiteral("t_goods") : QStringLiteral("Product");
    const QString lines = ledgerLines(kind);

    data::ConditionBuilder catalogueTail(engine);
    appendBoxes(catalogueTail, onCatalogue(desc.boxes), filter.values);
    data::ConditionBuilder catalogueShown = catalogueTail;
    if (!filter.showZero)
        catalogueShown.add(QStringLiteral("F_amount <> 0"));
    const data::SqlCondition lineTail = lineCondition(engine, desc, filter.values);

    // Movements of the period, one row per bill and item (the header's
    // columns are the group's own: it is grouped by the header's key); a unit
    // price of amount over quantity, a single line keeping its own.
    data::ConditionBuilder within(engine);
    appendDateRange(within, QStringLiteral("m.F_MakeDate"), filter.values.from, std::nullopt);
    appendUpTo(engine, within, filter.values.to);
    within.add(lineTail);
    const QString moves =
        QStringLiteral("moves as (select d.F_GoodCode as code, m.F_code as bill, %1 as made_on, m.F_flag as kind, "
                       "m.F_OperFlag * sum(d.F_amount) as qty, case when count(*) = 1 then max(d.F_price) "
                       "when abs(sum(d.F_amount)) < 0.0000001 then 0 else sum(d.F_totalPrice) / sum(d.F_amount) end "
                       "as price, m.F_OperFlag * sum(d.F_totalPrice) as money, %2 as written_on")
            .arg(data::dateOnlyExpression(engine, QStringLiteral("m.F_MakeDate")),
                 data::dateOnlyExpression(engine, QStringLiteral("m.F_date")))
        + lines + within.andClause() + QStringLiteral("group by m.F_ID, d.F_GoodCode)");
    QVariantList binds = within.binds();

    // Balances of every item in one pass: the catalogue quantity of items not
    // stopped, plus the movements before the period (opening) and up to its
    // end (closing). Every item with a row gets all three rows: opening,
    // closing and the separator after its block.
    QString sources = QStringLiteral("select F_code as code, F_amount as oa, F_totalPrice as ot, F_amount as ca, "
                                     "F_totalPrice as ct from %1 where F_flag = ?")
                          .arg(catalogue)
        + catalogueShown.andClause();
    binds << false << catalogueShown.binds();
    if (filter.values.from) {
        data::ConditionBuilder before(engine);
        before.add(QStringLiteral("(m.F_MakeDate < ? or m.F_MakeDate is null)"), {*filter.values.from});
        appendUpTo(engine, before, filter.values.to);
        before.add(lineTail);
        sources += QStringLiteral(" union all select d.F_GoodCode, sum(%1), sum(%2), sum(%1), sum(%2)")
                       .arg(kSignedAmount, kSignedTotal)
            + lines + before.andClause() + QStringLiteral("group by d.F_GoodCode");
        binds << before.binds();
    }
    sources += QStringLiteral(" union all select code, 0, 0, sum(qty), sum(money) from moves group by code");
    if (filter.showZero) {
        sources += QStringLiteral(" union all select F_code, 0, 0, 0, 0 from %1 where 1 = 1").arg(catalogue)
            + catalogueTail.andClause();
        binds << catalogueTail.binds();
    }
    const QString balances = QStringLiteral("balances as (select code, sum(oa) as oa, sum(ot) as ot, sum(ca) as ca, "
                                            "sum(ct) as ct from (%1) u group by code)")
                                 .arg(sources);

    const Statement typeName =
        kindTextColumn(QStringLiteral("td.F_type"), QStringLiteral("F_typeName"), desc.kindTexts);
    binds << typeName.binds;
    // Balance rows leave the description and dates empty, separator rows
    // everything but the kind and the zeros; the command line gets the rows
    // the window shows.
    const QString balance = QStringLiteral("td.F_type in (%1, %2, %3)")
                                .arg(kLedgerOpening)
                                .arg(kLedgerClosing)
                                .arg(kLedgerSeparator);
    const QString separator = QStringLiteral("td.F_type = %1").arg(kLedgerSeparator);
    const auto blankOn = [](const QString &when, const QString &column, const QString &name) {
        return QStringLiteral("case when %1 then null else %2 end as %3").arg(when, column, name);
    };
    const QString shown =
        QStringList{blankOn(separator, QStringLiteral("td.F_goodCode"), QStringLiteral("F_goodCode")),
                    blankOn(separator, QStringLiteral("g.F_name"), QStringLiteral("F_name")),
                    blankOn(balance, QStringLiteral("g.F_type"), QStringLiteral("g_type")),
                    blankOn(balance, QStringLiteral("g.F_spec"), QStringLiteral("F_spec"))}
            .join(QStringLiteral(", "))
        + QStringLiteral(", ")
        + (goods ? blankOn(balance, QStringLiteral("g.F_address"), QStringLiteral("F_address")) + QStringLiteral(", ")
                 : QString())
        + QStringList{blankOn(balance, QStringLiteral("g.F_unit"), QStringLiteral("F_unit")),
                      blankOn(separator, QStringLiteral("td.F_code"), QStringLiteral("F_code"))}
              .join(QStringLiteral(", "));
    const QString dates = QStringLiteral("%1, td.F_amount, td.F_price, td.F_totalPrice, %2")
                              .arg(blankOn(balance, QStringLiteral("td.F_makeDate"), QStringLiteral("F_makeDate")),
                                   blankOn(balance, QStringLiteral("td.F_date"), QStringLiteral("F_date")));

    // The sentinel dates order an item's rows: opening, movements, closing,
    // separator; a balance's price is its average, 0 when its quantity is 0.
    const QString rowKinds = QStringLiteral("(select %1 as kind union all select %2 union all select %3)")
                                 .arg(kLedgerOpening)
                                 .arg(kLedgerClosing)
                                 .arg(kLedgerSeparator);
    const QString sentinel = QStringLiteral("case k.kind when %1 then %3 when %2 then %3 else %3 end")
                                 .arg(kLedgerOpening)
                                 .arg(kLedgerClosing)
                                 .arg(dp);
    const QVariantList sentinels{kOpeningDate, kClosingDate, kSeparatorDate};
    const QString qty = QStringLiteral("case k.kind when %1 then b.oa when %2 then b.ca else 0 end")
                            .arg(kLedgerOpening)
                            .arg(kLedgerClosing);
    const QString money = QStringLiteral("case k.kind when %1 then b.ot when %2 then b.ct else 0 end")
                              .arg(kLedgerOpening)
                              .arg(kLedgerClosing);
    const QString balanceRows =
        QStringLiteral("select b.code as F_goodCode, '' as F_code, %1 as F_makeDate, k.kind as F_type, %2 as F_amount, "
                       "case when abs(%2) < 0.0000001 then 0 else (%3) / (%2) end as F_price, %3 as F_totalPrice, "
                       "%1 as F_date from balances b cross join %4 k")
            .arg(sentinel, qty, money, rowKinds);
    binds << sentinels << sentinels;
    return {QStringLiteral("with %1, %2 select %3, td.F_type, %4, %5 from (%6 union all select code, bill, made_on, "
                           "kind, qty, price, money, written_on from moves) td "
                           "left join %7 g on g.F_code = td.F_goodCode and g.F_code <> '' "
                           "order by td.F_goodCode, case when td.F_type = %8 then 0 when td.F_makeDate is null "
                           "then 1 else 2 end, td.F_makeDate, td.F_code")
                .arg(moves, balances, shown, typeName.sql, dates, balanceRows, catalogue, QString::number(kLedgerOpening)),
            binds};
}

StatRows runLedger(QSqlDatabase db, LedgerKind kind, const LedgerFilter &filter, const Progress &progress)
{
    StatementRun run(db);
    if (progress)
        progress(1);
    StatRows out;
    const Statement ledger = ledgerStatement(run.engine(), kind, filter);
    // Most of a long ledger's time goes into the engine's grouping and
    // sorting, the rest into reading the rows.
    const auto computed = [&progress] {
        if (progress)
            progress(kLedgerSteps - 3);
    };
    if (!run.read(ledger.sql, ledger.binds, out, computed)) {
        out = StatRows{};
        out.message = run.error();
        return out;
    }
    datesAsDays(out, {QStringLiteral("F_makeDate"), QStringLiteral("F_date")});
    if (progress)
        progress(kLedgerSteps);
    return out;
}

} // namespace velmora::statistics
