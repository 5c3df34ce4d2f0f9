/*
 * Drives the operator and role administration windows, the role and operator editor, the password
 * dialog and the main menu through their widgets. init gives each test its own fresh database and
 * logs in as super user "000". Dialogs run through ScopedDialogRunner, whose callback fills in the
 * dialog and returns its result. ScopedMessageResponder records message boxes and answers
 * questions. Widgets are found by object name, and rows and permissions are inserted with SQL so
 * the windows read them back.
 */
#include "TestDb.h"
#include "access/Login.h"
#include "access/OperatorAdmin.h"
#include "access/PasswordHash.h"
#include "access/uFrmLimitGl.h"
#include "access/uFrmModPass.h"
#include "access/uFrmOperGl.h"
#include "access/uFrmOperLogin.h"
#include "app/DialogSeam.h"
#include "app/WindowTable.h"
#include "app/uFrmMain.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {
// Searches the whole child tree by object name. A missing widget stops the entire run through
// qFatal rather than failing one test.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

void click(QWidget *parent, const char *name) { child<QPushButton>(parent, name)->click(); }
// setText fills the field programmatically, so textEdited is not emitted; only signals of
// programmatic changes reach the code under test.
void type(QWidget *parent, const char *name, const QString &text) { child<QLineEdit>(parent, name)->setText(text); }

// Row of the list whose code column holds code; -1 when absent.
int rowOf(QTableWidget *list, const QString &code)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 1) && list->item(r, 1)->text() == code)
            return r;
    return -1;
}

// Every row must have an item in column c.
QStringList column(QTableWidget *list, int c)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->item(r, c)->text();
    return out;
}

// Ticks every cell in the grid whose text is one of names, in whichever column the permission
// appears.
void tick(QTableWidget *limits, const QStringList &names)
{
    for (int r = 0; r < limits->rowCount(); ++r)
        for (int c = 0; c < limits->columnCount(); ++c)
            if (QTableWidgetItem *item = limits->item(r, c); item && names.contains(item->text()))
                item->setCheckState(Qt::Checked);
}

// Walks the grid column by column, so the order is all of column 0 top to bottom, then column 1,
// and so on. The expected lists are compared in that order.
QStringList ticked(QTableWidget *limits)
{
    QStringList out;
    for (int c = 0; c < limits->columnCount(); ++c)
        for (int r = 0; r < limits->rowCount(); ++r)
            if (QTableWidgetItem *item = limits->item(r, c); item && item->checkState() == Qt::Checked)
                out << item->text();
    return out;
}

// Counts only menu bar entries whose menu object name starts with "menu", leaving out menuWindow
// and menuAux.
QStringList visibleMenus(TFrmMain &main)
{
    QStringList out;
    for (QAction *a : main.menuBar()->actions())
        if (a->menu() && a->isVisible() && a->menu()->objectName().startsWith("menu")
            && a->menu()->objectName() != "menuWindow" && a->menu()->objectName() != "menuAux")
            out << a->text();
    return out;
}
} // namespace

class TstOperAdmin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowShowsBothLists();
    void newRoleWithoutPermissionsGivesNoMenus();
    void editorRefusals_data();
    void editorRefusals();
    void editedOperatorKeepsPasswordUnlessTyped();
    void rolePermissionsTickAndSave();
    void disabledRoleIsNotOffered();
    void superUserIsNeitherEditedNorDeleted();
    void vanishedRowCannotBeEdited();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void otherOperatorCannotDeleteRole();
    void keysOpenTheEditor();
    void menuOpensTheWindows();
    void passwordDialog_data();
    void passwordDialog();
    void enterWalksThePasswordDialog();
    void enterWalksTheOperatorEditor();
    void enterOnTheLastFieldSavesTheRole();

private:
    void addRole(const QString &code, const QString &name, const QStringList &permissions, bool disabled = false);
    void addOperator(const QString &code, const QString &password, const QString &role);
    int count(const QString &table, const QString &field, const QString &value);
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScopedMessageResponder> m_messages;
};

void TstOperAdmin::init()
{
    // Each test gets a new database and a config file in its scratch folder before the responder
    // starts capturing messages.
    m_db = std::make_unique<test::TestDb>();
    m_db->dm().setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + "/Config.ini"));
    m_messages = std::make_unique<ScopedMessageResponder>();
    // Logs in as super user "000", the account whose protections several tests check.
    QVERIFY(access::completeLogin(m_db->dm(), "000", "系统管理员"));
}

void TstOperAdmin::cleanup()
{
    // The responder goes before the database.
    m_messages.reset();
    m_db.reset();
}

void TstOperAdmin::addRole(const QString &code, const QString &name, const QStringList &permissions, bool disabled)
{
    data::DataModule &dm = m_db->dm();
    // A failed QVERIFY in a helper returns only from the helper; the test method runs on with the
    // failure already recorded.
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {code, name, disabled}));
    for (const QString &p : permissions)
        QVERIFY(dm.ExecSql("insert into PartLimit(F_PartCode, F_LmtCode) values(?, ?)", {code, p}));
}

void TstOperAdmin::addOperator(const QString &code, const QString &password, const QString &role)
{
    // The operator's name is "操作员" followed by its code, which is the text the delete question in
    // deleteAsksFirst expects. The stored password is access::hashPassword's result.
    QVERIFY(m_db->dm().ExecSql(
        "insert into OperList(F_Code, F_Name, F_PassWord, F_PartCode, F_Flag) values(?, ?, ?, ?, ?)",
        {code, "操作员" + code, access::hashPassword(password), role, false}));
}

int TstOperAdmin::count(const QString &table, const QString &field, const QString &value)
{
    // Table and field are pasted into the SQL text; only value is bound.
    return m_db->dm().QueryInteger("select count(*) from " + table + " where " + field + " = ?", {value});
}

void TstOperAdmin::windowShowsBothLists()
{
    // R1 is created disabled, so its row in grdPart carries the disabled icon checked below.
    addRole("R1", "仓管", {"303"}, true);
    addOperator("100", "pw", "R1");
    QVERIFY(m_db->dm().ExecSql("update OperList set F_Mem = ? where F_Code = ?", {"白班", "100"}));
    TFrmOperGl w;
    QCOMPARE(w.windowTitle(), QString("操作员管理"));
    auto *tabs = child<QTabWidget>(&w, "pcOper");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QString(" 用户列表 "));
    QCOMPARE(tabs->tabText(1), QString(" 角色列表 "));
    auto *opers = child<QTableWidget>(&w, "grdOper");
    auto *parts = child<QTableWidget>(&w, "grdPart");
    QStringList headers;
    for (int c = 0; c < opers->columnCount(); ++c)
        headers << opers->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"序", "编号", "用户名称", "角色", "用户描述"}));
    // Operator "000" from the installed database is listed before the added "100".
    QCOMPARE(column(opers, 0), (QStringList{"1", "2"}));
    QCOMPARE(column(opers, 1), (QStringList{"000", "100"}));
    QCOMPARE(column(opers, 3), (QStringList{"系统管理员", "仓管"}));
    QCOMPARE(opers->item(1, 4)->text(), QString("白班"));
    QCOMPARE(column(parts, 2), (QStringList{"系统管理员", "仓管"}));
    // Disabled rows carry the other icon.
    QVERIFY(opers->item(0, 0)->icon().cacheKey() != parts->item(1, 0)->icon().cacheKey());
    QVERIFY(child<QPushButton>(&w, "tbDel")->isVisibleTo(&w));
    QCOMPARE(child<QPushButton>(&w, "tbNew")->text(), QString("新增"));
}

void TstOperAdmin::newRoleWithoutPermissionsGivesNoMenus()
{
    TFrmOperGl w;
    auto *tabs = child<QTabWidget>(&w, "pcOper");
    int editors = 0;
    {
        // A new role: saved, then the editor is empty again for the next one.
        ScopedDialogRunner runner([&](QDialog *d) {
            ++editors;
            auto *editor = qobject_cast<TFrmLimitGl *>(d);
            if (!editor)
                return int(QDialog::Rejected);
            [&] {
                QCOMPARE(d->windowTitle(), QString("角色权限"));
                QCOMPARE(child<QCheckBox>(d, "chkFlag")->text(), QString("角色禁用"));
                // The surrounding spaces must be trimmed; the saved code is expected to be "050".
                type(d, "edtPartCode", " 050 ");
                type(d, "edtPartName", "来访");
                child<QPlainTextEdit>(d, "memPartMem")->setPlainText("只看");
                click(d, "btnSave");
                // After saving a new role, the editor stays open with an empty code. The runner
                // then rejects it, so editors stays at 1.
                QCOMPARE(child<QLineEdit>(d, "edtPartCode")->text(), QString());
                QCOMPARE(editor->savedCode(), QString("050"));
            }();
            return int(QDialog::Rejected);
        });
        tabs->setCurrentIndex(1);
        click(&w, "tbNew");
    }
    QCOMPARE(editors, 1);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(count("PartList", "F_Code", "050"), 1);
    QCOMPARE(count("PartLimit", "F_PartCode", "050"), 0);
    QVERIFY(rowOf(child<QTableWidget>(&w, "grdPart"), "050") >= 0);

    {
        ScopedDialogRunner runner([&](QDialog *d) {
            [&] {
                QCOMPARE(d->windowTitle(), QString("用户权限"));
                QCOMPARE(child<QCheckBox>(d, "chkFlag")->text(), QString("用户禁用"));
                // A new operator starts with all five rights ticked; only chkDel is cleared below,
                // which the F_del check later confirms.
                for (const char *r : {"chkNew", "chkEdit", "chkDel", "chkCheck", "chkSet"})
                    QVERIFY(child<QCheckBox>(d, r)->isChecked());
                type(d, "edtCode", "300");
                type(d, "edtName", "访客");
                type(d, "edtPassWord", "Kh7#pass");
                auto *part = child<QComboBox>(d, "cbbPart");
                part->setCurrentIndex(part->findText("来访"));
                child<QCheckBox>(d, "chkDel")->setChecked(false);
                click(d, "btnSave");
                QCOMPARE(child<QLineEdit>(d, "edtCode")->text(), QString());
            }();
            return int(QDialog::Rejected);
        });
        tabs->setCurrentIndex(0);
        click(&w, "tbNew");
    }
    QVERIFY(m_messages->texts().isEmpty());
    auto *opers = child<QTableWidget>(&w, "grdOper");
    const int row = rowOf(opers, "300");
    QVERIFY(row >= 0);
    QCOMPARE(opers->item(row, 3)->text(), QString("来访"));
    QCOMPARE(m_db->dm().QueryText("select F_PartCode from OperList where F_Code = ?", {"300"}), QString("050"));
    QVERIFY(!m_db->dm().QueryText("select F_del from OperList where F_Code = ?", {"300"}).toInt());
    const QString stored = m_db->dm().QueryText("select F_PassWord from OperList where F_Code = ?", {"300"});
    // The stored password must be neither the plain text nor its Base64 form, and must be an
    // argon2id hash.
    QVERIFY(!stored.contains("Kh7#pass"));
    QVERIFY(stored != QByteArray("Kh7#pass").toBase64());
    QVERIFY(stored.startsWith("$argon2id$"));

    // He logs in with that password and sees no function menu.
    TFrmMain main;
    TfrmOperLogin login(TfrmOperLogin::FirstLogin);
    ScopedDialogRunner runner([](QDialog *d) {
        type(d, "edtOperCode", "300");
        type(d, "edtPassWord", "Kh7#pass");
        click(d, "btnOK");
        return d->result();
    });
    // The runner types code and password into the FirstLogin dialog, and execDialog returns
    // Accepted only if the login succeeded.
    QCOMPARE(execDialog(&login), int(QDialog::Accepted));
    // SetLimits builds the menus from the logged-in role. Role 050 has no PartLimit rows, so no
    // function menu is visible.
    main.SetLimits();
    QCOMPARE(visibleMenus(main), QStringList());
    QCOMPARE(m_db->dm().login.sOperCode, QString("300"));
}

void TstOperAdmin::editorRefusals_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("password");
    const int op = TFrmLimitGl::OperatorMode;
    const int role = TFrmLimitGl::RoleMode;
    // A code of spaces only counts as empty. " R1" clashes with R1 once trimmed, and "000" clashes
    // with the super user.
    QTest::newRow("operator: empty code") << op << "  " << "仓管" << "操作员编号不能为空！" << "edtCode" << "";
    QTest::newRow("operator: duplicate code") << op << "100" << "仓管" << "操作员编号重复!" << "edtCode" << "";
    QTest::newRow("operator: super user's code") << op << "000" << "仓管" << "操作员编号重复!" << "edtCode" << "";
    QTest::newRow("operator: no role") << op << "301" << "" << "角色类型不能为空，请选择角色！" << "cbbPart" << "";
    // The role combo's edit text does not match any listed role name, so the editor treats it as
    // no role chosen.
    QTest::newRow("operator: unknown role typed") << op << "301" << "仓库管理" << "角色类型不能为空，请选择角色！"
                                                  << "cbbPart" << "";
    QTest::newRow("operator: blank password") << op << "301" << "仓管" << "密码不能只由空格组成，请重新输入！"
                                              << "edtPassWord" << "   ";
    QTest::newRow("role: empty code") << role << "" << "" << "角色编号不能为空！" << "edtPartCode" << "";
    QTest::newRow("role: duplicate code") << role << " R1" << "" << "角色编号重复!" << "edtPartCode" << "";
}

void TstOperAdmin::editorRefusals()
{
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QString, role);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, password);
    addRole("R1", "仓管", {});
    addOperator("100", "pw", "R1");
    const int operators = m_db->dm().QueryInteger("select count(*) from OperList");
    const int roles = m_db->dm().QueryInteger("select count(*) from PartList");
    TFrmLimitGl editor{TFrmLimitGl::Mode(mode), QString()};
    editor.show();
    // The editor is shown and exposed so that focusWidget reflects where the refusal put the
    // focus.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    if (mode == TFrmLimitGl::OperatorMode) {
        type(&editor, "edtCode", code);
        type(&editor, "edtName", "某人");
        type(&editor, "edtPassWord", password);
        child<QComboBox>(&editor, "cbbPart")->setEditText(role);
    } else {
        type(&editor, "edtPartCode", code);
        type(&editor, "edtPartName", "另一个");
        // The role case switches to the permissions tab before saving; focus must still land on
        // the code field of the first tab.
        child<QTabWidget>(&editor, "pcLimit")->setCurrentIndex(1);
    }
    click(&editor, "btnSave");
    // Each refusal shows exactly one information message and writes nothing: both table counts and
    // savedCode are unchanged.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_messages->shown().first().kind, int(MsgInfo));
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    QVERIFY(editor.isVisible());
    QCOMPARE(m_db->dm().QueryInteger("select count(*) from OperList"), operators);
    QCOMPARE(m_db->dm().QueryInteger("select count(*) from PartList"), roles);
    QVERIFY(editor.savedCode().isEmpty());
}

void TstOperAdmin::editedOperatorKeepsPasswordUnlessTyped()
{
    addRole("R1", "仓管", {});
    addRole("R2", "采购", {});
    addOperator("100", "old", "R1");
    TFrmOperGl w;
    auto *opers = child<QTableWidget>(&w, "grdOper");
    opers->selectRow(rowOf(opers, "100"));
    // These start with values a run of the dialog overwrites, so a dialog that never opened fails
    // the comparisons below.
    QString shownPassword = "not read";
    int result = -1;
    {
        ScopedDialogRunner runner([&](QDialog *d) {
            auto *code = child<QLineEdit>(d, "edtCode");
            [&] {
                QCOMPARE(code->text(), QString("100"));
                QVERIFY(!code->isEnabled());
                QCOMPARE(child<QComboBox>(d, "cbbPart")->currentText(), QString("仓管"));
            }();
            // The editor shows an empty password box. Saving while it stays empty must keep the
            // stored hash, checked afterwards with "old".
            shownPassword = child<QLineEdit>(d, "edtPassWord")->text();
            type(d, "edtName", "改名");
            child<QComboBox>(d, "cbbPart")->setEditText("采购");
            click(d, "btnSave");
            result = d->result();
            return d->result();
        });
        click(&w, "tbEdit");
    }
    QCOMPARE(shownPassword, QString());
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(opers->item(rowOf(opers, "100"), 2)->text(), QString("改名"));
    QCOMPARE(opers->item(rowOf(opers, "100"), 3)->text(), QString("采购"));
    QCOMPARE(access::checkLogin(m_db->dm(), "100", "old"), access::LoginCheck::Ok);

    // Typed over, the new one replaces it. A double-click opens the editor too.
    {
        ScopedDialogRunner runner([&](QDialog *d) {
            type(d, "edtPassWord", "neu");
            click(d, "btnSave");
            return d->result();
        });
        // Emitting cellDoubleClicked takes the same path as a real double-click on the row.
        emit opers->cellDoubleClicked(rowOf(opers, "100"), 1);
    }
    QCOMPARE(access::checkLogin(m_db->dm(), "100", "neu"), access::LoginCheck::Ok);
    QCOMPARE(access::checkLogin(m_db->dm(), "100", "old"), access::LoginCheck::WrongPassword);
}

void TstOperAdmin::rolePermissionsTickAndSave()
{
    addRole("R1", "仓管", {"201", "303"});
    // Permission names come from the Limits table, so the checks do not depend on their wording.
    const QString name201 = m_db->dm().QueryText("select F_Name from Limits where F_Code = ?", {"201"});
    const QString name303 = m_db->dm().QueryText("select F_Name from Limits where F_Code = ?", {"303"});
    const QString name509 = m_db->dm().QueryText("select F_Name from Limits where F_Code = ?", {"509"});
    const QStringList offered = access::offeredPermissionNames(m_db->dm());
    {
        TFrmLimitGl editor(TFrmLimitGl::RoleMode, "R1");
        auto *limits = child<QTableWidget>(&editor, "clbLimit");
        // With four grid columns, ticked lists names column by column. offeredPermissionNames must
        // use the same order for the btnAll comparison.
        QCOMPARE(limits->columnCount(), 4);
        QCOMPARE(ticked(limits), (QStringList{name201, name303}));
        QVERIFY(!child<QLineEdit>(&editor, "edtPartCode")->isEnabled());
        click(&editor, "btnAll");
        QCOMPARE(ticked(limits), offered);
        click(&editor, "btnClear");
        QCOMPARE(ticked(limits), QStringList());
        tick(limits, {name509, name201});
        click(&editor, "btnSave");
        // The editor is a local in this block and is destroyed before the stored permissions are
        // read.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(access::rolePermissions(m_db->dm(), "R1"), (QSet<int>{201, 509}));
    // Role editor tabs and captions.
    TFrmLimitGl fresh{TFrmLimitGl::RoleMode, QString()};
    auto *tabs = child<QTabWidget>(&fresh, "pcLimit");
    QCOMPARE(tabs->tabText(0), QString(" 角    色 "));
    QCOMPARE(tabs->tabText(1), QString(" 权限设置 "));
    QCOMPARE(ticked(child<QTableWidget>(&fresh, "clbLimit")), QStringList());
}

void TstOperAdmin::disabledRoleIsNotOffered()
{
    addRole("R1", "仓管", {});
    addRole("R2", "采购", {});
    addOperator("100", "pw", "R2");
    // Disable 采购 through its editor.
    {
        TFrmLimitGl editor(TFrmLimitGl::RoleMode, "R2");
        child<QCheckBox>(&editor, "chkFlag")->setChecked(true);
        click(&editor, "btnSave");
    }
    // The editor's save must have stored the disabled flag for R2.
    QVERIFY(access::loadRole(m_db->dm(), "R2").disabled);
    TFrmLimitGl fresh{TFrmLimitGl::OperatorMode, QString()};
    auto *part = child<QComboBox>(&fresh, "cbbPart");
    QStringList items;
    for (int i = 0; i < part->count(); ++i)
        items << part->itemText(i);
    // Only enabled roles are offered: the installed super user role and 仓管.
    QCOMPARE(items, (QStringList{"系统管理员", "仓管"}));
    // Someone already in it keeps it, shown by name, and saves with it.
    TFrmLimitGl editing(TFrmLimitGl::OperatorMode, "100");
    // An operator already in a disabled role shows its name as edit text, though it is not a list
    // entry, and saving keeps code R2.
    QCOMPARE(child<QComboBox>(&editing, "cbbPart")->currentText(), QString("采购"));
    QCOMPARE(child<QComboBox>(&editing, "cbbPart")->findText("采购"), -1);
    click(&editing, "btnSave");
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_db->dm().QueryText("select F_PartCode from OperList where F_Code = ?", {"100"}), QString("R2"));
}

void TstOperAdmin::superUserIsNeitherEditedNorDeleted()
{
    TFrmOperGl w;
    auto *opers = child<QTableWidget>(&w, "grdOper");
    opers->selectRow(rowOf(opers, "000"));
    int editors = 0;
    ScopedDialogRunner runner([&](QDialog *) {
        ++editors;
        return int(QDialog::Rejected);
    });
    // The three attempts give three warnings and open no dialog: edit via button, edit via
    // double-click, and delete.
    click(&w, "tbEdit");
    emit opers->cellDoubleClicked(rowOf(opers, "000"), 1);
    click(&w, "tbDel");
    QCOMPARE(editors, 0);
    QCOMPARE(m_messages->texts(), (QStringList{"此用户为系统专用用户，不能被编辑！", "此用户为系统专用用户，不能被编辑！",
                                               "此用户为系统专用用户，不能被删除！"}));
    for (const auto &s : m_messages->shown())
        QCOMPARE(s.kind, int(MsgWarning));
    QCOMPARE(count("OperList", "F_Code", "000"), 1);
    // Nor by opening the editor on him directly, nor by disabling him.
    m_messages->clear();
    TFrmLimitGl editor(TFrmLimitGl::OperatorMode, "000");
    child<QCheckBox>(&editor, "chkFlag")->setChecked(true);
    // Opening the editor directly on "000" and disabling him is refused with the same message.
    click(&editor, "btnSave");
    QCOMPARE(m_messages->texts(), QStringList{"此用户为系统专用用户，不能被编辑！"});
    // Login with an empty password still succeeds, so neither the flag nor the password was
    // changed.
    QCOMPARE(access::checkLogin(m_db->dm(), "000", ""), access::LoginCheck::Ok);
}

void TstOperAdmin::vanishedRowCannotBeEdited()
{
    addRole("R1", "仓管", {});
    addOperator("100", "pw", "R1");
    TFrmOperGl w;
    auto *opers = child<QTableWidget>(&w, "grdOper");
    opers->selectRow(rowOf(opers, "100"));
    // Another workstation deleted him after the list was filled.
    QVERIFY(m_db->dm().ExecSql("delete from OperList where F_Code = ?", {"100"}));
    int editors = 0;
    ScopedDialogRunner runner([&](QDialog *) {
        ++editors;
        return int(QDialog::Rejected);
    });
    click(&w, "tbEdit");
    QCOMPARE(editors, 0);
    QCOMPARE(m_messages->texts(), QStringList{"请选择要修改的行！"});
    QCOMPARE(m_messages->shown().first().kind, int(MsgError));
}

void TstOperAdmin::deleteAsksFirst_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("question");
    // The operator question names the operator by its name from addOperator, and the role question
    // names the role by its name.
    QTest::newRow("operator") << 0 << "100" << "真的要删除当前用户操作员100吗？";
    QTest::newRow("role") << 1 << "R1" << "真的要删除当前角色仓管吗？";
}

void TstOperAdmin::deleteAsksFirst()
{
    QFETCH(int, tab);
    QFETCH(QString, code);
    QFETCH(QString, question);
    addRole("R1", "仓管", {"201", "202"});
    addOperator("100", "pw", "R1");
    TFrmOperGl w;
    child<QTabWidget>(&w, "pcOper")->setCurrentIndex(tab);
    auto *list = child<QTableWidget>(&w, tab == 0 ? "grdOper" : "grdPart");
    list->selectRow(rowOf(list, code));
    // Each answer in the list is used by the next question box. Cancel must leave both the row and
    // the role's two PartLimit rows in place.
    m_messages->setAnswers({AnswerCancel});
    click(&w, "tbDel");
    QCOMPARE(m_messages->texts(), QStringList{question});
    QCOMPARE(m_messages->shown().first().kind, int(MsgQuestion));
    QVERIFY(rowOf(list, code) >= 0);
    QCOMPARE(count("PartLimit", "F_PartCode", "R1"), 2);

    m_messages->setAnswers({AnswerOk});
    click(&w, "tbDel");
    QCOMPARE(rowOf(list, code), -1);
    if (tab == 0) {
        QCOMPARE(count("OperList", "F_Code", "100"), 0);
        // Deleting an operator leaves his role in place.
        QCOMPARE(count("PartList", "F_Code", "R1"), 1);
    } else {
        QCOMPARE(count("PartList", "F_Code", "R1"), 0);
        QCOMPARE(count("PartLimit", "F_PartCode", "R1"), 0);
        // Operators of a deleted role keep its code.
        QCOMPARE(m_db->dm().QueryText("select F_PartCode from OperList where F_Code = ?", {"100"}), QString("R1"));
    }
}

void TstOperAdmin::otherOperatorCannotDeleteRole()
{
    addRole("R1", "仓管", {"201", "202"});
    addRole("ADM", "管理", {"103"});
    addOperator("100", "pw", "ADM");
    // Operator 100 holds permission 103, which lets him open the administration window without
    // being super user.
    QVERIFY(access::completeLogin(m_db->dm(), "100", "操作员100"));
    TFrmOperGl w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The delete button is hidden for anyone but the super user, but the key and the menu entry
    // still reach the delete code.
    QVERIFY(!child<QPushButton>(&w, "tbDel")->isVisible());
    child<QTabWidget>(&w, "pcOper")->setCurrentIndex(1);
    auto *parts = child<QTableWidget>(&w, "grdPart");
    parts->selectRow(rowOf(parts, "R1"));
    parts->setFocus();
    // The key still reaches delete; the delete itself says no.
    QTest::keyClick(parts, Qt::Key_Delete);
    QCOMPARE(m_messages->texts(), QStringList{"只有系统超级用户才能删除！"});
    QCOMPARE(count("PartList", "F_Code", "R1"), 1);
    QCOMPARE(count("PartLimit", "F_PartCode", "R1"), 2);
    QVERIFY(rowOf(parts, "R1") >= 0);
    // Nor an operator, through the pop-up menu's entry.
    m_messages->clear();
    child<QTabWidget>(&w, "pcOper")->setCurrentIndex(0);
    auto *opers = child<QTableWidget>(&w, "grdOper");
    opers->selectRow(rowOf(opers, "000"));
    // Entry 2 of the pop-up menu is delete. On "000" it gives the super-user warning; on "100" it
    // gives the super-user-only refusal.
    w.findChild<QMenu *>("pmList")->actions().at(2)->trigger();
    opers->selectRow(rowOf(opers, "100"));
    w.findChild<QMenu *>("pmList")->actions().at(2)->trigger();
    QCOMPARE(m_messages->texts(), (QStringList{"此用户为系统专用用户，不能被删除！", "只有系统超级用户才能删除！"}));
    QCOMPARE(count("OperList", "F_Code", "100"), 1);
}

void TstOperAdmin::keysOpenTheEditor()
{
    addRole("R1", "仓管", {});
    TFrmOperGl w;
    // The window must be shown and exposed for the key clicks to reach the focused list.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList opened;
    ScopedDialogRunner runner([&](QDialog *d) {
        opened << d->windowTitle() + ":" + child<QLineEdit>(d, "edtPartCode")->text();
        return int(QDialog::Rejected);
    });
    child<QTabWidget>(&w, "pcOper")->setCurrentIndex(1);
    auto *parts = child<QTableWidget>(&w, "grdPart");
    parts->selectRow(rowOf(parts, "R1"));
    parts->setFocus();
    // Ctrl+A opens the editor for a new role with an empty code; Ctrl+E opens it on the selected
    // R1.
    QTest::keyClick(parts, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(parts, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(opened, (QStringList{"角色权限:", "角色权限:R1"}));
}

void TstOperAdmin::menuOpensTheWindows()
{
    // init logged in as super user, so SetLimits enables every action. Each action's dialog is
    // caught by the runner and rejected.
    TFrmMain main;
    main.SetLimits();
    QStringList opened;
    ScopedDialogRunner runner([&](QDialog *d) {
        opened << d->objectName() + ":" + d->windowTitle();
        return int(QDialog::Rejected);
    });
    for (int action : {103, 101, 110})
        main.action(action)->trigger();
    QCOMPARE(opened, (QStringList{"TFrmOperGl:操作员管理", "TFrmUserInfo:公司信息", "TfrmSysInfoGl:软件当前设置"}));
    QVERIFY(m_messages->texts().isEmpty());
}

void TstOperAdmin::passwordDialog_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("loginWith");
    // The confirmation " neu " matches "neu", so confirmation is compared after trimming.
    QTest::newRow("changed") << "old" << "neu" << " neu " << "更改口令成功！" << false << "neu";
    // A wrong old password closes the dialog and keeps the old one.
    QTest::newRow("old one wrong") << "wrong" << "neu" << "neu" << "旧口令输入错误，不能更改！" << false << "old";
    // A differing confirmation keeps the dialog open and clears the new-password field.
    QTest::newRow("confirmation differs") << "old" << "neu" << "new" << "新口令错误，不能更改！" << true << "old";
}

void TstOperAdmin::passwordDialog()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(bool, stillOpen);
    QFETCH(QString, loginWith);
    addRole("R1", "仓管", {});
    addOperator("100", "old", "R1");
    QVERIFY(access::completeLogin(m_db->dm(), "100", "操作员100"));
    TfrmModPass dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("更改密码"));
    type(&dialog, "edtOldPass", old);
    type(&dialog, "edtNewPass", fresh);
    type(&dialog, "edtAdjustPass", confirm);
    click(&dialog, "btnOK");
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(dialog.isVisible(), stillOpen);
    if (stillOpen)
        QCOMPARE(child<QLineEdit>(&dialog, "edtNewPass")->text(), QString());
    QCOMPARE(access::checkLogin(m_db->dm(), "100", loginWith), access::LoginCheck::Ok);
}

void TstOperAdmin::enterWalksThePasswordDialog()
{
    addRole("R1", "仓管", {});
    addOperator("100", "old", "R1");
    QVERIFY(access::completeLogin(m_db->dm(), "100", "操作员100"));
    TfrmModPass dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<const char *> fields = {"edtOldPass", "edtNewPass", "edtAdjustPass"};
    const QStringList typed = {"old", "neu", "neu"};
    // Return is expected to move focus from field to field; the loop checks that each field has
    // focus before typing into it.
    child<QLineEdit>(&dialog, fields[0])->setFocus();
    for (int i = 0; i < fields.size(); ++i) {
        auto *box = child<QLineEdit>(&dialog, fields[i]);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, typed[i]);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Enter on the last field pressed 确定(&O).
    QCOMPARE(m_messages->texts(), QStringList{"更改口令成功！"});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(access::checkLogin(m_db->dm(), "100", "neu"), access::LoginCheck::Ok);

    // Enter on a button presses that button.
    TfrmModPass again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Return on a focused button presses it. Cancel rejects the dialog and adds no second message.
    child<QPushButton>(&again, "btnCancel")->setFocus();
    QTest::keyClick(child<QPushButton>(&again, "btnCancel"), Qt::Key_Return);
    QCOMPARE(again.result(), int(QDialog::Rejected));
    QCOMPARE(m_messages->texts(), QStringList{"更改口令成功！"});
}

void TstOperAdmin::enterWalksTheOperatorEditor()
{
    addRole("R1", "仓管", {});
    TFrmLimitGl editor{TFrmLimitGl::OperatorMode, QString()};
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QStringList visited;
    child<QLineEdit>(&editor, "edtCode")->setFocus();
    // Four Return presses walk code, name, password and role, ending in the memo.
    for (int i = 0; i < 4; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    visited << QApplication::focusWidget()->objectName();
    QCOMPARE(visited, (QStringList{"edtCode", "edtName", "edtPassWord", "cbbPart", "memMem"}));
    // The memo keeps Enter for its lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("memMem"));
    // Return on chkSet moves focus on to chkFlag rather than saving or toggling.
    child<QCheckBox>(&editor, "chkSet")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("chkFlag"));
}

void TstOperAdmin::enterOnTheLastFieldSavesTheRole()
{
    TFrmLimitGl editor{TFrmLimitGl::RoleMode, QString()};
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *code = child<QLineEdit>(&editor, "edtPartCode");
    code->setFocus();
    QTest::keyClicks(code, "R9");
    // Return in the code field moves focus to the name field.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&editor, "edtPartName"));
    type(&editor, "edtPartName", "质检");
    auto *flag = child<QCheckBox>(&editor, "chkFlag");
    flag->setFocus();
    // Return on chkFlag, the last field, saves the role with no message shown.
    QTest::keyClick(flag, Qt::Key_Return);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(editor.savedCode(), QString("R9"));
    QCOMPARE(count("PartList", "F_Name", "质检"), 1);
    // A new role leaves the editor open for the next one, at the code.
    QVERIFY(editor.isVisible());
    QCOMPARE(QApplication::focusWidget(), code);
}

// QTEST_MAIN supplies main and the application object these widget tests need. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstOperAdmin)
#include "tst_operadmin.moc"
