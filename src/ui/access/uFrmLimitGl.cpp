/*
 * A dialog that edits either an operator (user) or a role, chosen by the mode, and keyed by a code
 * where an empty code means a new record. The constructor builds only that mode's pages, chains
 * Enter from field to field ending at the save button, and then loads the stored record or clears
 * the form. Saving copies the widgets into an access record and hands it, with the code the dialog
 * was opened with, to the access layer. finishSave then either reports the failure and focuses the
 * named field, or emits saved and closes for an edit or clears the form for the next new entry.
 */
#include "uFrmLimitGl.h"
#include "app/DialogButtons.h"
#include "app/EnterKeys.h"
#include "access/OperatorAdmin.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Number of columns the permission names are laid into on the role's rights page.
constexpr int kLimitColumns = 4;

// Each text field gets an object name and a maximum length of 50 unless given one.
QLineEdit *lineEdit(const char *name, int maxLength = 50)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// Tab leaves the memo instead of inserting a tab, so keyboard navigation passes through it.
QPlainTextEdit *memoBox(const char *name)
{
    auto *m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(name));
    m->setTabChangesFocus(true);
    m->setFixedHeight(72);
    return m;
}

} // namespace

TFrmLimitGl::TFrmLimitGl(Mode mode, const QString &code, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_originalCode(code.trimmed())
{
    setObjectName(QStringLiteral("TFrmLimitGl"));
    setWindowTitle(mode == OperatorMode ? QStringLiteral("用户权限") : QStringLiteral("角色权限"));

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pcLimit"));
    m_disabled = new QCheckBox(mode == OperatorMode ? QStringLiteral("用户禁用") : QStringLiteral("角色禁用"));
    m_disabled->setObjectName(QStringLiteral("chkFlag"));
    // Only one build function runs, so the other mode's widgets stay null; the focus chain and the
    // load or clear below must stay on the same mode branch.
    if (mode == OperatorMode)
        buildOperatorPage();
    else
        buildRolePage();

    auto *note = new QLabel(QStringLiteral("角色指的是权限级别，对于增加的操作员，必须选择角色才可以给他分配操作权限"));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    auto *save = dialogButton(QStringLiteral("保存"), "btnSave");
    save->setDefault(true);
    auto *exit = dialogButton(QStringLiteral("退出"), "btnExit");
    connect(save, &QPushButton::clicked, this, &TFrmLimitGl::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *bottom = buttonRow({save, exit}, m_disabled);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(note);
    layout->addLayout(bottom);
    // Enter moves through the operator page as code, name, password, role, memo, the five rights
    // boxes, then the disabled box, and finally reaches save.
    if (mode == OperatorMode) {
        QList<QWidget *> chain{m_code, m_name, m_password, m_part, m_memo};
        chain.append(QList<QWidget *>(m_rights.cbegin(), m_rights.cend()));
        enterMovesOn(this, chain << m_disabled, save);
    } else {
        enterMovesOn(this, {m_partCode, m_partName, m_partMemo, m_disabled}, save);
    }

    if (mode == OperatorMode) {
        m_originalCode.isEmpty() ? clearOperator() : loadOperator();
        resize(440, sizeHint().height());
    } else {
        m_originalCode.isEmpty() ? clearRole() : loadRole();
        resize(620, 440);
    }
}

void TFrmLimitGl::keyPressEvent(QKeyEvent *event)
{
    // Enter in the permission list moves on too; the memo keeps it for new lines.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // A memo keeps Enter for new lines, and a focused button keeps the dialog's own Enter
    // handling; every other widget passes focus on.
    if (enter && !qobject_cast<QPlainTextEdit *>(focus) && !qobject_cast<QPushButton *>(focus)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmLimitGl::buildOperatorPage()
{
    auto *page = new QWidget;
    m_code = lineEdit("edtCode");
    m_name = lineEdit("edtName");
    m_password = lineEdit("edtPassWord");
    m_password->setEchoMode(QLineEdit::Password);
    m_part = new QComboBox;
    m_part->setObjectName(QStringLiteral("cbbPart"));
    // Editable without inserting: a typed role name is not added to the list but stays the current
    // text, which saveOperator hands on as the role name.
    m_part->setEditable(true);
    m_part->setInsertPolicy(QComboBox::NoInsert);
    m_part->addItems(access::enabledRoleNames(*data::dmData()));
    m_memo = memoBox("memMem");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户编号："), m_code);
    form->addRow(QStringLiteral("用户名称："), m_name);
    form->addRow(QStringLiteral("初始密码："), m_password);
    form->addRow(QStringLiteral("所属角色："), m_part);
    form->addRow(QStringLiteral("详细描述："), m_memo);

    auto *rights = new QGroupBox;
    rights->setObjectName(QStringLiteral("gbRights"));
    auto *row = new QHBoxLayout(rights);
    // names, captions and m_rights share one index, which also matches rec.rights in loading and
    // saving, so the order must not change.
    const char *names[] = {"chkNew", "chkEdit", "chkDel", "chkCheck", "chkSet"};
    const QStringList captions = {QStringLiteral("新  增"), QStringLiteral("修  改"), QStringLiteral("删  除"),
                                  QStringLiteral("审  核"), QStringLiteral("设  置")};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QCheckBox(captions[i]);
        box->setObjectName(QLatin1String(names[i]));
        m_rights << box;
        row->addWidget(box);
    }

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(rights);
    layout->addStretch();
    m_tabs->addTab(page, QStringLiteral(" 操 作 员 "));
}

void TFrmLimitGl::buildRolePage()
{
    auto *rolePage = new QWidget;
    m_partCode = lineEdit("edtPartCode");
    m_partName = lineEdit("edtPartName");
    m_partMemo = memoBox("memPartMem");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("角色编号："), m_partCode);
    form->addRow(QStringLiteral("角色名称："), m_partName);
    form->addRow(QStringLiteral("详细描述："), m_partMemo);
    auto *roleLayout = new QVBoxLayout(rolePage);
    roleLayout->addLayout(form);
    roleLayout->addStretch();
    m_tabs->addTab(rolePage, QStringLiteral(" 角    色 "));

    // Four columns filled top to bottom, like a check list box with columns.
    const QStringList names = access::offeredPermissionNames(*data::dmData());
    // Rows are the names divided by four, rounded up. With 10 names there are 3 rows, and name i
    // lands at row i % 3, column i / 3; names 0–2 fill column 0 and name 9 sits alone at the top
    // of column 3. The leftover cells stay empty, which is why every loop over the table checks
    // for a null item.
    const int rows = int((names.size() + kLimitColumns - 1) / kLimitColumns);
    m_limits = new QTableWidget(rows, kLimitColumns);
    m_limits->setObjectName(QStringLiteral("clbLimit"));
    m_limits->horizontalHeader()->hide();
    m_limits->verticalHeader()->hide();
    m_limits->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_limits->verticalHeader()->setDefaultSectionSize(22);
    m_limits->setShowGrid(false);
    m_limits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_limits->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QTableWidgetItem(names[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        m_limits->setItem(i % rows, i / rows, item);
    }
    // No cell starts selected, so the first Space or click does not toggle a name unasked.
    m_limits->setCurrentItem(nullptr);
    auto *all = dialogButton(QStringLiteral("全选"), "btnAll");
    auto *clear = dialogButton(QStringLiteral("清除"), "btnClear");
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(clear, &QPushButton::clicked, this, [this] { tickAll(false); });

    auto *limitPage = new QWidget;
    QHBoxLayout *buttons = buttonRow({all, clear});
    auto *layout = new QVBoxLayout(limitPage);
    layout->addWidget(m_limits);
    layout->addLayout(buttons);
    m_tabs->addTab(limitPage, QStringLiteral(" 权限设置 "));
}

// An existing record's code is its key, so the box is disabled; the palette keeps the disabled
// text dark on a light background so the code stays readable.
void TFrmLimitGl::lockCode(QLineEdit *box)
{
    box->setEnabled(false);
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xe4, 0xe9, 0xf0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x1f, 0x4e, 0x8c));
    box->setPalette(p);
}

void TFrmLimitGl::loadOperator()
{
    const access::OperatorRecord rec = access::loadOperator(*data::dmData(), m_originalCode, &m_loaded);
    m_code->setText(rec.code);
    m_name->setText(rec.name);
    // The stored password is a hash: the box stays empty and keeps it unless typed over.
    m_password->clear();
    m_password->setPlaceholderText(QStringLiteral("不修改请留空"));
    // Clearing the index first and then setting the edit text shows the stored role name even when
    // it is not among the listed names.
    m_part->setCurrentIndex(-1);
    m_part->setEditText(rec.roleName);
    m_memo->setPlainText(rec.memo);
    m_disabled->setChecked(rec.disabled);
    for (int i = 0; i < 5; ++i)
        m_rights[i]->setChecked(rec.rights[i]);
    // The code stays locked for the rest of the dialog's life, including after a failed save.
    lockCode(m_code);
    m_name->setFocus();
}

void TFrmLimitGl::clearOperator()
{
    m_code->clear();
    m_name->clear();
    m_password->clear();
    m_part->setCurrentIndex(-1);
    m_part->setEditText(QString());
    m_memo->clear();
    m_disabled->setChecked(false);
    // A new operator starts with all five rights ticked, not none.
    for (QCheckBox *box : m_rights)
        box->setChecked(true);
    m_code->setFocus();
}

void TFrmLimitGl::loadRole()
{
    const access::RoleRecord rec = access::loadRole(*data::dmData(), m_originalCode, &m_loaded);
    m_partCode->setText(rec.code);
    m_partName->setText(rec.name);
    m_partMemo->setPlainText(rec.memo);
    m_disabled->setChecked(rec.disabled);
    // A name is ticked only if the role's stored names contain its exact text; stored names not
    // offered in the table have no cell and are not shown.
    for (int r = 0; r < m_limits->rowCount(); ++r)
        for (int c = 0; c < m_limits->columnCount(); ++c)
            if (QTableWidgetItem *item = m_limits->item(r, c))
                item->setCheckState(rec.permissionNames.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    lockCode(m_partCode);
    m_partName->setFocus();
}

void TFrmLimitGl::clearRole()
{
    m_partCode->clear();
    m_partName->clear();
    m_partMemo->clear();
    m_disabled->setChecked(false);
    tickAll(false);
    // Back to the first page so the focused code box is visible.
    m_tabs->setCurrentIndex(0);
    m_partCode->setFocus();
}

void TFrmLimitGl::tickAll(bool ticked)
{
    for (int r = 0; r < m_limits->rowCount(); ++r)
        for (int c = 0; c < m_limits->columnCount(); ++c)
            if (QTableWidgetItem *item = m_limits->item(r, c))
                item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFrmLimitGl::save()
{
    // The mode chosen at construction decides which record is built and saved.
    m_mode == OperatorMode ? saveOperator() : saveRole();
}

void TFrmLimitGl::saveOperator()
{
    access::OperatorRecord rec;
    rec.code = m_code->text();
    rec.name = m_name->text();
    rec.password = m_password->text();
    rec.roleName = m_part->currentText();
    rec.memo = m_memo->toPlainText();
    rec.disabled = m_disabled->isChecked();
    for (int i = 0; i < 5; ++i)
        rec.rights[i] = m_rights[i]->isChecked();
    // The original code goes with the record so the save can tell an insert (empty) from an update
    // of that code.
    finishSave(access::saveOperator(*data::dmData(), rec, m_originalCode), rec.code);
}

void TFrmLimitGl::saveRole()
{
    access::RoleRecord rec;
    rec.code = m_partCode->text();
    rec.name = m_partName->text();
    rec.memo = m_partMemo->toPlainText();
    rec.disabled = m_disabled->isChecked();
    // List order is column by column, as the names were laid out.
    for (int c = 0; c < m_limits->columnCount(); ++c)
        for (int r = 0; r < m_limits->rowCount(); ++r)
            if (QTableWidgetItem *item = m_limits->item(r, c); item && item->checkState() == Qt::Checked)
                rec.permissionNames << item->text();
    // The names are passed in the column-by-column order, the same order they were laid out in.
    finishSave(access::saveRole(*data::dmData(), rec, m_originalCode), rec.code);
}

void TFrmLimitGl::finishSave(const access::AdminResult &r, const QString &code)
{
    if (!r.ok) {
        showMessage(r.message, r.kind);
        // findChild with an empty name would match any child widget, so the focus target is only
        // used when a name was given; an unknown name finds nothing and focus stays put.
        if (auto *w = findChild<QWidget *>(r.focus); w && !r.focus.isEmpty()) {
            // The role's fields are on the first page, the rights on the second.
            if (m_mode == RoleMode)
                m_tabs->setCurrentIndex(0);
            w->setFocus();
        }
        return;
    }
    // The trimmed code goes out with the signal and is kept in m_savedCode.
    m_savedCode = code.trimmed();
    emit saved(m_savedCode);
    // After an edit the dialog closes as accepted; after a new record it stays open with a cleared
    // form, so several records can be entered in a row.
    if (!m_originalCode.isEmpty())
        accept();
    else
        m_mode == OperatorMode ? clearOperator() : clearRole();
}

} // namespace velmora::ui
