#include "LedgerStatements.h"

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

// Filter boxes of the ledger name catalogue columns; on bill lines the same
// boxes test the line's copy of the description.
QList<FilterBox> onLines(QList<FilterBox> boxes)
{
    for (FilterBox &b : boxes)
        b.column = QStringLiteral("d.") + b.column;
    return boxes;
}

QList<FilterBox> onCatalogue(QList<FilterBox> boxes)
{
    boxes[0].column = QStringLiteral("F_code");
    boxes[1].column = QStringLiteral("F_name");
    return boxes;
}

QVariant day(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

void shapeRows(StatRows &out)
{
    const int type = out.field(QStringLiteral("F_type"));
    const QStringList blankOnBalance{QStringLiteral("g_type"), QStringLiteral("F_spec"), QStringLiteral("F_address"),
                                     QStringLiteral("F_unit"), QStringLiteral("F_makeDate"), QStringLiteral("F_date")};
    const QStringList keepOnSeparator{QStringLiteral("F_type"), QStringLiteral("F_typeName"), QStringLiteral("F_amount"), QStringLiteral("F_price"),
                                      QStringLiteral("F_totalPrice")};
    const int makeDate = out.field(QStringLiteral("F_makeDate"));
    const int date = out.field(QStringLiteral("F_date"));
    for (QVariantList &row : out.rows) {
        const int kind = row.at(type).toInt();
        row[makeDate] = day(row.at(makeDate));
        row[date] = day(row.at(date));
        if (kind == kLedgerOpening || kind == kLedgerClosing) {
            for (const QString &f : blankOnBalance)
                if (const int i = out.field(f); i >= 0)
                    row[i] = QVariant();
        } else if (kind == kLedgerSeparator) {
            for (int i = 0; i < out.fields.size(); ++i)
                if (!keepOnSeparator.contains(out.fields.at(i), Qt::CaseInsensitive))
                    row[i] = QVariant();
        }
    }
}

} // namespace

const LedgerDescription &ledgerDescription(LedgerKind kind)
{
    static const QList<LedgerDescription> all = buildDescriptions();
    return all.at(int(kind));
}

QList<Statement> ledgerStatements(data::Engine engine, LedgerKind kind, const LedgerFilter &filter,
                                  const QString &s)
{
    const bool goods = kind == LedgerKind::Goods;
    const LedgerDescription &desc = ledgerDescription(kind);
    const QString dp = data::dateParameter(engine);
    const QString catalogue = goods ? QStringLiteral("t_goods") : QStringLiteral("Product");
    // A product line of a requisition is not a material movement.
    const QString kinds = goods ? QStringLiteral("coalesce(d.F_flag, 0) <> 1 and m.F_flag in (1, -1, 2, -2)")
                                : QStringLiteral("m.F_flag in (3, -3, 5, -5)");
    const QString into = QStringLiteral("insert into tempDepot (F_Session, F_goodCode, F_code, F_makeDate, F_type, "
                                        "F_amount, F_price, F_totalPrice, F_flag, F_date) ");
    const QString lines = QStringLiteral(" from depotD d join depotM m on d.F_code = m.F_code where ") + kinds;
    const QString signedAmount = QStringLiteral("sum(d.F_amount * m.F_OperFlag)");
    const QString signedTotal = QStringLiteral("sum(d.F_totalPrice * m.F_OperFlag)");

    data::ConditionBuilder catalogueTail(engine);
    appendBoxes(catalogueTail, onCatalogue(desc.boxes), filter.values);
    data::ConditionBuilder catalogueShown = catalogueTail;
    if (!filter.showZero)
        catalogueShown.add(QStringLiteral("F_amount <> 0"));
    data::ConditionBuilder lineTail(engine);
    appendBoxes(lineTail, onLines(desc.boxes), filter.values);

    QList<Statement> work;
    // Balance rows: catalogue quantity of items not stopped, then the movements
    // before the period (opening) and up to its end (closing).
    for (const QDate &sentinel : {kOpeningDate, kClosingDate}) {
        const int rowKind = sentinel == kOpeningDate ? kLedgerOpening : kLedgerClosing;
        work << Statement{into + QStringLiteral("select ?, F_code, '', %1, %2, F_amount, F_price, F_totalPrice, 0, %1 "
                                                "from %3 where F_flag = ?")
                                     .arg(dp).arg(rowKind).arg(catalogue)
                              + catalogueShown.andClause(),
                          QVariantList{s, sentinel, sentinel, false} + catalogueShown.binds()};
        data::ConditionBuilder when(engine);
        if (rowKind == kLedgerOpening) {
            if (!filter.values.from)
                continue;
            when.add(QStringLiteral("m.F_MakeDate < ?"), {*filter.values.from});
        } else {
            appendDateRange(when, QStringLiteral("m.F_MakeDate"), std::nullopt, filter.values.to);
        }
        when.add(lineTail.condition());
        work << Statement{into + QStringLiteral("select ?, d.F_GoodCode, '', %1, %2, %3, 0, %4, 0, %1")
                                     .arg(dp).arg(rowKind).arg(signedAmount, signedTotal)
                              + lines + when.andClause() + QStringLiteral("group by d.F_GoodCode"),
                          QVariantList{s, sentinel, sentinel} + when.binds()};
    }

    // Movement rows: one per bill and item. Its unit price is amount over
    // quantity; a single line keeps its own price.
    data::ConditionBuilder within(engine);
    appendDateRange(within, QStringLiteral("m.F_MakeDate"), filter.values.from, filter.values.to);
    within.add(lineTail.condition());
    const QString billDay = data::dateOnlyExpression(engine, QStringLiteral("m.F_MakeDate"));
    const QString madeDay = data::dateOnlyExpression(engine, QStringLiteral("m.F_date"));
    work << Statement{into + QStringLiteral("select ?, d.F_GoodCode, d.F_code, %1, m.F_flag, %3, "
                                            "case when count(*) = 1 then max(d.F_price) "
                                            "when abs(%3) < 0.0000001 then 0 else %4 / %3 end, %4, 0, %2")
                                 .arg(billDay, madeDay, signedAmount, signedTotal)
                          + lines + within.andClause()
                          + QStringLiteral("group by d.F_GoodCode, d.F_code, %1, m.F_flag, %2").arg(billDay, madeDay),
                      QVariantList{s} + within.binds()};

    // Every item with a row gets an opening row, even one of zero.
    work << Statement{into + QStringLiteral("select ?, F_goodCode, '', %1, %2, 0, 0, 0, 0, %1 from tempDepot "
                                            "where F_Session = ? group by F_goodCode")
                                 .arg(dp)
                                 .arg(kLedgerOpening),
                      {s, kOpeningDate, kOpeningDate, s}};
    if (filter.showZero) {
        for (const QDate &sentinel : {kOpeningDate, kClosingDate})
            work << Statement{into + QStringLiteral("select ?, F_code, '', %1, %2, 0, 0, 0, 0, %1 from %3 where 1 = 1")
                                         .arg(dp)
                                         .arg(sentinel == kOpeningDate ? kLedgerOpening : kLedgerClosing)
                                         .arg(catalogue)
                                  + catalogueTail.andClause() + QStringLiteral("group by F_code"),
                              QVariantList{s, sentinel, sentinel} + catalogueTail.binds()};
    }

    // One row per item and kind; a balance's price is its average, 0 when its
    // quantity is 0.
    work << Statement{into + QStringLiteral("select F_Session, F_goodCode, F_code, F_makeDate, F_type, sum(F_amount), "
                                            "case when F_type not in (%1, %2) then sum(F_price) "
                                            "when abs(sum(F_amount)) < 0.0000001 then 0 "
                                            "else sum(F_totalPrice) / sum(F_amount) end, "
                                            "sum(F_totalPrice), 1, F_date from tempDepot where F_Session = ? "
                                            "group by F_Session, F_goodCode, F_code, F_makeDate, F_type, F_date")
                                 .arg(kLedgerOpening)
                                 .arg(kLedgerClosing),
                      {s}};
    work << Statement{QStringLiteral("delete from tempDepot where F_Session = ? and F_flag = 0"), {s}};
    work << Statement{into + QStringLiteral("select ?, F_goodCode, '', %1, %2, 0, 0, 0, 1, %1 from tempDepot "
                                            "where F_Session = ? group by F_goodCode")
                                 .arg(dp)
                                 .arg(kLedgerSeparator),
                      {s, kSeparatorDate, kSeparatorDate, s}};
    return work;
}

Statement ledgerResult(LedgerKind kind, const QString &session)
{
    const bool goods = kind == LedgerKind::Goods;
    const Statement typeName =
        kindTextColumn(QStringLiteral("td.F_type"), QStringLiteral("F_typeName"), ledgerDescription(kind).kindTexts);
    return {QStringLiteral("select td.F_goodCode, g.F_name, g.F_type as g_type, g.F_spec, %1g.F_unit, td.F_code, "
                           "td.F_type, %3, td.F_makeDate, td.F_amount, td.F_price, td.F_totalPrice, td.F_date "
                           "from tempDepot td left join %2 g on g.F_code = td.F_goodCode and g.F_code <> '' "
                           "where td.F_Session = ? order by td.F_goodCode, td.F_makeDate, td.F_code")
                .arg(goods ? QStringLiteral("g.F_address, ") : QString(),
                     goods ? QStringLiteral("t_goods") : QStringLiteral("Product"), typeName.sql),
            typeName.binds + QVariantList{session}};
}

StatRows runLedger(QSqlDatabase db, LedgerKind kind, const LedgerFilter &filter, const Progress &progress)
{
    StatementRun cleanup(db);
    ScratchSession session(cleanup, QStringLiteral("tempDepot"));
    if (progress)
        progress(1);
    StatRows out = runPlan(db, ledgerStatements(cleanup.engine(), kind, filter, session.id()),
                           ledgerResult(kind, session.id()), progress, 1);
    if (!out.ok)
        return out;
    shapeRows(out);
    if (progress)
        progress(kLedgerSteps);
    return out;
}

} // namespace velmora::statistics
