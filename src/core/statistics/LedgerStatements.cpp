#include "LedgerStatements.h"
#include "ItemDescriptionFilter.h"

namespace velmora::statistics {

namespace {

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

// Journal rows by their code box, and by the catalogue's description of
// their item rather than the copy each line took of it.
data::SqlCondition journalCondition(data::Engine engine, const LedgerDescription &desc, const FilterValues &values,
                                    const QString &codeColumn)
{
    const QList<FilterBox> boxes = onCatalogue(desc.boxes);
    QList<FilterBox> code = boxes.mid(0, 1);
    code[0].column = codeColumn;
    data::ConditionBuilder where(engine);
    appendBoxes(where, code, values);
    where.add(itemDescriptionCondition(engine, desc.kind == LedgerKind::Goods ? QStringLiteral("t_goods")
                                                                              : QStringLiteral("Product"),
                                       codeColumn, boxes.mid(1, 3),
                                       {QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_spec")},
                                       values));
    return where.condition();
}

} // namespace

const LedgerDescription &ledgerDescription(LedgerKind kind)
{
    static const QList<LedgerDescription> all = buildDescriptions();
    return all.at(int(kind));
}

namespace {

// The first day after the period, none when it runs to the end of time.
std::optional<QDate> dayAfter(const std::optional<QDate> &to)
{
    if (to && to->isValid() && to->addDays(1).year() <= 9999)
        return to->addDays(1);
    return std::nullopt;
}

// Sum of a journal column of the balance row b's item before the day: the
// month sums before its month (undated bills in the first of them) and the
// rows of its month before it, each a range of a key.
Statement sumBefore(const QString &column, const QDate &day)
{
    const QDate month(day.year(), day.month(), 1);
    return {QStringLiteral("(coalesce((select sum(s.%1) from stockMonth s where s.F_Class = b.F_Class "
                           "and s.F_GoodCode = b.F_GoodCode and s.F_Month < ?), 0) "
                           "+ coalesce((select sum(j.%1) from stockMove j where j.F_Class = b.F_Class "
                           "and j.F_GoodCode = b.F_GoodCode and j.F_Day >= ? and j.F_Day < ?), 0))")
                .arg(column),
            {month, month, day}};
}

const QString kItemRows = QStringLiteral("select 1 from stockMove j where j.F_Class = b.F_Class "
                                         "and j.F_GoodCode = b.F_GoodCode");

} // namespace

Statement ledgerStatement(data::Engine engine, LedgerKind kind, const LedgerFilter &filter)
{
    const bool goods = kind == LedgerKind::Goods;
    const LedgerDescription &desc = ledgerDescription(kind);
    const QString catalogue = goods ? QStringLiteral("t_goods") : QStringLiteral("Product");
    const int stockClass = goods ? 1 : 2;
    const std::optional<QDate> from =
        filter.values.from && filter.values.from->isValid() ? filter.values.from : std::nullopt;
    const std::optional<QDate> end = dayAfter(filter.values.to);

    data::ConditionBuilder catalogueTail(engine);
    appendBoxes(catalogueTail, onCatalogue(desc.boxes), filter.values);
    data::ConditionBuilder catalogueShown = catalogueTail;
    if (!filter.showZero)
        catalogueShown.add(QStringLiteral("F_amount <> 0"));

    // Balances of every item: the catalogue quantity of items not stopped,
    // plus the journal before the period (opening) and up to its end
    // (closing). A bill without a business date counts in stock as made
    // before every day. An item is listed when the catalogue shows it or a
    // bill up to the period's end moved it. Every listed item gets three
    // rows: opening, closing and the separator after its block.
    QString sources = QStringLiteral("select F_code as code, F_amount as oa, F_totalPrice as ot, F_amount as ca, "
                                     "F_totalPrice as ct from %1 where F_flag = ?")
                          .arg(catalogue)
        + catalogueShown.andClause();
    QVariantList binds{false};
    binds << catalogueShown.binds();
    // Quantity and money before the day; without a day, what stands for it.
    QStringList sums;
    const auto sumsBefore = [&sums, &binds](const std::optional<QDate> &day, const QString &without) {
        for (const QString &column : {QStringLiteral("F_Amount"), QStringLiteral("F_TotalPrice")}) {
            if (!day) {
                sums << QString(without).replace(QStringLiteral("%1"), column);
                continue;
            }
            const Statement before = sumBefore(column, *day);
            sums << before.sql;
            binds << before.binds;
        }
    };
    sumsBefore(from, QStringLiteral("0"));
    sumsBefore(end, QStringLiteral("b.%1"));
    data::ConditionBuilder moved(engine);
    moved.add(QStringLiteral("b.F_Class = ?"), {stockClass});
    if (end)
        moved.add(QStringLiteral("(exists (%1 and j.F_Day is null) or exists (%1 and j.F_Day < ?))").arg(kItemRows),
                  {*end});
    else
        moved.add(QStringLiteral("exists (%1)").arg(kItemRows));
    moved.add(journalCondition(engine, desc, filter.values, QStringLiteral("b.F_GoodCode")));
    sources += QStringLiteral(" union all select b.F_GoodCode, %1 from stockBalance b where %2")
                   .arg(sums.join(QStringLiteral(", ")), moved.sql());
    binds << moved.binds();
    if (filter.showZero) {
        sources += QStringLiteral(" union all select F_code, 0, 0, 0, 0 from %1 where 1 = 1").arg(catalogue)
            + catalogueTail.andClause();
        binds << catalogueTail.binds();
    }
    const QString balances = QStringLiteral("with balances as (select code, sum(oa) as oa, sum(ot) as ot, "
                                            "sum(ca) as ca, sum(ct) as ct from (%1) u group by code) ")
                                 .arg(sources);

    // Balance rows leave the description and dates empty, separator rows
    // everything but the kind and the zeros; the command line gets the rows
    // the window shows. A balance's price is its average, 0 when its
    // quantity is 0.
    // Each row kind's place among an item's rows: the movements' place is
    // their class, a column of the journal's ledger index, so that SQLite
    // reads them in that index's order and merges the balance rows in
    // without sorting the movements.
    const QString rowKinds =
        QStringLiteral("(select %1 as kind, %4 as place union all select %2, %5 union all select %3, %6)")
            .arg(kLedgerOpening)
            .arg(kLedgerClosing)
            .arg(kLedgerSeparator)
            .arg(stockClass - 1)
            .arg(stockClass + 1)
            .arg(stockClass + 2);
    const QString separator = QStringLiteral("k.kind = %1").arg(kLedgerSeparator);
    const auto blankOn = [](const QString &when, const QString &column) {
        return QStringLiteral("case when %1 then null else %2 end").arg(when, column);
    };
    const QString qty = QStringLiteral("case k.kind when %1 then b.oa when %2 then b.ca else 0 end")
                            .arg(kLedgerOpening)
                            .arg(kLedgerClosing);
    const QString money = QStringLiteral("case k.kind when %1 then b.ot when %2 then b.ct else 0 end")
                              .arg(kLedgerOpening)
                              .arg(kLedgerClosing);
    const Statement balanceType = kindTextColumn(QStringLiteral("k.kind"), QStringLiteral("F_typeName"), desc.kindTexts);
    const QString balanceRows =
        QStringLiteral("select %1 as F_goodCode, %2 as F_name, null as g_type, null as F_spec, %3null as F_unit, "
                       "%4 as F_code, k.kind as F_type, %5, null as F_makeDate, %6 as F_amount, "
                       "case when abs(%6) < 0.0000001 then 0 else (%7) / (%6) end as F_price, %7 as F_totalPrice, "
                       "null as F_date, b.code as o_code, k.place as o_place, null as o_day, null as o_bill "
                       "from balances b cross join %8 k left join %9 g on g.F_code = b.code and g.F_code <> ''")
            .arg(blankOn(separator, QStringLiteral("b.code")), blankOn(separator, QStringLiteral("g.F_name")),
                 goods ? QStringLiteral("null as F_address, ") : QString(), blankOn(separator, QStringLiteral("''")),
                 balanceType.sql, qty, money, rowKinds, catalogue);
    binds << balanceType.binds;

    // Movements of the period, one journal row per bill and item: for each
    // item of the class that passes the filters (every item the journal
    // holds has a balance row), the range of its rows in the journal's ledger
    // index, so a short period or one item reads only its own rows and the
    // engine needs no sort of the movements. A unit price of amount over
    // quantity, a single line keeping its own.
    data::ConditionBuilder within(engine);
    within.add(QStringLiteral("b.F_Class = ?"), {stockClass});
    within.add(journalCondition(engine, desc, filter.values, QStringLiteral("b.F_GoodCode")));
    // Undated bills belong to a period without a start. Written without an
    // "or", which would read the item's rows out of the index's order.
    if (from)
        within.add(QStringLiteral("j.F_Day >= ?"), {*from});
    if (end)
        within.add(from ? QStringLiteral("j.F_Day < ?") : QStringLiteral("coalesce(j.F_Day < ?, j.F_Day is null)"),
                   {*end});
    const Statement moveType = kindTextColumn(QStringLiteral("j.F_Kind"), QStringLiteral("F_typeName"), desc.kindTexts);
    const QString moveRows =
        QStringLiteral("select j.F_GoodCode, g.F_name, g.F_type, g.F_spec, %1g.F_unit, j.F_BillCode, j.F_Kind, %2, "
                       "j.F_Day, j.F_Amount, case when j.F_Lines = 1 then j.F_Price "
                       "when abs(j.F_Amount) < 0.0000001 then 0 else j.F_TotalPrice / j.F_Amount end, "
                       "j.F_TotalPrice, j.F_Written, b.F_GoodCode, b.F_Class, j.F_Day, j.F_BillCode "
                       "from stockBalance b join stockMove j on j.F_Class = b.F_Class and j.F_GoodCode = b.F_GoodCode "
                       "left join %3 g on g.F_code = j.F_GoodCode and g.F_code <> '' where %4")
            .arg(goods ? QStringLiteral("g.F_address, ") : QString(), moveType.sql, catalogue, within.sql());
    binds << moveType.binds << within.binds();

    // An item's rows: opening, movements (undated first), closing, separator.
    return {balances + balanceRows + QStringLiteral(" union all ") + moveRows
                + QStringLiteral(" order by o_code, o_place, %1, o_bill").arg(data::nullsFirst(engine, QStringLiteral("o_day"))),
            binds};
}

StatRows runLedger(QSqlDatabase db, LedgerKind kind, const LedgerFilter &filter, const Progress &progress)
{
    StatementRun run(db);
    if (progress)
        progress(1);
    StatRows out;
    const Statement ledger = ledgerStatement(run.engine(), kind, filter);
    // The balances come first; then the engine streams the journal in its
    // index order, and most of a long ledger's time is reading those rows.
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
