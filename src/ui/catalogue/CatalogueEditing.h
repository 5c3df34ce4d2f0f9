#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QDoubleSpinBox;
class QEvent;
class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace velmora::catalogue {
enum class CategoryKind;
}

namespace velmora::ui {

// How a catalogue edit dialog is opened.
enum class EditMode { Add, Edit, View };

// What the caller needs after the dialog: whether anything was stored, and
// the code of the row last shown or stored, to move its list there.
struct EditOutcome
{
    bool changed = false;
    QString lastCode;
};

// Pieces the catalogue edit dialogs share.
namespace editing {

// A money field: 4 decimals shown as "￥,0.00##;-￥,0.00##".
QDoubleSpinBox *moneyEdit(QWidget *parent, const QString &objectName);
// A quantity field.
QDoubleSpinBox *numberEdit(QWidget *parent, const QString &objectName);
QLabel *fieldLabel(const QString &text, QWidget *parent);

// The record navigator (tbFirst, tbPrior, tbNext, tbLast) in a row.
struct Navigator
{
    QToolButton *first = nullptr;
    QToolButton *prior = nullptr;
    QToolButton *next = nullptr;
    QToolButton *last = nullptr;
    void update(int current, int count) const;
    void setVisible(bool visible) const;
};
Navigator navigator(QWidget *parent, QHBoxLayout *row, const std::function<void(int step)> &move);

// Moves the focus as Tab would.
void focusNext(QWidget *window);
void tabOrder(const QList<QWidget *> &chain);

// Enter moves to the next field (not in multi-line fields, drop-down lists
// or buttons); Ctrl+S presses ok. True when the key was taken.
bool editKeys(QDialog *dialog, QObject *watched, QEvent *event, QPushButton *ok);

// A picker's category tree, root expanded and current; each node keeps its
// path (empty for the root) in Qt::UserRole.
void fillCategories(QTreeWidget *tree, catalogue::CategoryKind kind, const QString &rootCaption);
QString categoryPathOf(const QTreeWidget *tree);

// Fills a drop-down anew, keeping what it shows.
void refill(QWidget *combo, const QStringList &items);

} // namespace editing

} // namespace velmora::ui
