#include "uFrmDispFieldXz.h"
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

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(260, 360);
}

void TFrmDispFieldXz::setFields(const QStringList &captions, const QList<bool> &shown)
{
    m_list->clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QListWidgetItem(captions.at(i), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(shown.value(i, true) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<bool> TFrmDispFieldXz::shownFields() const
{
    QList<bool> shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << (m_list->item(i)->checkState() == Qt::Checked);
    return shown;
}

} // namespace velmora::ui
