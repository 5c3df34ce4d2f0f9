/*
 * Asks for one non-empty name in a dialog whose title is the caller's prompt, optionally starting
 * from an existing name.
 */
#include "uDLGenterCaption.h"
#include "app/DialogButtons.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/Messages.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TDLGenterCaption::TDLGenterCaption(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDLGenterCaption"));
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("edtCurValue"));
    m_value->setMinimumWidth(220);
    auto *label = new QLabel(QStringLiteral("节点名称"));
    label->setBuddy(m_value);

    const OkCancel buttons = okCancelRow(this, [this] { confirm(); });

    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_value, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons.row);
}

void TDLGenterCaption::confirm()
{
    // Text of only spaces is refused and focus goes back to the edit. Accepted text is not
    // trimmed, so its leading or trailing spaces reach the caller.
    if (m_value->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("部门名称不能为空！"), MsgWarning);
        m_value->setFocus();
        return;
    }
    accept();
}

QString TDLGenterCaption::enterCaption(QWidget *parent, const QString &prompt, const QString &initial)
{
    TDLGenterCaption dialog(parent);
    dialog.setWindowTitle(prompt);
    dialog.m_value->setText(initial);
    // The initial text is selected, so typing replaces it instead of adding to it.
    dialog.m_value->selectAll();
    dispFormPos(&dialog, 1);
    // Cancel gives an empty string.
    if (execDialog(&dialog) != QDialog::Accepted)
        return {};
    return dialog.m_value->text();
}

} // namespace velmora::ui
