/*
 * Asks for one value in a small modal dialog: a labelled line edit above an OK/Cancel row, placed
 * by dispFormPos.
 */
#include "uDLGeditCurList.h"
#include "app/DialogButtons.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TDLGeditCurList::TDLGeditCurList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDLGeditCurList"));
    setWindowTitle(QStringLiteral("批量修改当前列"));
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("edtValue"));
    m_value->setMinimumWidth(260);
    auto *label = new QLabel(QStringLiteral("请输入要填写的字段值："));
    label->setBuddy(m_value);

    const OkCancel buttons = okCancelRow(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_value);
    layout->addLayout(buttons.row);
}

QString TDLGeditCurList::askValue(QWidget *parent)
{
    TDLGeditCurList dialog(parent);
    dispFormPos(&dialog, 1);
    // A cancel and an empty entry both give an empty string, so callers cannot tell them apart.
    if (execDialog(&dialog) != QDialog::Accepted)
        return {};
    return dialog.m_value->text();
}

} // namespace velmora::ui
