/*
 * Checks login and the administration of operators and roles. Each case runs on a test database of
 * its own, which already holds the super user 000. addOperator seeds a role, its PartLimit
 * permission rows and one operator with a hashed password. Each slot then drives checkLogin,
 * completeLogin, saveOperator, saveRole, the deletes or changePassword, and reads the tables back
 * through QueryText and QueryInteger. A data-driven slot builds its database inside the run, so
 * every row of its _data table starts from the same seed.
 */
#include "TestDb.h"
#include "access/Login.h"
#include "access/OperatorAdmin.h"
#include "access/PasswordHash.h"
#include "data/Messages.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::access;

namespace {
// A role holding the given permission codes and one operator in it.
void addOperator(data::DataModule &dm, const QString &code, const QString &password, const QString &role,
                 const QStringList &permissions, bool disabled = false)
{
    // The role's name is its code after 角色, so R1 is named 角色R1, which later cases type as the
    // role name; F_Flag false leaves the role enabled.
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {role, "角色" + role, false}));
    for (const QString &p : permissions)
        QVERIFY(dm.ExecSql("insert into PartLimit(F_PartCode, F_LmtCode) values(?, ?)", {role, p}));
    // The rights go in as new, delete and settings on and edit and check off, the pattern
    // loginSetsValuesAndRights reads back; the password is stored only as hashPassword's result,
    // and disabled lands in F_Flag.
    QVERIFY(dm.ExecSql("insert into OperList(F_Code, F_Name, F_PassWord, F_PartCode, F_Flag, F_new, F_edit, F_del, "
                       "F_check, F_set) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {code, "操作员" + code, hashPassword(password), role, disabled, true, false, true, false, true}));
}
} // namespace

class TstAccess : public QObject
{
    Q_OBJECT
private slots:
    void loginChecks_data();
    void loginChecks();
    void superUserCannotBeShutOut();
    void loginSetsValuesAndRights();
    void failedRightsReadLeavesNoRights();
    void permissionsOfRole();
    void storedPasswordIsNoReadableForm();
    void operatorSaveRules_data();
    void operatorSaveRules();
    void editedOperatorKeepsPasswordUnlessTyped();
    void blankPasswordIsRefused_data();
    void blankPasswordIsRefused();
    void failedHashIsNeverStored();
    void roleSaveWritesPermissions();
    void deletesAreSuperUsersAlone();
    void roleDeleteTakesItsPermissions();
    void passwordChange();
};

// Operator 100's stored password is " Secret" with a leading blank, so the blanks row passes only
// if blanks around code and password do not count, while letter case still does; the quoted code
// must come back as an unknown operator.
void TstAccess::loginChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("super user, empty password") << "000" << "" << int(LoginCheck::Ok);
    QTest::newRow("blanks around code and password") << " 100 " << "  Secret " << int(LoginCheck::Ok);
    QTest::newRow("letter case matters") << "100" << "secret" << int(LoginCheck::WrongPassword);
    QTest::newRow("wrong password") << "100" << "nope" << int(LoginCheck::WrongPassword);
    QTest::newRow("empty code") << "  " << "" << int(LoginCheck::EmptyCode);
    QTest::newRow("unknown operator") << "999" << "" << int(LoginCheck::UnknownOperator);
    QTest::newRow("quote in code is just text") << "1' or '1'='1" << "" << int(LoginCheck::UnknownOperator);
    QTest::newRow("disabled operator") << "200" << "pw" << int(LoginCheck::Disabled);
}

// Operator 200 is disabled and its row types the right password, so Disabled is what a correct
// login of a disabled operator reports.
void TstAccess::loginChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    test::TestDb db;
    addOperator(db.dm(), "100", " Secret", "R1", {});
    addOperator(db.dm(), "200", "pw", "R2", {}, true);
    QCOMPARE(int(checkLogin(db.dm(), code, typed)), expected);
}

// 000 is disabled straight in OperList yet still logs in with an empty password, and the admin
// save refuses to disable 000 even with 000 logged in.
void TstAccess::superUserCannotBeShutOut()
{
    test::TestDb db;
    QVERIFY(db.dm().ExecSql("update OperList set F_Flag = ? where F_Code = ?", {true, "000"}));
    QCOMPARE(checkLogin(db.dm(), "000", ""), LoginCheck::Ok);
    db.dm().login.sOperCode = "000";
    OperatorRecord rec = loadOperator(db.dm(), "000");
    rec.disabled = true;
    QVERIFY(!saveOperator(db.dm(), rec, "000").ok);
}

// The code is passed with a leading blank and comes back trimmed; the customer name is SysInfo's
// F_Code followed by the phone in brackets, and a later login as 000 turns on all five rights that
// 100 partly lacked.
void TstAccess::loginSetsValuesAndRights()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {"401"});
    QVERIFY(db.dm().ExecSql("update SysInfo set F_Code = ?, F_Phone = ?", {"示范厂", "0571-1234"}));
    QVERIFY(completeLogin(db.dm(), " 100", "操作员100"));
    const data::LoginState &s = db.dm().login;
    QCOMPARE(s.sOperCode, QString("100"));
    QCOMPARE(s.sPartCode, QString("R1"));
    QCOMPARE((QList<bool>{s.bNew, s.bEdit, s.bDel, s.bCheck, s.bSet}), (QList<bool>{true, false, true, false, true}));
    QCOMPARE(s.sCurKHname, QString("示范厂(0571-1234)"));
    QVERIFY(completeLogin(db.dm(), "000", "管理员"));
    QVERIFY(s.bNew && s.bEdit && s.bDel && s.bCheck && s.bSet);
}

// 000's login first sets all five rights; with F_check renamed, the next login's rights read
// fails, and completeLogin must return false, clear every right instead of keeping 000's, and show
// exactly one message.
void TstAccess::failedRightsReadLeavesNoRights()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {});
    QVERIFY(completeLogin(db.dm(), "000", "管理员"));
    // The rights cannot be read any more: the next operator must not inherit 000's.
    QSqlQuery q(db.connection());
    QVERIFY(q.exec("alter table OperList rename column F_check to F_check_gone"));
    ScopedMessageResponder messages;
    QVERIFY(!completeLogin(db.dm(), "100", "操作员100"));
    const data::LoginState &s = db.dm().login;
    QVERIFY(!s.bNew && !s.bEdit && !s.bDel && !s.bCheck && !s.bSet);
    QCOMPARE(messages.shown().size(), 1);
}

// Permission codes come back as a set of integers; an unknown role gives an empty set, and
// HasPermission checks the role held in login.sPartCode.
void TstAccess::permissionsOfRole()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {"401", "502"});
    QCOMPARE(rolePermissions(db.dm(), "R1"), (QSet<int>{401, 502}));
    QCOMPARE(rolePermissions(db.dm(), "none"), QSet<int>());
    db.dm().login.sPartCode = "R1";
    QVERIFY(HasPermission(db.dm(), 502));
    QVERIFY(!HasPermission(db.dm(), 201));
}

// The stored form must not contain the typed text and must use the $argon2id$ encoding, yet still
// verify at login; a second operator with the same password must get a different stored string.
void TstAccess::storedPasswordIsNoReadableForm()
{
    test::TestDb db;
    OperatorRecord rec;
    rec.code = "300";
    rec.name = "张三";
    rec.password = "Kh7#pass";
    rec.roleName = "R";
    QVERIFY(db.dm().ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {"R", "R", false}));
    QVERIFY(saveOperator(db.dm(), rec, {}).ok);
    const QString stored = db.dm().QueryText("select F_PassWord from OperList where F_Code = ?", {"300"});
    QVERIFY(!stored.contains("Kh7#pass"));
    QVERIFY(stored.startsWith("$argon2id$"));
    QCOMPARE(checkLogin(db.dm(), "300", "Kh7#pass"), LoginCheck::Ok);
    // Two operators with one password still get different stored forms.
    rec.code = "301";
    QVERIFY(saveOperator(db.dm(), rec, {}).ok);
    QVERIFY(stored != db.dm().QueryText("select F_PassWord from OperList where F_Code = ?", {"301"}));
}

// A typed role name that matches no role gives the same message as an empty one; editing 101 onto
// 100's code is a duplicate, while an edit keeping its own code is not.
void TstAccess::operatorSaveRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << " " << "仓管" << "" << "操作员编号不能为空！";
    QTest::newRow("no role") << "301" << "" << "" << "角色类型不能为空，请选择角色！";
    QTest::newRow("typed role that does not exist") << "301" << "不存在" << "" << "角色类型不能为空，请选择角色！";
    QTest::newRow("duplicate code") << "100" << "仓管" << "" << "操作员编号重复!";
    QTest::newRow("edit onto another's code") << "100" << "仓管" << "101" << "操作员编号重复!";
    QTest::newRow("edit unchanged") << "100" << "仓管" << "100" << "";
    QTest::newRow("new") << "301" << "仓管" << "" << "";
}

// The role is chosen by name, 仓管 after R1 is renamed; the count rises by one only for a successful
// new save, and the row is found under the trimmed code with F_PartCode R1.
void TstAccess::operatorSaveRules()
{
    QFETCH(QString, code);
    QFETCH(QString, role);
    QFETCH(QString, original);
    QFETCH(QString, message);
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {});
    addOperator(db.dm(), "101", "pw", "R2", {});
    QVERIFY(db.dm().ExecSql("update PartList set F_Name = ? where F_Code = ?", {"仓管", "R1"}));
    const int before = db.dm().QueryInteger("select count(*) from OperList");
    OperatorRecord rec;
    rec.code = code;
    rec.name = "某人";
    rec.roleName = role;
    const AdminResult r = saveOperator(db.dm(), rec, original);
    QCOMPARE(r.message, message);
    QCOMPARE(r.ok, message.isEmpty());
    const int after = db.dm().QueryInteger("select count(*) from OperList");
    QCOMPARE(after, before + (r.ok && original.isEmpty() ? 1 : 0));
    if (r.ok)
        QCOMPARE(db.dm().QueryText("select F_PartCode from OperList where F_Code = ?", {code.trimmed()}), QString("R1"));
}

// loadOperator hands back no password, so saving the loaded record keeps the old hash; only a
// typed password replaces it.
void TstAccess::editedOperatorKeepsPasswordUnlessTyped()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "old", "R1", {});
    OperatorRecord rec = loadOperator(db.dm(), "100");
    QVERIFY(rec.password.isEmpty());
    rec.name = "改名";
    QVERIFY(saveOperator(db.dm(), rec, "100").ok);
    QCOMPARE(checkLogin(db.dm(), "100", "old"), LoginCheck::Ok);
    rec.password = "new";
    QVERIFY(saveOperator(db.dm(), rec, "100").ok);
    QCOMPARE(checkLogin(db.dm(), "100", "new"), LoginCheck::Ok);
    QCOMPARE(operatorName(db.dm(), "100"), QString("改名"));
}

void TstAccess::blankPasswordIsRefused_data()
{
    QTest::addColumn<QString>("original");
    QTest::newRow("new operator") << "";
    QTest::newRow("edited operator") << "100";
}

// A password of blanks only is refused for a new and an edited operator alike, with focus on
// edtPassWord; no row 301 appears and 100 keeps its old password.
void TstAccess::blankPasswordIsRefused()
{
    QFETCH(QString, original);
    test::TestDb db;
    addOperator(db.dm(), "100", "old", "R1", {});
    OperatorRecord rec = original.isEmpty() ? OperatorRecord() : loadOperator(db.dm(), original);
    rec.code = original.isEmpty() ? "301" : original;
    rec.name = "某人";
    rec.roleName = "角色R1";
    rec.password = "   ";
    const AdminResult r = saveOperator(db.dm(), rec, original);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("密码不能只由空格组成，请重新输入！"));
    QCOMPARE(r.focus, QString("edtPassWord"));
    QCOMPARE(db.dm().QueryInteger("select count(*) from OperList where F_Code = ?", {"301"}), 0);
    QCOMPARE(checkLogin(db.dm(), "100", "old"), LoginCheck::Ok);
}

// While the hasher returns an empty string, a new operator is not inserted and an edited one keeps
// its old name, both with an error-kind message; changePassword answers HashFailed and the old
// password still works.
void TstAccess::failedHashIsNeverStored()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "old", "R1", {});
    ScopedPasswordHasher failing([](const QString &) { return QString(); });
    const QString failed = QStringLiteral("密码加密失败，未能保存，请重试！");

    OperatorRecord fresh;
    fresh.code = "301";
    fresh.name = "某人";
    fresh.roleName = "角色R1";
    fresh.password = "secret";
    AdminResult r = saveOperator(db.dm(), fresh, {});
    QCOMPARE(r.message, failed);
    QCOMPARE(r.kind, int(MsgError));
    QCOMPARE(db.dm().QueryInteger("select count(*) from OperList where F_Code = ?", {"301"}), 0);

    OperatorRecord edited = loadOperator(db.dm(), "100");
    edited.name = "改名";
    edited.password = "neu";
    r = saveOperator(db.dm(), edited, "100");
    QCOMPARE(r.message, failed);
    QCOMPARE(operatorName(db.dm(), "100"), QString("操作员100"));
    // An edit that keeps the password needs no hash.
    edited.password.clear();
    QVERIFY(saveOperator(db.dm(), edited, "100").ok);

    QCOMPARE(changePassword(db.dm(), "100", "old", "neu", "neu"), PasswordChange::HashFailed);
    QCOMPARE(checkLogin(db.dm(), "100", "old"), LoginCheck::Ok);
}

// Permissions are saved by name; saving as new under an existing code is refused, a resave under Q
// with no names deletes its PartLimit rows, and a disabled role drops out of enabledRoleNames.
void TstAccess::roleSaveWritesPermissions()
{
    test::TestDb db;
    RoleRecord role;
    role.code = "Q";
    role.name = "查询员";
    role.permissionNames = offeredPermissionNames(db.dm()).mid(0, 2);
    QVERIFY(saveRole(db.dm(), role, {}).ok);
    QCOMPARE(rolePermissions(db.dm(), "Q").size(), 2);
    QCOMPARE(saveRole(db.dm(), role, {}).message, QString("角色编号重复!"));
    role.permissionNames.clear();
    QVERIFY(saveRole(db.dm(), role, "Q").ok);
    QCOMPARE(db.dm().QueryInteger("select count(*) from PartLimit where F_PartCode = ?", {"Q"}), 0);
    role.disabled = true;
    QVERIFY(saveRole(db.dm(), role, "Q").ok);
    QVERIFY(!enabledRoleNames(db.dm()).contains("查询员"));
}

// While the non-super operator 100 is logged in, neither delete goes through and the role, its two
// permissions and the operator stay; as 000, its own row is refused and 100 is deleted.
void TstAccess::deletesAreSuperUsersAlone()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {"201", "202"});
    db.dm().login.sOperCode = "100";
    QVERIFY(!deleteRole(db.dm(), "R1").ok);
    QVERIFY(!deleteOperator(db.dm(), "100").ok);
    QCOMPARE(db.dm().QueryInteger("select count(*) from PartList where F_Code = ?", {"R1"}), 1);
    QCOMPARE(db.dm().QueryInteger("select count(*) from PartLimit where F_PartCode = ?", {"R1"}), 2);
    QCOMPARE(db.dm().QueryInteger("select count(*) from OperList where F_Code = ?", {"100"}), 1);
    db.dm().login.sOperCode = "000";
    QCOMPARE(deleteOperator(db.dm(), "000").message, QString("此用户为系统专用用户，不能被删除！"));
    QVERIFY(deleteOperator(db.dm(), "100").ok);
    QCOMPARE(db.dm().QueryInteger("select count(*) from OperList where F_Code = ?", {"100"}), 0);
}

void TstAccess::roleDeleteTakesItsPermissions()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "pw", "R1", {"201", "202"});
    db.dm().login.sOperCode = "000";
    QVERIFY(deleteRole(db.dm(), "R1").ok);
    QCOMPARE(db.dm().QueryInteger("select count(*) from PartList where F_Code = ?", {"R1"}), 0);
    QCOMPARE(db.dm().QueryInteger("select count(*) from PartLimit where F_PartCode = ?", {"R1"}), 0);
}

// The refusals come in this order: unknown operator, wrong old password, differing confirmation;
// each leaves the old password valid.
void TstAccess::passwordChange()
{
    test::TestDb db;
    addOperator(db.dm(), "100", "old", "R1", {});
    QCOMPARE(changePassword(db.dm(), "none", "", "a", "a"), PasswordChange::NoOperator);
    QCOMPARE(changePassword(db.dm(), "100", "wrong", "a", "a"), PasswordChange::OldPasswordWrong);
    QCOMPARE(changePassword(db.dm(), "100", "old", "a", "b"), PasswordChange::ConfirmationDiffers);
    // The prompt after a login with an empty password wants a real one.
    QCOMPARE(changePassword(db.dm(), "100", "old", "  ", "", false), PasswordChange::NewPasswordEmpty);
    QCOMPARE(checkLogin(db.dm(), "100", "old"), LoginCheck::Ok);
    // " neu " confirms "neu", so the confirmation is compared without surrounding blanks.
    QCOMPARE(changePassword(db.dm(), "100", "old", "neu", " neu "), PasswordChange::Changed);
    QCOMPARE(checkLogin(db.dm(), "100", "neu"), LoginCheck::Ok);
    QVERIFY(!hasEmptyPassword(db.dm(), "100"));
    QVERIFY(hasEmptyPassword(db.dm(), "000"));
}

QTEST_GUILESS_MAIN(TstAccess)
#include "tst_access.moc"
