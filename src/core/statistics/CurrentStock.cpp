#include "CurrentStock.h"
#include <cmath>

namespace velmora::statistics {

namespace {

QList<StockDescription> buildDescriptions()
{
    QList<StockDescription> out;
    for (StockKind kind : {StockKind::Goods, StockKind::Products}) {
        const bool goods = kind == StockKind::Goods;
        StockDescription d;
        d.kind = kind;
        d.texts = {goods ? QStringLiteral("TfrmGoodDeptTJ") : QStringLiteral("TfrmProductDeptTJ"),
                   goods ? QStringLiteral("当前原材料库存查询") : QStringLiteral("当前产成品库存查询"), goods ? 506 : 507,
                   goods ? QStringLiteral("GoodDeptTJ") : QStringLiteral("ProductDeptTJ"),
                   goods ? QStringLiteral("frGoodDeptTJ") : QStringLiteral("frProductDeptTJ"),
                   goods ? QStringLiteral("当前原材料库存列表") : QStringLiteral("当前产成品库存列表")};
        d.upperField = goods ? QStringLiteral("F_XQamount") : QStringLiteral("F_RKamount");
        d.lowerField = goods ? QStringLiteral("F_KCamount") : QStringLiteral("F_THamount");
        d.boxes = {{key::goodCode, goods ? QStringLiteral("原料编码：") : QStringLiteral("货    号："),
                    QStringLiteral("F_code"), Match::Prefix, goods ? QStringLiteral("good") : QStringLiteral("product")},
                   {key::goodName, goods ? QStringLiteral("原料名称：") : QStringLiteral("品    名："),
                    QStringLiteral("F_name"), Match::Contains, {}},
                   {key::type, QStringLiteral("类    型："), QStringLiteral("F_type"), Match::Category,
                    goods ? QStringLiteral("goodType") : QStringLiteral("productType")},
                   {key::spec, QStringLiteral("规    格："), QStringLiteral("F_spec"), Match::Contains, {}}};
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
    const QString below = QStringLiteral("(max(F_down) <> 0 and sum(F_amount) <= max(F_down))");
    const QString above = QStringLiteral("(max(F_up) <> 0 and sum(F_amount) >= max(F_up))");
    switch (alarm) {
    case StockAlarm::All: return {};
    case StockAlarm::Abnormal: return below + QStringLiteral(" or ") + above;
    case StockAlarm::BelowLower: return below;
    case StockAlarm::AboveUpper: return above;
    }
    return {};
}

QString stockColumns(StockKind kind)
{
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
    return std::abs(amount.toDouble()) < 0.0000001;
}

QList<Statement> stockStatements(data::Engine engine, StockKind kind, const StockFilter &filter, const QString &s)
{
    const bool goods = kind == StockKind::Goods;
    const StockDescription &desc = stockDescription(kind);
    const QString table = goods ? QStringLiteral("tempXQgood") : QStringLiteral("tempJDgood");
    const QString catalogue = goods ? QStringLiteral("t_goods") : QStringLiteral("Product");
    const QString addr = goods ? QStringLiteral("F_address, ") : QString();

    QList<FilterBox> lineBoxes = desc.boxes;
    const QStringList lineColumns{QStringLiteral("d.F_GoodCode"), QStringLiteral("d.F_GoodName"),
                                  QStringLiteral("d.F_Type"), QStringLiteral("d.F_spec")};
    for (int i = 0; i < lineColumns.size(); ++i)
        lineBoxes[i].column = lineColumns.at(i);
    data::ConditionBuilder catalogueTail(engine);
    appendBoxes(catalogueTail, desc.boxes.mid(0, 4), filter.values);
    data::ConditionBuilder lineTail(engine);
    appendBoxes(lineTail, lineBoxes, filter.values);

    // One row per item and description straight from the catalogue row and
    // the bill lines: the average price (0 at stock 0) and the item's limits
    // from its catalogue row. Raw materials count the material lines of
    // catalogued items only; products every product line of their kinds.
    // The lines are summed per description first; whether their item is
    // catalogued depends on the code alone, so it is asked once per group.
    const QString columns = stockColumns(kind);
    const QString lineAddr = goods ? QStringLiteral(", d.F_address") : QString();
    const QString lineWhere = goods ? QStringLiteral("m.F_flag in (1, -1, 2, -2) and coalesce(d.F_flag, 0) <> 1")
                                    : QStringLiteral("m.F_flag in (3, -3, 5, -5)");
    QString lineHaving;
    QVariantList lineHavingBinds;
    if (goods) {
        QList<FilterBox> itemBoxes = desc.boxes.mid(0, 4);
        for (FilterBox &b : itemBoxes)
            b.column.prepend(QStringLiteral("c."));
        data::ConditionBuilder item(engine);
        item.add(QStringLiteral("c.F_flag = ?"), {false});
        appendBoxes(item, itemBoxes, filter.values);
        // The code index leaves out empty codes: lines without a code ask
        // apart, so the others find their item through the index.
        lineHaving = QStringLiteral(" having exists (select 1 from t_goods c where c.F_code = d.F_GoodCode and "
                                    "c.F_code <> '' and %1) or (d.F_GoodCode = '' and exists (select 1 from t_goods c "
                                    "where c.F_code = '' and %1))")
                         .arg(item.sql());
        lineHavingBinds << item.binds() << item.binds();
    }
    const QString upper = goods ? QStringLiteral("F_Hdepot") : QStringLiteral("F_deptUp");
    const QString lower = goods ? QStringLiteral("F_Ddepot") : QStringLiteral("F_deptDown");
    const QString group = QStringLiteral("F_code, F_name, F_type, F_spec, F_unit%1")
                              .arg(goods ? QStringLiteral(", F_address") : QString());
    const QString sources =
        QStringLiteral("select %1 from %2 where F_flag = ?").arg(columns, catalogue) + catalogueTail.andClause()
        + QStringLiteral(" union all select d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_unit%1, "
                         "sum(d.F_amount * m.F_OperFlag), 0, sum(d.F_totalPrice * m.F_OperFlag) "
                         "from depotM m cross join depotD d where d.F_code = m.F_code and %2")
              .arg(lineAddr, lineWhere)
        + lineTail.andClause()
        + QStringLiteral("group by d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_unit%1").arg(lineAddr)
        + lineHaving;
    QList<Statement> work;
    work << Statement{QStringLiteral("insert into %1 (F_Session, %2, F_amount, F_price, F_totalPrice, %3, %4, F_flag) "
                                     "select ?, %2, sum(F_amount), case when abs(sum(F_amount)) < 0.0000001 "
                                     "then 0 else sum(F_totalPrice) / sum(F_amount) end, sum(F_totalPrice), "
                                     "coalesce((select max(g.%5) from %7 g where g.F_code = t.F_code and g.F_code <> ''), 0), "
                                     "coalesce((select max(g.%6) from %7 g where g.F_code = t.F_code and g.F_code <> ''), 0), 1 "
                                     "from (%8) t group by %2")
                          .arg(table, group, desc.upperField, desc.lowerField, upper, lower, catalogue, sources),
                      QVariantList{s, false} + catalogueTail.binds() + lineTail.binds() + lineHavingBinds};

    if (filter.alarm != StockAlarm::All) {
        const QString keep = keeps(filter.alarm)
                                 .replace(QStringLiteral("F_up"), desc.upperField)
                                 .replace(QStringLiteral("F_down"), desc.lowerField);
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
    return {QStringLiteral("select %1, %2, %3 from %4 where F_Session = ? order by F_code")
                .arg(stockColumns(kind), desc.upperField, desc.lowerField,
                     kind == StockKind::Goods ? QStringLiteral("tempXQgood") : QStringLiteral("tempJDgood")),
            {session}};
}

StatRows runCurrentStock(QSqlDatabase db, StockKind kind, const StockFilter &filter, const Progress &progress)
{
    StatementRun cleanup(db);
    ScratchSession session(cleanup);
    if (progress)
        progress(1);
    StatRows out = runPlan(db, stockStatements(cleanup.engine(), kind, filter, session.id()),
                           stockResult(kind, session.id()), progress, 3);
    if (progress)
        progress(kStockSteps);
    return out;
}

} // namespace velmora::statistics
