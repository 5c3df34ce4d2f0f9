/*
 * Provides an editable order-line grid built on DataGrid. A local delegate edits figure columns as
 * plain text that acceptNumber checks, draws a "…" pick button in chosen columns and sends Enter
 * from an open editor to the grid. setEditing switches editing on and off: it toggles read-only
 * state, the F9 and F10 line actions and the pick buttons. Those actions only emit requests, and
 * the screen itself adds or removes rows. Field names are matched case-insensitively through
 * lowercase keys. A product rule recomputes the amount as quantity times price when either changes
 * in the model; filling code sets m_filling to hold that back.
 */
#include "LineGrid.h"
#include "GridDelegate.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace velmora::ui {

namespace {

// Lowercase keys make lookups in the kind, pick-button and fixed-field sets case-insensitive.
QString key(const QString &field) { return field.toLower(); }

// Cells of a line grid: pick lists and plain texts as every grid has them,
// figures checked before they reach the line, and the "…" button.
class LineDelegate : public GridDelegate
{
public:
    explicit LineDelegate(LineGrid *grid) : GridDelegate(grid->view()), m_grid(grid) {}

    static QRect buttonRect(const QRect &cell)
    {
        // The button is at most 20 px wide at the cell's right edge, inset 1 px top and bottom; a
        // narrower cell is taken up entirely by the button.
        const int w = qMin(20, cell.width());
        return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
    }

    QString fieldOf(const QModelIndex &index) const
    {
        return m_grid->rowSet()->column(index.column()).fieldName;
    }

    bool buttonAt(const QModelIndex &index) const
    {
        return m_grid->pickButtonsShown() && m_grid->hasPickButton(fieldOf(index));
    }

    bool isNumber(const QModelIndex &index) const
    {
        // Every kind other than Text counts as a figure; a field with no registered kind answers
        // Text.
        return m_grid->numberKind(fieldOf(index)) != data::NumberKind::Text;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Figures are typed as text and checked when handed over, so a slip
        // gets its message instead of a spin box's silent clamp.
        QWidget *editor = nullptr;
        if (isNumber(index)) {
            auto *edit = new QLineEdit(parent);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setFrame(false);
            editor = edit;
        } else {
            editor = GridDelegate::createEditor(parent, option, index);
        }
        // The delegate filters its own editors' keys, so it sees Enter before the line edit or the
        // view handles it.
        if (editor)
            editor->installEventFilter(const_cast<LineDelegate *>(this));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (isNumber(index)) {
            if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
                const QVariant v = index.data(Qt::EditRole);
                double d = 0;
                // Fifteen significant digits show a stored double without binary noise, so 0.1
                // appears as 0.1; a value that is not numeric is shown as its text.
                edit->setText(data::numericValue(v, &d) ? QString::number(d, 'g', 15) : v.toString());
                return;
            }
        }
        GridDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (isNumber(index)) {
            if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
                // On a bad entry acceptNumber shows its message and leaves the model's old value
                // in place.
                m_grid->acceptNumber(index, edit->text());
                return;
            }
        }
        GridDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!buttonAt(index)) {
            GridDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        // The text is painted only in the area left of the button, so it does not run under it.
        text.rect.setRight(buttonRect(option.rect).left() - 1);
        GridDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && buttonAt(index)) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A release inside the button runs the pick and consumes the event; a release
            // elsewhere in the cell is handled as usual.
            if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
                m_grid->runPick();
                return true;
            }
        }
        return GridDelegate::editorEvent(event, model, option, index);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Enter in an open cell posts it and follows the window's rule,
            // as Enter on a closed cell does.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                m_grid->pressEnter();
                return true;
            }
        }
        return GridDelegate::eventFilter(watched, event);
    }

private:
    LineGrid *m_grid;
};

} // namespace

LineGrid::LineGrid(QWidget *parent) : DataGrid(parent)
{
    setRowSelect(false);
    setMultiSelect(false);
    setEnterMovesToNextColumn(false);
    setFooterVisible(true);
    // A new line grid shows single cells, a footer and no selection of whole rows, and stays
    // read-only until setEditing(true).
    setReadOnly(true);
    view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    view()->setItemDelegate(new LineDelegate(this));

    m_addLine = new QAction(QStringLiteral("增行"), this);
    m_addLine->setObjectName(QStringLiteral("actAddLine"));
    m_addLine->setShortcut(QKeySequence(Qt::Key_F9));
    m_deleteLine = new QAction(QStringLiteral("删行"), this);
    m_deleteLine->setObjectName(QStringLiteral("actDelLine"));
    m_deleteLine->setShortcut(QKeySequence(Qt::Key_F10));
    // With this context, F9 and F10 fire only while focus is inside this grid, so two line grids
    // on one screen do not both react.
    for (QAction *a : {m_addLine, m_deleteLine})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_addLine, &QAction::triggered, this, [this] {
        // The requests are emitted only while editing.
        if (m_editing)
            emit addLineRequested();
    });
    connect(m_deleteLine, &QAction::triggered, this, [this] {
        if (m_editing)
            emit deleteLineRequested();
    });
    connect(this, &DataGrid::enterPressed, this, &LineGrid::enterKey);
    connect(rowSet(), &QAbstractItemModel::dataChanged, this, &LineGrid::lineChanged);
}

void LineGrid::setLineFields(const QStringList &fields)
{
    m_fields = fields;
    // Replacing the rows emits model changes; the flag keeps lineChanged from recomputing amounts
    // during the reset.
    m_filling = true;
    rowSet()->setRows(fields, {});
    m_filling = false;
}

void LineGrid::setLineColumns(const QList<LineColumn> &columns)
{
    QList<data::GridColumn> grid;
    for (const LineColumn &c : columns) {
        grid << c.column;
        // Text fields are not stored, because numberKind answers Text for any field it does not
        // hold.
        if (c.kind != data::NumberKind::Text)
            m_kinds.insert(key(c.column.fieldName), c.kind);
        if (c.pickButton)
            m_pickFields.insert(key(c.column.fieldName));
    }
    setColumns(grid);
}

data::NumberKind LineGrid::numberKind(const QString &field) const
{
    return m_kinds.value(key(field), data::NumberKind::Text);
}

bool LineGrid::hasPickButton(const QString &field) const { return m_pickFields.contains(key(field)); }

void LineGrid::setFixedFields(const QStringList &fields)
{
    m_fixed.clear();
    for (const QString &f : fields)
        m_fixed.insert(key(f));
    applyFixedFields();
}

void LineGrid::applyFixedFields()
{
    data::RowSetModel *rs = rowSet();
    for (int c = 0; c < rs->columnCount(); ++c) {
        data::GridColumn col = rs->column(c);
        const bool fixed = m_fixed.contains(key(col.fieldName));
        // Fixed fields become read-only and all others editable, which overrides the column's own
        // readOnly; only columns whose flag changes are updated.
        if (col.readOnly != fixed) {
            col.readOnly = fixed;
            rs->updateColumn(c, col);
        }
    }
}

void LineGrid::setProductRule(const QString &quantity, const QString &price, const QString &amount)
{
    m_quantity = quantity;
    m_price = price;
    m_amount = amount;
}

void LineGrid::setEditing(bool on)
{
    if (!on) {
        // Leaving the edit (saved or cancelled): an open cell is dropped, not handed over.
        QTableView *v = view();
        // closeEditor is a protected slot, so it is reached through invokeMethod; RevertModelCache
        // throws the typed text away instead of committing it.
        if (QWidget *editor = v->indexWidget(v->currentIndex()))
            QMetaObject::invokeMethod(v, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    }
    m_editing = on;
    m_buttonsShown = on;
    if (on)
        applyFixedFields();
    setReadOnly(!on);
    // The context menu and the view's actions hold the two line actions only while editing, so
    // their shortcuts work only then.
    setContextActions(on ? QList<QAction *>{m_addLine, m_deleteLine} : QList<QAction *>{});
    for (QAction *a : {m_addLine, m_deleteLine}) {
        if (on)
            view()->addAction(a);
        else
            view()->removeAction(a);
    }
    view()->viewport()->update();
}

void LineGrid::setLineActionTexts(const QString &add, const QString &remove)
{
    m_addLine->setText(add);
    m_deleteLine->setText(remove);
}

void LineGrid::runPick()
{
    if (m_editing && m_pick) {
        // An open cell is committed first, so the pick handler sees the value just typed.
        commitPending();
        m_pick();
    }
}

void LineGrid::commitPending()
{
    QTableView *v = view();
    QWidget *focus = QApplication::focusWidget();
    QWidget *editor = nullptr;
    if (focus && focus != v && v->isAncestorOf(focus)) {
        editor = focus;
        // Climbs from the focused widget to the viewport's direct child, which is the cell editor
        // even when focus sits in an inner widget such as a combo box's line edit.
        while (editor->parentWidget() && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
    } else {
        // An unfocused window: the open editor is the current cell's widget.
        editor = v->indexWidget(v->currentIndex());
    }
    // Nothing is done unless the widget found sits directly on the viewport, as cell editors do.
    if (!editor || editor->parentWidget() != v->viewport())
        return;
    // commitData runs the delegate's setModelData; closeEditor with NoHint then closes the editor
    // without moving the current cell.
    QMetaObject::invokeMethod(v, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(v, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool LineGrid::acceptNumber(const QModelIndex &index, const QString &text)
{
    const QString field = rowSet()->column(index.column()).fieldName;
    const data::NumberEntry e = data::readNumberEntry(text, numberKind(field));
    if (!e.ok) {
        showMessage(e.message, MsgWarning);
        return false;
    }
    // Only an entry that parses reaches the model, as the parsed value and not as text.
    return rowSet()->setData(index, e.value, Qt::EditRole);
}

bool LineGrid::enterText(int row, const QString &field, const QString &text)
{
    const int column = rowSet()->columnOfField(field);
    // columnOfField answers a negative number for an unknown field, which is rejected here, as are
    // rows out of range.
    if (row < 0 || row >= rowSet()->rowCount() || column < 0)
        return false;
    const QModelIndex index = rowSet()->index(row, column);
    if (numberKind(field) != data::NumberKind::Text)
        return acceptNumber(index, text);
    return rowSet()->setData(index, text, Qt::EditRole);
}

void LineGrid::lineChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_filling || m_quantity.isEmpty())
        return;
    data::RowSetModel *rs = rowSet();
    const int q = rs->columnOfField(m_quantity);
    const int p = rs->columnOfField(m_price);
    bool figures = false;
    // The rule runs only when the changed range covers the quantity or price column; the amount
    // write below re-enters while m_filling is set and returns at once.
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
        figures |= (c == q && q >= 0) || (c == p && p >= 0);
    if (!figures)
        return;
    m_filling = true;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        rs->setValue(r, m_amount, rs->value(r, m_quantity).toDouble() * rs->value(r, m_price).toDouble());
    m_filling = false;
    // Emitted after the flag is cleared, so handlers can change the line and have the rule apply
    // again.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        emit figuresChanged(r);
}

int LineGrid::positionOf(const QModelIndex &index) const
{
    // Answers the shown position, not the logical column; an invalid index gives -1.
    return index.isValid() ? view()->horizontalHeader()->visualIndex(index.column()) : -1;
}

void LineGrid::moveToPosition(int row, int position)
{
    const QHeaderView *header = view()->horizontalHeader();
    if (position < 0 || position >= header->count() || row < 0 || row >= rowSet()->rowCount())
        return;
    // The position is a shown position and is mapped to its logical column before the move.
    view()->setCurrentIndex(rowSet()->index(row, header->logicalIndex(position)));
}

void LineGrid::moveToField(int row, const QString &field)
{
    const int column = rowSet()->columnOfField(field);
    if (column >= 0 && row >= 0 && row < rowSet()->rowCount())
        view()->setCurrentIndex(rowSet()->index(row, column));
}

int LineGrid::currentLine() const
{
    const int row = view()->currentIndex().row();
    // Without a valid current row the first row is used, or -1 when there are no rows.
    return row >= 0 && row < rowSet()->rowCount() ? row : (rowSet()->rowCount() > 0 ? 0 : -1);
}

int LineGrid::appendLine(const QVariantList &values)
{
    m_filling = true;
    const int row = rowSet()->appendRow(values);
    m_filling = false;
    return row;
}

void LineGrid::setLineValues(int row, const QVariantMap &values)
{
    m_filling = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rowSet()->setValue(row, it.key(), it.value());
    m_filling = false;
}

void LineGrid::enterKey(const QModelIndex &index)
{
    Q_UNUSED(index);
    pressEnter();
}

void LineGrid::pressEnter()
{
    // The commit comes first, so both the window's handler and the move below see the value just
    // posted.
    commitPending();
    const QModelIndex current = view()->currentIndex();
    if (!current.isValid() || !m_editing)
        return;
    // The window's handler gets the row and the shown position first; answering true ends the
    // handling.
    if (m_enter && m_enter(current.row(), positionOf(current)))
        return;
    const QHeaderView *header = view()->horizontalHeader();
    // Otherwise the current cell moves to the next visible column to the right in shown order; on
    // the last visible column it stays where it is.
    for (int v = positionOf(current) + 1; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) {
            view()->setCurrentIndex(current.siblingAtColumn(logical));
            return;
        }
    }
}

} // namespace velmora::ui
