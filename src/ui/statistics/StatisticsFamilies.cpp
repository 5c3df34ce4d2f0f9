/*
 * Builds the spec of each movement family (detail, ledger, stock, analysis) from the catalogue's
 * window spec. Each one starts from movementWindow, which renames the date and exit controls, and
 * then adds a run lambda that calls the family's statement runner. Some families also add a row
 * styler, a row filter, a row-activation handler or a chart beside the grid. StatisticsWindow
 * calls these hooks. The analysis chart view is made once by besideGrid and redrawn by afterResult
 * after each successful run.
 */
#include "StatisticsFamilies.h"
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace velmora::ui {

using namespace statistics;

namespace {

// Second colour of ledger closing rows and of stock rows below their lower limit.
const QColor kButtonFace(240, 240, 240);
// The stock window adds this key as a check filter, and the ledger runner reads its check as a
// flag.
const QString kZero = QStringLiteral("chkZero");

double cellNumber(const data::RowSetModel &m, int row, const QString &field)
{
    return m.value(row, field).toDouble();
}

// The catalogue's description in the frame as the movement windows have it.
StatisticsWindowSpec movementWindow(const QString &className)
{
    // catalogueWindow stops the program for a class name with no described statistic.
    StatisticsWindowSpec s = catalogueWindow(className);
    // These names give the date widgets the object names chkBegin, dtpBegin, chkEnd and dtpEnd.
    s.fromName = QStringLiteral("Begin");
    s.toName = QStringLiteral("End");
    s.closeName = "tbExit";
    // Off: text boxes are named "edt" plus the capitalised key; options keep their key.
    s.boxesNamedByKey = false;
    // The date line takes a row of its own, and every choice and check box goes on one shared line
    // below the boxes.
    s.optionsOnOwnRows = true;
    return s;
}

void setFooterText(StatisticsDescription &d, const QString &text)
{
    // Only the first column's footer carries the text; without columns or text the footer stays as
    // described.
    if (d.columns.isEmpty() || text.isEmpty())
        return;
    d.columns[0].footerType = data::FooterType::Text;
    d.columns[0].footerValue = text;
}

void drawChart(QChartView *view, AnalysisKind kind, const data::RowSetModel &rows)
{
    QChart *chart = view->chart();
    // Series and axes from the previous run are removed so that repeated runs do not stack them.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    // A line needs two points: a single period is drawn as its point.
    const bool single = rows.rowCount() == 1;
    auto *amount = new QLineSeries;
    amount->setName(analysisAmountSeriesTitle());
    amount->setColor(Qt::red);
    amount->setPointLabelsVisible(true);
    amount->setPointLabelsFormat(QStringLiteral("@yPoint"));
    // The first and last values sit on the plot's edges; their labels may reach past them.
    amount->setPointLabelsClipping(false);
    auto *money = new QLineSeries;
    money->setName(analysisMoneySeriesTitle());
    money->setColor(Qt::yellow);
    for (QLineSeries *series : {amount, money}) {
        // Markers are shown only for a single row, where no line can be drawn.
        series->setPointsVisible(single);
        series->setMarkerSize(4);
    }
    // Both bounds start at 0, so the value axis always includes zero. For example, values from 5
    // to 20 give low 0 and high 20.
    double low = 0, high = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The x value is the row's date at local midnight, in milliseconds since the epoch, which
        // is what QDateTimeAxis expects.
        const qreal x = QDateTime(rows.value(r, QStringLiteral("F_TempDate")).toDate(), QTime(0, 0)).toMSecsSinceEpoch();
        const double q = cellNumber(rows, r, QStringLiteral("F_Amount"));
        const double t = cellNumber(rows, r, QStringLiteral("F_totalPrice"));
        amount->append(x, q);
        money->append(x, t);
        low = std::min({low, q, t});
        high = std::max({high, q, t});
    }
    chart->addSeries(amount);
    chart->addSeries(money);
    auto *bottom = new QDateTimeAxis;
    bottom->setFormat(QStringLiteral("yyyy-MM-dd"));
    bottom->setTitleText(analysisBottomAxisTitle());
    if (rows.rowCount() > 1) {
        // One tick per row, kept between 2 and 10: 3 rows give 3 ticks and 25 rows give 10.
        bottom->setTickCount(std::clamp(rows.rowCount(), 2, 10));
    } else {
        // A day either side, so the one period (or today, without rows)
        // stands under the middle tick instead of on an empty axis.
        const QDate day = single ? rows.value(0, QStringLiteral("F_TempDate")).toDate() : QDate::currentDate();
        // The range runs from the day before to the day after, so with 3 ticks the day sits under
        // the middle one.
        bottom->setRange(day.addDays(-1).startOfDay(), day.addDays(1).startOfDay());
        bottom->setTickCount(3);
    }
    auto *left = new QValueAxis;
    left->setTitleText(analysisDescription(kind).leftAxisTitle);
    // Room above the highest value (and below a negative lowest) for its label.
    const double room = (high > low ? high - low : 1) * 0.1;
    left->setRange(low < 0 ? low - room : low, high + room);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    // Attaching must follow addSeries and addAxis; both series share the one date axis and the one
    // value axis.
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
}

// The bill kinds whose rows a ledger opens in their editor.
QList<int> ledgerOpensKinds(LedgerKind kind)
{
    // The goods ledger opens six bill kinds; every other ledger opens only 3 and −3.
    if (kind == LedgerKind::Goods)
        return {1, -1, -2, 2, 3, -3};
    return {3, -3};
}

} // namespace

StatisticsWindowSpec detailWindow(DetailKind kind)
{
    const DetailDescription &d = detailDescription(kind);
    // The footer text comes from the family description, not from the catalogue.
    StatisticsWindowSpec s = movementWindow(d.texts.windowClass);
    setFooterText(s.description, d.footerText);
    // With this key, queryProductionNumber fills the oldCode box and runs the window straight
    // away. The progress argument goes unused, because the detail runner reports no steps.
    s.productionNumberKey = key::oldCode;
    s.run = [kind](QSqlDatabase db, const FilterValues &values, const Progress &) {
        return runDetail(db, kind, values);
    };
    return s;
}

StatisticsWindowSpec ledgerWindow(LedgerKind kind)
{
    const LedgerDescription &d = ledgerDescription(kind);
    StatisticsWindowSpec s = movementWindow(d.texts.windowClass);
    // Title sorting follows the ledger description, and the first click sorts ascending.
    s.description.sortable = d.sortable;
    s.description.firstClickAscending = true;
    // In the background only for a database on disk; runQuery keeps ":memory:" databases on the
    // window's thread.
    s.inBackground = true;
    s.run = [kind](QSqlDatabase db, const FilterValues &values, const Progress &progress) {
        // The zero check is read from the filter values at the time of the run and passed to the
        // runner beside them.
        return runLedger(db, kind, {values, values.check(kZero)}, progress);
    };
    // Separator rows are tested first, then closing rows. Any other negative type except the
    // opening gets red, and the rest, opening rows included, keep the default style.
    s.styler = [](const data::RowSetModel &m, int row, int) -> data::CellStyle {
        const int type = m.value(row, QStringLiteral("F_type")).toInt();
        if (type == kLedgerSeparator)
            return {QColor(), Qt::blue};
        if (type == kLedgerClosing)
            return {Qt::blue, kButtonFace};
        if (type != kLedgerOpening && type < 0)
            return {Qt::red, QColor()};
        return {};
    };
    // The openable kinds are worked out once per window. A row opens its bill only when its F_type
    // is in that list.
    s.activate = [opens = ledgerOpensKinds(kind)](StatisticsWindow &w, int row) {
        if (opens.contains(w.rows()->value(row, QStringLiteral("F_type")).toInt()))
            openBillOfRow(*w.rows(), row, QStringLiteral("F_type"));
    };
    return s;
}

StatisticsWindowSpec stockWindow(StockKind kind)
{
    const StockDescription &d = stockDescription(kind);
    StatisticsWindowSpec s = movementWindow(d.texts.windowClass);
    // Shows or hides the items without stock in the open result; the run
    // itself does not read it.
    Filter zero;
    // Match::None leaves the filter out of the statement; it acts only through rowFilter on the
    // result that is already loaded.
    zero.key = kZero;
    zero.option = QStringLiteral("zero");
    zero.kind = FilterKind::Check;
    zero.caption = QStringLiteral("显示零库存");
    zero.match = Match::None;
    s.description.filters << zero;
    // A wait cursor is shown for the run, and no period or company answers go to the reports.
    s.busyCursor = true;
    s.reportAnswers = false;
    s.run = [kind](QSqlDatabase db, const FilterValues &values, const Progress &progress) {
        // The alarm is the checked index of the rbAlarm radio row.
        return runCurrentStock(db, kind, {values, StockAlarm(values.choice(QStringLiteral("rbAlarm")))}, progress);
    };
    s.rowFilter = [](const data::RowView &row, const FilterValues &values) {
        // A row is kept when the zero check is ticked or when its amount is not zero stock.
        return values.check(kZero) || !isZeroStock(row.value(QStringLiteral("F_amount")));
    };
    const QString upper = d.upperField, lower = d.lowerField;
    s.styler = [upper, lower](const data::RowSetModel &m, int row, int) -> data::CellStyle {
        const double amount = cellNumber(m, row, QStringLiteral("F_amount"));
        const double up = cellNumber(m, row, upper), down = cellNumber(m, row, lower);
        // A limit of 0 or below means no limit. The upper limit is tested first: amount 12 with
        // upper 10 gets red, and amount 3 with upper 0 and lower 5 gets blue.
        if (up > 0 && amount > up)
            return {Qt::red, QColor(192, 220, 192)};
        if (down > 0 && amount < down)
            return {Qt::blue, kButtonFace};
        return {};
    };
    return s;
}

StatisticsWindowSpec analysisWindow(AnalysisKind kind)
{
    const AnalysisDescription &d = analysisDescription(kind);
    StatisticsWindowSpec s = movementWindow(d.texts.windowClass);
    s.run = [kind](QSqlDatabase db, const FilterValues &values, const Progress &) {
        // Period and direction are the checked indexes of the rbPeriod and rbDirection radio rows.
        return runPeriodAnalysis(db, kind,
                                 {values, Period(values.choice(QStringLiteral("rbPeriod"))),
                                  Direction(values.choice(QStringLiteral("rbDirection")))});
    };
    // The chart view is made once, while the lower area is built, and is named DBChart1.
    s.besideGrid = [kind](StatisticsWindow &) -> QWidget * {
        auto *chart = new QChart;
        chart->setTitle(analysisDescription(kind).chartTitle);
        chart->setBackgroundBrush(Qt::white);
        chart->setPlotAreaBackgroundBrush(Qt::white);
        chart->setPlotAreaBackgroundVisible(true);
        chart->legend()->setVisible(true);
        auto *view = new QChartView(chart);
        view->setObjectName(QStringLiteral("DBChart1"));
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    };
    // finishRun calls this only after a successful run, so a failed run leaves the last chart
    // standing.
    s.afterResult = [kind](StatisticsWindow &w) {
        if (auto *view = qobject_cast<QChartView *>(w.besideGrid()))
            drawChart(view, kind, *w.rows());
    };
    return s;
}

} // namespace velmora::ui
