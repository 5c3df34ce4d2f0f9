/*
 * Describes the four bill-query statistics screens: material in and out, finished products in and
 * out, sales, and requisitions. Each is a StatisticsDescription whose filters, columns and
 * captions feed the statistics framework. Its result callback builds a select over depotM headers
 * for a pair of bill kinds. The query helper sets what the four share. billQueryDescriptions then
 * adds each screen's own filters in its own order, the item boxes that judge a bill by its lines,
 * and its column layout. The RunContext given to the callback supplies the SQL dialect and the
 * condition tail gathered from the filters.
 */
#include "StatisticsBuild.h"
#include "bills/BillKinds.h"
#include "data/DialectDates.h"

namespace velmora::statistics {

using namespace build;

namespace {

// Both ends of every screen's date range compare this column.
const QString kMakeDate = QStringLiteral("m.F_MakeDate");

QList<Choice> auditChoices()
{
    // The empty condition leaves the audit state unfiltered; the other two bind a boolean against
    // F_CheckFlag.
    return {{QStringLiteral("全部"), {}, {}},
            {QStringLiteral("已审核"), QStringLiteral("m.F_CheckFlag = ?"), {true}},
            {QStringLiteral("未审核"), QStringLiteral("m.F_CheckFlag = ?"), {false}}};
}

Filter direction(const QString &first, int firstFlag, const QString &second, int secondFlag)
{
    // The three choices always come in the order all, first, second, and subType's refillKinds are
    // matched to them by position.
    return choice("rgDirection", "direction",
                  {{QStringLiteral("全部"), {}, {}},
                   {first, QStringLiteral("m.F_Flag = ?"), {firstFlag}},
                   {second, QStringLiteral("m.F_Flag = ?"), {secondFlag}}});
}

Filter subType(const QStringList &items, const QString &inKind, const QString &outKind)
{
    Filter f = box(FilterKind::SubType, "cbbCLtype", "subtype", QStringLiteral("单据类型："),
                   QStringLiteral("m.F_CLtype"), Match::Prefix);
    f.items = items;
    f.refillFrom = QStringLiteral("rgDirection");
    // One kind per direction choice, by position: all gives an empty kind, the first direction
    // inKind and the second outKind. Both callers list the receipt direction first, so cprk and
    // clrk line up with 入库.
    f.refillKinds = {QString(), inKind, outKind};
    return f;
}

// The item boxes: a bill is listed when one of its lines meets all of them.
QList<Filter> itemFilters(bool materials)
{
    // itemBoxes chooses material or product boxes by the flag; each one is rewrapped by lines
    // before it is returned.
    QList<Filter> boxes = itemBoxes(materials);
    for (Filter &f : boxes)
        f = lines(f);
    return boxes;
}

// The fields every bill query lists, with the signed totals; dates as days,
// whatever time of day imported data has.
QString selectHeaders(data::Engine engine, int sign)
{
    // sign flips F_OperFlag, which then multiplies both totals: a header with F_OperFlag -1 and
    // F_amount 5 lists 5 under sign -1 and -5 under sign 1.
    const QString s = sign < 0 ? QStringLiteral("-m.F_OperFlag") : QStringLiteral("m.F_OperFlag");
    // The multi-argument arg fills %1 with the flag expression at both places, %2 with the day of
    // F_MakeDate and %3 with the day of F_date. The two ? take the bill kinds bound by query.
    return QStringLiteral("select m.F_Code as F_code, %2 as F_makeDate, %3 as F_date, "
                          "m.F_EmpName as F_empName, m.F_OLDcode as F_OLDcode, m.F_Mem as F_mem, "
                          "m.F_Maker as F_maker, m.F_Auditer as F_Auditer, m.F_CheckFlag as F_checkFlag, "
                          "m.F_Flag as F_flag, m.F_CLtype as F_CLtype, m.F_client as F_client, "
                          "m.F_depot as F_depot, m.F_SCcode as F_SCcode, "
                          "(%1 * m.F_amount) as F_amount, (%1 * m.F_TotalPrice) as F_totalprice "
                          "from depotM m where m.F_Flag in (?, ?)")
        .arg(s, data::dateOnlyExpression(engine, QStringLiteral("m.F_MakeDate")),
             data::dateOnlyExpression(engine, QStringLiteral("m.F_date")));
}

StatisticsDescription query(const char *cls, const QString &caption, int action, int kindA, int kindB, int sign)
{
    StatisticsDescription d;
    // These settings are the same for all four screens; each caller then sets its layout, report
    // template, export title, filters and columns.
    d.className = QLatin1String(cls);
    d.caption = caption;
    d.action = action;
    d.family = Family::BillQuery;
    d.exportCaption = QStringLiteral("输出");
    d.dateCaption = QStringLiteral("开单日期：");
    d.designNeedsRight = true;
    d.firstClickAscending = true;
    d.redBelowZeroField = QStringLiteral("F_amount");
    // The %1 slot takes a condition on depotD rows d, so a bill matches when any line sharing its
    // F_Code meets it.
    d.lineSubquery = QStringLiteral("m.F_Code in (select d.F_Code from depotD d where %1)");
    d.result = [sign, kindA, kindB](const RunContext &c) {
        // The header select already ends in a where on F_Flag, so the context's tail follows it.
        // The kind pair is bound first because its two ? come before the tail's placeholders.
        Statement s{selectHeaders(c.engine, sign) + c.andTail() + QStringLiteral("order by m.F_Code"),
                    {kindA, kindB}};
        s.binds << c.tail.binds;
        return s;
    };
    return d;
}

const QString kCheck = QStringLiteral("审核");

} // namespace

QList<StatisticsDescription> billQueryDescriptions()
{
    QList<StatisticsDescription> all;

    // Sign 1 keeps totals as F_OperFlag gives them.
    StatisticsDescription goods = query("TfrmGoodDeptCX", QStringLiteral("材料出入库查询统计"), 502,
                                        bills::kMaterialReceipt, bills::kMaterialIssue, 1);
    goods.layoutName = QStringLiteral("GoodDeptCX");
    goods.reportTemplate = QStringLiteral("frGoodDeptCX");
    goods.exportTitle = QStringLiteral("材料出入库查询统计列表");
    // The direction choice only narrows F_Flag within the pair of kinds that the header select
    // already admits.
    goods.filters = {from(kMakeDate),
                     to(kMakeDate),
                     direction(QStringLiteral("入库"), 1, QStringLiteral("出库"), -1),
                     text("edtOldCode", "oldcode", QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"),
                          Match::Prefix),
                     staff(Match::Contains),
                     box(FilterKind::Supplier, "cbeClient", "supplier", QStringLiteral("供 应 商："),
                         QStringLiteral("m.F_client"), Match::Prefix),
                     department(),
                     subType({kAllItems, QStringLiteral("原料入库"), QStringLiteral("原料出库"),
                              QStringLiteral("生产领料"), QStringLiteral("领用退料")},
                             QStringLiteral("clrk"), QStringLiteral("clck")),
                     choice("rgAudit", "audit", auditChoices())};
    // Item boxes always follow a screen's own filters; true asks for the raw-material set.
    goods.filters << itemFilters(true);
    goods.columns = {column("F_checkFlag", kCheck, 40),      column("F_code", QStringLiteral("单据编号"), 110),
                     column("F_CLtype", QStringLiteral("单据类型")), column("F_client", QStringLiteral("供应商"), 120),
                     column("F_depot", QStringLiteral("部门")),      column("F_makeDate", QStringLiteral("开单日期")),
                     column("F_date", QStringLiteral("制单日期")),   column("F_empName", QStringLiteral("经手人")),
                     column("F_OLDcode", QStringLiteral("原始单号")), column("F_mem", QStringLiteral("备注"), 140),
                     column("F_maker", QStringLiteral("制单人")),    column("F_amount", QStringLiteral("数量")),
                     column("F_totalprice", QStringLiteral("金额"))};
    all << goods;

    StatisticsDescription products = query("TfrmProductDeptCX", QStringLiteral("成品出入库查询"), 503,
                                           bills::kProductReceipt, bills::kProductIssue, 1);
    products.layoutName = QStringLiteral("ProductDeptCX");
    products.reportTemplate = QStringLiteral("frProductDeptCX");
    products.exportTitle = QStringLiteral("成品出入库查询统计列表");
    // Unlike the material screen, this one offers the production number and puts the direction
    // choice last, after the audit choice.
    products.filters = {from(kMakeDate),
                        to(kMakeDate),
                        text("edtSCcode", "order", QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"),
                             Match::Prefix),
                        text("edtOldCode", "oldcode", QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"),
                             Match::Prefix),
                        staff(Match::Contains),
                        department(),
                        subType({kAllItems, QStringLiteral("成品入库"), QStringLiteral("成品出库")},
                                QStringLiteral("cprk"), QStringLiteral("cpck")),
                        choice("rgAudit", "audit", auditChoices()),
                        direction(QStringLiteral("入库"), 3, QStringLiteral("出库"), -3)};
    // false asks for the product item boxes.
    products.filters << itemFilters(false);
    products.columns = {column("F_checkFlag", kCheck, 40),       column("F_code", QStringLiteral("单据编号"), 110),
                        column("F_depot", QStringLiteral("部门")),     column("F_CLtype", QStringLiteral("单据类型")),
                        column("F_makeDate", QStringLiteral("开单日期")), column("F_date", QStringLiteral("制单日期")),
                        column("F_SCcode", QStringLiteral("生产单号")), column("F_empName", QStringLiteral("经手人")),
                        column("F_OLDcode", QStringLiteral("原始单号")), column("F_amount", QStringLiteral("数量")),
                        column("F_totalprice", QStringLiteral("金额")), column("F_mem", QStringLiteral("备注"), 140),
                        column("F_maker", QStringLiteral("制单人"))};
    all << products;

    // Sales count positive, returns negative.
    StatisticsDescription sales = query("TfrmXiaoshouDeptCX", QStringLiteral("产成品销售查询"), 508,
                                        bills::kSalesIssue, bills::kSalesReturn, -1);
    sales.periodTitle = QStringLiteral("销售");
    sales.layoutName = QStringLiteral("XiaoshouDeptCX");
    sales.reportTemplate = QStringLiteral("frXiaoshouDeptCX");
    sales.exportTitle = QStringLiteral("产成品销售查询统计列表");
    // Every text box here matches anywhere in the field. The other screens match supplier, order
    // and original numbers from their start.
    sales.filters = {from(kMakeDate),
                     to(kMakeDate),
                     box(FilterKind::Client, "cbeClient", "client", QStringLiteral("客    户："),
                         QStringLiteral("m.F_client"), Match::Contains),
                     text("edtSCcode", "order", QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"),
                          Match::Contains),
                     text("edtOldCode", "oldcode", QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"),
                          Match::Contains),
                     staff(Match::Contains),
                     department(),
                     choice("rgAudit", "audit", auditChoices())};
    sales.filters << itemFilters(false);
    // Column order differs per screen. Only the audit flag (40), code (110), client or supplier
    // (120) and remark (140) get explicit widths.
    sales.columns = {column("F_checkFlag", kCheck, 40),        column("F_client", QStringLiteral("客    户"), 120),
                     column("F_depot", QStringLiteral("部门")),      column("F_code", QStringLiteral("单据编号"), 110),
                     column("F_makeDate", QStringLiteral("开单日期")), column("F_date", QStringLiteral("制单日期")),
                     column("F_SCcode", QStringLiteral("生产单号")),  column("F_empName", QStringLiteral("经手人")),
                     column("F_OLDcode", QStringLiteral("原始单号")), column("F_amount", QStringLiteral("数量")),
                     column("F_totalprice", QStringLiteral("金额")), column("F_mem", QStringLiteral("备注"), 140),
                     column("F_maker", QStringLiteral("制单人"))};
    all << sales;

    StatisticsDescription requisitions = query("TfrmLingYouDeptCX", QStringLiteral("材料领用查询统计"), 509,
                                               bills::kRequisition, bills::kRequisitionReturn, 1);
    requisitions.periodTitle = QStringLiteral("领用");
    requisitions.layoutName = QStringLiteral("LingYouDeptCX");
    requisitions.reportTemplate = QStringLiteral("frLingYouDeptCX");
    requisitions.exportTitle = QStringLiteral("材料领用查询统计列表");
    // Here the outgoing direction (-2) comes first and returns (2) second. There is no sub-type
    // box, so nothing depends on that order.
    requisitions.filters = {from(kMakeDate),
                            to(kMakeDate),
                            direction(QStringLiteral("出库"), -2, QStringLiteral("退回"), 2),
                            text("edtOldCode", "oldcode", QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"),
                                 Match::Prefix),
                            staff(Match::Contains),
                            department(),
                            choice("rgAudit", "audit", auditChoices())};
    // Requisitions use the raw-material item boxes, like the material screen.
    requisitions.filters << itemFilters(true);
    requisitions.columns = {column("F_checkFlag", kCheck, 40),       column("F_code", QStringLiteral("单据编号"), 110),
                            column("F_depot", QStringLiteral("部门")),     column("F_makeDate", QStringLiteral("开单日期")),
                            column("F_date", QStringLiteral("制单日期")),  column("F_empName", QStringLiteral("经手人")),
                            column("F_OLDcode", QStringLiteral("原始单号")), column("F_mem", QStringLiteral("备注"), 140),
                            column("F_maker", QStringLiteral("制单人")),   column("F_amount", QStringLiteral("数量")),
                            column("F_totalprice", QStringLiteral("金额"))};
    all << requisitions;
    // The list holds the four descriptions in the order they were appended.
    return all;
}

} // namespace velmora::statistics
