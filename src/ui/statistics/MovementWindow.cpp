/*
 * Builds a statistics window from a MovementWindowSpec and runs its statement sequence, on the UI
 * thread or on a worker thread. The constructor lays out a toolbar, a filter panel made from the
 * spec's date range, boxes, option rows and check box, a grid with a hidden progress bar, and a
 * status bar. runQuery snapshots the filters with currentInput and calls the spec's runner.
 * finishRun then puts the rows into the grid, updates the count and navigation, and emits
 * resultShown. m_runId and m_running are shared by the two paths, so a result that arrives late,
 * or after the window is gone, is dropped.
 */
#include "MovementWindow.h"
#include "ResultCommands.h"
#include "app/ChildWindowClose.h"
#include "app/ToolbarEntries.h"
#include "catalogue/CodeLists.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgEditGoodType.h"
#include "catalogue/uDlgGoodXz.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/report/ReportActions.h"
#include "data/report/ReportDataSet.h"
#include "data/report/ReportFunctions.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QSqlError>
#include <QUuid>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Turns a filter key into an object name by prefixing "edt" and capitalising the first letter, so
// the key "code" gives "edtCode".
QString boxName(const QString &key)
{
    return QStringLiteral("edt") + key.left(1).toUpper() + key.mid(1);
}

// Only the "emp" and "depot" pickers get a combo box. Every other filter is a line edit, with a
// picker button when its picker is set.
bool isCombo(const statistics::FilterBox &box)
{
    return box.picker == QLatin1String("emp") || box.picker == QLatin1String("depot");
}

// Without a data module there is no list to load. "emp" reads the "empname" code list, and every
// other picker reads "depot".
QStringList comboItems(const QString &picker)
{
    data::DataModule *dm = data::dmData();
    if (!dm)
        return {};
    return catalogue::codeListItems(*dm, picker == QLatin1String("emp") ? QStringLiteral("empname")
                                                                        : QStringLiteral("depot"));
}

// Fills the list each time the box is entered.
class CodeListCombo : public QComboBox
{
public:
    // Editable so any text can be typed. NoInsert keeps typed text out of the item list.
    CodeListCombo(const QString &picker, QWidget *parent) : QComboBox(parent), m_picker(picker)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }

protected:
    // Reloads the list each time the box gains focus, so later changes to the code list show up.
    // The typed text is saved first and restored afterwards because clear() would wipe it.
    void focusInEvent(QFocusEvent *event) override
    {
        const QString text = currentText();
        clear();
        addItems(comboItems(m_picker));
        setEditText(text);
        QComboBox::focusInEvent(event);
    }

private:
    QString m_picker;
};

// How to reach the database again from another thread.
struct ConnectionTarget
{
    // Plain copies of the connection settings. A Qt SQL connection may only be used in the thread
    // that created it, so the worker opens a new one from these.
    QString driver, database, host, user, password, options;
    int port = -1;
};

ConnectionTarget targetOf(const QSqlDatabase &db)
{
    return {db.driverName(), db.databaseName(), db.hostName(), db.userName(), db.password(), db.connectOptions(),
            db.port()};
}

// Runs the statement sequence on a connection of the worker thread's own.
statistics::StatRows runOnOwnConnection(const ConnectionTarget &target, const MovementRunner &run,
                                        const MovementRunInput &input, const statistics::Progress &progress)
{
    // A UUID in the name keeps connections of overlapping runs from clashing in Qt's connection
    // registry.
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
            // If the connection cannot open, the runner is never called and only the driver's
            // error text goes back in the result.
            rows.message = own.lastError().text();
        } else {
            rows = run(own, input, progress);
            own.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

MovementWindow::MovementWindow(MovementWindowSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.texts.windowClass);
    setWindowTitle(m_spec.texts.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    using W = MovementWindow;
    QList<ToolEntry<W>> entries{{"tbQuery", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, &W::runQuery,
                                 QKeySequence(Qt::CTRL | Qt::Key_Q), true},
                                {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::first, Qt::Key_Home},
                                {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::prior, Qt::Key_PageUp},
                                {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::next, Qt::Key_PageDown},
                                {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::last, Qt::Key_End, true},
                                {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView, &W::print},
                                {"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::design}};
    // Export appears only when the spec asks for it. Exit is appended after it, so it is always
    // the last entry.
    if (m_spec.hasExport)
        entries << ToolEntry<W>{"tbExport", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, &W::exportGrid};
    entries << ToolEntry<W>{"tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::exitWindow, Qt::Key_Escape};
    auto *bar = new QWidget(this);
    m_actions = buildToolbar(this, bar, entries);
    outer->addWidget(bar);

    auto *filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("pnlFilter"));
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(6, 2, 6, 2);
    buildFilters(grid);
    outer->addWidget(filters);

    m_lower = new QSplitter(Qt::Horizontal, this);
    auto *gridHost = new QWidget(m_lower);
    auto *gridLayout = new QVBoxLayout(gridHost);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(gridHost);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // qMax keeps the range at least 0..1, so a spec with zero or negative steps still gives a
    // valid bar.
    m_progress->setRange(0, qMax(1, m_spec.progressSteps));
    m_progress->hide();
    gridLayout->addWidget(m_progress);
    m_grid = new DataGrid(gridHost);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    gridLayout->addWidget(m_grid, 1);
    m_lower->addWidget(gridHost);
    outer->addWidget(m_lower, 1);

    QList<data::GridColumn> columns;
    for (const statistics::ColumnSpec &c : m_spec.columns) {
        data::GridColumn col = data::GridColumn::make(c.field, c.caption, 90);
        if (c.footerSum)
            col.footerType = data::FooterType::Sum;
        columns << col;
    }
    // A footer text replaces the first column's footer, even when that column asked for a sum.
    if (!columns.isEmpty() && !m_spec.footerText.isEmpty()) {
        columns[0].footerType = data::FooterType::Text;
        columns[0].footerValue = m_spec.footerText;
    }
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);
    m_grid->setTitleSort(m_spec.titleSort);
    // The saved layout can only be read through the data module, so without one the grid keeps the
    // spec's columns.
    if (data::dmData())
        LoadGridLayout(m_grid, m_spec.texts.layoutName);
    ApplyNumberFormats(m_grid, 1);
    m_grid->setFooterVisible(true);
    if (m_spec.styler)
        rows()->setCellStyler(m_spec.styler);
    // Double-clicks are ignored while a run is in progress, because the rows are about to be
    // replaced.
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !m_running)
            activateRow(index.row());
    });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { updateNavigation(); });

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    // Two unnamed panels take the first places. The record count goes third and the application
    // title last, right-aligned.
    m_status->addWidget(new QLabel(m_status), 1);
    m_status->addWidget(new QLabel(m_status), 1);
    m_countPanel = new QLabel(m_status);
    m_countPanel->setObjectName(QStringLiteral("lblCount"));
    m_status->addWidget(m_countPanel, 1);
    auto *vendor = new QLabel(data::sAppTitle + QStringLiteral("  "), m_status);
    vendor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status->addWidget(vendor, 1);
    outer->addWidget(m_status);

    // The result commands stay disabled until the first query is started.
    setResultButtons(false);
    resize(980, 620);
}

MovementWindow::~MovementWindow()
{
    // A run still going reports to nobody.
    ++m_runId;
}

data::RowSetModel *MovementWindow::rows() const
{
    return m_grid->rowSet();
}

// Combo filters are editable, so their line edit is returned and both kinds can be read and set
// the same way. An unknown key gives null.
QLineEdit *MovementWindow::box(const QString &key) const
{
    QWidget *w = m_boxes.value(key);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

QComboBox *MovementWindow::comboBox(const QString &key) const
{
    return qobject_cast<QComboBox *>(m_boxes.value(key));
}

// The date row spans all eight grid columns. "From" defaults to the first day of the current month
// and "to" to today, but neither applies until its tick box is checked. Boxes go four to a row as
// label and editor pairs in columns 2·col and 2·col+1. For example, the fifth box lands on the
// next row at columns 0 and 1. A partly filled last row is closed before the options row is added.
void MovementWindow::buildFilters(QGridLayout *layout)
{
    int row = 0;
    if (m_spec.hasDates) {
        auto *dates = new QHBoxLayout;
        dates->addWidget(new QLabel(m_spec.dateCaption));
        m_fromTicked = new QCheckBox(QStringLiteral("自"));
        m_fromTicked->setObjectName(QStringLiteral("chkBegin"));
        m_from = makeDatePicker(this, QStringLiteral("dtpBegin"));
        const QDate today = QDate::currentDate();
        m_from->setDate(QDate(today.year(), today.month(), 1));
        m_toTicked = new QCheckBox(QStringLiteral("至"));
        m_toTicked->setObjectName(QStringLiteral("chkEnd"));
        m_to = makeDatePicker(this, QStringLiteral("dtpEnd"));
        m_to->setDate(today);
        dates->addWidget(m_fromTicked);
        dates->addWidget(m_from);
        dates->addWidget(m_toTicked);
        dates->addWidget(m_to);
        dates->addStretch(1);
        layout->addLayout(dates, row++, 0, 1, 8);
    }
    int col = 0;
    for (const statistics::FilterBox &b : m_spec.boxes) {
        auto *label = new QLabel(b.caption);
        QWidget *editor = nullptr;
        if (isCombo(b)) {
            auto *combo = new CodeListCombo(b.picker, this);
            editor = combo;
        } else {
            auto *edit = new QLineEdit(this);
            editor = edit;
            if (!b.picker.isEmpty()) {
                auto *pick = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
                pick->setObjectName(QStringLiteral("pick") + b.key);
                const QString picker = b.picker;
                // Each picker starts from the box's text. A category picker that returns an empty
                // path leaves the text unchanged, and so does a picker name not listed here.
                connect(pick, &QAction::triggered, this, [this, edit, picker] {
                    QString value = edit->text();
                    if (picker == QLatin1String("good"))
                        value = PickMaterialCode(this, value);
                    else if (picker == QLatin1String("product"))
                        value = PickProductCode(this, value);
                    else if (picker == QLatin1String("goodType") || picker == QLatin1String("productType")) {
                        const QString path = TDlgEditGoodType::choose(
                            this, picker == QLatin1String("goodType") ? catalogue::CategoryKind::Goods
                                                                      : catalogue::CategoryKind::Products);
                        if (!path.isEmpty())
                            value = path;
                    } else if (picker == QLatin1String("client") || picker == QLatin1String("supplier"))
                        value = PickPartnerName(this,
                                                picker == QLatin1String("client") ? catalogue::PartnerKind::Client
                                                                                  : catalogue::PartnerKind::Supplier,
                                                value);
                    edit->setText(value);
                });
            }
        }
        editor->setObjectName(boxName(b.key));
        label->setBuddy(editor);
        m_boxes.insert(b.key, editor);
        layout->addWidget(label, row, col * 2);
        layout->addWidget(editor, row, col * 2 + 1);
        if (++col == 4) {
            col = 0;
            ++row;
        }
    }
    if (col)
        ++row;
    auto *options = new QHBoxLayout;
    for (const OptionRow &o : m_spec.options) {
        if (!o.caption.isEmpty())
            options->addWidget(new QLabel(o.caption));
        // Each option row gets its own button group, so its choices exclude each other. Button ids
        // and object name suffixes are the choice index, and the first choice starts checked.
        auto *group = new QButtonGroup(this);
        QList<QRadioButton *> buttons;
        for (int i = 0; i < o.choices.size(); ++i) {
            auto *rb = new QRadioButton(o.choices.at(i));
            rb->setObjectName(o.name + QString::number(i));
            rb->setChecked(i == 0);
            group->addButton(rb, i);
            options->addWidget(rb);
            buttons << rb;
        }
        options->addSpacing(16);
        m_optionButtons << buttons;
    }
    if (!m_spec.checkName.isEmpty()) {
        m_check = new QCheckBox(m_spec.checkCaption);
        m_check->setObjectName(m_spec.checkName);
        connect(m_check, &QCheckBox::toggled, this, [this](bool on) { checkToggled(on); });
        options->addWidget(m_check);
    }
    options->addStretch(1);
    layout->addLayout(options, row, 0, 1, 8);
}

// Unticked dates leave from and to unset. Box texts are stored under their filter keys. Each
// option row gives the index of its checked button, which is 0 if none is checked. checked is
// false when the spec has no check box.
MovementRunInput MovementWindow::currentInput() const
{
    MovementRunInput in;
    if (m_spec.hasDates) {
        if (m_fromTicked->isChecked())
            in.values.from = m_from->date();
        if (m_toTicked->isChecked())
            in.values.to = m_to->date();
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            in.values.texts.insert(it.key(), combo->currentText());
        else if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            in.values.texts.insert(it.key(), edit->text());
    }
    for (const QList<QRadioButton *> &buttons : m_optionButtons) {
        int picked = 0;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.at(i)->isChecked())
                picked = i;
        in.options << picked;
    }
    in.checked = m_check && m_check->isChecked();
    return in;
}

QString MovementWindow::statusCount() const
{
    return m_countPanel->text();
}

void MovementWindow::runQuery()
{
    // A second query while one is running, or a query without a data module, does nothing.
    if (m_running || !data::dmData())
        return;
    setResultButtons(true);
    const MovementRunInput input = currentInput();
    const QSqlDatabase db = data::dmData()->db();
    // Each run gets a new id. Callbacks compare against m_runId, so only the latest run may touch
    // the window.
    const int runId = ++m_runId;
    m_running = true;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(false);
    if (m_spec.progressSteps > 0) {
        m_progress->setValue(1);
        m_progress->show();
    }
    if (m_spec.busyCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QPointer<MovementWindow> self(this);
    // The report is posted to the GUI thread. The QPointer test and the id test drop steps from a
    // closed window or an older run.
    const auto progressReport = [self, runId](int step) {
        QMetaObject::invokeMethod(
            qApp,
            [self, runId, step] {
                if (self && self->m_runId == runId)
                    self->m_progress->setValue(step);
            },
            Qt::QueuedConnection);
    };
    // An in-memory SQLite database cannot be reached from a new connection, because a new
    // ":memory:" connection opens a separate empty database. Such databases run here
    // synchronously, and progress is set directly.
    if (!m_spec.inBackground || db.databaseName() == QLatin1String(":memory:")) {
        const statistics::StatRows result = m_spec.run(db, input, [this](int step) { m_progress->setValue(step); });
        finishRun(result);
        return;
    }
    const MovementRunner run = m_spec.run;
    const ConnectionTarget target = targetOf(db);
    // The thread captures copies of the target, runner and input, so it never touches the window's
    // widgets. Its result is posted back and applied only if the window and run id are still
    // current.
    QThread *worker = QThread::create([self, runId, target, run, input, progressReport] {
        statistics::StatRows result = runOnOwnConnection(target, run, input, progressReport);
        QMetaObject::invokeMethod(
            qApp,
            [self, runId, result] {
                if (self && self->m_runId == runId)
                    self->finishRun(result);
            },
            Qt::QueuedConnection);
    });
    // The thread deletes itself when done and is never waited on, so closing the window does not
    // block on a running query.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void MovementWindow::finishRun(const statistics::StatRows &result)
{
    // Undoes everything runQuery set up: the running flag, the query button and the busy cursor.
    m_running = false;
    m_actions.value(QStringLiteral("tbQuery"))->setEnabled(true);
    if (m_spec.busyCursor)
        QApplication::restoreOverrideCursor();
    m_progress->setValue(m_spec.progressSteps);
    m_progress->hide();
    // A failed run clears the grid instead of leaving an older result next to the error message.
    if (!result.ok) {
        rows()->clearRows();
        showMessage(result.message, MsgError);
    } else {
        showResult(result);
    }
    // The count always reflects the grid after this run: 0 on failure, otherwise the rows just
    // shown.
    m_countPanel->setText(QStringLiteral("记录数/%1").arg(rows()->rowCount()));
    updateNavigation();
    emit resultShown();
}

void MovementWindow::showResult(const statistics::StatRows &result)
{
    rows()->setRows(result.fields, result.rows);
    m_grid->first();
}

void MovementWindow::setResultButtons(bool on)
{
    enableResultCommands(m_actions, on);
}

void MovementWindow::updateNavigation()
{
    updateNavigationCommands(m_actions, *m_grid, rows()->rowCount());
}

void MovementWindow::first() { m_grid->first(); updateNavigation(); }
void MovementWindow::prior() { m_grid->prior(); updateNavigation(); }
void MovementWindow::next() { m_grid->next(); updateNavigation(); }
void MovementWindow::last() { m_grid->last(); updateNavigation(); }

QVariantMap MovementWindow::reportAnswers() const
{
    // Returns an empty map when the spec asks for no answers. Otherwise it gives the period
    // caption, built from both tick states and dates, and the company name of the login.
    if (!m_spec.reportAnswers)
        return {};
    QVariantMap answers;
    if (m_spec.hasDates)
        answers.insert(report::kPeriodCaption,
                       report::PeriodCaption(m_fromTicked->isChecked(), m_from->date(), m_toTicked->isChecked(),
                                             m_to->date()));
    if (data::dmData())
        answers.insert(report::kCompanyCaption, data::dmData()->login.sCurKHname);
    return answers;
}

void MovementWindow::print()
{
    // Nothing is printed for an empty result. The report data set is positioned on the current
    // row, or on row 0 when there is none.
    if (rows()->rowCount() == 0)
        return;
    PreviewListReport(m_spec.texts.templateName, report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())),
                      reportAnswers(), this);
}

void MovementWindow::design()
{
    DesignListReport(m_spec.texts.templateName, report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow())),
                     reportAnswers(), this);
}

void MovementWindow::exitWindow()
{
    closeChildWindow(this);
}

void MovementWindow::exportGrid()
{
    ExportGridToExcel(m_grid, m_spec.texts.exportTitle, true);
}

void MovementWindow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter move focus to the next filter instead of being passed to the base widget.
    // Every other key goes to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velmora::ui
