/*
 * Builds the filter widgets of a statistics window from its spec and reads them back as
 * FilterValues. The constructor lays out the date line and one box per filter on four slots, each
 * made of a label column and a box column. buildBox stores each box under its filter key in
 * m_boxes and each radio group in m_choiceGroups; values(), box() and the event filter look them
 * up there. Staff, department and sub-type combo boxes refill their code lists each time they take
 * focus, and staff lists are also filled once at the first show. m_spec is held by reference, so
 * the spec must outlive the panel.
 */
#include "StatisticsFilterPanel.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/CodeLists.h"
#include "catalogue/Partners.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgGoodXz.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataModule.h"
#include "data/DatePicker.h"
#include "data/report/ReportFunctions.h"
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
#include <QRadioButton>
#include <QToolButton>

namespace velmora::ui {

using statistics::Filter;
using statistics::FilterKind;

namespace {

// Only these kinds get a "…" button that opens a catalogue picker next to the text box.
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

// Choice and check filters are the ones moved to the shared options line when options sit on their
// own rows.
bool isOption(FilterKind kind)
{
    return kind == FilterKind::Choice || kind == FilterKind::Check;
}

void refillCodeList(QComboBox *combo, const QString &kind)
{
    // clear() also wipes an editable combo's text, so the typed text is saved and put back over
    // the new list.
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(catalogue::codeListItems(*data::dmData(), kind));
    combo->setCurrentText(typed);
}

const QString kStaffKind = QStringLiteral("empname");
const QString kDepotKind = QStringLiteral("depot");

} // namespace

StatisticsFilterPanel::StatisticsFilterPanel(const StatisticsWindowSpec &spec, QWidget *parent)
    : QWidget(parent), m_spec(spec)
{
    const statistics::StatisticsDescription &d = m_spec.description;
    setObjectName(QStringLiteral("pnlFilters"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    int col = 0;
    // The slot col runs from 0 to 3. A label goes into grid column col*2, and the box into
    // col*2+1, spanning span*2−1 columns. For example, a choice (span 2) arriving at slot 3 wraps
    // to the next row: its box sits at grid column 1 across 3 columns, and col becomes 2.
    const auto place = [&](QWidget *label, QWidget *box, int span = 1) {
        if (col + span > 4) {
            ++row;
            col = 0;
        }
        // With no label (null), qobject_cast yields null, so only the box is placed.
        if (auto *caption = qobject_cast<QLabel *>(label)) {
            caption->setBuddy(box);
            grid->addWidget(label, row, col * 2);
        }
        grid->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
    // The options line is made only for spec.optionsOnOwnRows, and its address doubles as that
    // flag below.
    QHBoxLayout *options = m_spec.optionsOnOwnRows ? new QHBoxLayout : nullptr;
    if (d.hasDates()) {
        if (options)
            grid->addWidget(buildDates(), row++, 0, 1, 8);
        else
            place(new QLabel(d.dateCaption), buildDates(), 2);
    }
    for (const Filter &f : d.filters) {
        // The two date filters are served by the date line, not by a box of their own.
        if (f.kind == FilterKind::FromDate || f.kind == FilterKind::ToDate)
            continue;
        QWidget *box = buildBox(f);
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
        // If the last box row is partly used (col is not 0), the options go one row lower;
        // otherwise they take the current row.
        grid->addLayout(options, col ? row + 1 : row, 0, 1, 8);
    }
    // Only the box columns stretch; label columns stay at their text width.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
}

QString StatisticsFilterPanel::nameOf(const Filter &f) const
{
    if (m_spec.boxesNamedByKey || f.kind == FilterKind::Choice || f.kind == FilterKind::Check)
        return f.key;
    // For example, key "goodsCode" gives "edtGoodsCode".
    return QStringLiteral("edt") + f.key.left(1).toUpper() + f.key.mid(1);
}

QWidget *StatisticsFilterPanel::buildDates()
{
    auto *dates = new QWidget;
    m_fromOn = new QCheckBox(QStringLiteral("自"));
    // QCheckBox starts unchecked, so the range is off until ticked, and values() then leaves from
    // and to unset.
    m_fromOn->setObjectName(QStringLiteral("chk") + m_spec.fromName);
    m_toOn = new QCheckBox(QStringLiteral("至"));
    m_toOn->setObjectName(QStringLiteral("chk") + m_spec.toName);
    m_from = makeDatePicker(dates, QStringLiteral("dtp") + m_spec.fromName);
    m_to = makeDatePicker(dates, QStringLiteral("dtp") + m_spec.toName);
    const QDate today = QDate::currentDate();
    // The pickers default to the first of this month through today.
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

QWidget *StatisticsFilterPanel::buildBox(const Filter &f)
{
    QWidget *result = nullptr;
    switch (f.kind) {
    case FilterKind::Staff:
    case FilterKind::Department: {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        // The typed name is not added to the list; the list itself is filled later, on focus or at
        // the first show.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(this);
        result = combo;
        break;
    }
    case FilterKind::SubType: {
        auto *combo = new QComboBox;
        combo->addItems(f.items);
        // No entry is chosen at first, so the filter starts empty.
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
            // Object names are the key plus the index ("rbPeriod0", …), and each button's group id
            // is its index, which values() reports.
            b->setObjectName(f.key + QString::number(i));
            group->addButton(b, i);
            line->addWidget(b);
        }
        line->addStretch();
        // The first choice is checked, so a row with buttons always has a selection.
        if (QAbstractButton *first = group->button(0))
            first->setChecked(true);
        m_choiceGroups.insert(f.key, group);
        result = host;
        break;
    }
    case FilterKind::Check: {
        auto *box = new QCheckBox(f.caption);
        // Every check box reports through the one signal; the window then filters the open result
        // again.
        connect(box, &QCheckBox::toggled, this, &StatisticsFilterPanel::checkToggled);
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
        // The edit, not its host, gets the filter's name, and it is what m_boxes holds. That is
        // why this case returns early instead of naming the host below.
        edit->setObjectName(nameOf(f));
        auto *button = new QToolButton;
        button->setObjectName(nameOf(f) + QStringLiteral("Btn"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, f, edit] { pick(f, edit); });
        line->addWidget(edit, 1);
        line->addWidget(button);
        m_boxes.insert(f.key, edit);
        return host;
    }
    }
    // For a choice this names and stores the host widget; values() finds its group through
    // m_choiceGroups instead.
    result->setObjectName(nameOf(f));
    m_boxes.insert(f.key, result);
    return result;
}

QLineEdit *StatisticsFilterPanel::box(const QString &key) const
{
    QWidget *w = m_boxes.value(key);
    // A combo box answers with its line edit, which Qt returns only for an editable combo; the
    // sub-type combo therefore gives null.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

statistics::FilterValues StatisticsFilterPanel::values() const
{
    statistics::FilterValues v;
    if (m_fromOn && m_fromOn->isChecked())
        v.from = m_from->date();
    if (m_toOn && m_toOn->isChecked())
        v.to = m_to->date();
    for (const Filter &f : m_spec.description.filters) {
        QWidget *box = m_boxes.value(f.key);
        // Line edits are tested before combo boxes and check boxes. A choice's host matches none
        // of them and falls to its group, and the date filters have no box and are skipped.
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            v.texts.insert(f.key, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            v.texts.insert(f.key, combo->currentText());
        else if (auto *check = qobject_cast<QCheckBox *>(box))
            v.checks.insert(f.key, check->isChecked());
        else if (QButtonGroup *group = m_choiceGroups.value(f.key))
            v.choices.insert(f.key, qMax(0, group->checkedId()));
    }
    return v;
}

QString StatisticsFilterPanel::periodCaption(const QString &title) const
{
    // This needs the date line to exist, so it may be called only for descriptions with dates.
    return report::PeriodCaption(m_fromOn->isChecked(), m_from->date(), m_toOn->isChecked(), m_to->date(), title);
}

void StatisticsFilterPanel::pick(const Filter &f, QLineEdit *edit)
{
    QString chosen;
    switch (f.kind) {
    case FilterKind::Supplier:
        // The picker opens on the current text, and whatever it returns replaces the text.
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

void StatisticsFilterPanel::refillSubType(const Filter &f, QComboBox *box)
{
    // refillFrom names a choice filter, and its checked id indexes refillKinds. For example, id 1
    // loads the list of refillKinds[1].
    QButtonGroup *direction = m_choiceGroups.value(f.refillFrom);
    const QString kind = direction ? f.refillKinds.value(direction->checkedId()) : QString();
    // With no such group, or no kind for that id, the list is left as it was.
    if (kind.isEmpty())
        return;
    box->clear();
    box->addItems(catalogue::codeListItems(*data::dmData(), kind));
    box->setCurrentIndex(-1);
}

void StatisticsFilterPanel::showEvent(QShowEvent *event)
{
    // Staff lists are loaded only at the first show, so an opened window offers names before any
    // box takes focus.
    if (!m_staffFilled) {
        m_staffFilled = true;
        for (const Filter &f : m_spec.description.filters)
            if (f.kind == FilterKind::Staff)
                if (auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key)))
                    refillCodeList(combo, kStaffKind);
    }
    QWidget::showEvent(event);
}

bool StatisticsFilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is swallowed here so that the box does not act on it, and focus moves on as with
        // Tab.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (const Filter &f : m_spec.description.filters) {
            auto *combo = qobject_cast<QComboBox *>(m_boxes.value(f.key));
            // Only combo boxes are refilled; line edits have this filter just for the Enter
            // handling.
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

} // namespace velmora::ui
