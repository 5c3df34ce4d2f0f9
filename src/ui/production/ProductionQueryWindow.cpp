/*
 * Builds the shared frame of the production query lists: a toolbar from the description, a grid of
 * filter fields that subclasses add through addText, addPicked, addItemFilters and addDateRange, a
 * read-only grid and a status bar. A subclass calls start to load the saved grid layout and number
 * formats, and calls setPeriod when its period should head printed reports. query asks the
 * subclass's runQuery for rows, then updates the count, enables the remaining buttons and calls
 * the queried hook. Printing and design hand the row set, placed at the current row, to the report
 * functions, with a detail set from reportDetail for the first report only.
 */
#include "ProductionQueryWindow.h"
#include "app/ChildWindowClose.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgGoodXz.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/GridOperations.h"
#include "data/RowSetModel.h"
#include "data/report/ReportActions.h"
#include "data/report/ReportFunctions.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using W = ProductionQueryWindow;

// The order is 查询, then the window's own entries, then the fixed record, print, design, export and
// close entries. The last entry before 首项 gets a gap after it; with no own entries, that entry is
// 查询 itself. An empty exportCaption shows 导出.
QList<ToolEntry<W>> ProductionQueryWindow::toolbarWith(const QList<ToolEntry<W>> &own, const QString &exportCaption)
{
    QList<ToolEntry<W>> entries{
        {"tbQuery", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, &W::query,
         QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    entries << own;
    entries.last().spaceAfter = true;
    entries << ToolEntry<W>{"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::firstRow,
                            QKeySequence(Qt::Key_Home)}
            << ToolEntry<W>{"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::priorRow,
                            QKeySequence(Qt::Key_PageUp)}
            << ToolEntry<W>{"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::nextRow,
                            QKeySequence(Qt::Key_PageDown)}
            << ToolEntry<W>{"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::lastRow,
                            QKeySequence(Qt::Key_End), true}
            << ToolEntry<W>{"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &W::printFirst}
            << ToolEntry<W>{"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::designFirst}
            << ToolEntry<W>{"tbExport", exportCaption.isEmpty() ? QStringLiteral("导出") : exportCaption,
                            QStyle::SP_DialogSaveButton, &W::exportList, {}, true}
            << ToolEntry<W>{"tbClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow,
                            QKeySequence(Qt::Key_Escape)};
    return entries;
}

ProductionQueryWindow::ProductionQueryWindow(const QueryWindowDescription &description, QWidget *parent)
    : QWidget(parent), m_desc(description)
{
    setObjectName(m_desc.className);
    setWindowTitle(m_desc.caption);

    auto *toolbarHost = new QWidget;
    m_actions = ui::buildToolbar(this, toolbarHost, m_desc.toolbar);
    for (QToolButton *b : toolbarHost->findChildren<QToolButton *>())
        b->setMinimumWidth(52);
    // The callbacks take an index and pass it on to printList or designList, which check it
    // against m_desc.reports.
    addVariantMenus(toolbarHost, m_desc.reports, [this](int i) { printList(i); },
                    [this](int i) { designList(i); });

    auto *filterHost = new QWidget;
    filterHost->setObjectName(QStringLiteral("pnlFilter"));
    m_filters = new QGridLayout(filterHost);
    m_filters->setContentsMargins(8, 4, 8, 4);
    m_filters->setHorizontalSpacing(6);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("dbgList"));
    m_grid->setReadOnly(true);
    m_grid->setTitleSort(DataGrid::TitleSort::AscendingFirst);
    m_grid->setColumns(m_desc.columns);

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    m_operator = new QLabel;
    m_operator->setMinimumWidth(140);
    m_count = new QLabel(QStringLiteral("记录数/0"));
    m_count->setObjectName(QStringLiteral("lblCount"));
    m_count->setMinimumWidth(120);
    status->addWidget(new QLabel(m_desc.caption));
    status->addWidget(m_operator);
    status->addWidget(m_count);
    status->addWidget(new QLabel(data::sAppTitle), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbarHost);
    layout->addWidget(filterHost);
    m_body = new QVBoxLayout;
    m_body->addWidget(m_grid, 1);
    layout->addLayout(m_body, 1);
    layout->addWidget(status);
    // Before the first query only 查询, 退出 and 操作 are enabled.
    enableAfterQuery(false);
    resize(960, 600);
}

data::RowSetModel *ProductionQueryWindow::rows() const
{
    return m_grid->rowSet();
}

void ProductionQueryWindow::start()
{
    // Columns are re-applied, then the saved layout named in the description is loaded over them,
    // and number formats follow.
    m_grid->setColumns(m_desc.columns);
    LoadGridLayout(m_grid, m_desc.layoutName);
    ApplyNumberFormats(m_grid, 1);
}

void ProductionQueryWindow::enableAfterQuery(bool queried)
{
    m_queried = queried;
    const data::LoginState &login = data::dmData()->login;
    // Design needs the login's bSet flag or super-user rights; without them 设置 stays disabled even
    // after a query, and it is also hidden when hideDesignWithoutRight is set.
    const bool mayDesign = login.bSet || login.isSuperUser();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString &name = it.key();
        if (name == QLatin1String("tbQuery") || name == QLatin1String("tbClose") || name == QLatin1String("tbOperate"))
            continue;
        it.value()->setEnabled(queried && (name != QLatin1String("tbSet") || mayDesign));
    }
    if (QAction *design = m_actions.value(QStringLiteral("tbSet")); design && m_desc.hideDesignWithoutRight)
        design->setVisible(mayDesign);
    m_operator->setText(QStringLiteral("操作员：") + login.sOperName);
}

void ProductionQueryWindow::query()
{
    // A failed run leaves the count and the button states as they were.
    if (!runQuery())
        return;
    // The count is read from the row set after the run, e.g. 记录数/42 for 42 rows.
    m_count->setText(QStringLiteral("记录数/%1").arg(rows()->rowCount()));
    enableAfterQuery(true);
    queried();
}

void ProductionQueryWindow::firstRow() { m_grid->first(); }
void ProductionQueryWindow::priorRow() { m_grid->prior(); }
void ProductionQueryWindow::nextRow() { m_grid->next(); }
void ProductionQueryWindow::lastRow() { m_grid->last(); }

// Only the fields named here are filled: the toolbar stays empty, hideDesignWithoutRight stays
// false, and the only report is the list's own template.
QueryWindowDescription describeList(const production::ListDescription &list)
{
    return {.className = list.className,
            .caption = list.caption,
            .layoutName = list.layoutName,
            .exportTitle = list.exportTitle,
            .columns = list.columns,
            .reports = {{list.listReport, {}, {}}},
            .periodTitle = list.periodTitle};
}

QVariantMap ProductionQueryWindow::reportAnswers() const
{
    QVariantMap answers;
    // The period caption is supplied only once setPeriod has stored a range with its pickers; each
    // end counts only when its box is checked.
    if (m_period.from)
        answers.insert(report::kPeriodCaption,
                       report::PeriodCaption(m_period.fromOn->isChecked(), m_period.from->date(),
                                             m_period.toOn->isChecked(), m_period.to->date(), m_desc.periodTitle));
    return answers;
}

void ProductionQueryWindow::printList(int report)
{
    // Nothing prints before the first query, for an index outside reports, or when the result has
    // no rows.
    if (!m_queried || report < 0 || report >= m_desc.reports.size() || rows()->rowCount() == 0)
        return;
    const QVariantMap answers = reportAnswers();
    // A currentRow of -1, meaning no current row, is clamped to the first row.
    const auto list = report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow()));
    // Only report 0 asks the subclass for a detail set; a bound detail makes it a bill report,
    // otherwise a list report.
    const report::ReportDataSet detail = report == 0 ? reportDetail() : report::ReportDataSet();
    if (detail.isBound())
        PreviewBillReport(m_desc.reports[report].templateName, list, detail, answers, this);
    else
        PreviewListReport(m_desc.reports[report].templateName, list, answers, this);
}

void ProductionQueryWindow::designList(int report)
{
    QAction *design = m_actions.value(QStringLiteral("tbSet"));
    // Besides the print checks, design needs 设置 to exist and be enabled, so the rights checked in
    // enableAfterQuery apply to every design variant too.
    if (!m_queried || report < 0 || report >= m_desc.reports.size() || !design || !design->isEnabled())
        return;
    const QVariantMap answers = reportAnswers();
    const auto list = report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow()));
    const report::ReportDataSet detail = report == 0 ? reportDetail() : report::ReportDataSet();
    if (detail.isBound())
        DesignBillReport(m_desc.reports[report].templateName, list, detail, answers, this);
    else
        DesignListReport(m_desc.reports[report].templateName, list, answers, this);
}

void ProductionQueryWindow::exportList()
{
    // Export does nothing before the first query.
    if (m_queried)
        ExportGridToExcel(m_grid, m_desc.exportTitle, true);
}

void ProductionQueryWindow::closeWindow()
{
    closeChildWindow(this);
}

void ProductionQueryWindow::showOperations()
{
    // A new menu is built on each call and deleted when it closes; it opens below the 操作 button
    // when the window has one, otherwise at the cursor.
    QMenu *menu = m_grid->createContextMenu(this);
    QWidget *button = findChild<QToolButton *>(QStringLiteral("tbOperate"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

// Each filter takes two grid columns: the label at column and the field at column + 1.
QLineEdit *ProductionQueryWindow::addText(int row, int column, const QString &caption, const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    m_filters->addWidget(new QLabel(caption), row, column);
    m_filters->addWidget(edit, row, column + 1);
    return edit;
}

QLineEdit *ProductionQueryWindow::addPicked(int row, int column, const QString &caption, const char *name,
                                            const char *buttonName,
                                            std::function<QString(QWidget *, const QString &)> pick)
{
    auto *host = new QWidget;
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(buttonName));
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, edit, pick] {
        // pick receives the window and the trimmed text; an empty answer leaves the box unchanged.
        const QString picked = pick(this, edit->text().trimmed());
        if (!picked.isEmpty())
            edit->setText(picked);
    });
    line->addWidget(edit, 1);
    line->addWidget(button);
    m_filters->addWidget(new QLabel(caption), row, column);
    m_filters->addWidget(host, row, column + 1);
    return edit;
}

ProductionQueryWindow::ItemFilters ProductionQueryWindow::addItemFilters(int row, bool materials,
                                                                        const QStringList &captions)
{
    ItemFilters f;
    // The three filters sit at columns 0, 2 and 4, so their fields fill columns 1, 3 and 5; a
    // missing caption gives an empty label.
    f.code = addPicked(row, 0, captions.value(0), "edtCode", "btnCode", materials ? &PickMaterialCode : &PickProductCode);
    f.name = addText(row, 2, captions.value(1), "edtName");
    // materials chooses both the code picker and the category tree kind: Goods with the material
    // picker, Products with the product picker.
    const auto kind = materials ? catalogue::CategoryKind::Goods : catalogue::CategoryKind::Products;
    f.type = addPicked(row, 4, captions.value(2), "edtType", "btnType", [kind](QWidget *p, const QString &path) {
        return TFrmTreeCodeMan::PickCategory(p, kind, path);
    });
    return f;
}

ProductionQueryWindow::DateRange ProductionQueryWindow::addDateRange(int row, int column, const QString &caption)
{
    DateRange r;
    r.fromOn = new QCheckBox(QStringLiteral("自"));
    r.fromOn->setObjectName(QStringLiteral("chkFrom"));
    // From starts on day 1 of the current month and to on today, e.g. on day 17 the range runs
    // from day 1 to day 17. Both boxes start unchecked, so no end applies until one is checked.
    r.from = makeDatePicker(this, QStringLiteral("dtpFrom"));
    const QDate today = QDate::currentDate();
    r.from->setDate(QDate(today.year(), today.month(), 1));
    r.toOn = new QCheckBox(QStringLiteral("至"));
    r.toOn->setObjectName(QStringLiteral("chkTo"));
    r.to = makeDatePicker(this, QStringLiteral("dtpTo"));
    r.to->setDate(today);
    auto *host = new QWidget;
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(r.fromOn);
    line->addWidget(r.from);
    line->addWidget(r.toOn);
    line->addWidget(r.to);
    line->addStretch();
    m_filters->addWidget(new QLabel(caption), row, column);
    m_filters->addWidget(host, row, column + 1, 1, 3);
    return r;
}

std::optional<QDate> ProductionQueryWindow::DateRange::fromDate() const
{
    // There is no date when the range was never built or its box is unchecked.
    return fromOn && fromOn->isChecked() ? std::optional<QDate>(from->date()) : std::nullopt;
}

std::optional<QDate> ProductionQueryWindow::DateRange::toDate() const
{
    return toOn && toOn->isChecked() ? std::optional<QDate>(to->date()) : std::nullopt;
}

} // namespace velmora::ui
