/*
 * Builds a dialog with a checkable list above an OK/cancel row. setFields makes one checkable row
 * per caption, and shownFields reads the ticks back in the same row order, so the caller matches
 * them to its columns by index.
 */
#include "uFrmDispFieldXz.h"
#include "app/DialogButtons.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TFrmDispFieldXz::TFrmDispFieldXz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmDispFieldXz"));
    setWindowTitle(QStringLiteral("字段列表"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("clbFields"));

    const OkCancel buttons = okCancelRow(this);
    // Enter on a focused "取消" cancels here.
    buttons.cancel->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons.row);
    resize(260, 360);
}

void TFrmDispFieldXz::setFields(const QStringList &captions, const QList<bool> &shown)
{
    // Clearing first makes repeated calls replace the rows instead of appending to them.
    m_list->clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QListWidgetItem(captions.at(i), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A missing flag means shown: three captions with two flags leave the third row ticked.
        item->setCheckState(shown.value(i, true) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<bool> TFrmDispFieldXz::shownFields() const
{
    // There is exactly one entry per list row, in caption order.
    QList<bool> shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << (m_list->item(i)->checkState() == Qt::Checked);
    return shown;
}

} // namespace velmora::ui
