/*
 * Drives the movement statistics windows (receipt and issue detail, per-good ledger, current
 * stock, period analysis chart) through their widgets over a small fixed history. It also checks
 * that five window families share the same navigation behaviour. Each test gets a fresh database
 * from init, seeded with three goods and three bills, and cleanup drops it. The helpers find
 * children by object name, insert rows straight into the tables, and count red pixels inside the
 * chart's plot area. Queries that may finish after the button press are awaited through the
 * resultShown signal before any rows are read.
 */
#include "TestDb.h"
#include "app/WindowTable.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "data/DataGrid.h"
#include "data/RowSetModel.h"
#include "statistics/ufrmCaiGouDetailTJ.h"
#include "statistics/ufrmGoodDeptTJ.h"
#include "statistics/ufrmGoodDetailTJ.h"
#include "statistics/ufrmGoodLiuTongLLfx.h"
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {

// Looks up a descendant by type and object name. A missing child calls qFatal, which ends the
// whole test run rather than failing one test, so a renamed widget shows up at once.
template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Clicks the named tool button; a disabled button's click emits nothing, so the press only acts
// when the window has enabled it.
void press(QWidget *w, const char *button) { child<QToolButton>(w, button)->click(); }

// Writes one bill header into depotM and one depotD line per (good, amount) pair. A kind above
// zero gets operation flag 1 and anything else gets -1. Every line has price 2 and a total of
// amount × 2, so a line of 3 totals 6. A failing QVERIFY here only returns from this void helper:
// the test is marked failed but keeps running.
void addBill(data::DataModule &dm, const QString &code, int kind, QDate day, const QList<std::pair<QString, double>> &lines)
{
    QVERIFY(dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_CheckFlag) "
                       "values (?, ?, ?, ?, ?, ?)",
                       {code, kind, kind > 0 ? 1 : -1, day, day, false}));
    for (const auto &[good, amount] : lines)
        QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Amount, F_Price, "
                           "F_TotalPrice, F_flag) values (?, ?, ?, ?, ?, 2, ?, 0)",
                           {code, good, QStringLiteral("名") + good, QStringLiteral("\\原料"), amount, amount * 2}));
}

// Adds a catalogue good whose total is opening × 2, with upper stored as F_Hdepot and F_Ddepot
// fixed at 0; in init, A gets opening 10 and upper 12.
void addGood(data::DataModule &dm, const QString &code, double opening, double upper = 0)
{
    QVERIFY(dm.ExecSql("insert into t_goods (F_code, F_name, F_type, F_amount, F_totalPrice, F_flag, F_Hdepot, F_Ddepot) "
                       "values (?, ?, ?, ?, ?, ?, ?, 0)",
                       {code, QStringLiteral("名") + code, QStringLiteral("\\原料"), opening, opening * 2, false, upper}));
}

// Maps a field name to its column in the window's row set, used to read the grid footer.
int columnOf(StatisticsWindow &w, const QString &field)
{
    return w.rows()->columnOfField(field);
}

// Pixels of the chart's plot area in the series' red (the legend's marker lies outside it).
int redPlotPixels(QChartView *view)
{
    const QImage image = view->grab().toImage();
    // Maps the plot area from chart to scene to view coordinates, so the scan covers only where
    // the series is drawn. valid() skips any part of that rectangle outside the grabbed image, and
    // only exact red pixels are counted.
    const QRect plot = view->mapFromScene(view->chart()->mapToScene(view->chart()->plotArea())).boundingRect();
    int n = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (image.valid(x, y) && image.pixelColor(x, y) == QColor(Qt::red))
                ++n;
    return n;
}

} // namespace

class TstMovementWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void detailFiltersAndFooter();
    void ledgerRunsWithoutFreezingAndOpensTheBill();
    void currentStockZeroFilterWithoutQuery();
    void analysisDrawsBothSeries();
    void analysisDrawsASinglePeriod();
    void everyFamilyNavigatesAlike_data();
    void everyFamilyNavigatesAlike();

private:
    // Made in init and dropped in cleanup, so every test starts from the same seeded history.
    std::unique_ptr<test::TestDb> m_db;
};

void TstMovementWindows::init()
{
    m_db = std::make_unique<test::TestDb>();
    auto &dm = m_db->dm();
    // The operator code is set before any window opens.
    dm.login.sOperCode = QStringLiteral("000");
    addGood(dm, "A", 10, 12);
    addGood(dm, "B", 0);
    addGood(dm, "Z", 0);
    // In date order, A receives 5, issues 3 and receives 1 again, while B receives 4 and issues
    // all 4. Opening stocks are A 10, B 0 and Z 0.
    addBill(dm, "CJD20260201001", 1, {2026, 2, 1}, {{"A", 5}, {"B", 4}});
    addBill(dm, "CCD20260210001", -1, {2026, 2, 10}, {{"A", 3}, {"B", 4}});
    addBill(dm, "CJD20260315001", 1, {2026, 3, 15}, {{"A", 1}});
}

void TstMovementWindows::cleanup()
{
    m_db.reset();
}

void TstMovementWindows::detailFiltersAndFooter()
{
    TfrmCaiGouDetailTJ w;
    w.show();
    // Print stays off until a result exists.
    QVERIFY(!child<QToolButton>(&w, "tbPrint")->isEnabled());
    // The code is padded with spaces, and finding A's rows shows the filter trims it.
    child<QLineEdit>(&w, "edtGoodCode")->setText(QStringLiteral(" A "));
    child<QCheckBox>(&w, "chkEnd")->setChecked(true);
    child<QDateEdit>(&w, "dtpEnd")->setDate({2026, 2, 10});
    press(&w, "tbQuery");
    // Only A's 2026-02-01 receipt and 2026-02-10 issue fall on or before the end date; the March
    // receipt is cut off.
    QCOMPARE(w.rows()->rowCount(), 2);
    QCOMPARE(w.statusCount(), QStringLiteral("记录数/2"));
    QVERIFY(child<QToolButton>(&w, "tbPrint")->isEnabled());
    // Issues are signed negative, so the amount footer is 5 − 3 = 2 and the money footer is 10 − 6
    // = 4.00.
    QCOMPARE(w.grid()->footerText(columnOf(w, "F_amount")).toDouble(), 2.0);
    QCOMPARE(w.grid()->footerText(columnOf(w, "F_totalPrice")), QStringLiteral("￥4.00"));
    QCOMPARE(w.grid()->footerText(0), QStringLiteral("合  计"));
    // The test does not fix the row order, so the issue row is found by its negative amount.
    const int issue = w.rows()->value(0, "F_amount").toDouble() < 0 ? 0 : 1;
    const QModelIndex cell = w.rows()->index(issue, 0);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(w.rows()->value(issue, "F_flagName").toString(), QStringLiteral("原材料出库"));
}

void TstMovementWindows::ledgerRunsWithoutFreezingAndOpensTheBill()
{
    TfrmGoodDetailTJ w;
    w.show();
    child<QCheckBox>(&w, "chkBegin")->setChecked(true);
    child<QDateEdit>(&w, "dtpBegin")->setDate({2026, 2, 1});
    child<QCheckBox>(&w, "chkEnd")->setChecked(true);
    child<QDateEdit>(&w, "dtpEnd")->setDate({2026, 2, 28});
    // The ledger result may arrive after press returns, so the spy counts resultShown and
    // QTRY_COMPARE waits for it.
    QSignalSpy shown(&w, &StatisticsWindow::resultShown);
    press(&w, "tbQuery");
    QTRY_COMPARE(shown.count(), 1);
    // Once the result is shown, no query is running and the progress bar is hidden.
    QVERIFY(!w.isRunning());
    QVERIFY(!w.progressBar()->isVisible());
    QCOMPARE(w.statusCount(), QStringLiteral("记录数/%1").arg(w.rows()->rowCount()));
    // A: opening 10, two movements, closing, separator; B the same.
    QCOMPARE(w.rows()->rowCount(), 10);
    // Finds the issue bill's row by its code; if there were several matches the last would win,
    // but one is expected.
    int issueRow = -1;
    for (int r = 0; r < w.rows()->rowCount(); ++r)
        if (w.rows()->value(r, "F_code").toString() == QLatin1String("CCD20260210001"))
            issueRow = r;
    QVERIFY(issueRow >= 0);
    QCOMPARE(w.rows()->value(issueRow, "F_typeName").toString(), QStringLiteral("原料出库"));
    // Row 0 is A's opening row, which has no bill behind it, so nothing modal may appear.
    emit w.grid()->view()->doubleClicked(w.rows()->index(0, 0));
    QVERIFY(!QApplication::activeModalWidget());
    // The issue row opens the issue editor modally on that bill. The scan over top-level widgets
    // keeps the last editor of that type.
    emit w.grid()->view()->doubleClicked(w.rows()->index(issueRow, 0));
    QPointer<TfrmOutGoodDeptGL> editor;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TfrmOutGoodDeptGL *>(t))
            editor = e;
    QVERIFY(editor);
    QVERIFY(editor->isModal());
    QCOMPARE(editor->currentNumber(), QStringLiteral("CCD20260210001"));
    // The editor is closed before the window under test is destroyed at scope end.
    editor->close();
}

void TstMovementWindows::currentStockZeroFilterWithoutQuery()
{
    TfrmGoodDeptTJ w;
    w.show();
    QSignalSpy shown(&w, &StatisticsWindow::resultShown);
    press(&w, "tbQuery");
    QTRY_COMPARE(shown.count(), 1);
    // A: 10 + 5 - 3 + 1 = 13 over its upper limit 12; B: 0; Z: 0.
    QCOMPARE(w.rows()->rowCount(), 1);
    // Only A passes the default filter, at 13, and it is red because 13 exceeds its F_Hdepot limit
    // of 12.
    QCOMPARE(w.rows()->value(0, "F_amount").toDouble(), 13.0);
    QCOMPARE(w.rows()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // Emptying the catalogue shows the zero filter below works on the rows already loaded, since a
    // new query would not find them.
    QVERIFY(m_db->dm().ExecSql("delete from t_goods"));
    child<QCheckBox>(&w, "chkZero")->setChecked(true);
    // Checking the box brings B and Z back beside A, and unchecking hides them again. The spy
    // still counts one result, so no query ran.
    QCOMPARE(w.rows()->rowCount(), 3);
    child<QCheckBox>(&w, "chkZero")->setChecked(false);
    QCOMPARE(w.rows()->rowCount(), 1);
    QCOMPARE(shown.count(), 1);

    // Selects rbAlarm2 and re-adds only A, with quantity 0 and F_Ddepot 20.
    child<QRadioButton>(&w, "rbAlarm2")->setChecked(true);
    QVERIFY(m_db->dm().ExecSql("insert into t_goods (F_code, F_amount, F_flag, F_Ddepot) values ('A', 0, ?, 20)", {false}));
    press(&w, "tbQuery");
    QTRY_COMPARE(shown.count(), 2);
    // Catalogue row gone with its quantity; the lines give 3, under 20.
    QCOMPARE(w.rows()->rowCount(), 1);
    QCOMPARE(w.rows()->value(0, "F_amount").toDouble(), 3.0);
    // Blue marks this row against the F_Ddepot level, where the earlier red marked A over
    // F_Hdepot.
    QCOMPARE(w.rows()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
}

void TstMovementWindows::analysisDrawsBothSeries()
{
    TfrmGoodLiuTongLLfx w;
    w.show();
    // This window has no export button.
    QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("tbExport")));
    // rbPeriod2 groups by month, as in the next test.
    child<QRadioButton>(&w, "rbPeriod2")->setChecked(true);
    press(&w, "tbQuery");
    // Two months: February and March.
    QCOMPARE(w.rows()->rowCount(), 2);
    QCOMPARE(w.rows()->value(0, "F_MakeDate").toString(), QStringLiteral("2026-02-01"));
    // February's net amount is A 5 − 3 plus B 4 − 4, which gives 2.
    QCOMPARE(w.rows()->value(0, "F_Amount").toDouble(), 2.0);
    QChart *chart = qobject_cast<QChartView *>(w.besideGrid())->chart();
    QCOMPARE(chart->title(), QStringLiteral("原材料数量及金额对照柱状图"));
    const QList<QAbstractSeries *> series = chart->series();
    QCOMPARE(series.size(), 2);
    // The series come in the order amount, then money, and only the amount series shows point
    // labels.
    auto *amount = qobject_cast<QLineSeries *>(series.at(0));
    auto *money = qobject_cast<QLineSeries *>(series.at(1));
    QCOMPARE(amount->name(), QStringLiteral("生产数量"));
    QCOMPARE(amount->color(), QColor(Qt::red));
    QVERIFY(amount->pointLabelsVisible());
    QCOMPARE(money->name(), QStringLiteral("生产金额"));
    QCOMPARE(money->color(), QColor(Qt::yellow));
    QVERIFY(!money->pointLabelsVisible());
    QCOMPARE(amount->count(), 2);
    // March money is A's receipt of 1 at price 2, which gives 2.
    QCOMPARE(money->at(1).y(), 2.0);
    QCOMPARE(chart->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("材料数量及金额"));
    QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("日    期"));
}

void TstMovementWindows::analysisDrawsASinglePeriod()
{
    // Removing the March header leaves February as the only period; the bill's depotD line stays,
    // but the single row below shows it no longer counts.
    QVERIFY(m_db->dm().ExecSql("delete from depotM where F_Code = 'CJD20260315001'"));
    TfrmGoodLiuTongLLfx w;
    w.resize(1000, 600);
    w.show();
    // The window must be exposed so the chart really renders for the pixel count.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QRadioButton>(&w, "rbPeriod2")->setChecked(true); // 月
    press(&w, "tbQuery");
    QCOMPARE(w.rows()->rowCount(), 1);
    auto *view = qobject_cast<QChartView *>(w.besideGrid());
    QChart *chart = view->chart();
    auto *amount = qobject_cast<QLineSeries *>(chart->series().at(0));
    QCOMPARE(amount->count(), 1);
    // A single point draws no line segment, so it must show as a marker, with its label not
    // clipped.
    QVERIFY(amount->pointsVisible());
    QVERIFY(!amount->pointLabelsClipping());
    // The one month stands inside both axes, its label below the top.
    const qreal x = amount->at(0).x();
    auto *bottom = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(bottom);
    QVERIFY(bottom->min().toMSecsSinceEpoch() < x && x < bottom->max().toMSecsSinceEpoch());
    // The time axis spans exactly two days around the point: its minimum plus 2 days equals its
    // maximum.
    QCOMPARE(bottom->min().date().addDays(2), bottom->max().date());
    auto *left = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    // February's amount point is 2 and its money is A 10 − 6 = 4, so the value axis must rise
    // above both.
    QVERIFY(left->max() > qMax(amount->at(0).y(), 4.0));
    // And it is drawn.
    QTRY_VERIFY(redPlotPixels(view) > 0);
}

void TstMovementWindows::everyFamilyNavigatesAlike_data()
{
    QTest::addColumn<QString>("className");
    // One row per window family, each built from its registered class name.
    QTest::newRow("bill query") << "TfrmGoodDeptCX";
    QTest::newRow("summary") << "TfrmCaiGouTotalTJ";
    QTest::newRow("detail") << "TfrmCaiGouDetailTJ";
    QTest::newRow("ledger") << "TfrmGoodDetailTJ";
    QTest::newRow("analysis") << "TfrmGoodLiuTongLLfx";
}

// Result commands off until a query; the keys and the enabling of the
// navigation follow the cursor the same way in every family.
void TstMovementWindows::everyFamilyNavigatesAlike()
{
    QFETCH(QString, className);
    // The registered factory creates the window with no parent, and unique_ptr deletes it when the
    // test ends.
    std::unique_ptr<QWidget> owned(findWindow(className)->create(nullptr, 0));
    auto *w = qobject_cast<StatisticsWindow *>(owned.get());
    QVERIFY(w);
    w->show();
    w->activateWindow();
    // Key clicks go to the focused widget, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(w));
    const auto enabled = [w](const char *name) { return child<QToolButton>(w, name)->isEnabled(); };
    const auto navigation = [&] {
        return QList<bool>{enabled("tbFirst"), enabled("tbPrior"), enabled("tbNext"), enabled("tbLast")};
    };
    QCOMPARE(navigation(), QList<bool>({false, false, false, false}));
    QVERIFY(!enabled("tbPrint"));
    QSignalSpy shown(w, &StatisticsWindow::resultShown);
    QWidget *view = w->grid()->view();
    view->setFocus();
    // Ctrl+Q on the grid runs the query in every family.
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(shown.count(), 1);
    const int count = w->rows()->rowCount();
    // The navigation checks need at least two rows.
    QVERIFY(count >= 2);
    QVERIFY(enabled("tbPrint"));
    QCOMPARE(w->grid()->currentRow(), 0);
    QCOMPARE(navigation(), QList<bool>({false, false, true, true}));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(w->grid()->currentRow(), count - 1);
    QCOMPARE(navigation(), QList<bool>({true, true, false, false}));
    // PageUp from the last row is expected to land exactly one row up, on count − 2.
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(w->grid()->currentRow(), count - 2);
    // Row count − 2 lies below row 0 only when count exceeds 2; with exactly two rows, First and
    // Prior stay off.
    const bool above = count > 2;
    QCOMPARE(navigation(), QList<bool>({above, above, true, true}));
    press(w, "tbFirst");
    QCOMPARE(w->grid()->currentRow(), 0);
    QCOMPARE(navigation(), QList<bool>({false, false, true, true}));
    QCOMPARE(w->statusCount(), QStringLiteral("记录数/%1").arg(count));
}

QTEST_MAIN(TstMovementWindows)
#include "tst_movementwindows.moc"
