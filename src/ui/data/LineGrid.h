#pragma once
#include "DataGrid.h"
#include "data/NumberEntry.h"
#include <QHash>
#include <QSet>
#include <functional>

class QAction;

namespace velmora::ui {

// One column of a line grid: the grid column and what its cells hold.
struct LineColumn
{
    data::GridColumn column;
    data::NumberKind kind = data::NumberKind::Text;
    // The cell carries a "…" button that opens the window's picker.
    bool pickButton = false;
};

// The editable line list of a bill or a bill of materials. Number cells
// refuse what is not a figure of their kind whether or not the list holds
// lines yet; Enter posts the open cell and hands the column position to the
// window's rule; F9 and F10 ask for a line more or less.
class LineGrid : public DataGrid
{
    Q_OBJECT
public:
    // Answers true when it dealt with Enter at this row and column position;
    // otherwise the focus moves to the next column shown.
    using EnterRule = std::function<bool(int row, int position)>;

    explicit LineGrid(QWidget *parent = nullptr);

    // The fields each line holds, shown or not; clears the lines.
    void setLineFields(const QStringList &fields);
    QStringList lineFields() const { return m_fields; }
    // Columns with their kinds; a stored layout loaded later keeps the kinds
    // and buttons, which go by field name.
    void setLineColumns(const QList<LineColumn> &columns);
    data::NumberKind numberKind(const QString &field) const;
    bool hasPickButton(const QString &field) const;
    // Fields that are never typed into, whatever the layout says.
    void setFixedFields(const QStringList &fields);
    // The amount field follows quantity × price when either changes.
    void setProductRule(const QString &quantity, const QString &price, const QString &amount);

    void setPickHandler(std::function<void()> pick) { m_pick = std::move(pick); }
    void setEnterRule(EnterRule rule) { m_enter = std::move(rule); }

    // Editing: cells editable except the fixed ones, "…" buttons shown, the
    // F9/F10 menu attached. Browsing: read-only.
    void setEditing(bool on);
    bool isEditing() const { return m_editing; }
    QAction *addLineAction() const { return m_addLine; }
    // Captions of the two line entries of the grid's menu ("增行", "删行").
    void setLineActionTexts(const QString &add, const QString &remove);
    QAction *deleteLineAction() const { return m_deleteLine; }

    // Hands an open cell editor's text to its line now (before a save or a
    // command that reads the lines).
    void commitPending();
    // What Enter does in the grid.
    void pressEnter();
    // Types text into a cell as its editor would hand it over; false (after
    // the message) when the cell refuses it.
    bool enterText(int row, const QString &field, const QString &text);
    // Stores a checked figure in a number cell; false with the message shown.
    bool acceptNumber(const QModelIndex &index, const QString &text);

    int positionOf(const QModelIndex &index) const;
    void moveToPosition(int row, int position);
    void moveToField(int row, const QString &field);
    // Row of the current cell; -1 without lines.
    int currentLine() const;
    int appendLine(const QVariantList &values = {});
    // Sets a line's fields without running the product rule.
    void setLineValues(int row, const QVariantMap &values);
    bool isFilling() const { return m_filling; }

    void paintPickButton(bool on) { m_buttonsShown = on; }
    bool pickButtonsShown() const { return m_buttonsShown; }
    void runPick();

signals:
    void addLineRequested();
    void deleteLineRequested();
    // A quantity or price of a line changed by typing (after the product rule).
    void figuresChanged(int row);

private:
    void applyFixedFields();
    void lineChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void enterKey(const QModelIndex &index);

    QStringList m_fields;
    QHash<QString, data::NumberKind> m_kinds; // lower-case field
    QSet<QString> m_pickFields;               // lower-case field
    QSet<QString> m_fixed;                    // lower-case field
    QString m_quantity, m_price, m_amount;
    std::function<void()> m_pick;
    EnterRule m_enter;
    QAction *m_addLine = nullptr;
    QAction *m_deleteLine = nullptr;
    bool m_editing = false;
    bool m_filling = false;
    bool m_buttonsShown = false;
};

} // namespace velmora::ui
