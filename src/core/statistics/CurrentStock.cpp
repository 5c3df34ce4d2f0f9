/*
 * Builds the two current-stock screens, raw materials and finished products. Each kind gets a
 * description with captions, filter boxes, columns and limit fields. The statements fill the
 * kind's scratch table with one row per item code for a session, and a select reads that table
 * back. stockStatements unions catalogue rows with either the stock balances or, when a production
 * number is given, the summed bill lines. It groups them by code, resolves each description, and
 * keeps items by the filters; an alarm choice then deletes rows outside the limits.
 * runCurrentStock runs this plan under a scratch session and returns the result rows.
 */
#include "CurrentStock.h"
#include "ItemDescriptionFilter.h"
#include "bills/BillKinds.h"
#include <cmath>

namespace velmora::statistics {

namespace {

QList<StockDescription> buildDescriptions()
{
    QList<StockDescription> out;
    // stockDescription looks this list up by int(kind), so entry i describes the kind whose value
    // is i only while the loop order matches the enum.
    for (StockKind kind : {StockKind::Goods, StockKind::Products}) {
        const bool goods = kind == StockKind::Goods;
        StockDescription d;
        d.kind = kind;
        d.texts = {goods ? QStringLiteral("TfrmGoodDeptTJ") : QStringLiteral("TfrmProductDeptTJ"),
                   goods ? QStringLiteral("当前原材料库存查询") : QStringLiteral("当前产成品库存查询"), goods ? 506 : 507,
                   goods ? QStringLiteral("GoodDeptTJ") : QStringLiteral("ProductDeptTJ"),
                   goods ? QStringLiteral("frGoodDeptTJ") : QStringLiteral("frProductDeptTJ"),
                   goods ? QStringLiteral("当前原材料库存列表") : QStringLiteral("当前产成品库存列表")};
        // These are the scratch-table columns holding the upper and lower limits; the alarm
        // condition and the result select are rewritten to these names.
        d.upperField = goods ? QStringLiteral("F_XQamount") : QStringLiteral("F_RKamount");
        d.lowerField = goods ? QStringLiteral("F_KCamount") : QStringLiteral("F_THamount");
        // Box positions matter: stockStatements takes index 0 as the code box, 1 to 3 as the
        // description boxes and 4 onwards as the header box.
        d.boxes = {{key::goodCode, goods ? QStringLiteral("原料编码：") : QStringLiteral("货    号："),
                    QStringLiteral("F_code"), Match::Prefix, goods ? QStringLiteral("good") : QStringLiteral("product")},
                   {key::goodName, goods ? QStringLiteral("原料名称：") : QStringLiteral("品    名："),
                    QStringLiteral("F_name"), Match::Contains, {}},
                   {key::type, QStringLiteral("类    型："), QStringLiteral("F_type"), Match::Category,
                    goods ? QStringLiteral("goodType") : QStringLiteral("productType")},
                   {key::spec, QStringLiteral("规    格："), QStringLiteral("F_spec"), Match::Contains, {}}};
        // Only products get the production-number box at index 4.
        if (!goods)
            d.boxes << FilterBox{key::scCode, QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"), Match::Prefix, {}};
        d.columns = {{QStringLiteral("F_code"), goods ? QStringLiteral("原料编码") : QStringLiteral("货号")},
                     {QStringLiteral("F_name"), goods ? QStringLiteral("原料名称") : QStringLiteral("品名")},
                     {QStringLiteral("F_type"), QStringLiteral("类型")},
                     {QStringLiteral("F_spec"), QStringLiteral("规格")},
                     {QStringLiteral("F_unit"), QStringLiteral("单位")},
                     {QStringLiteral("F_price"), QStringLiteral("单价")},
                     {QStringLiteral("F_amount"), QStringLiteral("库存数量"), true},
                     {QStringLiteral("F_totalPrice"), QStringLiteral("金额"), true},
                     {d.upperField, QStringLiteral("库存上限")},
                     {d.lowerField, QStringLiteral("库存下限")}};
        out << d;
    }
    return out;
}

// The condition on an item's summed stock s, upper limit up and lower limit
// down under which the alarm choice keeps it. A limit of 0 is no limit.
QString keeps(StockAlarm alarm)
{
    // The having clause runs over one row per code, since the inserted rows are already grouped by
    // code. With a lower limit of 10, a stock of 10 counts as below, because the test is <=.
    const QString below = QStringLiteral("(max(F_down) <> 0 and sum(F_amount) <= max(F_down))");
    const QString above = QStringLiteral("(max(F_up) <> 0 and sum(F_amount) >= max(F_up))");
    switch (alarm) {
    case StockAlarm::All: return {};
    // The or needs no parentheses, because the alarm delete uses this condition alone after
    // having.
    case StockAlarm::Abnormal: return below + QStringLiteral(" or ") + above;
    case StockAlarm::BelowLower: return below;
    case StockAlarm::AboveUpper: return above;
    }
    return {};
}

QString stockColumns(StockKind kind)
{
    // Only raw materials carry F_address, placed between the unit and the amount.
    return QStringLiteral("F_code, F_name, F_type, F_spec, F_unit, %1F_amount, F_price, F_totalPrice")
        .arg(kind == StockKind::Goods ? QStringLiteral("F_address, ") : QString());
}

} // namespace

const StockDescription &stockDescription(StockKind kind)
{
    static const QList<StockDescription> all = buildDescriptions();
    return all.at(int(kind));
}

const QStringList &stockAlarmCaptions()
{
    static const QStringList captions{QStringLiteral("全    部"), QStringLiteral("非 正 常"),
                                      QStringLiteral("低于下限"), QStringLiteral("高于上限")};
    return captions;
}

bool isZeroStock(const QVariant &amount)
{
    // An amount within 1e-7 of zero, such as 0.00000005, counts as zero, which is the same
    // tolerance the insert uses before dividing for a price.
    return std::abs(amount.toDouble()) < 0.0000001;
}

QList<Statement> stockStatements(data::Engine engine, StockKind kind, const StockFilter &filter, const QString &s)
{
    const bool goods = kind == StockKind::Goods;
    const StockDescription &desc = stockDescription(kind);
    const QString table = goods ? QStringLiteral("tempXQgood") : QStringLiteral("tempJDgood");
    const QString catalogue = goods ? QStringLiteral("t_goods") : QStringLiteral("Product");

    // The code box (and the production number) narrow both sides by code;
    // name, category and specification judge the item's description.
    QList<FilterBox> codeBox = desc.boxes.mid(0, 1);
    // Applies the code box to the catalogue's own F_code.
    data::ConditionBuilder catalogueTail(engine);
    appendBoxes(catalogueTail, codeBox, filter.values);
    data::ConditionBuilder headerTail(engine);
    // mid(4) is empty for raw materials, so they always read the balances; for products it holds
    // the production-number box.
    appendBoxes(headerTail, desc.boxes.mid(4), filter.values);
    // Without a production number the balances hold the sums; with one only
    // the lines of its bills count.
    const bool onBalances = headerTail.isEmpty();
    // The code box is reused on the line side, pointed at the code column of whichever source is
    // read.
    codeBox[0].column = onBalances ? QStringLiteral("b.F_GoodCode") : QStringLiteral("d.F_GoodCode");
    data::ConditionBuilder lineTail(engine);
    appendBoxes(lineTail, codeBox, filter.values);
    // The production-number condition on header m joins the line-side condition.
    lineTail.add(headerTail.condition());
    data::ConditionBuilder kept(engine);
    // Raw materials keep only items from a catalogue row whose F_flag matched the false bind.
    // Products also keep codes that appear only in balances or lines.
    kept.add(goods ? QStringLiteral("s.listed = 1") : QStringLiteral("(s.listed = 1 or s.lined = 1)"));
    // Name, type and specification are tested by the item's resolved code against the catalogue's
    // description columns.
    kept.add(itemDescriptionCondition(engine, catalogue, QStringLiteral("s.code"), desc.boxes.mid(1, 3),
                                      {QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_spec")},
                                      filter.values));

    // One row per item code: its catalogue row (the opening quantity of an
    // item not stopped, the limits, the description) beside the sum of its
    // lines, whose copy of the description serves only a code the catalogue
    // lacks. Raw materials count the material lines of items catalogued and
    // not stopped; products every product line of their kinds.
    const QStringList described{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("spec"),
                                QStringLiteral("unit"), QStringLiteral("address")};
    // Raw materials add address to the four description fields.
    const int shown = goods ? 5 : 4;
    QStringList catalogueSide, lineSide, nulls, grouped, resolved;
    const QStringList catalogueColumns{QStringLiteral("F_name"), QStringLiteral("F_type"), QStringLiteral("F_spec"),
                                       QStringLiteral("F_unit"), QStringLiteral("F_address")};
    const QStringList lineColumns{QStringLiteral("d.F_GoodName"), QStringLiteral("d.F_Type"), QStringLiteral("d.F_spec"),
                                  QStringLiteral("d.F_unit"), QStringLiteral("d.F_address")};
    const QString lineWhere = goods ? QStringLiteral("m.F_flag in (1, -1, 2, -2) and coalesce(d.F_flag, 0) <> 1")
                                    : QStringLiteral("m.F_flag in (3, -3, 5, -5)");
    // Each field gets a catalogue copy cX and a line copy lX, so the description can be chosen
    // after grouping. On balances every lX is null, so a correlated max over the item's lines of
    // the same kinds stands in.
    for (int i = 0; i < shown; ++i) {
        const QString &n = described.at(i);
        catalogueSide << QStringLiteral("%1 as c%2").arg(catalogueColumns.at(i), n);
        lineSide << QStringLiteral("max(%1)").arg(lineColumns.at(i));
        nulls << QStringLiteral("null");
        grouped << QStringLiteral("max(u.c%1) as c%1, max(u.l%1) as l%1").arg(n);
        // The balances carry no description: the item's lines are read only
        // where the catalogue has none.
        resolved << (onBalances ? QStringLiteral("coalesce(s.c%1, (select max(%2) from depotM m cross join depotD d "
                                                 "where d.F_GoodCode = s.code and d.F_code = m.F_code and %3))")
                                      .arg(n, lineColumns.at(i), lineWhere)
                                : QStringLiteral("coalesce(s.c%1, s.l%1)").arg(n));
    }
    // The catalogue arm needs null lX columns so that both union arms share count and order: code,
    // c fields, l fields, qty, money, up, down, listed, lined.
    for (int i = 0; i < shown; ++i)
        catalogueSide << QStringLiteral("null as l%1").arg(described.at(i));
    // These are the catalogue's limit columns, read as up and down.
    const QString upper = goods ? QStringLiteral("F_Hdepot") : QStringLiteral("F_deptUp");
    const QString lower = goods ? QStringLiteral("F_Ddepot") : QStringLiteral("F_deptDown");
    // A balance row counts only if a stockMove exists for its class and code. The class number is
    // written into the text, not bound, so it adds no placeholder.
    const QString lineSource =
        onBalances ? QStringLiteral(" union all select b.F_GoodCode, %1, %2, b.F_Amount, b.F_TotalPrice, null, null, "
                                    "0, 1 from stockBalance b where b.F_Class = %3 and exists (select 1 from stockMove j "
                                    "where j.F_Class = b.F_Class and j.F_GoodCode = b.F_GoodCode)")
                         .arg(nulls.join(QStringLiteral(", ")), nulls.join(QStringLiteral(", ")),
                              QString::number(goods ? bills::kMaterialStock : bills::kProductStock))
                   : QStringLiteral(" union all select d.F_GoodCode, %1, %2, sum(d.F_amount * m.F_OperFlag), "
                                    "sum(d.F_totalPrice * m.F_OperFlag), null, null, 0, 1 "
                                    "from depotM m cross join depotD d where d.F_code = m.F_code and %3")
                         .arg(nulls.join(QStringLiteral(", ")), lineSide.join(QStringLiteral(", ")), lineWhere);
    // The three ? take the false binds. A catalogue row adds its amount and money, and sets
    // listed, only when its F_flag equals false; any other flag adds 0.
    const QString sources =
        QStringLiteral("select F_code as code, %1, case when F_flag = ? then coalesce(F_amount, 0) else 0 end as qty, "
                       "case when F_flag = ? then coalesce(F_totalPrice, 0) else 0 end as money, %2 as up, %3 as down, "
                       "case when F_flag = ? then 1 else 0 end as listed, 0 as lined from %4 where 1 = 1")
            .arg(catalogueSide.join(QStringLiteral(", ")), upper, lower, catalogue)
        + catalogueTail.andClause()
        + lineSource + lineTail.andClause() + (onBalances ? QString() : QStringLiteral("group by d.F_GoodCode"));
    // Sums run across the arms: a catalogue amount of 10 and a balance of 25 give qty 35. max
    // picks the non-null limit and description from each side.
    const QString items = QStringLiteral("select u.code, %1, sum(u.qty) as qty, sum(u.money) as money, max(u.up) as up, "
                                         "max(u.down) as down, max(u.listed) as listed, max(u.lined) as lined "
                                         "from (%2) u group by u.code")
                              .arg(grouped.join(QStringLiteral(", ")), sources);
    QList<Statement> work;
    // Binds follow the ? in textual order: the session, the three flags, the catalogue tail, the
    // line tail, then kept. The resolved expressions come before items but bind nothing. Price is
    // money over quantity, so 120 over 40 gives 3, and a quantity within 1e-7 of zero gives 0.
    work << Statement{QStringLiteral("insert into %1 (F_Session, F_code, %2, F_amount, F_price, F_totalPrice, %3, %4, "
                                     "F_flag) select ?, s.code, %5, s.qty, case when abs(s.qty) < 0.0000001 then 0 "
                                     "else s.money / s.qty end, s.money, coalesce(s.up, 0), coalesce(s.down, 0), 1 "
                                     "from (%6) s where %7")
                          .arg(table, goods ? QStringLiteral("F_name, F_type, F_spec, F_unit, F_address")
                                            : QStringLiteral("F_name, F_type, F_spec, F_unit"),
                               desc.upperField, desc.lowerField, resolved.join(QStringLiteral(", ")), items, kept.sql()),
                      QVariantList{s, false, false, false} + catalogueTail.binds() + lineTail.binds() + kept.binds()};

    if (filter.alarm != StockAlarm::All) {
        // keeps writes F_up and F_down; they are replaced by the kind's scratch-table limit
        // columns.
        const QString keep = keeps(filter.alarm)
                                 .replace(QStringLiteral("F_up"), desc.upperField)
                                 .replace(QStringLiteral("F_down"), desc.lowerField);
        // Deletes this session's codes that fail the condition; both ? are the session id.
        work << Statement{QStringLiteral("delete from %1 where F_Session = ? and F_code not in "
                                         "(select F_code from %1 where F_Session = ? group by F_code having %2)")
                              .arg(table, keep),
                          {s, s}};
    }
    return work;
}

Statement stockResult(StockKind kind, const QString &session)
{
    const StockDescription &desc = stockDescription(kind);
    // Reads only this session's rows from the same scratch table, in code order.
    return {QStringLiteral("select %1, %2, %3 from %4 where F_Session = ? order by F_code")
                .arg(stockColumns(kind), desc.upperField, desc.lowerField,
                     kind == StockKind::Goods ? QStringLiteral("tempXQgood") : QStringLiteral("tempJDgood")),
            {session}};
}

StatRows runCurrentStock(QSqlDatabase db, StockKind kind, const StockFilter &filter, const Progress &progress)
{
    StatementRun cleanup(db);
    // Declared after cleanup, which it is built from, so it is destroyed first.
    ScratchSession session(cleanup);
    // progress is optional; it is told 1 before the plan runs and kStockSteps once the rows are
    // read.
    if (progress)
        progress(1);
    StatRows out = runPlan(db, stockStatements(cleanup.engine(), kind, filter, session.id()),
                           stockResult(kind, session.id()), progress, 3);
    if (progress)
        progress(kStockSteps);
    return out;
}

} // namespace velmora::statistics
