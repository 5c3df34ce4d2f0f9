/*
 * Checks the lists and delete checks of operator administration on a fresh test database that
 * already holds the super user 000 and the role 001. Rows are inserted directly, then operatorList
 * and roleList are read back. For each logged-in operator, checkOperatorDelete, checkRoleDelete
 * and deleteOperator must give matching answers.
 */
#include "TestDb.h"
#include "access/OperatorAdmin.h"
#include "data/Messages.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::access;

class TstOperatorAdminLists : public QObject
{
    Q_OBJECT
private slots:
    void operatorListShowsRoleNames();
    void roleListInEntryOrder();
    void deleteChecks_data();
    void deleteChecks();
};

void TstOperatorAdminLists::operatorListShowsRoleNames()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {"R1", "仓管", true}));
    QVERIFY(dm.ExecSql("insert into OperList(F_Code, F_Name, F_PartCode, F_Mem, F_Flag) values(?, ?, ?, ?, ?)",
                       {"100", "张三", "R1", "白班", true}));
    // A deleted role leaves its operators with a code that names nothing.
    QVERIFY(dm.ExecSql("insert into OperList(F_Code, F_Name, F_PartCode, F_Flag) values(?, ?, ?, ?)",
                       {"101", "李四", "gone", false}));
    // Rows come as 000, 100, 101, with 000 named 系统管理员; F_Flag true reads as disabled, and an
    // operator whose role code names nothing still appears, with an empty role name.
    const QList<OperatorRow> rows = operatorList(dm);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].code, QString("000"));
    QCOMPARE(rows[0].roleName, QString("系统管理员"));
    QVERIFY(!rows[0].disabled);
    QCOMPARE(rows[1].code, QString("100"));
    QCOMPARE(rows[1].name, QString("张三"));
    QCOMPARE(rows[1].roleName, QString("仓管"));
    QCOMPARE(rows[1].memo, QString("白班"));
    QVERIFY(rows[1].disabled);
    QCOMPARE(rows[2].roleName, QString());
}

void TstOperatorAdminLists::roleListInEntryOrder()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Mem, F_Flag) values(?, ?, ?, ?)",
                       {"900", "查询员", "只看不改", true}));
    QVERIFY(dm.ExecSql("insert into PartList(F_Code, F_Name, F_Flag) values(?, ?, ?)", {"002", "仓管", false}));
    const QList<RoleRow> rows = roleList(dm);
    QStringList codes;
    for (const RoleRow &r : rows)
        codes << r.code;
    // Roles come back in the order they were entered, not sorted by code: 900 precedes 002.
    QCOMPARE(codes, (QStringList{"001", "900", "002"}));
    QCOMPARE(rows[1].name, QString("查询员"));
    QCOMPARE(rows[1].memo, QString("只看不改"));
    QVERIFY(rows[1].disabled);
    QVERIFY(!rows[2].disabled);
}

// The code " 000 " with blanks is still taken for the super user's own row; the role check depends
// only on who is logged in, so a non-super or empty login gets the same refusal for both.
void TstOperatorAdminLists::deleteChecks_data()
{
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("operatorMessage");
    QTest::addColumn<QString>("roleMessage");
    const QString superOnly = "只有系统超级用户才能删除！";
    QTest::newRow("super user deletes") << "000" << "100" << "" << "";
    QTest::newRow("super user row") << "000" << " 000 " << "此用户为系统专用用户，不能被删除！" << "";
    QTest::newRow("other operator") << "100" << "101" << superOnly << superOnly;
    QTest::newRow("nobody logged in") << "" << "101" << superOnly << superOnly;
}

void TstOperatorAdminLists::deleteChecks()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, code);
    QFETCH(QString, operatorMessage);
    QFETCH(QString, roleMessage);
    test::TestDb db;
    db.dm().login.sOperCode = loggedIn;
    const AdminResult op = checkOperatorDelete(db.dm(), code);
    QCOMPARE(op.message, operatorMessage);
    QCOMPARE(op.ok, operatorMessage.isEmpty());
    // Every refused operator delete is a warning.
    if (!op.ok)
        QCOMPARE(op.kind, int(MsgWarning));
    const AdminResult role = checkRoleDelete(db.dm());
    QCOMPARE(role.message, roleMessage);
    QCOMPARE(role.ok, roleMessage.isEmpty());
    // The delete itself answers as its check did.
    QCOMPARE(deleteOperator(db.dm(), code).message, operatorMessage);
}

QTEST_GUILESS_MAIN(TstOperatorAdminLists)
#include "tst_operatoradmin_lists.moc"
