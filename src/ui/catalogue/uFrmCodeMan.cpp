/*
 * Edits the simple name lists of catalogue::codeListTabs, one list per tab button, in a one-column
 * grid. setEditing switches the dialog between browsing, where new, edit, delete, print, refresh
 * and exit work, and editing, where only save and cancel do. Save posts the open cell editor, then
 * writeBatch sends every row with a changed flag, plus the ids of removed rows, to saveCodeList;
 * delete writes at once. showList reloads the current tab from the database, which is also how
 * cancel drops unsaved edits.
 */
#include "uFrmCodeMan.h"
#include "app/CommandIcons.h"
#include "catalogue/CodeLists.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {

using catalogue::CodeEntry;
using catalogue::codeListTabs;

namespace {
// The tab buttons are spread over this many rows.
constexpr int kTabRows = 2;

int gridRowOf(const DataGrid *grid)
{
    // -1 when the view has no current cell.
    return grid->view()->currentIndex().row();
}
} // namespace

TFrmCodeMan::TFrmCodeMan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmCodeMan"));
    setWindowTitle(QStringLiteral("选项设置"));

    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(22, 22));
    // Each command is a window-wide action, wired to its slot and shown through a tool button
    // below.
    m_new = command(QStringLiteral("新增"), "New", QKeySequence(Qt::CTRL | Qt::Key_A), &TFrmCodeMan::addNew);
    m_edit = command(QStringLiteral("修改"), "Edit", QKeySequence(Qt::CTRL | Qt::Key_E), &TFrmCodeMan::editList);
    m_del = command(QStringLiteral("删除"), "Del", QKeySequence(Qt::Key_Delete), &TFrmCodeMan::deleteCurrent);
    m_save = command(QStringLiteral("保存"), "Save", QKeySequence(Qt::CTRL | Qt::Key_S), &TFrmCodeMan::save);
    m_cancel = command(QStringLiteral("取消"), "Cancel", {}, &TFrmCodeMan::cancelEdit);
    m_print = command(QStringLiteral("打印"), "Print", {}, &TFrmCodeMan::printList);
    m_refresh = command(QStringLiteral("刷新"), "Refresh", {}, &TFrmCodeMan::refresh);
    m_exit = command(QStringLiteral("退出"), "Exit", {}, nullptr);
    connect(m_exit, &QAction::triggered, this, &QDialog::reject);
    for (QAction *a : {m_new, m_edit, m_del, m_save, m_cancel, m_print, m_refresh, m_exit}) {
        auto *button = new QToolButton;
        // The button name drops the action's "act" prefix, so "actNew" gives "tbNew", and the icon
        // is looked up by that name.
        button->setObjectName(QStringLiteral("tb") + a->objectName().mid(3));
        a->setIcon(commandIcon(button->objectName()));
        button->setDefaultAction(a);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(48);
        toolbar->addWidget(button);
        if (a == m_del || a == m_cancel || a == m_refresh)
            toolbar->addSeparator();
    }

    // Tabs drawn as buttons in rows, as the lists are too many for one.
    auto *tabBox = new QWidget;
    tabBox->setObjectName(QStringLiteral("pcCode"));
    auto *tabGrid = new QGridLayout(tabBox);
    tabGrid->setContentsMargins(0, 0, 0, 0);
    tabGrid->setSpacing(2);
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    // Rounded up: with 7 tabs, (7 + 1) / 2 = 4 per row, so tab 5 goes to row 1, column 1.
    const int perRow = int((codeListTabs().size() + kTabRows - 1) / kTabRows);
    for (int t = 0; t < codeListTabs().size(); ++t) {
        auto *b = new QToolButton;
        b->setObjectName(QStringLiteral("tab_") + codeListTabs().at(t).kind);
        b->setText(codeListTabs().at(t).caption);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button id is the tab index, which idClicked passes to setCurrentTab.
        m_tabs->addButton(b, t);
        tabGrid->addWidget(b, t / perRow, t % perRow);
    }
    connect(m_tabs, &QButtonGroup::idClicked, this, &TFrmCodeMan::setCurrentTab);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("grdCode"));
    m_grid->setLayoutMenuEnabled(false);
    // One name column; showList sets its caption for each tab.
    m_grid->setColumns({data::GridColumn::make(QStringLiteral("F_Name"), QString(), 300)});
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The filter catches Down in the grid while editing.
    m_grid->view()->installEventFilter(this);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click starts editing only while browsing.
        if (!m_editing)
            m_edit->trigger();
    });

    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int p = 0; p < 4; ++p) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("stPanel%1").arg(p + 1));
        // The last of the four panels shows the title and version at its natural width; the other
        // three share the rest.
        if (p == 3)
            panel->setText(data::sAppTitle + data::sAppVersion + QStringLiteral("  "));
        status->addWidget(panel, p == 3 ? 0 : 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolbar);
    layout->addWidget(tabBox);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
    resize(520, 440);

    // The dialog opens in browsing, with the first tab button checked and its list shown.
    setEditing(false);
    m_tabs->button(0)->setChecked(true);
    showList();
}

QAction *TFrmCodeMan::command(const QString &text, const char *name, const QKeySequence &key,
                              void (TFrmCodeMan::*slot)())
{
    auto *a = new QAction(text, this);
    a->setObjectName(QStringLiteral("act") + QLatin1String(name));
    // A shortcut is set only when one is given; WindowShortcut lets it fire from any widget in the
    // dialog.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

void TFrmCodeMan::setCurrentTab(int tab)
{
    // Tabs cannot change while editing, since showList would drop the unsaved rows; out-of-range
    // indexes are ignored.
    if (m_editing || tab < 0 || tab >= codeListTabs().size())
        return;
    m_tab = tab;
    // Checking the button keeps the tab row in step when this is called directly.
    m_tabs->button(tab)->setChecked(true);
    showList();
}

void TFrmCodeMan::showList()
{
    const catalogue::CodeListTab &tab = codeListTabs().at(m_tab);
    // The column is copied, given the tab's title as its caption and written back.
    data::GridColumn column = m_grid->rowSet()->column(0);
    column.caption = catalogue::codeListTitle(tab);
    m_grid->rowSet()->updateColumn(0, column);
    const catalogue::ListQuery list = catalogue::codeListQuery(tab.kind);
    m_grid->rowSet()->open(*data::dmData(), list.sql, list.binds);
}

void TFrmCodeMan::setEditing(bool editing)
{
    m_editing = editing;
    for (QAction *a : {m_new, m_edit, m_del, m_print, m_refresh, m_exit})
        a->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    for (QAbstractButton *b : m_tabs->buttons())
        b->setEnabled(!editing);
    m_grid->setReadOnly(!editing);
}

void TFrmCodeMan::postEditor()
{
    // Moving the current cell hands an open editor's text to the model.
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    view->setCurrentIndex(QModelIndex());
    view->setCurrentIndex(current);
}

void TFrmCodeMan::appendEditingRow()
{
    // The new row gets the current cell and an open editor at once.
    const int row = m_grid->rowSet()->appendRow();
    const QModelIndex index = m_grid->rowSet()->index(row, 0);
    m_grid->view()->setCurrentIndex(index);
    m_grid->view()->edit(index);
}

bool TFrmCodeMan::writeBatch()
{
    const data::RowSetModel *rows = m_grid->rowSet();
    QList<CodeEntry> entries;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const auto state = rows->rowState(r);
        // Every row is sent, with the flag true only for Modified or Inserted rows, so unchanged
        // rows go with false.
        entries.append({rows->value(r, QStringLiteral("F_ID")).toLongLong(),
                        rows->value(r, QStringLiteral("F_Name")).toString(),
                        state == data::RowSetModel::RowState::Modified
                            || state == data::RowSetModel::RowState::Inserted});
    }
    QList<qint64> removed;
    for (const QVariant &id : rows->removedValues(QStringLiteral("F_ID")))
        removed << id.toLongLong();
    if (catalogue::saveCodeList(*data::dmData(), codeListTabs().at(m_tab).kind, entries, removed))
        return true;
    // On failure the message is shown, and false keeps the caller from leaving the editing state.
    showMessage(QStringLiteral("保存失败，请检测数据库连接！"), MsgError);
    return false;
}

void TFrmCodeMan::addNew()
{
    setEditing(true);
    appendEditingRow();
}

void TFrmCodeMan::editList()
{
    // An empty list gives an error and stays in browsing.
    if (m_grid->rowSet()->rowCount() == 0) {
        showMessage(QStringLiteral("此表为空，没有记录需要修改！"), MsgError);
        return;
    }
    setEditing(true);
    QModelIndex index = m_grid->view()->currentIndex();
    // Without a current cell, editing starts at the first row.
    if (!index.isValid())
        index = m_grid->rowSet()->index(0, 0);
    m_grid->view()->setCurrentIndex(index);
    m_grid->view()->edit(index);
}

void TFrmCodeMan::deleteCurrent()
{
    const data::RowSetModel *rows = m_grid->rowSet();
    if (rows->rowCount() == 0) {
        showMessage(QStringLiteral("此表是空表，不需要删除！"), MsgWarning);
        return;
    }
    int row = gridRowOf(m_grid);
    // With no current cell, the first row is deleted.
    if (row < 0)
        row = 0;
    const QString question = QStringLiteral("真的要删除 \"%1\"%2吗？")
                                 .arg(codeListTabs().at(m_tab).caption, rows->value(row, QStringLiteral("F_Name")).toString());
    if (showMessage(question, MsgQuestion) != AnswerOk)
        return;
    // The deletion is written straight away rather than held until save, and the list is then
    // reloaded from the database.
    m_grid->rowSet()->removeRows(row, 1);
    writeBatch();
    showList();
    // The cursor stays near the deleted row: removing row 4 of 5 leaves 4 rows and moves to min(4,
    // 3) = 3.
    if (m_grid->rowSet()->rowCount() > 0)
        m_grid->moveToRow(qMin(row, m_grid->rowSet()->rowCount() - 1));
}

void TFrmCodeMan::save()
{
    if (!m_editing)
        return;
    // The open editor is posted first, so its text is part of the batch.
    postEditor();
    // A failed write keeps the entries on screen, still editable.
    if (!writeBatch())
        return;
    // The row is read before showList reopens the list.
    const int row = gridRowOf(m_grid);
    setEditing(false);
    showList();
    if (row >= 0)
        m_grid->moveToRow(qMin(row, m_grid->rowSet()->rowCount() - 1));
}

void TFrmCodeMan::cancelEdit()
{
    if (!m_editing)
        return;
    setEditing(false);
    // Reloading drops rows added or changed since editing began.
    showList();
}

void TFrmCodeMan::printList()
{
    // The print title is the column caption plus "设置".
    PrintGrid(m_grid, m_grid->rowSet()->column(0).caption + QStringLiteral("设置"), 0, QStringLiteral("date"),
              QString());
}

void TFrmCodeMan::refresh()
{
    showList();
}

void TFrmCodeMan::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels an edit when one is open; otherwise it closes the dialog.
    if (event->key() == Qt::Key_Escape) {
        if (m_cancel->isEnabled())
            cancelEdit();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmCodeMan::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the last row while editing opens a further new entry, unless
    // the last one is still blank.
    if (m_editing && watched == m_grid->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        const data::RowSetModel *rows = m_grid->rowSet();
        postEditor();
        const int row = gridRowOf(m_grid);
        // For example, with 3 rows, Down on row 2 with a name adds row 3, while a blank name lets
        // the key through to the view; returning true keeps the view from also moving.
        if (row == rows->rowCount() - 1 && !rows->value(row, QStringLiteral("F_Name")).toString().isEmpty()) {
            appendEditingRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::ui
