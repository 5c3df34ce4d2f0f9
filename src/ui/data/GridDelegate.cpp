/*
 * Gives a grid cell an editable drop-down when its column in a RowSetModel has a pick list, and
 * the default editor otherwise. Text moves between the cell and the drop-down through EditRole.
 */
#include "GridDelegate.h"
#include "data/RowSetModel.h"
#include <QComboBox>

namespace velmora::ui {

namespace {
QStringList pickListOf(const QModelIndex &index)
{
    // Any other kind of model has no pick list, so its cells get the default editor.
    const auto *model = qobject_cast<const data::RowSetModel *>(index.model());
    return model ? model->column(index.column()).pickList : QStringList();
}
} // namespace

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStringList picks = pickListOf(index);
    if (picks.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbbPickList"));
    combo->setEditable(true);
    // Free text can be typed and saved to the cell, but it is never added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(picks);
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A cell value that is not in the list still shows as text.
        combo->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // currentText is stored, so typed text that matches no item is saved as it stands.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace velmora::ui
