/*
 * Defines the four stock movement summaries (raw materials, requisitions, finished products and
 * sales), each totalling a pair of bill kinds per item and grouping. summaryGroups builds one
 * grouped select over bill lines joined to their headers. summarySelect reads that select straight
 * out, while summaryInsert writes it to tempHZgood under the run's session for a result that joins
 * a catalogue. summary picks the path from the SummaryShape, and summaryDescriptions fills in each
 * window's filters, groupings and columns.
 */
#include "StatisticsBuild.h"
#include "bills/BillKinds.h"

namespace velmora::statistics {

using namespace build;

namespace {

const QString kMakeDate = QStringLiteral("m.F_MakeDate");
const QString kTotal = QStringLiteral("合    计");

// How one summary totals its pair of bill kinds into tempHZgood.
struct SummaryShape
{
    int enterKind = 0;        // feeds F_enterAmount / F_enterPrice
    int outKind = 0;          // feeds F_outAmount / F_outPrice
    // When set, F_endAmount and F_endPrice are outKind minus enterKind; otherwise they are
    // enterKind minus outKind.
    bool netIsOutMinusEnter = false;
    // Adds d.F_Address to the item columns and to the grouping.
    bool withAddress = false;
    bool withProductLine = false; // requisitions: paired with the bill's product line
    bool byClient = false;        // sales: the client goes into F_EmpName
};

QString sumOf(const QString &expr, bool onlyIfKind)
{
    // Each form takes one ? for a bill kind. The where clause keeps only the two kinds, so the
    // else -%1 form gives a net: rows of the bound kind add and rows of the other kind subtract.
    // For example, lines of 100 received and 30 issued give 70 when the receipt kind is bound.
    return onlyIfKind ? QStringLiteral("sum(case when m.F_Flag = ? then %1 else 0 end)").arg(expr)
                      : QStringLiteral("sum(case when m.F_Flag = ? then %1 else -%1 end)").arg(expr);
}

// The groups' order, an empty value before the others on every engine.
QString sortedFirstEmpty(data::Engine engine, const QStringList &keys)
{
    // Each key is wrapped by data::nullsFirst for the engine, in the given order.
    QStringList order;
    for (const QString &key : keys)
        order << data::nullsFirst(engine, key);
    return order.join(QStringLiteral(", "));
}

// One summary's groups and figures in one grouped select, the net of a group
// being its receipts minus its issues: each output column with the
// tempHZgood column it fills.
struct SummaryGroups
{
    // sources and targets run in step: sources[i] fills the tempHZgood column targets[i].
    QStringList sources;
    QStringList targets;
    // Starts and ends with a space (andTail always ends in one), so it is glued between the select
    // list and group by without separators.
    QString fromWhere;
    QStringList groupBy;
    QVariantList binds;
};

SummaryGroups summaryGroups(const SummaryShape &s, const RunContext &c)
{
    QStringList item = {QStringLiteral("d.F_GoodCode"), QStringLiteral("d.F_GoodName"), QStringLiteral("d.F_Type"),
                        QStringLiteral("d.F_Spec"), QStringLiteral("d.F_Unit")};
    QStringList target = {QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_type"),
                          QStringLiteral("F_spec"), QStringLiteral("F_unit")};
    // A sales summary groups on the code alone; its names and units come from the product
    // catalogue in the result.
    if (s.byClient) {
        item = {QStringLiteral("d.F_GoodCode")};
        target = {QStringLiteral("F_code")};
    }
    if (s.withAddress) {
        item << QStringLiteral("d.F_Address");
        target << QStringLiteral("F_address");
    }
    // The picked grouping always lands in F_OLDcode, whatever column it reads.
    QStringList keys = {c.grouping};
    QStringList keyTargets = {QStringLiteral("F_OLDcode")};
    if (s.byClient) {
        keys.prepend(QStringLiteral("m.F_client"));
        keyTargets.prepend(QStringLiteral("F_EmpName"));
    }
    QStringList extra, extraTargets;
    QString join, where;
    // Requisitions pair every non-product line (F_flag not 1, with null counted as 0) with the
    // bill's product line (F_flag 1) through a second join on the same bill. The product code then
    // goes into F_SCcode and can be filtered and grouped as MD.
    if (s.withProductLine) {
        extra << QStringLiteral("MD.F_GoodCode");
        extraTargets << QStringLiteral("F_SCcode");
        join = QStringLiteral(" join depotD MD on MD.F_Code = m.F_Code");
        where = QStringLiteral(" and coalesce(d.F_flag, 0) <> 1 and MD.F_flag = 1");
    }
    // The net columns are signed towards this kind: receipts for the material and product
    // summaries, requisitions for the requisition summary (requisitions minus returns) and sales
    // for the sales summary.
    const int netKind = s.netIsOutMinusEnter ? s.outKind : s.enterKind;
    SummaryGroups g;
    // Six sums follow the keys and item columns, in the order of the targets below: enter amount
    // and value, out amount and value, net amount and value.
    g.sources = keys + item
        << sumOf(QStringLiteral("d.F_Amount"), true) << sumOf(QStringLiteral("d.F_TotalPrice"), true)
        << sumOf(QStringLiteral("d.F_Amount"), true) << sumOf(QStringLiteral("d.F_TotalPrice"), true)
        << sumOf(QStringLiteral("d.F_Amount"), false) << sumOf(QStringLiteral("d.F_TotalPrice"), false);
    g.sources << extra;
    g.targets = keyTargets + target;
    g.targets << QStringLiteral("F_enterAmount") << QStringLiteral("F_enterPrice") << QStringLiteral("F_outAmount")
              << QStringLiteral("F_outPrice") << QStringLiteral("F_endAmount") << QStringLiteral("F_endPrice");
    g.targets << extraTargets;
    g.fromWhere = QStringLiteral(" from depotD d join depotM m on d.F_Code = m.F_Code%1 where m.F_Flag in (?, ?)%2%3")
                      .arg(join, where, c.andTail());
    // Item first (after the client of a sales summary): the groups then come
    // out in the order the result lists them.
    g.groupBy = s.byClient ? QStringList{keys.first()} + item + keys.mid(1) + extra : item + keys + extra;
    // One bind per ? in text order: the six sums, then the m.F_Flag in (?, ?) pair, then the
    // filters' binds. For enter kind E, out kind O and net kind N that is E, E, O, O, N, N, E, O.
    g.binds = {s.enterKind, s.enterKind, s.outKind, s.outKind, netKind, netKind, s.enterKind, s.outKind};
    g.binds << c.tail.binds;
    return g;
}

// The groups written to tempHZgood under the run's session, for results that
// join them with a catalogue.
Statement summaryInsert(const SummaryShape &s, const RunContext &c)
{
    const SummaryGroups g = summaryGroups(s, c);
    Statement st;
    // Every row gets F_flag 1 and the run's session, and the results select by that session.
    st.sql = QStringLiteral("insert into tempHZgood(%1, F_flag, F_Session) select %2, 1, cast(? as text)%3group by %4")
                 .arg(g.targets.join(QStringLiteral(", ")), g.sources.join(QStringLiteral(", ")), g.fromWhere,
                      g.groupBy.join(QStringLiteral(", ")));
    st.binds = g.binds;
    // The session placeholder comes after the six sums and before the where clause's pair, hence
    // index 6: E, E, O, O, N, N, session, E, O, then the filters'.
    st.binds.insert(6, c.session);
    return st;
}

// The groups read straight out, in item order: no scratch rows to write and
// read back.
Statement summarySelect(const SummaryShape &s, const RunContext &c)
{
    const SummaryGroups g = summaryGroups(s, c);
    QStringList columns;
    // Each source is aliased to its tempHZgood name, so both paths yield the column names the grid
    // uses.
    for (int i = 0; i < g.sources.size(); ++i)
        columns << QStringLiteral("%1 as %2").arg(g.sources.at(i), g.targets.at(i));
    // Ordered by the grouping columns themselves, with empty values first.
    return {QStringLiteral("select %1%2group by %3 order by %4")
                .arg(columns.join(QStringLiteral(", ")), g.fromWhere, g.groupBy.join(QStringLiteral(", ")),
                     sortedFirstEmpty(c.engine, g.groupBy)),
            g.binds};
}

QList<data::GridColumn> movementColumns(const QStringList &captions)
{
    // captions must hold at least six texts, in the order enter, out and net, each amount then
    // value.
    return {sum("F_enterAmount", captions[0]), sum("F_enterPrice", captions[1]), sum("F_outAmount", captions[2]),
            sum("F_outPrice", captions[3]),    sum("F_endAmount", captions[4]),  sum("F_endPrice", captions[5])};
}

StatisticsDescription summary(const char *cls, const QString &caption, int action, const SummaryShape &shape)
{
    StatisticsDescription d;
    d.className = QLatin1String(cls);
    d.caption = caption;
    d.action = action;
    d.family = Family::Summary;
    d.formatKind = 3;
    d.exportTitle = caption;
    // Only the summaries with a product line or a client read catalogue names, so only they write
    // scratch rows, and their caller must then set result. The others get their result from one
    // select.
    if (shape.withProductLine || shape.byClient)
        d.statements = [shape](const RunContext &c) { return QList<Statement>{summaryInsert(shape, c)}; };
    else
        d.result = [shape](const RunContext &c) { return summarySelect(shape, c); };
    return d;
}

QList<Choice> groups(const QList<QPair<QString, QString>> &pairs)
{
    QList<Choice> out;
    // Grouping choices carry an expression and no binds, because summaryGroups puts the expression
    // straight into the select list and group by.
    for (const auto &p : pairs)
        out << Choice{p.first, p.second, {}};
    return out;
}

Filter oldCode(const QString &caption, const char *option)
{
    // Matches the bill header's F_OLDcode as a substring; the caption and option differ per
    // window.
    return text("edtOldCode", option, caption, QStringLiteral("m.F_OLDcode"), Match::Contains);
}

Filter spec()
{
    return text("edtSpec", "spec", QStringLiteral("规    格："), QStringLiteral("d.F_Spec"), Match::Contains);
}

data::GridColumn groupColumn()
{
    // The grouping column: it has no caption of its own, a width of 100 and the total label in its
    // footer.
    return footerText(column("F_OLDcode", QString(), 100), kTotal);
}

} // namespace

QList<StatisticsDescription> summaryDescriptions()
{
    QList<StatisticsDescription> all;
    // Captions for movementColumns in the order it expects: receipt, issue and net, each amount
    // then value.
    const QStringList inOut = {QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("出库数量"),
                               QStringLiteral("出库金额"), QStringLiteral("实入数量"), QStringLiteral("实入金额")};

    SummaryShape goodsShape;
    goodsShape.enterKind = bills::kMaterialReceipt;
    goodsShape.outKind = bills::kMaterialIssue;
    goodsShape.withAddress = true;
    // Materials: receipts minus issues, with the origin address, read by one select because no
    // catalogue join is needed.
    StatisticsDescription goods = summary("TfrmCaiGouTotalTJ", QStringLiteral("原材料出入库汇总统计"), 401, goodsShape);
    goods.layoutName = QStringLiteral("caigoutotaltj");
    goods.reportTemplate = QStringLiteral("frCaigouTotalTJ");
    goods.dateCaption = QStringLiteral("日    期：");
    goods.groupings = groups({{QStringLiteral("供 应 商"), QStringLiteral("m.F_client")},
                              {QStringLiteral("部    门"), QStringLiteral("m.F_depot")},
                              {QStringLiteral("原始单号"), QStringLiteral("m.F_OLDcode")},
                              {QStringLiteral("经 手 人"), QStringLiteral("m.F_EmpName")}});
    // Conditions are appended in this order. None of these filters is a line filter, because the
    // select already joins each bill line to its header, so the d columns are tested per line.
    goods.filters = {from(kMakeDate),
                     to(kMakeDate),
                     oldCode(QStringLiteral("生产单号："), "order"),
                     staff(Match::Prefix),
                     box(FilterKind::Supplier, "cbeClient", "supplier", QStringLiteral("供 应 商："),
                         QStringLiteral("m.F_client"), Match::Prefix),
                     department()};
    // Material item boxes, with a prefix match on the code.
    goods.filters << itemBoxes(true) << spec();
    // The column fields are the tempHZgood targets, which summarySelect also uses as its aliases.
    goods.columns = {groupColumn(),
                     column("F_code", QStringLiteral("原料编码")),
                     column("F_name", QStringLiteral("原料名称"), 120),
                     column("F_type", QStringLiteral("类型"), 100),
                     column("F_spec", QStringLiteral("规格")),
                     column("F_unit", QStringLiteral("单位"), 50),
                     column("F_address", QStringLiteral("产地"))};
    goods.columns << movementColumns(inOut);
    all << goods;

    SummaryShape reqShape;
    reqShape.enterKind = bills::kRequisition;
    reqShape.outKind = bills::kRequisitionReturn;
    reqShape.withAddress = true;
    reqShape.withProductLine = true;
    // Requisitions: requisitions minus returns, with each material line paired with its bill's
    // product line. The rows are written to tempHZgood and joined to Product by F_SCcode in the
    // result.
    StatisticsDescription req = summary("TfrmLingyongTotalTJ", QStringLiteral("生产领用出入库汇总统计"), 403, reqShape);
    req.layoutName = QStringLiteral("lingyongtotaltj");
    req.reportTemplate = QStringLiteral("frLingyongTotalTJ");
    req.dateCaption = QStringLiteral("交货日期：");
    // The last grouping reads MD, which exists only through this shape's product-line join.
    req.groupings = groups({{QStringLiteral("部    门"), QStringLiteral("m.F_depot")},
                            {QStringLiteral("原始单号"), QStringLiteral("m.F_OLDcode")},
                            {QStringLiteral("经 手 人"), QStringLiteral("m.F_EmpName")},
                            {QStringLiteral("品    名"), QStringLiteral("MD.F_GoodCode")}});
    req.filters = {from(kMakeDate),
                   to(kMakeDate),
                   oldCode(QStringLiteral("生产单号："), "order"),
                   staff(Match::Prefix),
                   department()};
    // Here the material code matches as a substring.
    req.filters << itemBoxes(true, Match::Contains) << spec();
    // Product boxes over the paired product line MD.
    req.filters << QList<Filter>{
                   box(FilterKind::ProductCode, "cbeProductCode", "product", QStringLiteral("货    号："),
                       QStringLiteral("MD.F_GoodCode"), Match::Contains),
                   text("edtProductName", "product-name", QStringLiteral("品    名："), QStringLiteral("MD.F_GoodName"),
                        Match::Contains),
                   box(FilterKind::ProductCategory, "cbeProductType", "product-category", QStringLiteral("类    型："),
                       QStringLiteral("MD.F_Type"), Match::Category)};
    req.columns = {groupColumn(),
                   column("F_code", QStringLiteral("原料编码")),
                   column("F_name", QStringLiteral("原料名称"), 120),
                   column("F_type", QStringLiteral("类型"), 100),
                   column("F_spec", QStringLiteral("规格")),
                   column("F_unit", QStringLiteral("单位"), 50)};
    req.columns << movementColumns({QStringLiteral("领出数量"), QStringLiteral("领出金额"), QStringLiteral("领退数量"),
                                    QStringLiteral("领退金额"), QStringLiteral("实领数量"), QStringLiteral("实领金额")});
    // The MD_ columns come from the Product join in the result, not from tempHZgood.
    req.columns << column("MD_GoodCode", QStringLiteral("货号")) << column("MD_goodName", QStringLiteral("品名"), 120)
                << column("MD_type", QStringLiteral("类型"), 100) << column("MD_spec", QStringLiteral("规格"));
    // The left join keeps a row whose product code is empty or absent from Product, with null MD_
    // columns. Rows sort by the item columns, address, grouping and product code, then by
    // insertion order F_ID.
    req.result = [](const RunContext &c) {
        return Statement{
            QStringLiteral("select HZ.F_OLDcode, HZ.F_code, HZ.F_name, HZ.F_type, HZ.F_spec, HZ.F_unit, HZ.F_address, "
                           "HZ.F_enterAmount, HZ.F_enterPrice, HZ.F_outAmount, HZ.F_outPrice, HZ.F_endAmount, "
                           "HZ.F_endPrice, MD.F_code as MD_GoodCode, MD.F_name as MD_goodName, "
                           "MD.F_type as MD_type, MD.F_spec as MD_spec "
                           "from tempHZgood HZ left join Product MD on HZ.F_SCcode = MD.F_code and MD.F_code <> '' "
                           "where HZ.F_Session = ? order by %1, HZ.F_ID")
                .arg(sortedFirstEmpty(c.engine, {QStringLiteral("HZ.F_code"), QStringLiteral("HZ.F_name"),
                                                 QStringLiteral("HZ.F_type"), QStringLiteral("HZ.F_spec"),
                                                 QStringLiteral("HZ.F_unit"), QStringLiteral("HZ.F_address"),
                                                 QStringLiteral("HZ.F_OLDcode"), QStringLiteral("HZ.F_SCcode")})),
            {c.session}};
    };
    all << req;

    SummaryShape prodShape;
    prodShape.enterKind = bills::kProductReceipt;
    prodShape.outKind = bills::kProductIssue;
    // Finished products: receipts minus issues through one select, with no address.
    StatisticsDescription prod = summary("TfrmShengchanTotalTJ", QStringLiteral("产成品出入库汇总统计"), 405, prodShape);
    prod.layoutName = QStringLiteral("shengchanTotaltj");
    prod.reportTemplate = QStringLiteral("frShengChanTotalTJ");
    prod.dateCaption = QStringLiteral("交货日期：");
    prod.groupings = groups({{QStringLiteral("部    门"), QStringLiteral("m.F_depot")},
                             {QStringLiteral("原始单号"), QStringLiteral("m.F_OLDcode")},
                             {QStringLiteral("经 手 人"), QStringLiteral("m.F_EmpName")},
                             {QStringLiteral("生产单号"), QStringLiteral("m.F_SCcode")}});
    // Two text boxes here: m.F_OLDcode with option oldcode, and m.F_SCcode with option order.
    prod.filters = {from(kMakeDate),
                    to(kMakeDate),
                    oldCode(QStringLiteral("原始单号："), "oldcode"),
                    text("edtSCcode", "order", QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"),
                         Match::Contains),
                    staff(Match::Prefix),
                    department()};
    // Product item boxes, with a prefix match on the code.
    prod.filters << itemBoxes(false) << spec();
    prod.columns = {groupColumn(),
                    column("F_code", QStringLiteral("货号")),
                    column("F_name", QStringLiteral("品名"), 120),
                    column("F_type", QStringLiteral("类型"), 100),
                    column("F_spec", QStringLiteral("规格")),
                    column("F_unit", QStringLiteral("单位"), 50)};
    prod.columns << movementColumns(inOut);
    all << prod;

    // Sales in the issue columns, returns in the receipt columns; a positive
    // net is a net sale.
    SummaryShape salesShape;
    salesShape.enterKind = bills::kSalesReturn;
    salesShape.outKind = bills::kSalesIssue;
    salesShape.netIsOutMinusEnter = true;
    // byClient groups on client and code only and writes scratch rows, so the result below reads
    // names from Product.
    salesShape.byClient = true;
    StatisticsDescription sales = summary("TfrmXiaoShouTotalTJ", QStringLiteral("产成品销售出库汇总统计"), 411, salesShape);
    sales.layoutName = QStringLiteral("xiaoshouTotaltj");
    sales.reportTemplate = QStringLiteral("frXiaoshouTotalTJ");
    sales.dateCaption = QStringLiteral("日    期：");
    // A client who bought 10 of an item and returned 3 gets out 10, enter 3 and net 7; 2 bought
    // and 5 returned gives -3, which shows in red.
    sales.redBelowZeroField = QStringLiteral("F_endAmount");
    sales.groupings = groups({{QStringLiteral("部    门"), QStringLiteral("m.F_depot")},
                              {QStringLiteral("生产单号"), QStringLiteral("m.F_SCcode")},
                              {QStringLiteral("经 手 人"), QStringLiteral("m.F_EmpName")},
                              {QStringLiteral("原始单号"), QStringLiteral("m.F_OLDcode")}});
    // The client matches as a substring, unlike the supplier box of the material summary;
    // department is last here, so its condition comes last.
    sales.filters = {from(kMakeDate),
                     to(kMakeDate),
                     box(FilterKind::Client, "cbeClient", "client", QStringLiteral("客    户："),
                         QStringLiteral("m.F_client"), Match::Contains),
                     oldCode(QStringLiteral("原始单号："), "oldcode"),
                     staff(Match::Prefix)};
    sales.filters << itemBoxes(false) << spec()
                  << text("edtSCcode", "order", QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"), Match::Contains)
                  << department();
    // F_EmpName holds the client here, as summaryGroups writes it; the grouping column follows
    // with no caption.
    sales.columns = {footerText(column("F_EmpName", QStringLiteral("客    户"), 120), kTotal),
                     column("F_OLDcode", QString(), 100),
                     column("F_code", QStringLiteral("货号")),
                     column("F_name", QStringLiteral("品名"), 120),
                     column("F_type", QStringLiteral("类型"), 100),
                     column("F_spec", QStringLiteral("规格")),
                     column("F_unit", QStringLiteral("单位"), 50),
                     sum("F_outAmount", QStringLiteral("销售数量")),
                     sum("F_outPrice", QStringLiteral("销售金额")),
                     sum("F_enterAmount", QStringLiteral("退库数量")),
                     sum("F_enterPrice", QStringLiteral("退库金额")),
                     sum("F_endAmount", QStringLiteral("实售数量")),
                     sum("F_endPrice", QStringLiteral("实售金额"))};
    // Names come from the product catalogue; a product no longer in it still
    // shows its figures, first within its client.
    sales.result = [](const RunContext &c) {
        // Both nullable sort keys go through data::nullsFirst, and hz.F_ID breaks any remaining
        // ties.
        return Statement{
            QStringLiteral("select hz.F_EmpName, hz.F_OLDcode, hz.F_outAmount, hz.F_outPrice, hz.F_enterAmount, "
                           "hz.F_enterPrice, hz.F_endAmount, hz.F_endPrice, g.F_code, g.F_name, g.F_type, g.F_spec, "
                           "g.F_unit from tempHZgood hz left join Product g on hz.F_code = g.F_code and g.F_code <> '' "
                           "where hz.F_Session = ? order by %1, case when g.F_code is null then 0 else 1 end, "
                           "g.F_code, %2, hz.F_ID")
                .arg(data::nullsFirst(c.engine, QStringLiteral("hz.F_EmpName")),
                     data::nullsFirst(c.engine, QStringLiteral("hz.F_OLDcode"))),
            {c.session}};
    };
    all << sales;
    return all;
}

} // namespace velmora::statistics
