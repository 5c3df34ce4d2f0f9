#include "StatisticsWindow.h"
#include "ResultCommands.h"
#include "app/ChildWindowClose.h"
#include "app/ToolbarEntries.h"
#include "catalogue/CatalogueListWindow.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/CodeLists.h"
#include "catalogue/Partners.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgGoodXz.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/report/ReportActions.h"
#include "data/report/ReportFunctions.h"
#include "statistics/StatisticsRunner.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlError>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>

namespace velmora::ui {

using statistics::Filter;
using statistics::FilterKind;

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
    entries.append({s.closeName, QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow,
                    QKeySequence(Qt::Key_Escape)});
    return entries;
}

bool hasPicker(FilterKind kind)
{
    switch (kind) {
    case FilterKind::Supplier:
    case FilterKind::Client:
    case FilterKind::MaterialCode:
    case FilterKind::ProductCode:
    case FilterKind::MaterialCategory:
    case FilterKind::ProductCategory:
        return true;
    default:
        return false;
    }
}

bool isOption(FilterKind kind)
{
    return kind == FilterKind::Choice || kind == FilterKind::Check;
}

QString boxName(const StatisticsWindowSpec &s, const Filter &f)
{
    if (s.boxesNamedByKey)
        return f.key;
    return QStringLiteral("edt") + f.key.left(1).toUpper() + f.key.mid(1);
}

void refillCodeList(QComboBox *combo, const QString &kind)
{
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(catalogue::codeListItems(*data::dmData(), kind));
    combo->setCurrentText(typed);
}

const QString kStaffKind = QStringLiteral("empname");
const QString kDepotKind = QStringLiteral("depot");

// How to reach the database again from another thread.
struct ConnectionTarget
{
    QString driver, database, host, user, password, options;
    int port = -1;
};

ConnectionTarget targetOf(const QSqlDatabase &db)
{
    return {db.driverName(), db.databaseName(), db.hostName(), db.userName(), db.password(), db.connectOptions(),
            db.port()};
}

// Runs the statistic on a connection of the worker thread's own.
statistics::StatRows runOnOwnConnection(const ConnectionTarget &target, const StatisticsRunner &run,
                                        const statistics::FilterValues &values, const statistics::Progress &progress)
{
    const QString name = QStringLiteral("statistics-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    statistics::StatRows rows;
    {
        QSqlDatabase own = QSqlDatabase::addDatabase(target.driver, name);
        own.setDatabaseName(target.database);
        own.setHostName(target.host);
        own.setUserName(target.user);
        own.setPassword(target.password);
        own.setConnectOptions(target.options);
        own.setPort(target.port);
        if (!own.open()) {
            rows.message = own.lastError().text();
        } else {
            rows = run(own, values, progress);
            own.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

StatisticsWindowSpec catalogueWindow(const QString &className)
{
    StatisticsWindowSpec s;
    s.description = *statistics::findStatistic(className);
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
    layout->addWidget(buildFilters());
    if (!d.groupings.isEmpty())
        layout->addWidget(buildGrouping());
    layout->addWidget(buildLowerArea(), 1);
    layout->addWidget(buildStatusBar());

    if (QAction *set = m_actions.value(QStringLiteral("tbSet")); set && d.designNeedsRight) {
        const data::LoginState &login = data::dmData()->login;
        set->setVisible(login.bSet || login.isSuperUser());
    }
    setResultButtons(false);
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

QLineEdit *StatisticsWindow::box(const QString &key) const
{
    QWidget *w = m_boxes.value(key);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

QWidget *StatisticsWindow::buildToolbar()
{
    auto *host = new QWidget;
    m_actions = ui::buildToolbar(this, host, toolbarOf(m_spec));
    for (QToolButton *b : host->findChildren<QToolButton *>())
        b->setMinimumWidth(52);
    return host;
}

QWidget *StatisticsWindow::buildDates()
{
    auto *dates = new QWidget;
    m_fromOn = new QCheckBox(QStringLiteral("自"));
    m_fromOn->setObjectName(QStringLiteral("chk") + m_spec.fromName);
    m_toOn = new QCheckBox(QStringLiteral("至"));
    m_toOn->setObjectName(QStringLiteral("chk") + m_spec.toName);
    m_from = makeDatePicker(dates, QStringLiteral("dtp") + m_spec.fromName);
    m_to = makeDatePicker(dates, QStringLiteral("dtp") + m_spec.toName);
    const QDate today = QDate::currentDate();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    auto *line = new QHBoxLayout(dates);
    line->setContentsMargins(0, 0, 0, 0);
    // On a row of its own the caption leads the line.
    if (m_spec.optionsOnOwnRows)
        line->addWidget(new QLabel(m_spec.description.dateCaption));
    line->addWidget(m_fromOn);
    line->addWidget(m_from);
    line->addWidget(m_toOn);
    line->addWidget(m_to);
    line->addStretch();
    return dates;
}

QWidget *StatisticsWindow::buildFilters()
{
    const statistics::StatisticsDescription &d = m_spec.description;
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("pnlFilters"));
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    int col = 0;
    const auto place = [&](QWidget *label, QWidget *box, int span = 1) {
        if (col + span > 4) {
            ++row;
            col = 0;
        }
        if (auto *caption = qobject_cast<QLabel *>(label)) {
            caption->setBuddy(box);
            grid->addWidget(label, row, col * 2);
        }
        grid->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
    QHBoxLayout *options = m_spec.optionsOnOwnRows ? new QHBoxLayout : nullptr;
    if (d.hasDates()) {
        if (options)
            grid->addWidget(buildDates(), row++, 0, 1, 8);
        else
            place(new QLabel(d.dateCaption), buildDates(), 2);
    }
    for (const Filter &f : d.filters) {
        if (f.kind == FilterKind::FromDate || f.kind == FilterKind::ToDate)
            continue;
        QWidget *box = buildFilterBox(f);
        if (options && isOption(f.kind)) {
            options->addWidget(box);
            options->addSpacing(16);
            continue;
        }
        // A check box carries its own caption.
        const bool labelled = !f.caption.isEmpty() && f.kind != FilterKind::Check;
        place(labelled ? new QLabel(f.caption) : nullptr, box, f.kind == FilterKind::Choice ? 2 : 1);
    }
    if (options) {
        options->addStretch(1);
        grid->addLayout(options, col ? row + 1 : row, 0, 1, 8);
    }
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    return host;
}

QWidget *StatisticsWindow::buildFilterBox(const Filter &f)
{
    QWidget *result = nullptr;
    switch (f.kind) {
    case FilterKind::Staff:
    case FilterKind::Department: {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(this);
        result = combo;
        break;
    }
    case FilterKind::SubType: {
        auto *combo = new QComboBox;
        combo->addItems(f.items);
        combo->setCurrentIndex(-1);
        combo->installEventFilter(this);
        result = combo;
        break;
    }
    case FilterKind::Choice: {
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(host);
        for (int i = 0; i < f.choices.size(); ++i) {
            auto *b = new QRadioButton(f.choices[i].caption);
            b->setObjectName(f.key + QString::number(i));
            group->addButton(b, i);
            line->addWidget(b);
        }
        line->addStretch();
        if (QAbstractButton *first = group->button(0))
            first->setChecked(true);
        m_choiceGroups.insert(f.key, group);
        result = host;
        break;
    }
    case FilterKind::Check: {
        auto *box = new QCheckBox(f.caption);
        connect(box, &QCheckBox::toggled, this, [this] { applyRowFilter(); });
        result = box;
        break;
    }
    default: {
        auto *edit = new QLineEdit;
        edit->installEventFilter(this);
        if (!hasPicker(f.kind)) {
            result = edit;
            break;
        }
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        edit->setObjectName(boxName(m_spec, f));
        auto *button = new QToolButton;
        button->setObjectName(boxName(m_spec, f) + QStringLiteral("Btn"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, f, edit] { pick(f, edit); });
        line->addWidget(edit, 1);
        line->addWidget(button);
        m_boxes.insert(f.key, edit);
        return host;
    }
    }
    result->setObjectName(f.kind == FilterKind::Choice || f.kind == FilterKind::Check ? f.key : boxName(m_spec, f));
    m_boxes.insert(f.key, result);
    return result;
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
    m_grouping->button(0)->setChecked(true);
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
        if (index.isValid() && !m_running && rows()->rowCount() > 0 && m_spec.activate)
            m_spec.activate(*this, index.row());
    });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { updateNavigation(); });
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
    return m_grouping ? qMax(0, m_grouping->checkedId()) : 0;
}

void StatisticsWindow::setGrouping(int index)
{
    if (!m_grouping || !m_grouping->button(index))
        return;
    m_grouping->button(index)->click();
}

void StatisticsWindow::applyGroupingTitle()
{
    const QList<statistics::Choice> &groupings = m_spec.description.groupings;
    if (groupings.isEmpty())
        return;
    const int c = rows()->columnOfField(QStringLiteral("F_OLDcode"));
    if (c < 0)
        return;
    data::GridColumn column = rows()->column(c);
    column.caption = groupings.value(grouping()).caption;
    rows()->updateColumn(c, column);
}

statistics::FilterValues StatisticsWindow::filterValues() const
{
    statistics::FilterValues v;
    if (m_fromOn && m_fromOn->isChecked())
        v.from = m_from->date();
    if (m_toOn && m_toOn->isChecked())
        v.to = m_to->date();
    for (const Filter &f : m_spec.description.filters) {
        QWidget *box = m_boxes.value(f.key);
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            v.texts.insert(f.key, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            v.texts.insert(f.key, combo->currentText());
        else if (auto *check = qobject_cast<QCheckBox *>(box))
            v.checks.insert(f.key, check->isChecked());
        else if (QButtonGroup *group = m_choiceGroups.value(f.key))
            v.choices.insert(f.key, qMax(0, group->checkedId()));
    }
    v.grouping = grouping();
    return v;
}

QVariantMap StatisticsWindow::reportAnswers() const
{
    if (!m_spec.reportAnswers)
        return {};
    const statistics::StatisticsDescription &d = m_spec.description;
    QVariantMap answers;
    if (d.hasDates())
        answers.insert(report::kPeriodCaption,
                       report::PeriodCaption(m_fromOn->isChecked(), m_from->date(), m_toOn->isChecked(), m_to->date(),
                                             d.periodTitle));
    answers.insert(report::kCompanyCaption, data::dmData()->login.sCurKHname);
    if (!d.groupings.isEmpty())
        answers.insert(QStringLiteral("memoCaption"), d.groupings.value(grouping()).caption);
    return answers;
}

void StatisticsWindow::runQuery()
{
    if (m_running)
        return;
    setResultButtons(true);
    m_running = true;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(false);
    if (m_spec.description.progressSteps > 0) {
        m_progress->setValue(1);
        m_progress->show();
    }
    if (m_spec.busyCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const statistics::FilterValues values = filterValues();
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
                stepTo(done * m_progress->maximum() / qMax(1, total));
            };
        const statistics::RunResult r = statistics::runStatistic(dm, m_spec.description, values, *rows(), options);
        finishRun(r.ok, r.message, r.kind);
        return;
    }
    const QSqlDatabase db = dm.db();
    if (m_spec.inBackground && db.databaseName() != QLatin1String(":memory:"))
        runInBackground(values);
    else
        showRows(m_spec.run(db, values, stepTo));
}

void StatisticsWindow::runInBackground(const statistics::FilterValues &values)
{
    const int runId = ++m_runId;
    QPointer<StatisticsWindow> self(this);
    const auto progress = [self, runId](int step) {
        QMetaObject::invokeMethod(
            qApp,
            [self, runId, step] {
                if (self && self->m_runId == runId)
                    self->m_progress->setValue(step);
            },
            Qt::QueuedConnection);
    };
    QThread *worker = QThread::create([self, runId, target = targetOf(data::dmData()->db()), run = m_spec.run, values,
                                       progress] {
        statistics::StatRows result = runOnOwnConnection(target, run, values, progress);
        QMetaObject::invokeMethod(
            qApp,
            [self, runId, result] {
                if (self && self->m_runId == runId)
                    self->showRows(result);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void StatisticsWindow::showRows(const statistics::StatRows &result)
{
    if (result.ok)
        rows()->setRows(result.fields, result.rows);
    else
        rows()->clearRows();
    finishRun(result.ok, result.message, MsgError);
}

void StatisticsWindow::finishRun(bool ok, const QString &message, int kind)
{
    m_running = false;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(true);
    if (m_spec.busyCursor)
        QApplication::restoreOverrideCursor();
    m_progress->setValue(m_progress->maximum());
    m_progress->hide();
    m_hasResult = ok;
    if (ok) {
        applyRowFilter();
        if (m_spec.afterResult)
            m_spec.afterResult(*this);
    }
    m_count->setText(QStringLiteral("记录数/%1").arg(rows()->rowCount()));
    if (!ok)
        showMessage(message, kind);
    m_grid->first();
    updateNavigation();
    emit resultShown();
}

void StatisticsWindow::applyRowFilter()
{
    if (!m_spec.rowFilter)
        return;
    rows()->setRowFilter([accepts = m_spec.rowFilter, values = filterValues()](const data::RowView &row) {
        return accepts(row, values);
    });
}

void StatisticsWindow::queryProductionNumber(const QString &number)
{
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

void StatisticsWindow::pick(const Filter &f, QLineEdit *edit)
{
    QString chosen;
    switch (f.kind) {
    case FilterKind::Supplier:
        chosen = PickPartnerName(this, catalogue::PartnerKind::Supplier, edit->text());
        break;
    case FilterKind::Client:
        chosen = PickPartnerName(this, catalogue::PartnerKind::Client, edit->text());
        break;
    case FilterKind::MaterialCode:
        chosen = PickMaterialCode(this, edit->text());
        break;
    case FilterKind::ProductCode:
        chosen = PickProductCode(this, edit->text());
        break;
    case FilterKind::MaterialCategory:
        chosen = TFrmTreeCodeMan::PickCategory(this, catalogue::CategoryKind::Goods, edit->text());
        break;
    case FilterKind::ProductCategory:
        chosen = TFrmTreeCodeMan::PickCategory(this, catalogue::CategoryKind::Products, edit->text());
        break;
    default:
        return;
    }
    edit->setText(chosen);
}

void StatisticsWindow::refillSubType(const Filter &f, QComboBox *box)
{
    QButtonGroup *direction = m_choiceGroups.value(f.refillFrom);
    const QString kind = direction ? f.refillKinds.value(direction->checkedId()) : QString();
    if (kind.isEmpty())
        return;
    box->clear();
    box->addItems(catalogue::codeListItems(*data::dmData(), kind));
    box->setCurrentIndex(-1);
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    if (!m_staffFilled) {
        m_staffFilled = true;
        for (const Filter &f : m_spec.description.filters)
            if (f.kind == FilterKind::Staff)
                if (auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key)))
                    refillCodeList(combo, kStaffKind);
    }
    QWidget::showEvent(event);
}

void StatisticsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StatisticsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (const Filter &f : m_spec.description.filters) {
            auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key));
            if (combo != watched)
                continue;
            if (f.kind == FilterKind::Department)
                refillCodeList(combo, kDepotKind);
            else if (f.kind == FilterKind::Staff)
                refillCodeList(combo, kStaffKind);
            else if (f.kind == FilterKind::SubType)
                refillSubType(f, combo);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsWindow::styleRows()
{
    if (m_spec.styler) {
        rows()->setCellStyler(m_spec.styler);
        return;
    }
    if (m_spec.description.redBelowZeroField.isEmpty())
        return;
    const QColor face = palette().color(QPalette::Button);
    const QString field = m_spec.description.redBelowZeroField;
    rows()->setCellStyler([face, field](const data::RowSetModel &model, int row, int) {
        data::CellStyle style;
        double value = 0;
        if (data::numericValue(model.value(row, field), &value) && std::lround(value) < 0) {
            style.foreground = Qt::red;
            style.background = face;
        }
        return style;
    });
}

} // namespace velmora::ui
