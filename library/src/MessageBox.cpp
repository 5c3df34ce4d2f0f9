#include "Ostrakon.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

namespace {

struct MessageStyle
{
    const char *title;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

MessageStyle styleOf(int kind)
{
    switch (kind) {
    case OSTRAKON_MSG_INFO:
        return {"提示信息", QMessageBox::Information, QMessageBox::Ok};
    case OSTRAKON_MSG_QUESTION:
        return {"询问信息", QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel};
    case OSTRAKON_MSG_WARNING:
        return {"警示信息", QMessageBox::Warning, QMessageBox::Ok};
    case OSTRAKON_MSG_ERROR:
        return {"错误信息", QMessageBox::Critical, QMessageBox::Ok};
    default:
        return {"", QMessageBox::NoIcon, QMessageBox::Ok};
    }
}

} // namespace

extern "C" OSTRAKON_API int ShowMess(const char *text, int kind)
{
    return ShowMessTitled(text, kind, nullptr);
}

extern "C" OSTRAKON_API int ShowMessTitled(const char *text, int kind, const char *title)
{
    // Without a widget application (or off its thread) no box can be shown;
    // an unasked question must not count as consent.
    const int unanswered = kind == OSTRAKON_MSG_QUESTION ? OSTRAKON_ANSWER_CANCEL : OSTRAKON_ANSWER_OK;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        qWarning("Ostrakon: no message box possible here: %s", text ? text : "");
        return unanswered;
    }

    const MessageStyle style = styleOf(kind);
    // On the heap: the owner window may be destroyed while the box runs.
    const char *caption = title && *title ? title : style.title;
    QPointer<QMessageBox> box = new QMessageBox(style.icon, QString::fromUtf8(caption),
                                                QString::fromUtf8(text ? text : ""), style.buttons,
                                                QApplication::activeWindow());
    box->setDefaultButton(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (QAbstractButton *cancel = box->button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
    // Closing the box is the escape button: Cancel on a question, OK otherwise.
    box->setEscapeButton(style.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
    const int pressed = box->exec();
    delete box.data();
    if (pressed == QMessageBox::Ok)
        return OSTRAKON_ANSWER_OK;
    return kind == OSTRAKON_MSG_QUESTION ? OSTRAKON_ANSWER_CANCEL : OSTRAKON_ANSWER_OK;
}
