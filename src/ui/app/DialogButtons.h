#pragma once
#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace velmora::ui {

// A dialog's push button that does not turn default when it takes the focus.
QPushButton *dialogButton(const QString &text, const char *objectName);

// Buttons at the right end of a row, with lead (when given) at its left.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons, QWidget *lead = nullptr);

// "确定" (btnOK, the default button) and "取消" (btnCancel), at the right.
struct OkCancel
{
    QHBoxLayout *row = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
// "取消" rejects; "确定" runs onOk, or accepts when none is given.
OkCancel okCancelRow(QDialog *dialog, const std::function<void()> &onOk = {});

} // namespace velmora::ui
