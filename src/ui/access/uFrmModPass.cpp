/*
 * Builds the password-change dialog. A PasswordTarget supplies the titles, the operator line and
 * the change function; the dialog only collects the old, new and confirmation text and turns the
 * function's PasswordChange result into a message and an outcome. The default constructor builds a
 * target for the logged-in operator's login password, and other callers can pass their own target.
 * A non-empty prompt set through setPrompt forbids an empty new password. A wrong confirmation or
 * an empty new password keeps the dialog open, while a wrong old password or a missing operator
 * rejects it.
 */
#include "uFrmModPass.h"
#include "app/DialogButtons.h"
#include "app/EnterKeys.h"
#include "access/Login.h"
#include "access/OperatorAdmin.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
QLineEdit *passwordBox(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// The operator code is read here only for the who line. The change lambda fetches the data module
// and login code again on each call, so it acts for whoever is logged in when OK is pressed.
PasswordTarget loginPasswordTarget()
{
    data::DataModule &dm = *data::dmData();
    PasswordTarget t;
    t.windowTitle = QStringLiteral("更改密码");
    t.groupTitle = QStringLiteral("更改登录密码");
    t.who = QStringLiteral("当前操作员：") + access::operatorName(dm, dm.login.sOperCode);
    t.change = [](const QString &oldPassword, const QString &newPassword, const QString &confirmation,
                  bool emptyAllowed) {
        data::DataModule &dm = *data::dmData();
        return access::changePassword(dm, dm.login.sOperCode, oldPassword, newPassword, confirmation, emptyAllowed);
    };
    t.failedText = QStringLiteral("保存失败，请检测数据库连接！");
    return t;
}
} // namespace

TfrmModPass::TfrmModPass(QWidget *parent) : TfrmModPass(loginPasswordTarget(), parent) {}

TfrmModPass::TfrmModPass(PasswordTarget target, QWidget *parent) : QDialog(parent), m_target(std::move(target))
{
    setObjectName(QStringLiteral("TfrmModPass"));
    setWindowTitle(m_target.windowTitle);

    m_prompt = new QLabel;
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_prompt->setWordWrap(true);
    m_prompt->hide();
    auto *who = new QLabel(m_target.who);
    // A target with no who line hides the label, so no blank row sits above the group.
    if (m_target.who.isEmpty())
        who->hide();
    m_old = passwordBox("edtOldPass");
    m_new = passwordBox("edtNewPass");
    m_adjust = passwordBox("edtAdjustPass");
    auto *group = new QGroupBox(m_target.groupTitle);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("旧密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("校验码："), m_adjust);

    QPushButton *ok = dialogButton(QStringLiteral("确定(&O)"), "btnOK");
    ok->setDefault(true);
    QPushButton *cancel = dialogButton(QStringLiteral("取消(&C)"), "btnCancel");
    connect(ok, &QPushButton::clicked, this, &TfrmModPass::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *buttons = buttonRow({ok, cancel});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(who);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // This must come after the buttons are in the layout, because enterMovesOn hooks every push
    // button it finds at call time. Enter then walks old, new and confirmation, and presses OK
    // from the last box.
    enterMovesOn(this, {m_old, m_new, m_adjust}, ok);
    setMinimumWidth(320);
}

void TfrmModPass::setPrompt(const QString &text)
{
    m_prompt->setText(text);
    m_prompt->setVisible(!text.isEmpty());
    // The flag reaches the change function inverted, as emptyAllowed. For example, a prompt text
    // sets it to true, so emptyAllowed is false and an empty new box gives NewPasswordEmpty.
    m_mustSetOne = !text.isEmpty();
}

void TfrmModPass::confirm()
{
    // HashFailed and Failed show a message but leave the dialog open with every box as typed, so
    // the user can press OK again.
    switch (m_target.change(m_old->text(), m_new->text(), m_adjust->text(), !m_mustSetOne)) {
    case access::PasswordChange::NoOperator:
        reject();
        return;
    case access::PasswordChange::OldPasswordWrong:
        showMessage(QStringLiteral("旧口令输入错误，不能更改！"), MsgWarning);
        reject();
        return;
    case access::PasswordChange::ConfirmationDiffers:
        retryNewPassword(QStringLiteral("新口令错误，不能更改！"));
        return;
    case access::PasswordChange::NewPasswordEmpty:
        retryNewPassword(QStringLiteral("新密码不能为空，请输入新密码！"));
        return;
    case access::PasswordChange::HashFailed:
        showMessage(QStringLiteral("密码加密失败，未能保存，请重试！"), MsgError);
        return;
    case access::PasswordChange::Failed:
        showMessage(m_target.failedText, MsgError);
        return;
    case access::PasswordChange::Changed:
        showMessage(QStringLiteral("更改口令成功！"), MsgInfo);
        accept();
        return;
    }
}

void TfrmModPass::retryNewPassword(const QString &text)
{
    // The old password box is kept, so only the new pair has to be typed again.
    showMessage(text, MsgInfo);
    m_new->clear();
    m_adjust->clear();
    m_new->setFocus();
}

} // namespace velmora::ui
