/*
 * Builds the four line-level movement lists (raw material in and out, production issue, finished
 * goods in and out, sales) and turns a chosen kind plus filter values into one SQL statement. Each
 * kind has a static description (window texts, filter boxes, columns with their sums, captions for
 * bill kind codes) and a base select with its sort order. detailStatement fills in the engine's
 * day expressions through byDay, adds the date range and box conditions, and inserts a column that
 * names the bill kind. runDetail runs that statement through a StatementRun and puts the error
 * text into the result's message when the read fails.
 */
#include "DetailStatements.h"

namespace velmora::statistics {

namespace {

using M = Match;

// Builds a FilterBox with its fields in declaration order; a box without a picker gets an empty
// picker name.
FilterBox box(const QString &key, const QString &caption, const QString &column, Match match,
              const QString &picker = {})
{
    return {key, caption, column, match, picker};
}

// pairs is a flat list of field then caption, read two at a time, so a trailing unpaired entry is
// dropped by the i + 1 < size test. A column is summed when its field name appears in sums,
// matched exactly and case-sensitively: with kSignedSums, "F_amount" is summed and "F_price" is
// not.
QList<ColumnSpec> columns(const QStringList &pairs, const QStringList &sums)
{
    QList<ColumnSpec> out;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        out << ColumnSpec{pairs.at(i), pairs.at(i + 1), sums.contains(pairs.at(i))};
    return out;
}

// Only quantity and money are summed, and both are signed in the select, so their totals net
// inward and outward lines.
const QStringList kSignedSums{QStringLiteral("F_amount"), QStringLiteral("F_totalPrice")};

// Appends the kinds in CaiGou, Lingyong, ShengChan, Xiaoshou order; detailDescription indexes this
// list by int(kind), so the order must follow the enum.
QList<DetailDescription> buildDescriptions()
{
    QList<DetailDescription> out;

    DetailDescription caigou;
    caigou.kind = DetailKind::CaiGou;
    caigou.texts = {QStringLiteral("TfrmCaiGouDetailTJ"), QStringLiteral("原材料出入库明细统计"), 402, QStringLiteral("caigoudetailtj"),
                    QStringLiteral("frCaigouDetailTJ"), QStringLiteral("原材料出入库明细统计")};
    caigou.dateCaption = QStringLiteral("日    期：");
    caigou.footerText = QStringLiteral("合  计");
    caigou.boxes = {box(key::oldCode, QStringLiteral("生产单号："), QStringLiteral("m.F_OLDcode"), M::Contains),
                    box(key::empName, QStringLiteral("经 手 人："), QStringLiteral("m.F_empName"), M::Prefix, QStringLiteral("emp")),
                    box(key::client, QStringLiteral("供 应 商："), QStringLiteral("m.F_client"), M::Prefix, QStringLiteral("supplier")),
                    box(key::depot, QStringLiteral("部    门："), QStringLiteral("m.F_Depot"), M::Prefix, QStringLiteral("depot")),
                    box(key::goodCode, QStringLiteral("原料编码："), QStringLiteral("d.F_goodCode"), M::Prefix, QStringLiteral("good")),
                    box(key::goodName, QStringLiteral("原料名称："), QStringLiteral("d.F_goodName"), M::Contains),
                    box(key::type, QStringLiteral("类    型："), QStringLiteral("d.F_type"), M::Category, QStringLiteral("goodType")),
                    box(key::spec, QStringLiteral("规    格："), QStringLiteral("d.F_spec"), M::Contains)};
    caigou.columns = columns({"F_code", "单据编号", "F_makeDate", "发生日期", "F_depot", "部门", "F_client", "供应商",
                              "F_empName", "经手人", "F_OLDcode", "原始单号", "F_flagName", "单据类型", "F_date", "制单日期",
                              "F_GoodCode", "原料编码", "F_GoodName", "原料名称", "F_type", "类型", "F_spec", "规格",
                              "F_address", "产地", "F_unit", "单位", "F_amount", "数量", "F_price", "单价",
                              "F_totalPrice", "金额", "F_mem", "备注"},
                             kSignedSums);
    // Keys are m.F_flag values and must match the flag pair that baseStatement's where clause
    // allows for this kind.
    caigou.kindTexts = {{1, QStringLiteral("原材料入库")}, {-1, QStringLiteral("原材料出库")}};
    out << caigou;

    DetailDescription lingyong;
    lingyong.kind = DetailKind::Lingyong;
    lingyong.texts = {QStringLiteral("TfrmLingyongDetailTJ"), QStringLiteral("原材料生产领用明细统计"), 404, QStringLiteral("lingyongdetailtj"),
                    QStringLiteral("frLingyongDetailTJ"), QStringLiteral("生产领料出入库明细统计")};
    lingyong.dateCaption = QStringLiteral("领用日期：");
    lingyong.footerText = QStringLiteral("合    计");
    lingyong.boxes = {box(key::oldCode, QStringLiteral("生产单号："), QStringLiteral("m.F_OLDcode"), M::Contains),
                      box(key::empName, QStringLiteral("经 手 人："), QStringLiteral("m.F_empName"), M::Prefix, QStringLiteral("emp")),
                      box(key::depot, QStringLiteral("部    门："), QStringLiteral("m.F_Depot"), M::Prefix, QStringLiteral("depot")),
                      box(key::goodCode, QStringLiteral("原料编码："), QStringLiteral("d.F_goodCode"), M::Contains, QStringLiteral("good")),
                      box(key::goodName, QStringLiteral("原料名称："), QStringLiteral("d.F_goodName"), M::Contains),
                      box(key::type, QStringLiteral("原材类型："), QStringLiteral("d.F_type"), M::Category, QStringLiteral("goodType")),
                      box(key::spec, QStringLiteral("原料规格："), QStringLiteral("d.F_spec"), M::Contains),
                      box(key::mdGoodCode, QStringLiteral("货    号："), QStringLiteral("MD.F_goodcode"), M::Contains, QStringLiteral("product")),
                      box(key::mdGoodName, QStringLiteral("品    名："), QStringLiteral("MD.F_goodname"), M::Contains),
                      box(key::mdType, QStringLiteral("类    型："), QStringLiteral("MD.F_type"), M::Category, QStringLiteral("productType"))};
    lingyong.columns = columns({"F_code", "单据编号", "F_makeDate", "领用日期", "F_depot", "部门", "F_empName", "经手人",
                                "F_OLDcode", "原始单号", "F_date", "制单日期", "F_flagName", "单据类型", "F_GoodCode",
                                "原料编码", "F_GoodName", "原料名称", "F_type", "类型", "F_spec", "规格", "F_address",
                                "产地", "F_unit", "单位", "F_amount", "数量", "F_price", "单价", "F_totalPrice", "金额",
                                "F_mem", "备注", "MD_GoodCode", "货号", "MD_goodName", "品名", "MD_type", "货品类型",
                                "MD_spec", "货品规格", "MD_amount", "货品数量"},
                               kSignedSums);
    lingyong.kindTexts = {{-2, QStringLiteral("生产领料出库")}, {2, QStringLiteral("领料退回入库")}};
    out << lingyong;

    DetailDescription shengchan;
    shengchan.kind = DetailKind::ShengChan;
    shengchan.texts = {QStringLiteral("TfrmShengChanDetailTJ"), QStringLiteral("产成品出入库明细统计"), 406, QStringLiteral("shengchandetailtj"),
                    QStringLiteral("frShengchanDetailTJ"), QStringLiteral("产成品出入库明细统计")};
    shengchan.dateCaption = QStringLiteral("发生日期：");
    shengchan.footerText = QStringLiteral("合  计");
    shengchan.boxes = {box(key::oldCode, QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"), M::Contains),
                       box(key::scCode, QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"), M::Contains),
                       box(key::empName, QStringLiteral("经 手 人："), QStringLiteral("m.F_empName"), M::Prefix, QStringLiteral("emp")),
                       box(key::depot, QStringLiteral("部    门："), QStringLiteral("m.F_Depot"), M::Prefix, QStringLiteral("depot")),
                       box(key::goodCode, QStringLiteral("货    品："), QStringLiteral("d.F_goodCode"), M::Prefix, QStringLiteral("product")),
                       box(key::goodName, QStringLiteral("品    名："), QStringLiteral("d.F_goodName"), M::Contains),
                       box(key::type, QStringLiteral("类    型："), QStringLiteral("d.F_type"), M::Category, QStringLiteral("productType")),
                       box(key::spec, QStringLiteral("规    格："), QStringLiteral("d.F_spec"), M::Contains)};
    shengchan.columns = columns({"F_code", "单据编号", "F_makeDate", "发生日期", "F_empName", "经手人", "F_SCcode",
                                 "生产单号", "F_OLDcode", "原始单号", "F_flagName", "单据类型", "F_date", "制单日期",
                                 "F_GoodCode", "货号", "F_GoodName", "品名", "F_type", "类型", "F_spec", "规格", "F_unit",
                                 "单位", "F_amount", "数量", "F_price", "单价", "F_totalPrice", "金额", "F_mem", "备注"},
                                kSignedSums);
    shengchan.kindTexts = {{3, QStringLiteral("产成品入库")}, {-3, QStringLiteral("产成品出库")}};
    out << shengchan;

    DetailDescription xiaoshou;
    xiaoshou.kind = DetailKind::Xiaoshou;
    xiaoshou.texts = {QStringLiteral("TfrmXiaoshouDetailTJ"), QStringLiteral("产成品销售出库明细统计"), 412, QStringLiteral("XiaoShouDetailTJ"),
                    QStringLiteral("frXiaoshouDetailTJ"), QStringLiteral("产成品销售出库明细统计")};
    xiaoshou.dateCaption = QStringLiteral("发生日期：");
    xiaoshou.footerText = QStringLiteral("合  计");
    xiaoshou.boxes = {box(key::client, QStringLiteral("客    户："), QStringLiteral("m.F_client"), M::Contains, QStringLiteral("client")),
                      box(key::oldCode, QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"), M::Contains),
                      box(key::scCode, QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"), M::Contains),
                      box(key::empName, QStringLiteral("经 手 人："), QStringLiteral("m.F_empName"), M::Prefix, QStringLiteral("emp")),
                      box(key::depot, QStringLiteral("部    门："), QStringLiteral("m.F_Depot"), M::Prefix, QStringLiteral("depot")),
                      box(key::goodCode, QStringLiteral("货    品："), QStringLiteral("d.F_goodCode"), M::Prefix, QStringLiteral("product")),
                      box(key::goodName, QStringLiteral("品    名："), QStringLiteral("d.F_goodName"), M::Contains),
                      box(key::type, QStringLiteral("类    型："), QStringLiteral("d.F_type"), M::Category, QStringLiteral("productType")),
                      box(key::spec, QStringLiteral("规    格："), QStringLiteral("d.F_spec"), M::Contains)};
    xiaoshou.columns = columns({"F_code", "单据编号", "F_makeDate", "发生日期", "F_client", "客户", "F_depot", "部门",
                                "F_empName", "经手人", "F_SCcode", "生产单号", "F_OLDcode", "原始单号", "F_flagName",
                                "单据类型", "F_date", "制单日期", "F_GoodCode", "货号", "F_GoodName", "品名", "F_type",
                                "类型", "F_spec", "规格", "F_unit", "单位", "F_amount", "数量", "F_price", "单价",
                                "F_totalPrice", "金额", "F_mem", "备注"},
                               kSignedSums);
    xiaoshou.kindTexts = {{-5, QStringLiteral("产成品出库")}, {5, QStringLiteral("产成品入库")}};
    out << xiaoshou;
    return out;
}

const QList<DetailDescription> &descriptions()
{
    // Built once on the first call; initialising a function-local static is thread-safe in C++11,
    // so concurrent first calls share one list.
    static const QList<DetailDescription> all = buildDescriptions();
    return all;
}

// select runs up to and including the where clause and ends in a space, so an AND clause can be
// appended directly; order holds a %1 for the day sort.
struct BaseStatement
{
    QString select;
    QString order;
};

// Header-less lines never count: the kind test is on the joined header. In
// the select %1 and %2 stand for the bills' days, in the order %1 for the
// sort by day.
BaseStatement baseStatement(DetailKind kind)
{
    // Each case limits m.F_flag to its kind's positive and negative codes and multiplies quantity
    // and money by m.F_OperFlag, with a sign that depends on the kind. For example, a line of
    // amount 5 whose bill has F_OperFlag -1 shows -5 under CaiGou and 5 under Lingyong.
    switch (kind) {
    case DetailKind::CaiGou:
        return {QStringLiteral("select m.F_code, %1 as F_makeDate, m.F_client, m.F_depot, m.F_empName, m.F_OLDcode, %2 as F_date, "
                               "m.F_flag, d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_address, d.F_unit, "
                               "(d.F_amount * m.F_OperFlag) as F_amount, d.F_price, "
                               "(d.F_totalPrice * m.F_OperFlag) as F_totalPrice, d.F_mem "
                               "from depotD d join depotM m on d.F_code = m.F_code "
                               "where m.F_flag in (1, -1) "),
                QStringLiteral("order by %1, m.F_code desc, d.F_ID")};
    // Every material line is paired with each product line (MD.F_flag = 1) of its bill, so a bill
    // with two product lines lists each material line twice. The coalesce keeps lines whose flag
    // is null on the material side and leaves the product line out of d.
    case DetailKind::Lingyong:
        return {QStringLiteral("select m.F_code, %1 as F_makeDate, m.F_depot, m.F_empName, m.F_OLDcode, %2 as F_date, m.F_flag, "
                               "d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_unit, d.F_address, "
                               "(d.F_amount * -m.F_OperFlag) as F_amount, d.F_price, "
                               "(d.F_totalPrice * -m.F_OperFlag) as F_totalPrice, d.F_mem, "
                               "MD.F_GoodCode as MD_GoodCode, MD.F_goodName as MD_goodName, MD.F_type as MD_type, "
                               "MD.F_spec as MD_spec, MD.F_amount as MD_amount "
                               "from depotD d join depotM m on d.F_code = m.F_code "
                               "join depotD MD on MD.F_code = m.F_code and MD.F_flag = 1 "
                               "where m.F_flag in (2, -2) and coalesce(d.F_flag, 0) <> 1 "),
                QStringLiteral("order by %1, m.F_code, d.F_ID, MD.F_ID")};
    case DetailKind::ShengChan:
        return {QStringLiteral("select m.F_code, m.F_depot, %1 as F_makeDate, m.F_empName, m.F_OLDcode, %2 as F_date, m.F_flag, "
                               "m.F_SCcode, d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_unit, "
                               "(d.F_amount * m.F_OperFlag) as F_amount, d.F_price, "
                               "(d.F_totalPrice * m.F_OperFlag) as F_totalPrice, d.F_mem "
                               "from depotD d join depotM m on d.F_code = m.F_code "
                               "where m.F_flag in (3, -3) "),
                QStringLiteral("order by %1, m.F_code, d.F_ID")};
    case DetailKind::Xiaoshou:
        return {QStringLiteral("select m.F_client, m.F_depot, m.F_code, %1 as F_makeDate, m.F_empName, m.F_OLDcode, %2 as F_date, "
                               "m.F_flag, m.F_SCcode, d.F_GoodCode, d.F_GoodName, d.F_type, d.F_spec, d.F_unit, "
                               "(-d.F_amount * m.F_OperFlag) as F_amount, d.F_price, "
                               "(-d.F_totalPrice * m.F_OperFlag) as F_totalPrice, d.F_mem "
                               "from depotD d join depotM m on d.F_code = m.F_code "
                               "where m.F_flag in (5, -5) "),
                QStringLiteral("order by %1, m.F_code, d.F_ID")};
    }
    // Reached only when kind holds none of the four enumerators; the empty select and order that
    // result produce no usable statement.
    return {};
}

// The bills' dates as days, whatever time of day imported data has, and
// bills without a date first, as the ledgers list them.
BaseStatement byDay(data::Engine engine, BaseStatement base)
{
    // The day expression is built once because both the select and the sort use it.
    const QString makeDay = data::dateOnlyExpression(engine, QStringLiteral("m.F_makeDate"));
    // The two-argument arg fills %1 and %2 in a single pass, so a % sign inside the first
    // expression is not substituted again by the second.
    base.select = base.select.arg(makeDay, data::dateOnlyExpression(engine, QStringLiteral("m.F_date")));
    base.order = base.order.arg(data::nullsFirst(engine, makeDay));
    return base;
}

} // namespace

const DetailDescription &detailDescription(DetailKind kind)
{
    // Relies on buildDescriptions appending the kinds in enum order.
    return descriptions().at(int(kind));
}

const QList<DetailKind> &detailKinds()
{
    // Same order as the enum and the description list, so callers that iterate see the kinds in
    // their index order.
    static const QList<DetailKind> kinds{DetailKind::CaiGou, DetailKind::Lingyong, DetailKind::ShengChan,
                                         DetailKind::Xiaoshou};
    return kinds;
}

Statement detailStatement(data::Engine engine, DetailKind kind, const FilterValues &values)
{
    // The steps run in a fixed order: base select with days, then conditions, then the kind
    // column, because the bind values must follow the order of their placeholders in the final
    // text.
    const BaseStatement base = byDay(engine, baseStatement(kind));
    data::ConditionBuilder where(engine);
    // The range is tested on the raw m.F_MakeDate column, not on the day expression used for
    // display and sorting.
    appendDateRange(where, QStringLiteral("m.F_MakeDate"), values.from, values.to);
    appendBoxes(where, detailDescription(kind).boxes, values);
    // The bill kind's text beside its code.
    const Statement kindName = kindTextColumn(QStringLiteral("m.F_flag"), QStringLiteral("F_flagName"),
                                              detailDescription(kind).kindTexts);
    QString select = base.select;
    // Inserted just before the first " from ", which in every base select is the main from clause.
    // A select column that contained " from " would shift the insertion point into that column.
    select.insert(select.indexOf(QLatin1String(" from ")), QStringLiteral(", ") + kindName.sql);
    // The where clause goes straight after the base select's trailing space and before the order
    // clause, and the kind column's binds come before the where binds to match where their
    // placeholders appear.
    return {select + where.andClause() + base.order, kindName.binds + where.binds()};
}

StatRows runDetail(QSqlDatabase db, DetailKind kind, const FilterValues &values)
{
    // The StatementRun supplies the engine, so the statement's day expressions and null ordering
    // match the connected database.
    StatementRun run(db);
    const Statement st = detailStatement(run.engine(), kind, values);
    StatRows out;
    // On a failed read the caller sees the error only through out.message.
    if (!run.read(st.sql, st.binds, out))
        out.message = run.error();
    return out;
}

} // namespace velmora::statistics
