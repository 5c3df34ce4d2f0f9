/*
 * Shows operators and roles in two tabbed tables and routes new, edit and delete to whichever tab
 * is current. Buttons, shortcuts, the right-click menu and double-click all end in the same three
 * actions, so every path runs the same checks. Editing runs a modal TFrmLimitGl, whose saved
 * signal reloads both lists while the editor is still open. Deleting asks access for permission,
 * then asks the user, then deletes and reloads only the list concerned. Both refresh functions
 * keep the selected code across a reload and fall back to the first row.
 */
#include "uFrmOperGl.h"
#include "uFrmLimitGl.h"
#include "access/OperatorAdmin.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// With autoDefault off, a focused button does not become the dialog's default, so Enter alone
// never presses it.
QPushButton *toolButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

// Column 0 gets the 1-based number with the state icon, and the cells fill column 1 onward. For
// example, index 2 with {code, name, role, memo} puts "3" in column 0 and the values in columns 1
// to 4. Column 1 is therefore always the code, which refresh and selected() read back.
void fillRow(QTableWidget *list, int row, const QIcon &icon, const QStringList &cells)
{
    auto *number = new QTableWidgetItem(icon, QString::number(row + 1));
    list->setItem(row, 0, number);
    for (int c = 0; c < cells.size(); ++c)
        list->setItem(row, c + 1, new QTableWidgetItem(cells[c]));
}
} // namespace

TFrmOperGl::TFrmOperGl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmOperGl"));
    setWindowTitle(QStringLiteral("操作员管理"));

    auto *note = new QLabel(
        QStringLiteral("增加用户权限时，应该先增加角色(指的是同一类权限的用户)，然后在选择用户所属的角色，就可以了"));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #1f4e8c;"));

    m_operators = makeList("grdOper", {QStringLiteral("序"), QStringLiteral("编号"), QStringLiteral("用户名称"),
                                       QStringLiteral("角色"), QStringLiteral("用户描述")});
    m_roles = makeList("grdPart", {QStringLiteral("序"), QStringLiteral("编号"), QStringLiteral("角色名称"),
                                   QStringLiteral("角色描述")});
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pcOper"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(m_operators, QStringLiteral(" 用户列表 "));
    m_tabs->addTab(m_roles, QStringLiteral(" 角色列表 "));

    // The keys and the pop-up menu reach delete even where its button is hidden.
    m_new = new QAction(QStringLiteral("新增"), this);
    m_new->setObjectName(QStringLiteral("actNew"));
    m_new->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_edit = new QAction(QStringLiteral("修改"), this);
    m_edit->setObjectName(QStringLiteral("actEdit"));
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_del = new QAction(QStringLiteral("删除"), this);
    m_del->setObjectName(QStringLiteral("actDel"));
    m_del->setShortcut(QKeySequence(Qt::Key_Delete));
    // Qt shortcuts work only for actions added to a widget. WindowShortcut makes Ctrl+A, Ctrl+E
    // and Delete fire from anywhere in this dialog, whichever table has focus.
    for (QAction *a : {m_new, m_edit, m_del}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(m_new, &QAction::triggered, this, &TFrmOperGl::addNew);
    connect(m_edit, &QAction::triggered, this, &TFrmOperGl::editSelected);
    connect(m_del, &QAction::triggered, this, &TFrmOperGl::deleteSelected);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("pmList"));
    popup->addActions({m_new, m_edit, m_del});
    // Both tables share one menu. The request position is in viewport coordinates, which is why it
    // is mapped through viewport() before the popup. Double-click edits the row that the click has
    // just made current.
    for (QTableWidget *list : {m_operators, m_roles}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [popup, list](const QPoint &pos) { popup->popup(list->viewport()->mapToGlobal(pos)); });
        connect(list, &QTableWidget::cellDoubleClicked, this, [this] { editSelected(); });
    }

    auto *newButton = toolButton(QStringLiteral("新增"), "tbNew");
    auto *editButton = toolButton(QStringLiteral("修改"), "tbEdit");
    m_delButton = toolButton(QStringLiteral("删除"), "tbDel");
    auto *closeButton = toolButton(QStringLiteral("关闭"), "tbClose");
    // The buttons trigger the actions rather than calling the slots, so a click and a key take
    // exactly the same route.
    connect(newButton, &QPushButton::clicked, m_new, &QAction::trigger);
    connect(editButton, &QPushButton::clicked, m_edit, &QAction::trigger);
    connect(m_delButton, &QPushButton::clicked, m_del, &QAction::trigger);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {newButton, editButton, m_delButton, closeButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Whether the delete button shows is decided once, from the login active when the dialog is
    // built.
    m_delButton->setVisible(data::dmData()->login.isSuperUser());
    refreshOperators();
    refreshRoles();
    m_tabs->setCurrentIndex(0);
    resize(600, 420);
}

// Rows are read-only, selected whole and one at a time, so currentRow names a single record. The
// fixed widths cover columns 0 to 3. The role list has four columns and the operator list five,
// and the last column stretches.
QTableWidget *TFrmOperGl::makeList(const char *name, const QStringList &headers)
{
    auto *list = new QTableWidget(0, int(headers.size()));
    list->setObjectName(QLatin1String(name));
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(22);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAlternatingRowColors(true);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setHighlightSections(false);
    list->setColumnWidth(0, 56);
    list->setColumnWidth(1, 80);
    list->setColumnWidth(2, 120);
    list->setColumnWidth(3, 120);
    return list;
}

void TFrmOperGl::refreshOperators()
{
    // The code in column 1 of the current row is remembered before setRowCount and fillRow replace
    // the items, because the old item pointers do not survive that.
    const QString keep = m_operators->currentRow() >= 0 && m_operators->item(m_operators->currentRow(), 1)
        ? m_operators->item(m_operators->currentRow(), 1)->text()
        : QString();
    const QList<access::OperatorRow> rows = access::operatorList(*data::dmData());
    const QIcon on = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon off = style()->standardIcon(QStyle::SP_DialogCancelButton);
    m_operators->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const access::OperatorRow &r = rows[i];
        fillRow(m_operators, i, r.disabled ? off : on, {r.code, r.name, r.roleName, r.memo});
        // Reselecting by code keeps the user's place. For example, after operator 012 is edited,
        // its row is selected again even if the new order moved it.
        if (r.code == keep)
            m_operators->selectRow(i);
    }
    // When nothing matched, as after a delete or on the first load, the first row is taken. An
    // empty list is left with no selection.
    if (m_operators->currentRow() < 0 && !rows.isEmpty())
        m_operators->selectRow(0);
}

// Same keep-and-reselect pattern as refreshOperators, with three data columns and RoleRow values.
void TFrmOperGl::refreshRoles()
{
    const QString keep = m_roles->currentRow() >= 0 && m_roles->item(m_roles->currentRow(), 1)
        ? m_roles->item(m_roles->currentRow(), 1)->text()
        : QString();
    const QList<access::RoleRow> rows = access::roleList(*data::dmData());
    const QIcon on = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon off = style()->standardIcon(QStyle::SP_DialogCancelButton);
    m_roles->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const access::RoleRow &r = rows[i];
        fillRow(m_roles, i, r.disabled ? off : on, {r.code, r.name, r.memo});
        if (r.code == keep)
            m_roles->selectRow(i);
    }
    if (m_roles->currentRow() < 0 && !rows.isEmpty())
        m_roles->selectRow(0);
}

// This relies on the constructor adding the operator table as tab 0.
bool TFrmOperGl::onOperatorTab() const { return m_tabs->currentIndex() == 0; }

QTableWidget *TFrmOperGl::currentList() const { return onOperatorTab() ? m_operators : m_roles; }

bool TFrmOperGl::selected(QString *code, QString *name) const
{
    // Returns false with no current row or no code cell, and then leaves both outputs untouched. A
    // missing name cell gives an empty name.
    QTableWidget *list = currentList();
    const int row = list->currentRow();
    if (row < 0 || row >= list->rowCount() || !list->item(row, 1))
        return false;
    *code = list->item(row, 1)->text();
    *name = list->item(row, 2) ? list->item(row, 2)->text() : QString();
    return true;
}

void TFrmOperGl::addNew()
{
    // An empty code opens the editor for new entries in the mode of the current tab.
    openEditor(onOperatorTab() ? TFrmLimitGl::OperatorMode : TFrmLimitGl::RoleMode, QString());
}

void TFrmOperGl::editSelected()
{
    QString code, name;
    if (!selected(&code, &name))
        return;
    // Operator code "000" is refused after trimming, so " 000" is refused as well. The message
    // calls it a system-only user. Roles have no such guard here.
    if (onOperatorTab() && code.trimmed() == QLatin1String("000")) {
        showMessage(QStringLiteral("此用户为系统专用用户，不能被编辑！"), MsgWarning);
        return;
    }
    openEditor(onOperatorTab() ? TFrmLimitGl::OperatorMode : TFrmLimitGl::RoleMode, code);
}

void TFrmOperGl::openEditor(int mode, const QString &code)
{
    // The mode comes in as an int and is cast back to TFrmLimitGl::Mode, and callers pass only
    // that enum's values. The editor is a stack object run modally, so it is destroyed when this
    // returns.
    TFrmLimitGl editor(TFrmLimitGl::Mode(mode), code, this);
    // loaded() is false when the row to edit could not be read. The user is then asked to pick a
    // row and no editor appears.
    if (!editor.loaded()) {
        showMessage(QStringLiteral("请选择要修改的行！"), MsgError);
        return;
    }
    // A renamed role shows in the operator list too.
    connect(&editor, &TFrmLimitGl::saved, this, [this] {
        refreshOperators();
        refreshRoles();
    });
    // The editor is positioned through the library before it is run.
    dispFormPos(&editor, 1);
    execDialog(&editor);
}

void TFrmOperGl::deleteSelected()
{
    QString code, name;
    if (!selected(&code, &name))
        return;
    data::DataModule &dm = *data::dmData();
    const bool operators = onOperatorTab();
    // Refused before the question is put; the delete checks again.
    const access::AdminResult allowed =
        operators ? access::checkOperatorDelete(dm, code) : access::checkRoleDelete(dm);
    if (!allowed.ok) {
        showMessage(allowed.message, allowed.kind);
        return;
    }
    const QString question = operators ? QStringLiteral("真的要删除当前用户") + name + QStringLiteral("吗？")
                                       : QStringLiteral("真的要删除当前角色") + name + QStringLiteral("吗？");
    // Any answer other than AnswerOk cancels, before anything is deleted.
    if (showMessage(question, MsgQuestion) != AnswerOk)
        return;
    const access::AdminResult r = operators ? access::deleteOperator(dm, code) : access::deleteRole(dm, code);
    // On failure the message and kind come from access. The list is reloaded in either case, so it
    // shows what the database now holds.
    if (!r.ok)
        showMessage(r.message, r.kind);
    // Only the list of the current tab is reloaded.
    operators ? refreshOperators() : refreshRoles();
}

} // namespace velmora::ui
