/*
 * Builds dialog push buttons and button rows in one style. okCancelRow combines both and returns
 * the row with its two buttons, so callers can lay the row out and still reach each button.
 */
#include "DialogButtons.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace velmora::ui {

QPushButton *dialogButton(const QString &text, const char *objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons, QWidget *lead)
{
    auto *row = new QHBoxLayout;
    // The lead widget sits left of the stretch, and the buttons are pushed to the right end.
    if (lead)
        row->addWidget(lead);
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

OkCancel okCancelRow(QDialog *dialog, const std::function<void()> &onOk)
{
    OkCancel r;
    r.ok = new QPushButton(QStringLiteral("确定"));
    r.ok->setObjectName(QStringLiteral("btnOK"));
    // Only OK is made default, so Enter that nothing else handles presses it. Cancel comes from
    // dialogButton and never becomes default.
    r.ok->setDefault(true);
    r.cancel = dialogButton(QStringLiteral("取消"), "btnCancel");
    // When an onOk is given, it runs instead of accept, so it must close the dialog itself if it
    // needs to.
    if (onOk)
        QObject::connect(r.ok, &QPushButton::clicked, dialog, onOk);
    else
        QObject::connect(r.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(r.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    r.row = buttonRow({r.ok, r.cancel});
    return r;
}

} // namespace velmora::ui
