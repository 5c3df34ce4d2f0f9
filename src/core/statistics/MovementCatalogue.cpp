/*
 * movementDescriptions turns every detail kind, both ledger kinds, both current-stock kinds and
 * both analysis kinds into catalogue entries. Each entry is built by described(), which copies the
 * window texts and columns and makes filters from the boxes through filtersOf. Then each family
 * appends its own choice or check filters and run lambdas. Details and ledgers give only a result
 * lambda that builds one statement from the run context. Stock and analyses also give a statements
 * lambda that writes rows under c.session, which their result lambda then reads back by that same
 * session.
 */
#include "CurrentStock.h"
#include "DetailStatements.h"
#include "LedgerStatements.h"
#include "PeriodAnalysis.h"
#include "StatisticsBuild.h"

// The details, ledgers, current stock lists and analyses as descriptions of
// the statistics catalogue, so the command line runs the very statements
// their windows run.
namespace velmora::statistics {

namespace {

// Filter key to command-line option name; a key missing here keeps itself as its option (see
// filtersOf), so key::depot becomes "department" but key::oldCode stays "oldCode".
const QHash<QString, QString> &optionNames()
{
    static const QHash<QString, QString> names{{key::goodCode, QStringLiteral("code")},
                                               {key::goodName, QStringLiteral("name")},
                                               {key::type, QStringLiteral("category")},
                                               {key::spec, QStringLiteral("spec")},
                                               {key::oldCode, QStringLiteral("oldcode")},
                                               {key::scCode, QStringLiteral("order")},
                                               {key::empName, QStringLiteral("staff")},
                                               {key::depot, QStringLiteral("department")},
                                               {key::mdGoodCode, QStringLiteral("product")},
                                               {key::mdGoodName, QStringLiteral("productname")},
                                               {key::mdType, QStringLiteral("productcategory")}};
    return names;
}

// A box's picker name picks the filter kind; a box with an empty or unlisted picker, such as the
// original-bill box, is plain Text.
FilterKind kindOf(const FilterBox &box)
{
    static const QHash<QString, FilterKind> kinds{{QStringLiteral("good"), FilterKind::MaterialCode},
                                                  {QStringLiteral("product"), FilterKind::ProductCode},
                                                  {QStringLiteral("goodType"), FilterKind::MaterialCategory},
                                                  {QStringLiteral("productType"), FilterKind::ProductCategory},
                                                  {QStringLiteral("client"), FilterKind::Client},
                                                  {QStringLiteral("supplier"), FilterKind::Supplier},
                                                  {QStringLiteral("emp"), FilterKind::Staff},
                                                  {QStringLiteral("depot"), FilterKind::Department}};
    return kinds.value(box.picker, FilterKind::Text);
}

QList<Filter> filtersOf(bool dates, const QList<FilterBox> &boxes)
{
    QList<Filter> out;
    // Date filters come first, so every dated description lists from and to ahead of its boxes.
    if (dates)
        out << build::from(QStringLiteral("m.F_MakeDate")) << build::to(QStringLiteral("m.F_MakeDate"));
    for (const FilterBox &b : boxes) {
        Filter f;
        f.key = b.key;
        // A client box takes its picker ("client" or "supplier") as its option, so the same key
        // can surface under two option names in different windows.
        f.option = b.key == key::client ? b.picker : optionNames().value(b.key, b.key);
        f.kind = kindOf(b);
        f.caption = b.caption;
        f.column = b.column;
        f.match = b.match;
        out << f;
    }
    return out;
}

// Only the captions are filled; the run lambdas turn the chosen entry straight into an enum, so a
// caption list's order must follow its enum.
Filter choices(const char *key, const char *option, const QStringList &captions)
{
    QList<Choice> list;
    for (const QString &c : captions)
        list << Choice{c, {}, {}};
    return build::choice(key, option, list);
}

// Match::None means the check adds no column condition of its own; only the run lambda reads it.
Filter check(const char *key, const char *option, const QString &caption)
{
    Filter f;
    f.key = QLatin1String(key);
    f.option = QLatin1String(option);
    f.kind = FilterKind::Check;
    f.caption = caption;
    f.match = Match::None;
    return f;
}

template<class Description>
StatisticsDescription described(const Description &d, Family family, bool dates, const QString &dateCaption)
{
    StatisticsDescription s;
    s.className = d.texts.windowClass;
    s.caption = d.texts.caption;
    s.action = d.texts.action;
    s.family = family;
    s.layoutName = d.texts.layoutName;
    s.reportTemplate = d.texts.templateName;
    s.exportTitle = d.texts.exportTitle;
    s.dateCaption = dates ? dateCaption : QString();
    s.filters = filtersOf(dates, d.boxes);
    for (const ColumnSpec &c : d.columns) {
        // Every column starts 80 wide; only specs with footerSum get a summing footer.
        data::GridColumn col = data::GridColumn::make(c.field, c.caption, 80);
        if (c.footerSum)
            col.footerType = data::FooterType::Sum;
        s.columns << col;
    }
    s.formatKind = 1;
    return s;
}

} // namespace

QList<StatisticsDescription> movementDescriptions()
{
    QList<StatisticsDescription> all;
    for (DetailKind kind : detailKinds()) {
        const DetailDescription &d = detailDescription(kind);
        StatisticsDescription s = described(d, Family::Detail, true, d.dateCaption);
        s.redBelowZeroField = QStringLiteral("F_amount");
        // kind is captured by value, so each entry keeps its own kind after the loop moves on.
        s.result = [kind](const RunContext &c) { return detailStatement(c.engine, kind, *c.values); };
        all << s;
    }
    for (LedgerKind kind : {LedgerKind::Goods, LedgerKind::Products}) {
        StatisticsDescription s = described(ledgerDescription(kind), Family::Ledger, true, QStringLiteral("发生日期："));
        // The check's key must stay "chkZero", the key filterOf reads below, or showZero would
        // always come out false.
        s.filters << check("chkZero", "zero", QStringLiteral("显示零发生"));
        s.progressSteps = kLedgerSteps;
        // Shared by value into the result lambda, so the ledger filter is rebuilt from the current
        // values on every run.
        const auto filterOf = [](const RunContext &c) {
            return LedgerFilter{*c.values, c.values->check(QStringLiteral("chkZero"))};
        };
        s.result = [kind, filterOf](const RunContext &c) { return ledgerStatement(c.engine, kind, filterOf(c)); };
        all << s;
    }
    for (StockKind kind : {StockKind::Goods, StockKind::Products}) {
        // Current stock has no date range: dates is false, so neither date filters nor a date
        // caption are set.
        StatisticsDescription s = described(stockDescription(kind), Family::CurrentStock, false, {});
        s.filters << choices("rbAlarm", "alarm", stockAlarmCaptions());
        s.progressSteps = kStockSteps;
        s.statements = [kind](const RunContext &c) {
            return stockStatements(c.engine, kind,
                                   {*c.values, StockAlarm(c.values->choice(QStringLiteral("rbAlarm")))}, c.session);
        };
        // The result depends on kind and session only; the filter was already applied by the
        // statements lambda under the same session.
        s.result = [kind](const RunContext &c) { return stockResult(kind, c.session); };
        all << s;
    }
    for (AnalysisKind kind : {AnalysisKind::Goods, AnalysisKind::Products}) {
        const AnalysisDescription &d = analysisDescription(kind);
        StatisticsDescription s = described(d, Family::Analysis, true, d.dateCaption);
        s.filters << choices("rbPeriod", "period", periodCaptions())
                  << choices("rbDirection", "direction", directionCaptions());
        s.statements = [kind](const RunContext &c) {
            return analysisStatements(c.engine, kind,
                                      {*c.values, Period(c.values->choice(QStringLiteral("rbPeriod"))),
                                       Direction(c.values->choice(QStringLiteral("rbDirection")))},
                                      c.session);
        };
        // The result ignores kind: both analyses read tempNLfx, told apart only by session.
        s.result = [](const RunContext &c) { return analysisResult(c.session); };
        all << s;
    }
    return all;
}

} // namespace velmora::statistics
