/*
 * A catalogue list window with a toolbar, a search bar, an optional category tree left of a
 * read-only multi-select grid, and a status bar showing caption, operator and row count. The
 * search bar and tree are gathered into a ListSearch, which the description's query turns into SQL
 * for the grid's row set. The last search is kept, so refresh reruns it after an edit, delete or
 * category change. Add, Edit and View go through the description's edit callback with the ids of
 * all loaded rows, and afterwards the grid moves to the returned code or stays near its old row.
 * The constructor builds the widgets, and start then loads the grid layout and may run the first
 * search.
 */
#include "CatalogueListWindow.h"
#include "app/ChildWindowClose.h"
#include "uDlgEditGoodType.h"
#include "catalogue/Materials.h"
#include "app/ToolbarEntries.h"
#include "data/DataGrid.h"
#include "data/GridOperations.h"
#include "data/report/ReportActions.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace velmora::ui {

// Builds one read-only item per node, recursing into children. The root stores an empty path, so
// selectedCategoryPath gives the same empty string for the root as for a window with no tree.
QStandardItem *categoryTreeItem(const catalogue::CategoryNode &node)
{
    auto *item = new QStandardItem(node.name);
    item->setEditable(false);
    item->setData(node.isRoot() ? QString() : node.path, kCategoryPathRole);
    for (const catalogue::CategoryNode &child : node.children)
        item->appendRow(categoryTreeItem(child));
    return item;
}

namespace {
constexpr int PathRole = kCategoryPathRole;

// Non-string values go through QVariant::toBool. Strings count only when the trimmed text is "1"
// or "true" in any case, so " TRUE " is stopped while "yes" and "0" are not.
bool isStopped(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v.toBool();
    const QString text = v.toString().trimmed();
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
} // namespace

CatalogueListWindow::CatalogueListWindow(const CatalogueListDescription &description, QWidget *parent)
    : QWidget(parent), m_desc(description)
{
    setObjectName(m_desc.className);
    setWindowTitle(m_desc.caption);

    auto *toolbarHost = new QWidget;
    buildToolbar(toolbarHost);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("dbgList"));
    m_grid->setReadOnly(true);
    m_grid->setMultiSelect(true);
    m_grid->setTitleSort(DataGrid::TitleSort::AscendingFirst);
    m_grid->setColumns(m_desc.columns);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &CatalogueListWindow::openCurrent);
    connect(m_grid, &DataGrid::currentRowChanged, this, [this](int row) { currentRowChanged(row); });
    // The type-change context action exists only when the description supplies a question.
    // changeCategory also needs a category kind before it acts.
    if (!m_desc.typeChangeQuestion.isEmpty()) {
        m_changeType = new QAction(QStringLiteral("更改当前所选材料的类型"), this);
        m_changeType->setObjectName(QStringLiteral("actChangeType"));
        connect(m_changeType, &QAction::triggered, this, &CatalogueListWindow::changeCategory);
        m_grid->setContextActions({m_changeType});
    }
    styleRows();

    m_body = new QSplitter(Qt::Vertical);
    m_body->setObjectName(QStringLiteral("splBody"));
    m_body->setChildrenCollapsible(false);
    m_body->addWidget(m_grid);

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("splMain"));
    m_split->setChildrenCollapsible(false);
    // The tree is built only for catalogues with a category kind. It is inserted before the body
    // is added, so it sits at index 0 on the left.
    if (m_desc.categoryKind)
        setSidePanel(buildCategoryTree());
    m_split->addWidget(m_body);
    // The stretch goes to the last widget, the body. The grid takes any extra width and the
    // category panel keeps its size.
    m_split->setStretchFactor(m_split->count() - 1, 1);

    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("stbList"));
    m_status->setSizeGripEnabled(false);
    m_caption = new QLabel(m_desc.caption);
    m_operator = new QLabel;
    m_count = new QLabel(QStringLiteral("记录数：0"));
    m_count->setObjectName(QStringLiteral("lblCount"));
    auto *banner = new QLabel(data::sAppTitle + QStringLiteral("  "));
    banner->setObjectName(QStringLiteral("lblBanner"));
    m_caption->setMinimumWidth(140);
    m_operator->setMinimumWidth(140);
    m_count->setMinimumWidth(120);
    m_status->addWidget(m_caption);
    m_status->addWidget(m_operator);
    m_status->addWidget(m_count);
    m_status->addWidget(banner, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbarHost);
    layout->addWidget(buildSearchBar());
    layout->addWidget(m_split, 1);
    layout->addWidget(m_status);

    // Runs after buildToolbar, because it enables the actions that buildToolbar looked up by name.
    applyRights();
    resize(960, 600);
}

data::RowSetModel *CatalogueListWindow::rows() const
{
    return m_grid->rowSet();
}

// The default toolbar, used when a description brings none. buildToolbar and applyRights rely on
// the names tbNew, tbEdit, tbDel and tbSet being present.
QList<ToolEntry<CatalogueListWindow>> standardListToolbar()
{
    using W = CatalogueListWindow;
    return {
        {"tbNew", QStringLiteral("新增"), QStyle::SP_FileIcon, &W::addRecord, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"tbEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, &W::editRecord,
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon, &W::deleteRecord, QKeySequence(Qt::Key_Delete), true},
        {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, &W::firstRow, QKeySequence(Qt::Key_Home)},
        {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, &W::priorRow, QKeySequence(Qt::Key_PageUp)},
        {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward, &W::nextRow, QKeySequence(Qt::Key_PageDown)},
        {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward, &W::lastRow, QKeySequence(Qt::Key_End), true},
        {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &W::printFirst},
        {"tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, &W::designFirst},
        {"tbExport", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, &W::exportList, {}, true},
        {"tbClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &W::closeWindow, QKeySequence(Qt::Key_Escape)},
    };
}

void CatalogueListWindow::firstRow() { m_grid->first(); }
void CatalogueListWindow::priorRow() { m_grid->prior(); }
void CatalogueListWindow::nextRow() { m_grid->next(); }
void CatalogueListWindow::lastRow() { m_grid->last(); }

// An empty toolbar in the description is replaced by the standard one before building. The four
// actions are then kept by object name, and the report variants get menus that pass their index to
// printList or designList.
void CatalogueListWindow::buildToolbar(QWidget *host)
{
    if (m_desc.toolbar.isEmpty())
        m_desc.toolbar = standardListToolbar();
    const QHash<QString, QAction *> actions = ui::buildToolbar(this, host, m_desc.toolbar);
    for (QToolButton *b : host->findChildren<QToolButton *>())
        b->setMinimumWidth(52);
    m_new = actions.value(QStringLiteral("tbNew"));
    m_edit = actions.value(QStringLiteral("tbEdit"));
    m_del = actions.value(QStringLiteral("tbDel"));
    m_set = actions.value(QStringLiteral("tbSet"));
    addVariantMenus(host, m_desc.reports, [this](int i) { printList(i); }, [this](int i) { designList(i); });
}

// The tree toggle only shows or hides the side panel and exists only when there is a category
// kind. A search runs on Enter in the text, on the button, and on the stopped tick when the
// description asks for it.
QWidget *CatalogueListWindow::buildSearchBar()
{
    auto *host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(6, 2, 6, 2);

    if (m_desc.categoryKind) {
        m_treeToggle = new QToolButton;
        m_treeToggle->setObjectName(QStringLiteral("btnTree"));
        m_treeToggle->setText(QStringLiteral("类别"));
        m_treeToggle->setToolTip(QStringLiteral("显示或隐藏类别"));
        m_treeToggle->setCheckable(true);
        m_treeToggle->setChecked(true);
        m_treeToggle->setFocusPolicy(Qt::NoFocus);
        connect(m_treeToggle, &QToolButton::toggled, this, [this](bool on) {
            if (m_side)
                m_side->setVisible(on);
        });
        row->addWidget(m_treeToggle);
        row->addSpacing(8);
    }

    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_field->addItems(m_desc.searchFields);
    // The field list starts with nothing chosen, so ListSearch::field is -1 until the user picks
    // one. Picking a field clears the search text.
    m_field->setCurrentIndex(-1);
    m_field->setMinimumWidth(110);
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] { m_text->clear(); });

    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("edtValue"));
    m_text->setMinimumWidth(180);
    connect(m_text, &QLineEdit::returnPressed, this, &CatalogueListWindow::search);

    auto *go = new QPushButton(QStringLiteral("查询"));
    go->setObjectName(QStringLiteral("btnSearch"));
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, &CatalogueListWindow::search);

    m_stopped = new QCheckBox(QStringLiteral("包含已停用"));
    m_stopped->setObjectName(QStringLiteral("chkStopped"));
    if (m_desc.searchOnStoppedToggle)
        connect(m_stopped, &QCheckBox::toggled, this, &CatalogueListWindow::search);

    row->addWidget(new QLabel(QStringLiteral("查询类型：")));
    row->addWidget(m_field);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("查询内容：")));
    row->addWidget(m_text);
    row->addWidget(go);
    row->addSpacing(8);
    row->addWidget(m_stopped);
    row->addStretch();
    return host;
}

QWidget *CatalogueListWindow::buildCategoryTree()
{
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("tvCategory"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With expanding on double-click turned off, a double-click on a node runs a search instead.
    m_tree->setExpandsOnDoubleClick(false);
    m_treeModel = new QStandardItemModel(m_tree);
    m_tree->setModel(m_treeModel);
    connect(m_tree, &QTreeView::doubleClicked, this, &CatalogueListWindow::search);
    fillCategoryTree();
    m_tree->setMinimumWidth(140);
    return m_tree;
}

// Dereferences the category kind, so it is only valid on windows built with one. The model is
// cleared first, so a second call replaces the tree rather than adding a second root.
void CatalogueListWindow::fillCategoryTree()
{
    m_treeModel->clear();
    const catalogue::CategoryNode root =
        catalogue::FillCategoryTree(*data::dmData(), m_desc.categoryRoot, *m_desc.categoryKind);
    QStandardItem *item = categoryTreeItem(root);
    m_treeModel->appendRow(item);
    m_tree->expand(item->index());
    m_tree->setCurrentIndex(item->index());
}

// Stretch 0 keeps the panel at its width when the window grows. For example, a panel with a
// maximum width of 120 gets sizes {120, 800}, while an unlimited one gets 190.
void CatalogueListWindow::setSidePanel(QWidget *panel)
{
    m_side = panel;
    m_split->insertWidget(0, panel);
    m_split->setStretchFactor(0, 0);
    // A narrow panel (a short list) gets only its own width, no empty strip.
    m_split->setSizes({qMin(190, panel->maximumWidth()), 800});
}

// Empty when there is no tree, when no node is current, or when the root is current.
QString CatalogueListWindow::selectedCategoryPath() const
{
    if (!m_tree)
        return {};
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? index.data(PathRole).toString() : QString();
}

// Searches the whole tree from the root for an exact path match and takes the first hit. Returns
// false, leaving the current node as it is, when there is no model or no match.
bool CatalogueListWindow::selectCategory(const QString &path)
{
    if (!m_treeModel)
        return false;
    const QModelIndexList found =
        m_treeModel->match(m_treeModel->index(0, 0), PathRole, path, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    m_tree->setCurrentIndex(found.first());
    return true;
}

ListSearch CatalogueListWindow::currentSearch() const
{
    ListSearch s;
    s.field = m_field->currentIndex();
    s.text = m_text->text();
    s.categoryPath = selectedCategoryPath();
    s.includeStopped = m_stopped->isChecked();
    return s;
}

// Restores a saved search into the bar without running it. A path that is no longer in the tree
// falls back to the root.
void CatalogueListWindow::showSearch(const ListSearch &search)
{
    {
        // Choosing a field clears the text and a tick searches: neither here.
        const QSignalBlocker field(m_field);
        const QSignalBlocker stopped(m_stopped);
        m_field->setCurrentIndex(search.field);
        m_stopped->setChecked(search.includeStopped);
    }
    // The text is set after the field, so the clearing that a field change triggers can never wipe
    // it.
    m_text->setText(search.text);
    if (m_tree && !selectCategory(search.categoryPath))
        m_tree->setCurrentIndex(m_treeModel->index(0, 0));
}

void CatalogueListWindow::search()
{
    runSearch(currentSearch());
}

// Reruns the last search that was run, not what the bar holds now. Only before any search has run
// does it fall back to the bar's current contents.
void CatalogueListWindow::refresh()
{
    runSearch(m_lastSearch ? *m_lastSearch : currentSearch());
}

// The search is stored before the query runs, so refresh repeats it even if this run finds
// nothing. The query is built for the data module's engine.
void CatalogueListWindow::runSearch(const ListSearch &search)
{
    m_lastSearch = search;
    data::DataModule &dm = *data::dmData();
    const catalogue::ListQuery q = m_desc.query(dm.engine(), search);
    rows()->open(dm, q.sql, q.binds);
    const int n = rows()->rowCount();
    m_count->setText(catalogue::materialCountText(n));
    searched(n);
    if (n == 0)
        currentRowChanged(-1);
}

// Does nothing unless the description names a stopped field. Rows with that field set get red text
// on the button face colour, which is read once here.
void CatalogueListWindow::styleRows()
{
    if (m_desc.stoppedField.isEmpty())
        return;
    // The flag's position is looked up once per dataset, not once per cell.
    auto field = std::make_shared<int>(-1);
    connect(rows(), &data::RowSetModel::loaded, this,
            [this, field] { *field = rows()->fieldIndex(m_desc.stoppedField); });
    const QColor face = palette().color(QPalette::Button);
    rows()->setCellStyler([field, face](const data::RowSetModel &model, int row, int) {
        data::CellStyle style;
        if (*field >= 0 && isStopped(model.value(row, *field))) {
            style.foreground = Qt::red;
            style.background = face;
        }
        return style;
    });
}

// Holds the F_ID of every loaded row in grid order, so list index r is grid row r. The editor's
// navigator walks this list starting from the grid's current row.
QList<qint64> CatalogueListWindow::rowIds() const
{
    QList<qint64> ids;
    const int idField = rows()->fieldIndex(QStringLiteral("F_ID"));
    ids.reserve(rows()->rowCount());
    for (int r = 0; r < rows()->rowCount(); ++r)
        ids << rows()->value(r, idField).toLongLong();
    return ids;
}

// Gives F_ID for the selected rows in the order selectedRowNumbers returns them.
QList<qint64> CatalogueListWindow::selectedIds() const
{
    QList<qint64> ids;
    const int idField = rows()->fieldIndex(QStringLiteral("F_ID"));
    for (int r : m_grid->selectedRowNumbers())
        ids << rows()->value(r, idField).toLongLong();
    return ids;
}

// Scans the rows for an exact string match on the code field and returns the first matching row,
// or -1.
int CatalogueListWindow::findCode(const QString &code) const
{
    const int f = rows()->fieldIndex(m_desc.codeField);
    for (int r = 0; r < rows()->rowCount(); ++r)
        if (rows()->value(r, f).toString() == code)
            return r;
    return -1;
}

// Checks the rights-driven action state itself, so calls that bypass the button still honour it.
void CatalogueListWindow::addRecord()
{
    if (m_new->isEnabled())
        runEdit(EditMode::Add);
}

void CatalogueListWindow::editRecord()
{
    if (m_edit->isEnabled())
        runEdit(EditMode::Edit);
}

// View has no rights check, so openCurrent falls back to it when editing is not allowed.
void CatalogueListWindow::viewRecord()
{
    runEdit(EditMode::View);
}

void CatalogueListWindow::openCurrent()
{
    if (m_edit->isEnabled())
        editRecord();
    else
        viewRecord();
}

// Add passes no ids and -1 as current. Edit and View pass every row id, with the current row
// clamped to at least 0.
void CatalogueListWindow::runEdit(EditMode mode)
{
    if (mode != EditMode::Add && rows()->rowCount() == 0) {
        showMessage(catalogue::kNothingToEdit, MsgError);
        return;
    }
    const QList<qint64> ids = mode == EditMode::Add ? QList<qint64>() : rowIds();
    const int current = mode == EditMode::Add ? -1 : qMax(0, m_grid->currentRow());
    const EditOutcome outcome = m_desc.edit(this, mode, ids, current, selectedCategoryPath());
    // Nothing was stored, so the grid and its position are left alone.
    if (!outcome.changed)
        return;
    const int before = m_grid->currentRow();
    refresh();
    const int row = outcome.lastCode.isEmpty() ? -1 : findCode(outcome.lastCode);
    // The grid moves to the row holding the returned code, or otherwise to the old row clamped to
    // the new count. For example, with the old row 5, three rows after refresh and no code found,
    // it moves to row 2.
    m_grid->moveToRow(row >= 0 ? row : qMin(before, rows()->rowCount() - 1));
}

// The description supplies both the question and the deletion for the current row. A false from
// deleteRow stops here without a refresh.
void CatalogueListWindow::deleteRecord()
{
    if (!m_del->isEnabled() || rows()->rowCount() == 0)
        return;
    const int row = qMax(0, m_grid->currentRow());
    if (showMessage(m_desc.deleteQuestion(*rows(), row), MsgQuestion, m_desc.deleteTitle) != AnswerOk)
        return;
    if (!m_desc.deleteRow(*rows(), row))
        return;
    refresh();
    // Keeps the same row index, clamped. For example, deleting row 3 of 4 lands on row 2.
    m_grid->moveToRow(qMin(row, rows()->rowCount() - 1));
}

void CatalogueListWindow::changeCategory()
{
    if (!m_desc.categoryKind || !m_edit->isEnabled())
        return;
    if (showMessage(m_desc.typeChangeQuestion, MsgQuestion) != AnswerOk)
        return;
    const int row = m_grid->currentRow();
    // Works on every selected row, not just the current one. The current row is taken before the
    // dialog, and the list is refreshed only when the dialog reports a change.
    if (!TDlgEditGoodType::run(this, *m_desc.categoryKind, selectedIds()))
        return;
    refresh();
    m_grid->moveToRow(qMin(row, rows()->rowCount() - 1));
}

// Needs a valid report index and at least one row. The list data is positioned at the current row,
// and a bound detail set chooses the bill report over the list report.
void CatalogueListWindow::printList(int report)
{
    if (report < 0 || report >= m_desc.reports.size() || rows()->rowCount() == 0)
        return;
    const auto list = report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow()));
    const report::ReportDataSet detail = reportDetail();
    const QVariantMap answers = m_desc.reportAnswers ? m_desc.reportAnswers() : QVariantMap();
    if (detail.isBound())
        PreviewBillReport(m_desc.reports[report].templateName, list, detail, answers, this);
    else
        PreviewListReport(m_desc.reports[report].templateName, list, answers, this);
}

// Like printList, but needs the settings right rather than any rows.
void CatalogueListWindow::designList(int report)
{
    if (report < 0 || report >= m_desc.reports.size() || !m_set->isEnabled())
        return;
    const auto list = report::ReportDataSet::fromRowSet(*rows(), qMax(0, m_grid->currentRow()));
    const report::ReportDataSet detail = reportDetail();
    const QVariantMap answers = m_desc.reportAnswers ? m_desc.reportAnswers() : QVariantMap();
    if (detail.isBound())
        DesignBillReport(m_desc.reports[report].templateName, list, detail, answers, this);
    else
        DesignListReport(m_desc.reports[report].templateName, list, answers, this);
}

void CatalogueListWindow::exportList()
{
    ExportGridToExcel(m_grid, m_desc.exportTitle, true);
}

void CatalogueListWindow::closeWindow()
{
    closeChildWindow(this);
}

// Settings are also enabled for the super user even without bSet. The type-change action follows
// the edit right.
void CatalogueListWindow::applyRights()
{
    const data::LoginState &login = data::dmData()->login;
    m_new->setEnabled(login.bNew);
    m_edit->setEnabled(login.bEdit);
    m_del->setEnabled(login.bDel);
    m_set->setEnabled(login.bSet || login.isSuperUser());
    if (m_changeType)
        m_changeType->setEnabled(login.bEdit);
    m_operator->setText(QStringLiteral("操作员：") + login.sOperName);
}

void CatalogueListWindow::changeEvent(QEvent *event)
{
    // Another operator may have logged in since the window opened.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyRights();
    QWidget::changeEvent(event);
}

// The layout is loaded before the optional first search, so the columns are in place when rows
// arrive.
void CatalogueListWindow::start()
{
    reloadLayout(m_desc.layoutName);
    if (m_desc.searchOnOpen)
        search();
}

void CatalogueListWindow::setCaption(const QString &caption)
{
    m_desc.caption = caption;
    setWindowTitle(caption);
    m_caption->setText(caption);
}

// Resets the columns to the description's before loading the saved layout, then applies number
// formats and footer visibility on top.
void CatalogueListWindow::reloadLayout(const QString &layoutName)
{
    m_desc.layoutName = layoutName;
    m_grid->setColumns(m_desc.columns);
    LoadGridLayout(m_grid, layoutName);
    ApplyNumberFormats(m_grid, 1);
    showFooterWhenUsed(m_grid);
}

// The footer is shown only when at least one column of the row set has a footer type other than
// None.
void showFooterWhenUsed(DataGrid *grid)
{
    const QList<data::GridColumn> &columns = grid->rowSet()->columns();
    grid->setFooterVisible(std::any_of(columns.begin(), columns.end(), [](const data::GridColumn &c) {
        return c.footerType != data::FooterType::None;
    }));
}

} // namespace velmora::ui
