/*
 * Runs the login dialog for start-up or for a change of operator. It prefills the last operator
 * code from the config file, looks up the name as the code is edited, and on OK asks
 * access::checkLogin. Errors in the code send focus back to the code box without counting.
 * Disabled operators and wrong passwords count toward a limit of four attempts. After a passing
 * check an optional switch guard may still cancel; otherwise completeLogin records the login and
 * the code is written back to config for next time.
 */
#include "uFrmOperLogin.h"
#include "app/EnterKeys.h"
#include "access/Login.h"
#include "data/DataModule.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TfrmOperLogin::TfrmOperLogin(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmOperLogin"));
    setWindowTitle(QStringLiteral("登录窗口"));
    // CustomizeWindowHint with only the title hint leaves the title bar without its close and
    // system buttons. The last hint fixes the size on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *hint = new QLabel(QStringLiteral("请输入正确的操作员编号及密码，系统超级用户编号“000”，系统初始密码为空："));
    hint->setWordWrap(true);
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("edtOperCode"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edtOperName"));
    m_name->setReadOnly(true);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("edtPassWord"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编  号："), m_code);
    form->addRow(QStringLiteral("姓  名："), m_name);
    form->addRow(QStringLiteral("密  码："), m_password);

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &TfrmOperLogin::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedWidth(380);

    data::DataModule &dm = *data::dmData();
    // Without a config object the code box starts empty, and nothing is written back after a
    // login.
    if (dm.config())
        m_code->setText(dm.config()->readString(QStringLiteral("config"), QStringLiteral("CurOperCode")));
    // The name is looked up once for the prefilled code. After that, editingFinished keeps it in
    // step with the code box.
    lookUpName();
    connect(m_code, &QLineEdit::editingFinished, this, &TfrmOperLogin::lookUpName);
    // Enter moves on (the name is the program's); on the password it confirms.
    enterMovesOn(this, {m_code, m_name, m_password}, ok);
    // With a prefilled code the cursor starts in the password box, so a returning operator types
    // only the password.
    if (!m_code->text().isEmpty())
        m_password->setFocus();
}

void TfrmOperLogin::closeEvent(QCloseEvent *event)
{
    // The window manager's close (Alt+F4) does nothing here; 取消 is the way out.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TfrmOperLogin::lookUpName()
{
    m_name->setText(access::operatorName(*data::dmData(), m_code->text()));
}

void TfrmOperLogin::confirm()
{
    data::DataModule &dm = *data::dmData();
    // The name is looked up again so that the name passed to completeLogin belongs to the code
    // being checked.
    lookUpName();
    // The code is trimmed for the check and for saving, but the password is passed exactly as
    // typed.
    const QString code = m_code->text().trimmed();
    switch (access::checkLogin(dm, code, m_password->text())) {
    case access::LoginCheck::EmptyCode:
        showMessage(QStringLiteral("请选择用户！"), MsgInfo);
        m_code->setFocus();
        return;
    case access::LoginCheck::UnknownOperator:
        showMessage(QStringLiteral("此操作员并不存在，请重新选择操作员！"), MsgInfo);
        m_code->setFocus();
        return;
    case access::LoginCheck::Disabled:
        countFailure(QStringLiteral("此操作员已被禁用，请与管理员联系！"));
        return;
    case access::LoginCheck::WrongPassword:
        countFailure(QStringLiteral("用户名或密码不正确，请重新输入！"));
        return;
    case access::LoginCheck::Ok:
        break;
    }
    // The guard is asked only after a passing check. Answering false rejects the dialog before
    // completeLogin runs and before the config write.
    if (m_guard && !m_guard(code)) {
        reject();
        return;
    }
    access::completeLogin(dm, code, m_name->text());
    if (dm.config())
        dm.config()->writeString(QStringLiteral("config"), QStringLiteral("CurOperCode"), code);
    accept();
}

void TfrmOperLogin::countFailure(const QString &text)
{
    // m_failures counts across attempts for the life of the dialog. Failures 1 to 3 show the
    // message and clear the password. The 4th ends the dialog, and only FirstLogin mode marks it
    // as refused.
    if (++m_failures < 4) {
        showMessage(text, MsgInfo);
        m_password->clear();
        m_password->setFocus();
        return;
    }
    if (m_mode == FirstLogin) {
        m_refused = true;
        showMessage(QStringLiteral("非法操作员!"), MsgError);
    } else {
        showMessage(QStringLiteral("更换操作员失败!"), MsgError);
    }
    reject();
}

} // namespace velmora::ui
