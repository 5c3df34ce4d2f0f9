#include "StatisticsFamilies.h"
#include "app/uFrmMain.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "bills/ufrmInGoodLYgl.h"
#include "bills/ufrmInProductDeptGL.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "bills/ufrmOutGoodLYGL.h"
#include "bills/ufrmOutProductDeptGL.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QChart>
#include <QDateTime>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QSplitter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace velmora::ui {

using namespace statistics;

namespace {

const QColor kButtonFace(240, 240, 240);

double cellNumber(const data::RowSetModel &m, int row, const QString &field)
{
    return m.value(row, field).toDouble();
}

// The main window, when there is one; its visible actions are the operator's
// permissions.
TFrmMain *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TFrmMain *>(w))
            return main;
    return nullptr;
}

bool mayUse(int action)
{
    TFrmMain *main = mainWindow();
    if (!main)
        return true;
    QAction *a = main->action(action);
    return a && a->isVisible();
}

MovementRunner filtersOnly(std::function<StatRows(QSqlDatabase, const FilterValues &)> run)
{
    return [run](QSqlDatabase db, const MovementRunInput &in, const Progress &) { return run(db, in.values); };
}

// What every description gives its window alike.
template<class Description> MovementWindowSpec baseSpec(const Description &d)
{
    MovementWindowSpec s;
    s.texts = d.texts;
    s.boxes = d.boxes;
    s.columns = d.columns;
    return s;
}

MovementWindowSpec detailSpec(DetailKind kind)
{
    const DetailDescription &d = detailDescription(kind);
    MovementWindowSpec s = baseSpec(d);
    s.dateCaption = d.dateCaption;
    s.footerText = d.footerText;
    s.run = filtersOnly([kind](QSqlDatabase db, const FilterValues &v) { return runDetail(db, kind, v); });
    // Issues (returns in the requisition and sales lists) in red.
    s.styler = [](const data::RowSetModel &m, int row, int) -> data::CellStyle {
        if (std::round(cellNumber(m, row, QStringLiteral("F_amount"))) < 0)
            return {Qt::red, kButtonFace};
        return {};
    };
    return s;
}

MovementWindowSpec ledgerSpec(LedgerKind kind)
{
    const LedgerDescription &d = ledgerDescription(kind);
    MovementWindowSpec s = baseSpec(d);
    s.dateCaption = QStringLiteral("发生日期：");
    s.checkName = QStringLiteral("chkZero");
    s.checkCaption = QStringLiteral("显示零发生");
    s.progressSteps = kLedgerSteps;
    s.inBackground = true;
    s.titleSort = d.sortable ? DataGrid::TitleSort::AscendingFirst : DataGrid::TitleSort::Off;
    s.run = [kind](QSqlDatabase db, const MovementRunInput &in, const Progress &progress) {
        return runLedger(db, kind, {in.values, in.checked}, progress);
    };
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
    return s;
}

MovementWindowSpec stockSpec(StockKind kind)
{
    const StockDescription &d = stockDescription(kind);
    MovementWindowSpec s = baseSpec(d);
    s.hasDates = false;
    s.options = {{QStringLiteral("rbAlarm"), {}, stockAlarmCaptions()}};
    s.checkName = QStringLiteral("chkZero");
    s.checkCaption = QStringLiteral("显示零库存");
    s.progressSteps = kStockSteps;
    s.busyCursor = true;
    s.reportAnswers = false;
    s.run = [kind](QSqlDatabase db, const MovementRunInput &in, const Progress &progress) {
        return runCurrentStock(db, kind, {in.values, StockAlarm(in.options.value(0))}, progress);
    };
    const QString upper = d.upperField, lower = d.lowerField;
    s.styler = [upper, lower](const data::RowSetModel &m, int row, int) -> data::CellStyle {
        const double amount = cellNumber(m, row, QStringLiteral("F_amount"));
        const double up = cellNumber(m, row, upper), down = cellNumber(m, row, lower);
        if (up > 0 && amount > up)
            return {Qt::red, QColor(192, 220, 192)};
        if (down > 0 && amount < down)
            return {Qt::blue, kButtonFace};
        return {};
    };
    return s;
}

MovementWindowSpec analysisSpec(AnalysisKind kind)
{
    const AnalysisDescription &d = analysisDescription(kind);
    MovementWindowSpec s = baseSpec(d);
    s.dateCaption = d.dateCaption;
    s.hasExport = false;
    s.options = {{QStringLiteral("rbPeriod"), {}, periodCaptions()},
                 {QStringLiteral("rbDirection"), {}, directionCaptions()}};
    s.run = [kind](QSqlDatabase db, const MovementRunInput &in, const Progress &) {
        return runPeriodAnalysis(db, kind,
                                 {in.values, Period(in.options.value(0)), Direction(in.options.value(1))});
    };
    return s;
}

} // namespace

DetailStatWindow::DetailStatWindow(DetailKind kind, QWidget *parent) : MovementWindow(detailSpec(kind), parent) {}

void DetailStatWindow::queryProductionNumber(const QString &number)
{
    QLineEdit *edit = box(statistics::key::oldCode);
    if (!edit)
        return;
    edit->setText(number);
    runQuery();
}

StockLedgerWindow::StockLedgerWindow(LedgerKind kind, QWidget *parent)
    : MovementWindow(ledgerSpec(kind), parent), m_kind(kind)
{
}

StockLedgerWindow::Opener StockLedgerWindow::openerFor(int billKind) const
{
    const bool goods = m_kind == LedgerKind::Goods;
    switch (billKind) {
    case 1: return goods ? Opener{303, QStringLiteral("TfrmInGoodDeptGL")} : Opener{};
    case -1: return goods ? Opener{304, QStringLiteral("TfrmOutGoodDeptGL")} : Opener{};
    case -2: return goods ? Opener{305, QStringLiteral("TfrmOutGoodLYGL")} : Opener{};
    case 2: return goods ? Opener{306, QStringLiteral("TfrmInGoodLYgl")} : Opener{};
    case 3: return Opener{307, QStringLiteral("TfrmInProductDeptGL")};
    case -3: return Opener{308, QStringLiteral("TfrmOutProductDeptGL")};
    default: return {};
    }
}

void StockLedgerWindow::activateRow(int row)
{
    if (row < 0 || row >= rows()->rowCount())
        return;
    const int type = rows()->value(row, QStringLiteral("F_type")).toInt();
    const QString code = rows()->value(row, QStringLiteral("F_code")).toString();
    const Opener opener = openerFor(type);
    if (code.isEmpty() || opener.className.isEmpty() || !mayUse(opener.action))
        return;
    const QDate day = rows()->value(row, QStringLiteral("F_date")).toDate();
    switch (type) {
    case 1: TfrmInGoodDeptGL::showBill(day, code); break;
    case -1: TfrmOutGoodDeptGL::showBill(day, code); break;
    case -2: TfrmOutGoodLYGL::showBill(day, code); break;
    case 2: TfrmInGoodLYgl::showBill(day, code); break;
    case 3: TfrmInProductDeptGL::showBill(day, code); break;
    case -3: TfrmOutProductDeptGL::showBill(day, code); break;
    default: break;
    }
}

CurrentStockWindow::CurrentStockWindow(StockKind kind, QWidget *parent) : MovementWindow(stockSpec(kind), parent) {}

void CurrentStockWindow::showResult(const StatRows &result)
{
    MovementWindow::showResult(result);
    applyZeroFilter();
    grid()->first();
}

void CurrentStockWindow::checkToggled(bool)
{
    applyZeroFilter();
}

void CurrentStockWindow::applyZeroFilter()
{
    if (checkBox()->isChecked())
        rows()->setRowFilter({});
    else
        rows()->setRowFilter([](const data::RowView &row) { return !isZeroStock(row.value(QStringLiteral("F_amount"))); });
}

PeriodAnalysisWindow::PeriodAnalysisWindow(AnalysisKind kind, QWidget *parent)
    : MovementWindow(analysisSpec(kind), parent), m_kind(kind)
{
    auto *chart = new QChart;
    chart->setTitle(analysisDescription(kind).chartTitle);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setVisible(true);
    m_chart = new QChartView(chart, lowerArea());
    m_chart->setObjectName(QStringLiteral("DBChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    lowerArea()->addWidget(m_chart);
    lowerArea()->setStretchFactor(0, 1);
    lowerArea()->setStretchFactor(1, 1);
    // The grid's wide size hint would otherwise squeeze the chart to a strip.
    m_chart->setMinimumWidth(320);
    lowerArea()->setSizes({1000, 1000});
}

void PeriodAnalysisWindow::showResult(const StatRows &result)
{
    MovementWindow::showResult(result);
    QChart *chart = m_chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *amount = new QLineSeries;
    amount->setName(analysisAmountSeriesTitle());
    amount->setColor(Qt::red);
    amount->setPointLabelsVisible(true);
    amount->setPointLabelsFormat(QStringLiteral("@yPoint"));
    auto *money = new QLineSeries;
    money->setName(analysisMoneySeriesTitle());
    money->setColor(Qt::yellow);
    double low = 0, high = 0;
    const int day = result.field(QStringLiteral("F_TempDate"));
    const int qty = result.field(QStringLiteral("F_Amount"));
    const int total = result.field(QStringLiteral("F_totalPrice"));
    for (const QVariantList &row : result.rows) {
        const qreal x = QDateTime(row.at(day).toDate(), QTime(0, 0)).toMSecsSinceEpoch();
        const double q = row.at(qty).toDouble(), t = row.at(total).toDouble();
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
    if (!result.rows.isEmpty())
        bottom->setTickCount(std::clamp(int(result.rows.size()), 2, 10));
    auto *left = new QValueAxis;
    left->setTitleText(analysisDescription(m_kind).leftAxisTitle);
    left->setRange(low, high > low ? high : low + 1);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
}

} // namespace velmora::ui
