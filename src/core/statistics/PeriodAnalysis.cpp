/*
 * Builds the two analysis descriptions once and turns an analysis filter into SQL.
 * analysisStatements writes one summed row per period into tempNLfx under a session mark, and
 * analysisResult reads that session's rows back in period order. runPeriodAnalysis opens a
 * ScratchSession and chains both through runPlan on the same connection. It then turns the period
 * start into days.
 */
#include "PeriodAnalysis.h"

namespace velmora::statistics {

namespace {

QList<AnalysisDescription> buildDescriptions()
{
    QList<AnalysisDescription> out;
    // Built in enum order, which analysisDescription relies on when it indexes by int(kind).
    for (AnalysisKind kind : {AnalysisKind::Goods, AnalysisKind::Products}) {
        const bool goods = kind == AnalysisKind::Goods;
        AnalysisDescription d;
        d.kind = kind;
        d.texts = {goods ? QStringLiteral("TfrmGoodLiuTongLLfx") : QStringLiteral("TfrmShengChanNLfx"),
                   goods ? QStringLiteral("日旬月原材料流通分析") : QStringLiteral("日旬月产成品生产能力分析"),
                   goods ? 409 : 410, goods ? QStringLiteral("GoodLiuTongLLfx") : QStringLiteral("shengchanNLfx"),
                   goods ? QStringLiteral("frGoodLiuTongLLfx") : QStringLiteral("frShengChanNLfx"), {}};
        d.dateCaption = goods ? QStringLiteral("发生日期：") : QStringLiteral("生产日期：");
        d.chartTitle = goods ? QStringLiteral("原材料数量及金额对照柱状图") : QStringLiteral("产成品生产数量及金额对照柱状图");
        d.leftAxisTitle = goods ? QStringLiteral("材料数量及金额") : QStringLiteral("货品数量及金额");
        // Bill flag codes: goods move under 1 (in) and -1 (out), products under 3 and -3.
        d.inKind = goods ? 1 : 3;
        d.outKind = -d.inKind;
        d.boxes << FilterBox{key::oldCode, QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode"), Match::Contains, {}};
        // Only products have a production-order box, placed right after the original-bill box, so
        // their conditions join in a different order.
        if (!goods)
            d.boxes << FilterBox{key::scCode, QStringLiteral("生产单号："), QStringLiteral("m.F_SCcode"), Match::Contains, {}};
        d.boxes << FilterBox{key::empName, QStringLiteral("经 手 人："), QStringLiteral("m.F_empName"), Match::Prefix,
                             QStringLiteral("emp")}
                << FilterBox{key::goodCode, goods ? QStringLiteral("原料编码：") : QStringLiteral("货    号："),
                             QStringLiteral("d.F_goodCode"), Match::Prefix,
                             goods ? QStringLiteral("good") : QStringLiteral("product")}
                << FilterBox{key::goodName, goods ? QStringLiteral("原料名称：") : QStringLiteral("品    名："),
                             QStringLiteral("d.F_goodName"), Match::Contains, {}}
                << FilterBox{key::type, QStringLiteral("类    型："), QStringLiteral("d.F_type"), Match::Category,
                             goods ? QStringLiteral("goodType") : QStringLiteral("productType")};
        // The two sums get summing footers; the date column does not.
        d.columns = {{QStringLiteral("F_MakeDate"), QStringLiteral("日    期")},
                     {QStringLiteral("F_Amount"), QStringLiteral("数量"), true},
                     {QStringLiteral("F_totalPrice"), QStringLiteral("金额"), true}};
        out << d;
    }
    return out;
}

} // namespace

const AnalysisDescription &analysisDescription(AnalysisKind kind)
{
    // Built on first call; int(kind) indexes the list, so Goods is entry 0 and Products entry 1.
    static const QList<AnalysisDescription> all = buildDescriptions();
    return all.at(int(kind));
}

const QStringList &periodCaptions()
{
    // Order follows Period (Day, TenDays, Month), since the chosen entry is cast straight to it.
    static const QStringList captions{QStringLiteral("日"), QStringLiteral("旬"), QStringLiteral("月")};
    return captions;
}

const QStringList &directionCaptions()
{
    // Order follows Direction (Both, In, Out).
    static const QStringList captions{QStringLiteral("全部"), QStringLiteral("入库"), QStringLiteral("出库")};
    return captions;
}

QString analysisAmountSeriesTitle() { return QStringLiteral("生产数量"); }
QString analysisMoneySeriesTitle() { return QStringLiteral("生产金额"); }
QString analysisBottomAxisTitle() { return QStringLiteral("日    期"); }

QList<Statement> analysisStatements(data::Engine engine, AnalysisKind kind, const AnalysisFilter &filter,
                                    const QString &session)
{
    const AnalysisDescription &desc = analysisDescription(kind);
    const QString column = QStringLiteral("m.F_MakeDate");
    QString bucket;
    switch (filter.period) {
    // The bucket is an engine-specific expression giving the day itself, the start of its ten-day
    // period, or the first day of its month.
    case Period::Day: bucket = data::dateOnlyExpression(engine, column); break;
    case Period::TenDays: bucket = data::tenDayStartExpression(engine, column); break;
    case Period::Month: bucket = data::monthStartExpression(engine, column); break;
    }

    data::ConditionBuilder where(engine);
    switch (filter.direction) {
    // Both still restricts to this kind's two flags, so for goods only 1 and -1 count.
    case Direction::Both: where.add(QStringLiteral("m.F_flag in (?, ?)"), {desc.inKind, desc.outKind}); break;
    case Direction::In: where.add(QStringLiteral("m.F_flag = ?"), {desc.inKind}); break;
    case Direction::Out: where.add(QStringLiteral("m.F_flag = ?"), {desc.outKind}); break;
    }
    // A bill without a date belongs to no day, ten days or month.
    where.add(column + QStringLiteral(" is not null"));
    appendDateRange(where, column, filter.values.from, filter.values.to);
    // Boxes join after flags and dates, and where.binds() keeps that order; the session is bound
    // before them because its "?" sits in the select list, ahead of the where clause. Each line's
    // amount and money are multiplied by m.F_OperFlag before summing, and rows are grouped by the
    // bucket.
    appendBoxes(where, desc.boxes, filter.values);

    // Buckets and sums in the database; periods without movement get no row.
    return {{QStringLiteral("insert into tempNLfx (F_Session, F_TempDate, F_MakeDate, F_Amount, F_totalPrice, F_Flag) "
                            "select ?, %1, %2, sum(d.F_amount * m.F_OperFlag), sum(d.F_totalPrice * m.F_OperFlag), 1 "
                            "from depotD d join depotM m on d.F_code = m.F_code where %3 group by %1")
                 .arg(bucket, data::dateTextExpression(engine, bucket), where.sql()),
             QVariantList{session} + where.binds()}};
}

Statement analysisResult(const QString &session)
{
    // Only this session's rows, ascending by the bucket's own value.
    return {QStringLiteral("select F_MakeDate, F_TempDate, F_Amount, F_totalPrice from tempNLfx "
                           "where F_Session = ? order by F_TempDate"),
            {session}};
}

StatRows runPeriodAnalysis(QSqlDatabase db, AnalysisKind kind, const AnalysisFilter &filter)
{
    StatementRun cleanup(db);
    // The session is opened on the same connection as runPlan's statements so they run inside its
    // transaction; it lives until the function returns.
    ScratchSession session(cleanup);
    // No progress callback and step 0: this call reports nothing.
    StatRows out = runPlan(db, analysisStatements(cleanup.engine(), kind, filter, session.id()),
                           analysisResult(session.id()), {}, 0);
    // Only F_TempDate becomes a day; F_MakeDate stays the bucket's text.
    datesAsDays(out, {QStringLiteral("F_TempDate")});
    return out;
}

} // namespace velmora::statistics
