/*
 * Drives the main window, the login dialog and the password dialog over a scratch database to
 * check what an operator is shown and what relogin, closing and quitting do. For each test, init
 * builds a fresh test database with its own config file, a responder that records and answers
 * message boxes, and the main window. It also registers two window classes so they open as
 * GuardedWindow children. addOperator writes operators straight into the role, role-permission and
 * operator tables, and login answers the first-login dialog through a ScopedDialogRunner, then
 * applies limits and shows the window.
 */
#include "TestDb.h"
#include "access/Login.h"
#include "access/PasswordHash.h"
#include "app/ActionCatalog.h"
#include "app/CommandIcons.h"
#include "app/DialogSeam.h"
#include "app/Startup.h"
#include "app/WindowTable.h"
#include "app/uFrmMain.h"
#include "access/uFrmModPass.h"
#include "access/uFrmOperLogin.h"
#include "bills/BillEditorWindow.h"
#include "catalogue/Materials.h"
#include "data/RowSetModel.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Answers a login dialog with a code and a password.
int answerLogin(QDialog *d, const QString &code, const QString &password)
{
    // Fields and the button are found by object name, so renaming them in the dialog breaks every
    // test that logs in; the returned result is read straight after the click.
    d->findChild<QLineEdit *>("edtOperCode")->setText(code);
    d->findChild<QLineEdit *>("edtPassWord")->setText(password);
    d->findChild<QPushButton *>("btnOK")->click();
    return d->result();
}

// A child window that may refuse to close, standing in for a list screen.
class GuardedWindow : public QWidget, public CloseGuard
{
public:
    // Returned by confirmClose; tests set it false to make this window refuse to close.
    bool allow = true;
    // Counts calls to confirmClose, so a test can tell whether the window was asked at all and how
    // many times.
    int asked = 0;
    bool confirmClose() override
    {
        ++asked;
        return allow;
    }
};

// Collects the texts of visible menu-bar entries whose menu object name starts with "menu",
// leaving out the window and auxiliary menus so the list holds only the menus compared against a
// role.
QStringList visibleMenus(TFrmMain &main)
{
    QStringList out;
    for (QAction *a : main.menuBar()->actions())
        if (a->menu() && a->isVisible() && a->menu()->objectName().startsWith("menu") &&
            a->menu()->objectName() != "menuWindow" && a->menu()->objectName() != "menuAux")
            out << a->text();
    return out;
}

// Counts visible, non-separator entries of a menu, skipping any whose object name starts with
// "act".
int visibleEntries(QMenu *menu)
{
    int n = 0;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && !a->objectName().startsWith("act"))
            ++n;
    return n;
}
} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void superUserSeesEveryMenu();
    void roleWithTwoCodesSeesTwoMenus();
    void fourthWrongPasswordEndsFirstLogin();
    void disabledOperatorIsRefused();
    void reloginClosesWindowsOutsideTheNewRole();
    void refusedCloseCancelsRelogin();
    void laterRefusalKeepsEveryWindowOpen();
    void failedReloginKeepsOperator();
    void openFormBringsTheOpenWindowBack();
    void closeCommandLeavesNoEmptyFrame_data();
    void closeCommandLeavesNoEmptyFrame();
    void exitAsksFirst();
    void quitRefusedByABillKeepsIt();
    void emptyPasswordPromptSetsOne();
    void emptyPasswordPromptRefusesAnEmptyOne();
    void lastOperatorIsOffered();
    void enterInTheCodeMovesToThePassword();
    void titlesAreTheCaptions();
    void everyCommandHasAThemePicture_data();
    void everyCommandHasAThemePicture();
    void desktopButtonsShowTheirPictures();

private:
    void addOperator(const QString &code, const QString &password, const QStringList &permissions,
                     bool disabled = false);
    bool login(const QString &code, const QString &password);
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<TFrmMain> m_main;
    std::unique_ptr<ScopedMessageResponder> m_messages;
};

// Runs before every test function, so each test starts with an empty database, no recorded
// messages and a new main window.
void TstMainWindow::init()
{
    m_db = std::make_unique<test::TestDb>();
    // Config goes to a file in the scratch directory; lastOperatorIsOffered reads the saved
    // operator code back from it.
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + "/Config.ini"));
    // Created before the window, so message boxes shown during a test are recorded and answered
    // instead of waiting for a user.
    m_messages = std::make_unique<ScopedMessageResponder>();
    m_main = std::make_unique<TFrmMain>();
    // The factory returns a GuardedWindow, which is why tests may static_cast what OpenForm gives
    // back for these two class names.
    registerWindow({"TFrmGoodGl", WindowKind::Child, [](QWidget *, int) { return new GuardedWindow; }});
    registerWindow({"TfrmGoodDeptCX", WindowKind::Child, [](QWidget *, int) { return new GuardedWindow; }});
}

void TstMainWindow::cleanup()
{
    // Torn down in reverse order of creation, so the window goes before the responder and database
    // it was built over.
    m_main.reset();
    m_messages.reset();
    m_db.reset();
}

void TstMainWindow::addOperator(const QString &code, const QString &password, const QStringList &permissions,
                                bool disabled)
{
    data::DataModule &dm = m_db->dm();
    // The role code is the operator code with "R" in front; for example addOperator("100", "pw",
    // {"502"}) makes role R100 holding the single permission 502.
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {"R" + code, "角色" + code, false}));
    for (const QString &p : permissions)
        QVERIFY(dm.ExecSql("insert into PartLimit(F_PartCode, F_LmtCode) values(?, ?)", {"R" + code, p}));
    // The password is stored through hashPassword so that checkLogin, which the login dialog
    // relies on, can match it; disabled is written to the operator's F_Flag.
    QVERIFY(dm.ExecSql("insert into OperList(F_Code, F_Name, F_PassWord, F_PartCode, F_Flag) values(?, ?, ?, ?, ?)",
                       {code, "操作员" + code, access::hashPassword(password), "R" + code, disabled}));
}

bool TstMainWindow::login(const QString &code, const QString &password)
{
    // The dialog is run through execDialog rather than exec, so the runner below can answer it.
    TfrmOperLogin dialog(TfrmOperLogin::FirstLogin);
    // The runner answers the next dialog execDialog shows; it lives only until this method
    // returns.
    ScopedDialogRunner runner([&](QDialog *d) { return answerLogin(d, code, password); });
    if (execDialog(&dialog) != QDialog::Accepted)
        return false;
    // Limits are applied only after an accepted login, so menus and desktop buttons follow the
    // operator just recorded.
    m_main->SetLimits();
    m_main->show();
    return true;
}

void TstMainWindow::superUserSeesEveryMenu()
{
    // Operator 000 with an empty password is taken from the test database.
    QVERIFY(login("000", ""));
    QCOMPARE(visibleMenus(*m_main), (QStringList{"系统管理", "基本资料", "业务管理", "查询统计", "报表中心"}));
    // Spot checks of single actions from several numbered groups; the number is printed when one
    // fails.
    for (int n : {101, 106, 112, 205, 310, 412, 509})
        QVERIFY2(m_main->action(n)->isVisible(), qPrintable(QString::number(n)));
    QVERIFY(m_main->findChild<QMenu *>("menuImport")->menuAction()->isVisible());
    auto *tabs = m_main->findChild<QTabWidget *>("pcDesktop");
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY(tabs->isTabVisible(i));
}

void TstMainWindow::roleWithTwoCodesSeesTwoMenus()
{
    // A role with exactly 401 and 502 should show one menu for the 400s and one for the 500s, each
    // with one entry.
    addOperator("100", "pw", {"401", "502"});
    QVERIFY(login("100", "pw"));
    QCOMPARE(visibleMenus(*m_main), (QStringList{"查询统计", "报表中心"}));
    QCOMPARE(visibleEntries(m_main->findChild<QMenu *>("menu500")), 1);
    QCOMPARE(visibleEntries(m_main->findChild<QMenu *>("menu400")), 1);
    QVERIFY(!m_main->findChild<QMenu *>("menuImport")->menuAction()->isVisible());
    QVERIFY(!m_main->findChild<QAction *>("actRelogin")->isVisible());
    // The tab captioned 查询统计 follows the 400s; the one captioned 报表中心 the 500s.
    auto *tabs = m_main->findChild<QTabWidget *>("pcDesktop");
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            shown << tabs->widget(i)->objectName();
    QCOMPARE(shown, (QStringList{"ti400", "ti500"}));
    QWidget *queries = tabs->findChild<QWidget *>("ti400");
    // isVisibleTo is used because the tab page need not be current, and plain isVisible would then
    // be false even for a permitted button.
    QVERIFY(queries->findChild<QWidget *>("btn502")->isVisibleTo(queries));
    QVERIFY(!queries->findChild<QWidget *>("btn505")->isVisibleTo(queries));
}

void TstMainWindow::fourthWrongPasswordEndsFirstLogin()
{
    addOperator("100", "pw", {});
    TfrmOperLogin dialog(TfrmOperLogin::FirstLogin);
    // Three wrong passwords each get the retry message; the fourth ends the first login for good,
    // so the dialog is rejected with four messages in all.
    ScopedDialogRunner runner([](QDialog *d) {
        for (int i = 0; i < 3; ++i)
            answerLogin(d, "100", "bad");
        return answerLogin(d, "100", "bad");
    });
    QCOMPARE(execDialog(&dialog), int(QDialog::Rejected));
    QVERIFY(dialog.refusedForGood());
    QCOMPARE(m_messages->texts(), (QStringList{"用户名或密码不正确，请重新输入！", "用户名或密码不正确，请重新输入！",
                                               "用户名或密码不正确，请重新输入！", "非法操作员!"}));
}

void TstMainWindow::disabledOperatorIsRefused()
{
    // The last argument marks the operator disabled.
    addOperator("100", "pw", {"201"}, true);
    QVERIFY(!login("100", "pw"));
    QCOMPARE(m_messages->texts().value(0), QString("此操作员已被禁用，请与管理员联系！"));
    QCOMPARE(m_messages->shown().value(0).kind, int(MsgInfo));
    // A refused login leaves no operator code recorded.
    QVERIFY(m_db->dm().login.sOperCode.isEmpty());
}

void TstMainWindow::reloginClosesWindowsOutsideTheNewRole()
{
    addOperator("100", "pw", {"502"});
    QVERIFY(login("000", ""));
    QVERIFY(m_main->OpenForm("TFrmGoodGl", 201));
    QVERIFY(m_main->OpenForm("TfrmGoodDeptCX", 502));
    // Two opened forms plus the desktop window.
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 3); // with the desktop
    ScopedDialogRunner runner([](QDialog *d) { return answerLogin(d, "100", "pw"); });
    QVERIFY(m_main->relogin());
    // Closed sub-windows are removed by deferred deletion; flushing it here keeps them out of
    // subWindowList.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList open;
    for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList())
        open << sub->widget()->property("velmoraClass").toString();
    // The form opened under 201 is closed because the new role lacks it; the one under 502 stays
    // beside the desktop.
    QCOMPARE(open, (QStringList{"TFrmBtnImage", "TfrmGoodDeptCX"}));
    QCOMPARE(m_db->dm().login.sOperCode, QString("100"));
    QVERIFY(!m_main->action(201)->isVisible());
}

void TstMainWindow::refusedCloseCancelsRelogin()
{
    addOperator("100", "pw", {"502"});
    QVERIFY(login("000", ""));
    // Relies on the GuardedWindow factory registered in init.
    auto *w = static_cast<GuardedWindow *>(m_main->OpenForm("TFrmGoodGl", 201));
    w->allow = false;
    ScopedDialogRunner runner([](QDialog *d) { return answerLogin(d, "100", "pw"); });
    QVERIFY(!m_main->relogin());
    QCOMPARE(m_db->dm().login.sOperCode, QString("000"));
    QVERIFY(m_main->action(201)->isVisible());
    // The desktop plus the window that refused.
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
}

void TstMainWindow::laterRefusalKeepsEveryWindowOpen()
{
    addOperator("100", "pw", {"401"});
    QVERIFY(login("000", ""));
    auto *first = static_cast<GuardedWindow *>(m_main->OpenForm("TFrmGoodGl", 201));
    auto *second = static_cast<GuardedWindow *>(m_main->OpenForm("TfrmGoodDeptCX", 502));
    // Only the second window refuses; the first agrees.
    second->allow = false;
    ScopedDialogRunner runner([](QDialog *d) { return answerLogin(d, "100", "pw"); });
    // Relogin fails as a whole, so the operator and every window stay as they were.
    QVERIFY(!m_main->relogin());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both were asked; the one that agreed was not closed before the other refused.
    QCOMPARE(first->asked, 1);
    QCOMPARE(second->asked, 1);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 3);
    QCOMPARE(m_db->dm().login.sOperCode, QString("000"));
}

void TstMainWindow::failedReloginKeepsOperator()
{
    addOperator("100", "pw", {"502"});
    QVERIFY(login("000", ""));
    // Cleared so the last recorded message is the one relogin produces.
    m_messages->clear();
    ScopedDialogRunner runner([](QDialog *d) {
        for (int i = 0; i < 3; ++i)
            answerLogin(d, "100", "bad");
        return answerLogin(d, "100", "bad");
    });
    // Four wrong passwords end the relogin dialog, and the main window keeps operator 000.
    QVERIFY(!m_main->relogin());
    QCOMPARE(m_messages->texts().last(), QString("更换操作员失败!"));
    QCOMPARE(m_db->dm().login.sOperCode, QString("000"));
}

void TstMainWindow::openFormBringsTheOpenWindowBack()
{
    QVERIFY(login("000", ""));
    QWidget *first = m_main->OpenForm("TFrmGoodGl", 201);
    // The newest sub-window is the one just opened.
    QMdiSubWindow *sub = m_main->mdiArea()->subWindowList().last();
    sub->showMinimized();
    // Triggering the action for an already open form restores and activates its frame instead of
    // opening another.
    m_main->action(201)->trigger();
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);
    // OpenForm returns the existing widget for a class already open.
    QCOMPARE(m_main->OpenForm("TFrmGoodGl", 201), first);
}

void TstMainWindow::closeCommandLeavesNoEmptyFrame_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("command");
    // Each row gives a window class, the action number it is opened under and the object name of
    // its own close button; the ledger's button is tbExit.
    QTest::newRow("bill editor") << "TfrmInGoodDeptGL" << 303 << "tbClose";
    QTest::newRow("stock-taking") << "TfrmPanDianGL" << 311 << "tbClose";
    QTest::newRow("summary") << "TfrmCaiGouTotalTJ" << 401 << "tbClose";
    QTest::newRow("ledger") << "TfrmGoodDetailTJ" << 407 << "tbExit";
}

// The window's own close command must take its frame with it, or an empty
// frame covers the desktop.
void TstMainWindow::closeCommandLeavesNoEmptyFrame()
{
    QFETCH(QString, className);
    QFETCH(int, action);
    QFETCH(QString, command);
    QVERIFY(login("000", ""));
    QWidget *w = m_main->OpenForm(className, action);
    QVERIFY(w);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    auto *close = w->findChild<QToolButton *>(command);
    QVERIFY(close);
    close->click();
    // Flushes deferred deletion so the closed frame is gone before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_main->mdiArea()->subWindowList().first()->widget()->property("velmoraClass").toString(),
             QString("TFrmBtnImage"));
}

void TstMainWindow::exitAsksFirst()
{
    QVERIFY(login("000", ""));
    // Cancel to the quit question makes close() return false with the window still shown.
    m_messages->setAnswers({AnswerCancel});
    QVERIFY(!m_main->close());
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_messages->texts().last(), QString("真的要退出“Quindar生产管理软件”软件吗？"));
    QCOMPARE(m_messages->shown().last().kind, int(MsgQuestion));
    m_messages->setAnswers({AnswerOk});
    QVERIFY(m_main->close());
}

// Quitting asks every window with unsaved entries before any closes; 取消 on
// one keeps the program, and the bill being entered, as they were.
void TstMainWindow::quitRefusedByABillKeepsIt()
{
    catalogue::MaterialRecord m;
    m.code = "M04";
    m.name = "扁钢";
    m.price = 2;
    // The material is saved first so the bill's line grid accepts code M04.
    QVERIFY(catalogue::saveMaterial(m_db->dm(), m).ok);
    QVERIFY(login("000", ""));
    auto *bill = qobject_cast<BillEditorWindow *>(m_main->OpenForm("TfrmInGoodDeptGL", 303));
    QVERIFY(bill);
    // Opened after the bill, so it comes later in the order windows are asked.
    auto *other = static_cast<GuardedWindow *>(m_main->OpenForm("TFrmGoodGl", 201));
    bill->newBill();
    QVERIFY(bill->lineGrid()->enterText(0, "F_GoodCode", "M04"));
    QVERIFY(bill->lineGrid()->enterText(0, "F_Amount", "10"));

    m_messages->clear();
    // OK to the quit question, then Cancel to the unsaved-bill question.
    m_messages->setAnswers({AnswerOk, AnswerCancel});
    QVERIFY(!m_main->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_messages->texts(), (QStringList{"真的要退出“Quindar生产管理软件”软件吗？",
                                               "当前单据尚未保存，真的要放弃所做的修改吗？"}));
    QVERIFY(m_main->isVisible());
    // The desktop, the bill and the other window all remain.
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 3);
    QCOMPARE(bill->mode(), BillEditorWindow::Mode::Editing);
    QCOMPARE(bill->lineGrid()->rowSet()->value(0, "F_GoodCode").toString(), QString("M04"));
    QCOMPARE(bill->lineGrid()->rowSet()->value(0, "F_Amount").toDouble(), 10.0);
    QCOMPARE(other->asked, 0); // opened after the bill: never asked, never closed
    // Nothing was written to depotM, so the bill was neither saved nor dropped.
    QCOMPARE(m_db->dm().QueryInteger("select count(*) from depotM"), 0);

    // Agreed by all: the program goes.
    m_messages->setAnswers({AnswerOk, AnswerOk});
    // With OK to both questions the later window is asked once and the window closes.
    QVERIFY(m_main->close());
    QCOMPARE(other->asked, 1);
}

void TstMainWindow::emptyPasswordPromptSetsOne()
{
    QVERIFY(login("000", ""));
    bool prompted = false;
    {
        ScopedDialogRunner runner([&](QDialog *d) {
            // Records whether the dialog that appeared is the password dialog.
            prompted = qobject_cast<TfrmModPass *>(d) != nullptr;
            d->findChild<QLineEdit *>("edtOldPass")->setText("");
            d->findChild<QLineEdit *>("edtNewPass")->setText("s3cret");
            d->findChild<QLineEdit *>("edtAdjustPass")->setText("s3cret");
            d->findChild<QPushButton *>("btnOK")->click();
            return d->result();
        });
        // Operator 000 still has an empty password, so this opens the dialog answered above.
        m_main->promptForPassword();
    }
    QVERIFY(prompted);
    QCOMPARE(m_messages->texts().last(), QString("更改口令成功！"));
    QCOMPARE(access::checkLogin(m_db->dm(), "000", "s3cret"), access::LoginCheck::Ok);
    // Closed without a new password: allowed now, asked again at the next login.
    int asked = 0;
    // Rejects every dialog and counts only password dialogs.
    ScopedDialogRunner none([&](QDialog *d) {
        asked += qobject_cast<TfrmModPass *>(d) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    // Operator 000 now has a password, so no prompt appears and asked stays 0.
    m_main->promptForPassword();
    QCOMPARE(asked, 0);
    // A second operator with an empty password is made current by hand.
    addOperator("100", "", {"201"});
    m_db->dm().login.sOperCode = "100";
    // Each call prompts again because rejecting leaves the password empty: two calls give asked ==
    // 2.
    m_main->promptForPassword();
    m_main->promptForPassword();
    QCOMPARE(asked, 2);
}

void TstMainWindow::emptyPasswordPromptRefusesAnEmptyOne()
{
    QVERIFY(login("000", ""));
    bool stayedOpen = false;
    {
        ScopedDialogRunner runner([&](QDialog *d) {
            // A new password of spaces only, with an empty confirmation.
            d->findChild<QLineEdit *>("edtNewPass")->setText("  ");
            d->findChild<QLineEdit *>("edtAdjustPass")->setText("");
            d->findChild<QPushButton *>("btnOK")->click();
            // A result of 0 after OK means the dialog was not accepted.
            stayedOpen = d->result() == 0;
            return int(QDialog::Rejected);
        });
        m_main->promptForPassword();
    }
    QVERIFY(stayedOpen);
    // Exactly one message: the refusal of an empty new password.
    QCOMPARE(m_messages->texts(), QStringList{"新密码不能为空，请输入新密码！"});
    // The stored password is still empty after the refusal.
    QVERIFY(access::hasEmptyPassword(m_db->dm(), "000"));
    // The password dialog of the menu still takes what is typed.
    TfrmModPass menuDialog;
    menuDialog.findChild<QLineEdit *>("edtNewPass")->setText("");
    menuDialog.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(m_messages->texts().last(), QString("更改口令成功！"));
}

void TstMainWindow::enterInTheCodeMovesToThePassword()
{
    addOperator("100", "pw", {"201"});
    TfrmOperLogin dialog(TfrmOperLogin::FirstLogin);
    dialog.show();
    // Key clicks need a shown and exposed window to reach their widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *code = dialog.findChild<QLineEdit *>("edtOperCode");
    auto *password = dialog.findChild<QLineEdit *>("edtPassWord");
    code->setFocus();
    QTest::keyClicks(code, "100");
    // Return in the code field fills the operator name and moves focus to the password without
    // submitting: no message appears and the dialog stays open.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLineEdit *>("edtOperName")->text(), QString("操作员100"));
    QTest::keyClicks(password, "pw");
    // Return in the password field submits, and the login is recorded as operator 100.
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_db->dm().login.sOperCode, QString("100"));
}

void TstMainWindow::titlesAreTheCaptions()
{
    // A display name would be appended by the platform to every caption.
    setApplicationIdentity(*qApp);
    QVERIFY(QGuiApplication::applicationDisplayName().isEmpty());
    QVERIFY(!QCoreApplication::applicationName().isEmpty());
    QVERIFY(login("000", ""));
    QCOMPARE(m_main->windowTitle(), QString("Quindar生产管理软件v1.85(企业版) "));
    QCOMPARE(m_main->windowIconText(), QString("Quindar生产管理软件(企业版)"));

    // The status bar and the about box name the program as its title does.
    QCOMPARE(m_main->findChild<QLabel *>("stVendor")->text(), QString("Quindar生产管理软件  联系：velmora.example.com"));
    QString about;
    ScopedDialogRunner runner([&](QDialog *d) {
        if (auto *box = qobject_cast<QMessageBox *>(d))
            about = box->text();
        return int(QDialog::Accepted);
    });
    QAction *aboutAction = nullptr;
    // The about action is found by its text in the auxiliary menu.
    for (QAction *a : m_main->findChild<QMenu *>("menuAux")->actions())
        if (a->text() == QString("关于我们"))
            aboutAction = a;
    QVERIFY(aboutAction);
    aboutAction->trigger();
    QCOMPARE(about, QString("Quindar生产管理软件v1.85(企业版) \n\n联系：https://velmora.example.com"));
}

void TstMainWindow::everyCommandHasAThemePicture_data()
{
    QTest::addColumn<QString>("command");
    // Toolbar command names used by the windows.
    for (const char *tb : {"tbNew", "tbEdit", "tbDel", "tbSave", "tbCancel", "tbCheck", "tbFcheck", "tbFirst",
                           "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExport", "tbRefresh", "tbClose",
                           "tbExit"})
        QTest::newRow(tb) << QString(tb);
    // One row per catalogued action, named Action followed by its number.
    for (const app::ActionInfo &info : app::actionCatalog())
        QTest::addRow("Action%d", info.number) << QStringLiteral("Action%1").arg(info.number);
}

void TstMainWindow::everyCommandHasAThemePicture()
{
    QFETCH(QString, command);
    const QIcon icon = commandIcon(command);
    QVERIFY(!icon.isNull());
    // Drawn from the SVG, not an empty square.
    const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // More than 48 of the 2304 pixels must be non-transparent; the count is printed when it fails.
    QVERIFY2(drawn > 48, qPrintable(QString::number(drawn)));
}

void TstMainWindow::desktopButtonsShowTheirPictures()
{
    QVERIFY(login("000", ""));
    auto *tabs = m_main->findChild<QTabWidget *>("pcDesktop");
    // Matches only names of btn followed by digits.
    const QList<QToolButton *> buttons = tabs->findChildren<QToolButton *>(QRegularExpression("^btn\\d+$"));
    QVERIFY(buttons.size() > 40);
    for (QToolButton *b : buttons) {
        const QImage shown = b->icon().pixmap(48, 48).toImage();
        // mid(3) strips the "btn" prefix, so btn502 is compared with the picture for Action502.
        const QImage theme = commandIcon("Action" + b->objectName().mid(3)).pixmap(48, 48).toImage();
        // The button's picture must be the same image as the command picture; the button name is
        // printed when it fails.
        QVERIFY2(!theme.isNull() && shown == theme, qPrintable(b->objectName()));
    }
}

void TstMainWindow::lastOperatorIsOffered()
{
    addOperator("100", "pw", {"201"});
    QVERIFY(login("100", "pw"));
    // A successful login saves the operator code under Config/curopercode.
    QCOMPARE(m_db->dm().config()->readString("Config", "curopercode"), QString("100"));
    // A new login dialog starts with the last operator's code and name already filled in.
    TfrmOperLogin next(TfrmOperLogin::FirstLogin);
    QCOMPARE(next.findChild<QLineEdit *>("edtOperCode")->text(), QString("100"));
    QCOMPARE(next.findChild<QLineEdit *>("edtOperName")->text(), QString("操作员100"));
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
