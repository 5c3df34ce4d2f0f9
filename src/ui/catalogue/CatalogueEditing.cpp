/*
 * Provides the building blocks of the catalogue edit dialogs and the CatalogueEditor dialog they
 * share. The editing helpers make figure boxes sized by the display decimals,
 * first/prior/next/last buttons, Enter-as-Tab key handling, tab chains, category trees and combo
 * refills. A CatalogueEditor is constructed, its fields are made with the field helpers, with
 * codeField before memoField, and then laid out by arrange(), which builds the navigator; start()
 * comes after that, because loading a record updates the navigator. Loading and saving go through
 * loadRecord and storeRecord. A FormSnapshot taken at each load or reset tells save-less closing
 * whether anything changed.
 */
#include "CatalogueEditing.h"
#include "uFrmTreeCodeMan.h"
#include "app/CommandIcons.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/Materials.h"
#include "data/DataModule.h"
#include "data/FormSnapshot.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"
#include <QTreeWidget>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace velmora::ui::editing {

namespace {
// Reads the decimals from the data module's settings, or from default DisplaySettings when there
// is no data module, and clamps them to 0..10: a setting of 12 gives 10, and -1 gives 0.
int decimalsOf(Decimals which)
{
    const data::DataModule *dm = data::dmData();
    const data::DisplaySettings defaults;
    const data::DisplaySettings &s = dm ? dm->settings : defaults;
    const int d = which == Decimals::Amount ? s.iAmount : which == Decimals::Price ? s.iPrice : s.iTotal;
    return qBound(0, d, 10);
}
} // namespace

// Money boxes also get the display picture from moneyPicture for the same number of decimals.
FigureEdit *moneyEdit(QWidget *parent, const QString &objectName, Decimals decimals)
{
    const int d = decimalsOf(decimals);
    return new FigureEdit(parent, objectName, d, data::moneyPicture(d));
}

// Quantities use the amount decimals and no picture.
FigureEdit *numberEdit(QWidget *parent, const QString &objectName)
{
    return new FigureEdit(parent, objectName, decimalsOf(Decimals::Amount));
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// With current 0 of 3, 首项 and 前项 are off and 后项 and 末项 are on; at 2 of 3 the reverse holds. A
// current of -1 turns all four off, and so does index 0 of a one-item list.
void Navigator::update(int current, int count) const
{
    first->setEnabled(current > 0);
    prior->setEnabled(current > 0);
    next->setEnabled(current >= 0 && current < count - 1);
    last->setEnabled(current >= 0 && current < count - 1);
}

void Navigator::setVisible(bool visible) const
{
    for (QToolButton *b : {first, prior, next, last})
        b->setVisible(visible);
}

// The buttons take their icons from their object names and never take focus, so clicking one
// leaves the caret where it was.
Navigator navigator(QWidget *parent, QHBoxLayout *row, const std::function<void(int step)> &move)
{
    // step: -2 first, -1 prior, 1 next, 2 last.
    auto make = [&](const char *name, const QString &tip, int step) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(commandIcon(b->objectName()));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // move is copied into the handler because the reference parameter is gone once navigator
        // returns.
        QObject::connect(b, &QToolButton::clicked, parent, [move, step] { move(step); });
        row->addWidget(b);
        return b;
    };
    Navigator n;
    n.first = make("tbFirst", QStringLiteral("首项"), -2);
    n.prior = make("tbPrior", QStringLiteral("前项"), -1);
    n.next = make("tbNext", QStringLiteral("后项"), 1);
    n.last = make("tbLast", QStringLiteral("末项"), 2);
    return n;
}

// Walks the focus chain from the focused widget until it comes round again, and focuses the first
// widget inside window that is visible, enabled, accepts Tab and has no focus proxy. Nothing
// happens when no widget has focus or none qualifies.
void focusNext(QWidget *window)
{
    QWidget *from = window->focusWidget();
    if (!from)
        return;
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w != window && window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Returns true when the key was used up. Ctrl+S is always swallowed but clicks ok only when it is
// shown and enabled, so a view-only dialog ignores it. An unmodified Enter moves to the next field
// unless it falls in multi-line text, on a button, in a combo with its list open, or on an object
// outside the dialog.
bool editKeys(QDialog *dialog, QObject *watched, QEvent *event, QPushButton *ok)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
        if (ok && ok->isVisible() && ok->isEnabled())
            ok->click();
        return true;
    }
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier)
        return false;
    if (qobject_cast<QPlainTextEdit *>(watched) || qobject_cast<QTextEdit *>(watched)
        || qobject_cast<QAbstractButton *>(watched))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view() && combo->view()->isVisible())
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !dialog->isAncestorOf(w))
        return false;
    focusNext(dialog);
    return true;
}

// Links each widget to the one after it; with fewer than two widgets nothing is set.
void tabOrder(const QList<QWidget *> &chain)
{
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

namespace {
// Each item keeps its category path under Qt::UserRole, which categoryPathOf reads back.
void addNodes(QTreeWidgetItem *parent, const catalogue::CategoryNode &node)
{
    for (const catalogue::CategoryNode &child : node.children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{child.name});
        item->setData(0, Qt::UserRole, child.path);
        addNodes(item, child);
    }
}
} // namespace

// Clearing first lets the tree be refilled without doubling it. With no data module the tree stays
// empty. A failed read shows the error but still adds the returned root, whose path is the empty
// string.
void fillCategories(QTreeWidget *tree, catalogue::CategoryKind kind, const QString &rootCaption)
{
    tree->clear();
    auto *dm = data::dmData();
    if (!dm)
        return;
    bool ok = false;
    const catalogue::CategoryNode root = catalogue::FillCategoryTree(*dm, rootCaption, kind, &ok);
    if (!ok)
        showMessage(QStringLiteral("打开操作失败，请检查数据连接... "), MsgError);
    auto *top = new QTreeWidgetItem(tree, QStringList{root.name});
    top->setData(0, Qt::UserRole, QString());
    addNodes(top, root);
    top->setExpanded(true);
    tree->setCurrentItem(top);
}

// The root and a tree with nothing selected both give an empty path.
QString categoryPathOf(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// An unchanged list is left alone so the shown choice and any typed text stay as they are. Signals
// are blocked while the items are swapped, and the old text is put back: if "kg" is no longer
// listed, findText gives -1 and setCurrentText still leaves "kg" in the editable box.
void refill(QWidget *widget, const QStringList &items)
{
    auto *combo = qobject_cast<QComboBox *>(widget);
    if (!combo)
        return;
    QStringList present;
    for (int i = 0; i < combo->count(); ++i)
        present << combo->itemText(i);
    if (present == items)
        return;
    const QString shown = combo->currentText();
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(combo->findText(shown, Qt::MatchExactly));
    combo->setCurrentText(shown);
    combo->blockSignals(false);
}

} // namespace velmora::ui::editing

namespace velmora::ui {

using namespace catalogue;

namespace {
const QString kDiscardRecord = QStringLiteral("当前记录尚未保存，真的要放弃所做的修改吗？");
} // namespace

CatalogueEditor::CatalogueEditor(QWidget *parent, EditorDescription description, EditMode mode,
                                 const QList<qint64> &ids, int current, bool fromPicker)
    : QDialog(parent), m_desc(std::move(description)), m_mode(fromPicker ? EditMode::Add : mode),
      m_fromPicker(fromPicker), m_ids(ids), m_current(current)
{
    setObjectName(m_desc.objectName);
}

// In Edit or View an out-of-range index falls back to the first id, or to -1 when there are none,
// in which case loadCurrent only updates the navigator.
void CatalogueEditor::start()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(m_desc.addCaption);
        resetRecord();
    } else {
        setWindowTitle(m_desc.editCaption);
        if (m_current < 0 || m_current >= m_ids.size())
            m_current = m_ids.isEmpty() ? -1 : 0;
        loadCurrent();
    }
}

QGridLayout *CatalogueEditor::fieldGrid()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

// Each logical column takes two grid columns, label then field: col 1 uses grid columns 2 and 3.
void CatalogueEditor::place(QGridLayout *grid, int row, int col, const QString &label, QWidget *field)
{
    grid->addWidget(editing::fieldLabel(label, this), row, col * 2);
    grid->addWidget(field, row, col * 2 + 1);
}

void CatalogueEditor::placeMemo(QGridLayout *grid, int row, const QString &label, QPlainTextEdit *memo)
{
    auto *memoLabel = editing::fieldLabel(label, this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, row, 0);
    // The memo spans grid columns 1 to 3, the width of two label-field pairs.
    grid->addWidget(memo, row, 1, 1, 3);
}

QLineEdit *CatalogueEditor::lineField(const char *objectName)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

QLineEdit *CatalogueEditor::codeField()
{
    // m_code is read by memoField, arrange and lockCode, so this field must be made before them.
    m_code = lineField("edtCode");
    return m_code;
}

QComboBox *CatalogueEditor::comboField(const char *objectName)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setEditable(true);
    // Typed text never becomes a new list item.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QWidget *CatalogueEditor::categoryField(CategoryKind kind, QLineEdit *&edit, QToolButton *&button)
{
    // The category can only be set through the picker button, which arrange disables in View mode.
    edit = lineField("edtType");
    edit->setReadOnly(true);
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnType"));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    QLineEdit *field = edit;
    connect(button, &QToolButton::clicked, this,
            [this, kind, field] { field->setText(TFrmTreeCodeMan::PickCategory(this, kind, field->text())); });
    m_viewDisabled << button;
    return box;
}

QWidget *CatalogueEditor::amountField(editing::FigureEdit *&amount, QComboBox *&unit)
{
    amount = editing::numberEdit(this, QStringLiteral("edtAmount"));
    unit = comboField("cbbUnit");
    unit->setMinimumContentsLength(4);
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(amount, 1);
    row->addWidget(unit);
    // Keeping the unit box in m_unit lets each visit to it refill the unit names.
    m_unit = unit;
    m_viewDisabled << unit;
    return box;
}

void CatalogueEditor::followOpeningValue(editing::FigureEdit *amount, editing::FigureEdit *price,
                                         editing::FigureEdit *value)
{
    // The value box follows both inputs, recomputed through openingValue whenever either one
    // changes.
    auto update = [amount, price, value] { value->setFigure(openingValue(amount->figure(), price->figure())); };
    connect(amount, &QDoubleSpinBox::valueChanged, this, update);
    connect(price, &QDoubleSpinBox::valueChanged, this, update);
}

QPlainTextEdit *CatalogueEditor::memoField(const char *objectName, int lines)
{
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QString::fromLatin1(objectName));
    memo->setTabChangesFocus(true);
    // The height is the code field's height hint times lines.
    memo->setFixedHeight(m_code->sizeHint().height() * lines);
    return memo;
}

QCheckBox *CatalogueEditor::stoppedField()
{
    auto *flag = new QCheckBox(QStringLiteral("停用"), this);
    flag->setObjectName(QStringLiteral("chkFlag"));
    m_viewDisabled << flag;
    return flag;
}

void CatalogueEditor::disableWhenViewing(const QList<QWidget *> &fields)
{
    m_viewDisabled << fields;
}

void CatalogueEditor::arrange(QGridLayout *fields, const std::function<void(QVBoxLayout *)> &between)
{
    auto *bottom = new QHBoxLayout;
    // Step -2 goes to 0, 2 to n - 1, and ±1 is relative; moveTo drops any target out of range, so
    // next at index 4 of 5 does nothing.
    m_nav = editing::navigator(this, bottom, [this](int step) {
        const int n = int(m_ids.size());
        moveTo(step == -2 ? 0 : step == 2 ? n - 1 : m_current + step);
    });
    chkContinue = new QCheckBox(QStringLiteral("连续新增"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    chkContinue->setChecked(true);
    // Toggling 连续新增 is left out of the snapshot, so it never counts as an unsaved entry.
    FormSnapshot::ignore(chkContinue);
    bottom->addWidget(chkContinue);
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // No button is auto-default, so Enter can never press one.
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 10);
    outer->setSpacing(m_desc.spacing);
    outer->addLayout(fields);
    if (between)
        between(outer);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    outer->addLayout(bottom);

    const bool add = m_mode == EditMode::Add;
    chkContinue->setVisible(add && !m_fromPicker);
    m_nav.setVisible(!add);
    // lockCode rebuilds the palette from this copy on every call, so its colours never pile up.
    m_codePalette = m_code->palette();
    lockCode();
    // View mode makes every line edit, spin box and plain text read-only, disables the registered
    // fields and hides 确定.
    if (m_mode == EditMode::View) {
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        for (QDoubleSpinBox *e : findChildren<QDoubleSpinBox *>())
            e->setReadOnly(true);
        for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
            e->setReadOnly(true);
        for (QWidget *w : std::as_const(m_viewDisabled))
            w->setEnabled(false);
        btnOk->hide();
        btnCancel->setText(QStringLiteral("关闭"));
    }

    connect(btnOk, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Records the dialog and entryModels() as they are now, for hasEntries to compare against.
void CatalogueEditor::noteEntriesStart() { m_entries.take({this}, entryModels()); }

bool CatalogueEditor::hasEntries() const
{
    // A view-only dialog never has entries, so closing it never asks.
    return m_mode != EditMode::View && m_entries.changed({this}, entryModels());
}

bool CatalogueEditor::confirmDiscard() const { return showMessage(kDiscardRecord, MsgQuestion) == AnswerOk; }

void CatalogueEditor::reject()
{
    // Esc, "取消" and the frame's close button all come here.
    if (hasEntries() && !confirmDiscard())
        return;
    QDialog::reject();
}

void CatalogueEditor::watchKeys(QWidget *except)
{
    // Only children present now are watched; a widget inside except, or except itself, is skipped.
    for (QWidget *w : findChildren<QWidget *>())
        if (!except || !except->isAncestorOf(w))
            w->installEventFilter(this);
}

void CatalogueEditor::lockCode()
{
    // Editable codes are never locked. Otherwise the code is locked when editing a stored record,
    // unless blankCodeGiven allows filling in a blank stored code; in Add mode it stays open.
    if (m_mode == EditMode::View || m_desc.storedCode == EditorDescription::StoredCode::Editable)
        return;
    const bool locked = m_mode == EditMode::Edit && !(m_desc.blankCodeGiven && m_storedCode.trimmed().isEmpty());
    m_code->setReadOnly(locked);
    // Click focus keeps a locked code out of the Tab and Enter moves.
    m_code->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette p = m_codePalette;
    if (locked && m_desc.storedCode == EditorDescription::StoredCode::FixedGrey) {
        p.setColor(QPalette::Base, QColor(0xf0, 0xf0, 0xe8));
        p.setColor(QPalette::Text, QColor(0x70, 0x70, 0x70));
    } else if (locked) {
        p.setColor(QPalette::Base, p.color(QPalette::Window));
    }
    m_code->setPalette(p);
}

void CatalogueEditor::fieldFocused(QObject *field)
{
    if (field == m_unit && m_unit)
        if (auto *dm = data::dmData())
            editing::refill(m_unit, unitNames(*dm));
}

bool CatalogueEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Focus coming back from a drop-down's own list is no new visit: a refill
    // then would take away the item just picked.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        fieldFocused(watched);
    if (editing::editKeys(this, watched, event, btnOk))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CatalogueEditor::keyPressEvent(QKeyEvent *event)
{
    // Enter is a field move here, never the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void CatalogueEditor::resetRecord()
{
    // An id of 0 marks a new record; save then calls storeRecord with 0.
    m_editId = 0;
    m_storedCode.clear();
    clearFields();
    noteEntriesStart();
}

void CatalogueEditor::loadCurrent()
{
    // The navigator is updated before any early return, so it matches m_current even without a
    // data module.
    m_nav.update(m_current, int(m_ids.size()));
    auto *dm = data::dmData();
    if (!dm || m_current < 0)
        return;
    const Loaded r = loadRecord(*dm, m_ids.at(m_current));
    if (!r.found) {
        // Nothing of the record shown before may be saved in its place.
        resetRecord();
        lockCode();
        showMessage(kRecordGone, MsgWarning);
        return;
    }
    m_editId = r.id;
    m_storedCode = r.code;
    // lastCode names the record shown even when nothing gets saved.
    m_outcome.lastCode = r.code;
    lockCode();
    noteEntriesStart();
}

void CatalogueEditor::moveTo(int index)
{
    // Add mode has no navigation, and moving to the index already shown does not reload it.
    if (m_mode == EditMode::Add || index < 0 || index >= m_ids.size() || index == m_current)
        return;
    m_current = index;
    loadCurrent();
}

bool CatalogueEditor::save()
{
    auto *dm = data::dmData();
    if (!dm || m_mode == EditMode::View)
        return false;
    // Pending edits are committed first so the checks and storeRecord see them; any figure box
    // that refuses its entry stops the save.
    commitPending();
    for (QDoubleSpinBox *box : findChildren<QDoubleSpinBox *>())
        if (auto *figure = dynamic_cast<editing::FigureEdit *>(box); figure && figure->refusesEntry())
            return false;
    // Edit with no id happens after loadCurrent found the record gone and reset the fields.
    if (m_mode == EditMode::Edit && m_editId <= 0) {
        showMessage(kRecordGone, MsgWarning);
        return false;
    }
    const SaveResult r = storeRecord(*dm, m_mode == EditMode::Edit ? m_editId : 0);
    if (!r.ok) {
        showMessage(r.message, r.kind);
        // r.focus names the field to blame by object name; an unknown name leaves focus where it
        // is.
        if (auto *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    m_outcome.changed = true;
    m_outcome.lastCode = r.code;
    // In Add mode with 连续新增 checked, outside a picker, the dialog clears for the next record and
    // stays open.
    if (m_mode == EditMode::Add && !m_fromPicker && chkContinue->isChecked()) {
        resetRecord();
        m_code->setFocus();
        return true;
    }
    accept();
    return true;
}

// Positions the dialog, runs it modally and returns what it recorded, whether accepted or not.
EditOutcome CatalogueEditor::execEditor(CatalogueEditor &dialog)
{
    dispFormPos(&dialog, 1);
    execDialog(&dialog);
    return dialog.outcome();
}

bool CatalogueEditor::nothingToEdit(EditMode mode, const QList<qint64> &ids)
{
    // Only Edit or View with no ids at all is refused, with kNothingToEdit.
    if (mode == EditMode::Add || !ids.isEmpty())
        return false;
    showMessage(kNothingToEdit, MsgError);
    return true;
}

} // namespace velmora::ui
