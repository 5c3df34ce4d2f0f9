/*
 * Frame of the statistics windows. It builds the toolbar, the filter panel, the optional grouping
 * row, the grid (with an optional widget beside it) and the status bar from a
 * StatisticsWindowSpec, and runs queries. runQuery checks the date range and disables the query
 * command. It then runs the description through runStatistic, calls spec.run on the window's
 * thread, or hands spec.run to a worker thread. Every path ends in finishRun, which turns the
 * query command back on, filters the rows, calls afterResult and updates the count and navigation.
 * m_runId ties background results to the current run, so results from an older run or after
 * destruction are dropped.
 */
#include "StatisticsWindow.h"
#include "ResultCommands.h"
#include "StatisticsFilterPanel.h"
#include "WorkerRun.h"
#include "app/ChildWindowClose.h"
#include "app/ToolbarEntries.h"
#include "catalogue/CatalogueListWindow.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/report/ReportActions.h"
#include "data/report/ReportFunctions.h"
#include "statistics/StatisticsRunner.h"
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace velmora::ui {

namespace {

using W = StatisticsWindow;

QList<ToolEntry<W>> toolbarOf(const StatisticsWindowSpec &s)
{
    const statistics::StatisticsDescription &d = s.description;
    QList<ToolEntry<W>> entries = {
        {"tbQuery", QStringLiteral("查询"), QStyle::SP_BrowserReload, &W::runQuery, QKeySequence(Qt::CTRL | Qt::Key_Q),
         true},
        {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::firstRow, QKeySequence(Qt::Key_Home)},
        {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::priorRow, QKeySequence(Qt::Key_PageUp)},
        {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::nextRow, QKeySequence(Qt::Key_PageDown)},
        {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::lastRow, QKeySequence(Qt::Key_End), true},
        {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &W::printResult},
        {"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::designReport},
    };
    if (!d.exportTitle.isEmpty())
        entries.append({"tbExport", d.exportCaption, QStyle::SP_DialogSaveButton, &W::exportResult, {}, true});
    // The close command takes its object name from the spec, which movementWindow sets to tbExit.
    entries.append({s.closeName, QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow,
                    QKeySequence(Qt::Key_Escape)});
    return entries;
}

} // namespace

StatisticsWindowSpec catalogueWindow(const QString &className)
{
    StatisticsWindowSpec s;
    const statistics::StatisticsDescription *found = statistics::findStatistic(className);
    // The window table names only catalogued statistics; anything else is a
    // programming error, stopped here rather than read through a null.
    if (!found)
        qFatal("no statistic is described for window class %s", qPrintable(className));
    s.description = *found;
    // Bill-query windows open the bill of a row on activation, using the row's F_flag.
    if (s.description.family == statistics::Family::BillQuery)
        s.activate = [](StatisticsWindow &w, int row) { openBillOfRow(*w.rows(), row, QStringLiteral("F_flag")); };
    return s;
}

StatisticsWindow::StatisticsWindow(StatisticsWindowSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    const statistics::StatisticsDescription &d = m_spec.description;
    setObjectName(d.className);
    setWindowTitle(d.caption);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildToolbar());
    // The panel keeps a reference to the spec, so it must get m_spec and not the moved-from
    // parameter.
    m_filters = new StatisticsFilterPanel(m_spec);
    connect(m_filters, &StatisticsFilterPanel::checkToggled, this, &StatisticsWindow::applyRowFilter);
    layout->addWidget(m_filters);
    if (!d.groupings.isEmpty())
        layout->addWidget(buildGrouping());
    layout->addWidget(buildLowerArea(), 1);
    layout->addWidget(buildStatusBar());

    // When the description asks for it, design is visible only to users with the set right or to a
    // superuser.
    if (QAction *set = m_actions.value(QStringLiteral("tbSet")); set && d.designNeedsRight) {
        const data::LoginState &login = data::dmData()->login;
        set->setVisible(login.bSet || login.isSuperUser());
    }
    // Result commands start off; the first run turns them on.
    setResultButtons(false);
    // This renames a grid column, so it has to come after buildLowerArea has set the columns.
    applyGroupingTitle();
    resize(980, 620);
}

StatisticsWindow::~StatisticsWindow()
{
    // A run still going reports to nobody.
    ++m_runId;
}

data::RowSetModel *StatisticsWindow::rows() const
{
    return m_grid->rowSet();
}

QString StatisticsWindow::statusCount() const
{
    return m_count->text();
}

QWidget *StatisticsWindow::filterBox(const QString &key) const
{
    return m_filters->filterBox(key);
}

QLineEdit *StatisticsWindow::box(const QString &key) const
{
    return m_filters->box(key);
}

statistics::FilterValues StatisticsWindow::filterValues() const
{
    statistics::FilterValues v = m_filters->values();
    // The grouping comes from the window's own radio row, which the panel does not hold.
    v.grouping = grouping();
    return v;
}

QWidget *StatisticsWindow::buildToolbar()
{
    auto *host = new QWidget;
    // m_actions is keyed by object name; ResultCommands and runQuery look the commands up there.
    m_actions = ui::buildToolbar(this, host, toolbarOf(m_spec));
    for (QToolButton *b : host->findChildren<QToolButton *>())
        b->setMinimumWidth(52);
    return host;
}

QWidget *StatisticsWindow::buildGrouping()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("rgGroup"));
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(6, 0, 6, 0);
    m_grouping = new QButtonGroup(host);
    const QList<statistics::Choice> &groupings = m_spec.description.groupings;
    for (int i = 0; i < groupings.size(); ++i) {
        auto *b = new QRadioButton(groupings[i].caption);
        b->setObjectName(QStringLiteral("rbGroup%1").arg(i));
        m_grouping->addButton(b, i);
        line->addWidget(b);
    }
    line->addStretch();
    // Buttons exist only when groupings is not empty, which the constructor checks before calling
    // this.
    m_grouping->button(0)->setChecked(true);
    // Any click clears the result, a click on the grouping already chosen included, and
    // setGrouping goes through the same path.
    connect(m_grouping, &QButtonGroup::idClicked, this, [this] {
        // Another grouping makes the shown figures wrong: close them.
        rows()->clearRows();
        m_hasResult = false;
        setResultButtons(false);
        applyGroupingTitle();
    });
    return host;
}

QWidget *StatisticsWindow::buildLowerArea()
{
    const statistics::StatisticsDescription &d = m_spec.description;
    auto *lower = new QSplitter(Qt::Horizontal);
    auto *gridHost = new QWidget(lower);
    auto *gridLayout = new QVBoxLayout(gridHost);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pbRun"));
    // The range is at least 0 to 1, so a window without steps still has a valid bar.
    m_progress->setRange(0, qMax(1, d.progressSteps));
    m_progress->hide();
    gridLayout->addWidget(m_progress);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("dbgResult"));
    m_grid->setReadOnly(true);
    m_grid->setTitleSort(!d.sortable                ? DataGrid::TitleSort::Off
                         : d.firstClickAscending ? DataGrid::TitleSort::AscendingFirst
                                                 : DataGrid::TitleSort::DescendingFirst);
    m_grid->setColumns(d.columns);
    LoadGridLayout(m_grid, d.layoutName);
    if (d.formatKind > 0)
        ApplyNumberFormats(m_grid, d.formatKind);
    showFooterWhenUsed(m_grid);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Activation is ignored while a run is going or when there are no rows.
        if (index.isValid() && !m_running && rows()->rowCount() > 0 && m_spec.activate)
            m_spec.activate(*this, index.row());
    });
    // Moving the current row in the grid keeps the navigation commands up to date.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { updateNavigation(); });
    // Styling goes on the grid's row set, so it must follow the grid's creation.
    styleRows();
    gridLayout->addWidget(m_grid, 1);
    lower->addWidget(gridHost);

    if (m_spec.besideGrid) {
        m_beside = m_spec.besideGrid(*this);
        lower->addWidget(m_beside);
        lower->setStretchFactor(0, 1);
        lower->setStretchFactor(1, 1);
        // The grid's wide size hint would otherwise squeeze the neighbour to a strip.
        m_beside->setMinimumWidth(320);
        // Equal sizes give the grid and its neighbour half each at first.
        lower->setSizes({1000, 1000});
    }
    return lower;
}

QStatusBar *StatisticsWindow::buildStatusBar()
{
    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("stbStatus"));
    m_status->setSizeGripEnabled(false);
    auto *caption = new QLabel(m_spec.description.caption);
    m_operator = new QLabel(QStringLiteral("操作员：") + data::dmData()->login.sOperName);
    // This label holds the record count that finishRun writes and statusCount reads.
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("lblCount"));
    auto *banner = new QLabel(data::sAppTitle + QStringLiteral("  "));
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setMinimumWidth(160);
    m_operator->setMinimumWidth(120);
    m_count->setMinimumWidth(120);
    m_status->addWidget(caption);
    m_status->addWidget(m_operator);
    m_status->addWidget(m_count);
    m_status->addWidget(banner, 1);
    return m_status;
}

int StatisticsWindow::grouping() const
{
    // Gives 0 when there is no grouping row or nothing is checked.
    return m_grouping ? qMax(0, m_grouping->checkedId()) : 0;
}

void StatisticsWindow::setGrouping(int index)
{
    if (!m_grouping || !m_grouping->button(index))
        return;
    // The click runs the idClicked handler, so the result is cleared as it would be for a user's
    // click.
    m_grouping->button(index)->click();
}

void StatisticsWindow::applyGroupingTitle()
{
    const QList<statistics::Choice> &groupings = m_spec.description.groupings;
    if (groupings.isEmpty())
        return;
    // Only the F_OLDcode column takes the grouping's caption; without groupings or that column
    // nothing changes.
    const int c = rows()->columnOfField(QStringLiteral("F_OLDcode"));
    if (c < 0)
        return;
    data::GridColumn column = rows()->column(c);
    column.caption = groupings.value(grouping()).caption;
    rows()->updateColumn(c, column);
}

QVariantMap StatisticsWindow::reportAnswers() const
{
    // Stock windows turn the answers off and get an empty map.
    if (!m_spec.reportAnswers)
        return {};
    const statistics::StatisticsDescription &d = m_spec.description;
    QVariantMap answers;
    if (d.hasDates())
        answers.insert(report::kPeriodCaption, m_filters->periodCaption(d.periodTitle));
    answers.insert(report::kCompanyCaption, data::dmData()->login.sCurKHname);
    if (!d.groupings.isEmpty())
        answers.insert(QStringLiteral("memoCaption"), d.groupings.value(grouping()).caption);
    return answers;
}

void StatisticsWindow::runQuery()
{
    // A second query while one is going is ignored, whether it comes from the toolbar or from
    // queryProductionNumber.
    if (m_running)
        return;
    const statistics::FilterValues values = filterValues();
    if (const QString problem = statistics::dateRangeProblem(values); !problem.isEmpty()) {
        showMessage(problem, MsgWarning);
        return;
    }
    // Turned on before the run so that updateNavigationCommands, which checks tbPrint, acts in
    // finishRun.
    setResultButtons(true);
    m_running = true;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(false);
    if (m_spec.description.progressSteps > 0) {
        // The bar starts at step 1 so that some progress shows at once.
        m_progress->setValue(1);
        m_progress->show();
    }
    if (m_spec.busyCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    data::DataModule &dm = *data::dmData();
    // Run here the progress bar is only drawn when events are let through.
    const auto stepTo = [this](int step) {
        m_progress->setValue(step);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (!m_spec.run) {
        statistics::RunOptions options;
        if (m_spec.description.progressSteps > 0)
            options.progress = [this, stepTo](int done, int total) {
                // Steps are scaled to the bar's maximum by integer division. For example, with a
                // maximum of 10, step 3 of 6 gives 5.
                stepTo(done * m_progress->maximum() / qMax(1, total));
            };
        const statistics::RunResult r = statistics::runStatistic(dm, m_spec.description, values, *rows(), options);
        finishRun(r.ok, r.message, r.kind);
        return;
    }
    const QSqlDatabase db = dm.db();
    // A SQLite ":memory:" database exists only on its own connection, so a worker's connection
    // would not see it; such a database runs here.
    if (m_spec.inBackground && db.databaseName() != QLatin1String(":memory:"))
        runInBackground(values);
    else
        showRows(m_spec.run(db, values, stepTo));
}

void StatisticsWindow::runInBackground(const statistics::FilterValues &values)
{
    // Each background run takes a fresh id, and any earlier run still going loses its claim on the
    // window.
    const int runId = ++m_runId;
    QPointer<StatisticsWindow> self(this);
    // Back on the window's thread, and only while this run is still the window's.
    const auto here = [self, runId](std::function<void(StatisticsWindow &)> call) {
        QMetaObject::invokeMethod(
            qApp,
            [self, runId, call] {
                // The QPointer catches a deleted window, and the id catches a newer run.
                if (self && self->m_runId == runId)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    runInWorkerThread(
        data::dmData()->db(), m_spec.run, values,
        [here](int step) { here([step](StatisticsWindow &w) { w.m_progress->setValue(step); }); },
        [here](const statistics::StatRows &result) { here([result](StatisticsWindow &w) { w.showRows(result); }); });
}

void StatisticsWindow::showRows(const statistics::StatRows &result)
{
    // A failed run empties the grid instead of leaving the previous result.
    if (result.ok)
        rows()->setDataset(data::RowSet(result));
    else
        rows()->clearRows();
    finishRun(result.ok, result.message, MsgError);
}

void StatisticsWindow::finishRun(bool ok, const QString &message, int kind)
{
    // This undoes what runQuery set. The cursor is restored only under busyCursor, the same
    // condition under which it was set.
    m_running = false;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(true);
    if (m_spec.busyCursor)
        QApplication::restoreOverrideCursor();
    m_progress->setValue(m_progress->maximum());
    m_progress->hide();
    m_hasResult = ok;
    if (ok) {
        // The row filter and afterResult run only for a successful result.
        applyRowFilter();
        if (m_spec.afterResult)
            m_spec.afterResult(*this);
    }
    // The count is read after the row filter, from the model's rowCount.
    m_count->setText(QStringLiteral("记录数/%1").arg(rows()->rowCount()));
    if (!ok)
        showMessage(message, kind);
    // Going to the first row before updating the navigation leaves first and prior greyed.
    m_grid->first();
    updateNavigation();
    // Emitted after a failed run as well.
    emit resultShown();
}

void StatisticsWindow::applyRowFilter()
{
    if (!m_spec.rowFilter)
        return;
    // The filter captures the values as they are now. A later change to a check box takes effect
    // only through checkToggled or the next run, both of which call this again.
    rows()->setRowFilter([accepts = m_spec.rowFilter, values = filterValues()](const data::RowView &row) {
        return accepts(row, values);
    });
}

void StatisticsWindow::queryProductionNumber(const QString &number)
{
    // Does nothing when the spec names no key or no text box answers to it.
    QLineEdit *edit = m_spec.productionNumberKey.isEmpty() ? nullptr : box(m_spec.productionNumberKey);
    if (!edit)
        return;
    edit->setText(number);
    runQuery();
}

void StatisticsWindow::setResultButtons(bool enabled)
{
    enableResultCommands(m_actions, enabled);
}

void StatisticsWindow::updateNavigation()
{
    updateNavigationCommands(m_actions, *m_grid, rows()->rowCount());
}

void StatisticsWindow::firstRow() { m_grid->first(); updateNavigation(); }
void StatisticsWindow::priorRow() { m_grid->prior(); updateNavigation(); }
void StatisticsWindow::nextRow() { m_grid->next(); updateNavigation(); }
void StatisticsWindow::lastRow() { m_grid->last(); updateNavigation(); }

void StatisticsWindow::printResult()
{
    // Printing an empty result does nothing; design, below, works with no rows.
    if (rows()->rowCount() == 0)
        return;
    PreviewListReport(m_spec.description.reportTemplate,
                      report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())), reportAnswers(), this);
}

void StatisticsWindow::designReport()
{
    DesignListReport(m_spec.description.reportTemplate,
                     report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())), reportAnswers(), this);
}

void StatisticsWindow::exportResult()
{
    ExportGridToExcel(m_grid, m_spec.description.exportTitle, true);
}

void StatisticsWindow::closeWindow()
{
    closeChildWindow(this);
}

void StatisticsWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter moves focus to the next widget instead of reaching the default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatisticsWindow::styleRows()
{
    // A styler from the spec takes the place of the red-below-zero rule.
    if (m_spec.styler) {
        rows()->setCellStyler(m_spec.styler);
        return;
    }
    if (m_spec.description.redBelowZeroField.isEmpty())
        return;
    // The button colour is taken from the palette once, when the window is built.
    const QColor face = palette().color(QPalette::Button);
    const QString field = m_spec.description.redBelowZeroField;
    rows()->setCellStyler([face, field](const data::RowSetModel &model, int row, int) {
        data::CellStyle style;
        double value = 0;
        // The value is rounded before the test, half away from zero. So −0.4 gives 0 and is not
        // red, while −0.5 gives −1 and is red.
        if (data::numericValue(model.value(row, field), &value) && std::lround(value) < 0) {
            style.foreground = Qt::red;
            style.background = face;
        }
        return style;
    });
}

} // namespace velmora::ui
