/*
 * Tests clearData on a fresh database seeded with eight bill headers in depotM, each with one
 * depotD line naming goods G1, and one row each in t_goods, t_client and t_treecode. Each test
 * builds its own TestDb, seeds it, calls clearData with a list of group indices and checks the
 * result. It then counts rows with a helper that returns -1 when the query fails or yields no row.
 * The last test makes deletes from t_client fail and checks that every earlier group's deletes are
 * rolled back too.
 */
#include "TestDb.h"
#include "maintenance/DataClear.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::maintenance;

namespace {
// QVERIFY2 returns only from this helper, so the failure is recorded with the driver error and the
// statement, but the calling test carries on.
void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + u' ' + sql));
}

int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // Returning -1 lets a failed or empty query never pass for a real count of 0.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// One bill with one line of each kind, and a little of every catalogue.
void seed(QSqlDatabase db)
{
    // Each bill code is its prefix plus "001", so all eight codes differ and depotD lines join to
    // their header by code.
    const QList<QPair<int, QString>> bills = {{1, "CJD"}, {-1, "CCD"}, {2, "LTD"}, {-2, "LCD"},
                                              {3, "PJD"}, {-3, "PCD"}, {5, "XSD"}, {-5, "XTD"}};
    for (const auto &[flag, prefix] : bills) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag) values (?, ?, 1)"));
        q.addBindValue(prefix + QStringLiteral("001"));
        q.addBindValue(flag);
        QVERIFY(q.exec());
        q.prepare(QStringLiteral("insert into depotD (F_Code, F_GoodCode) values (?, 'G1')"));
        q.addBindValue(prefix + QStringLiteral("001"));
        QVERIFY(q.exec());
    }
    exec(db, QStringLiteral("insert into t_goods (F_code, F_name) values ('G1', 'steel')"));
    exec(db, QStringLiteral("insert into t_client (F_Code, F_Name, F_operFlag) values ('K1', 'client', 1)"));
    exec(db, QStringLiteral("insert into t_treecode (F_code, F_name, F_flag) values ('01', 'metal', 'goodtype')"));
}
} // namespace

class TstDataClear : public QObject
{
    Q_OBJECT
private slots:
    void clearsOnlyTheChosenGroups();
    void nothingChosenDeletesNothing();
    void failureInTheLastGroupKeepsEverything();
};

void TstDataClear::clearsOnlyTheChosenGroups()
{
    test::TestDb db;
    seed(db.connection());
    // Group 2 removes the two bills flagged 1 and -1 (CJD001, CCD001) and their lines, so 8 - 2 =
    // 6 headers and 6 lines remain.
    const ClearResult r = clearData(db.dm(), {2}); // 材料出入库
    QVERIFY2(r.ok, qPrintable(r.detail));
    QCOMPARE(r.message, QStringLiteral("数据清理成功！"));
    QCOMPARE(count(db.connection(), "select count(*) from depotM where F_Flag in (1, -1)"), 0);
    QCOMPARE(count(db.connection(), "select count(*) from depotD where F_Code like 'C%'"), 0);
    QCOMPARE(count(db.connection(), "select count(*) from depotM"), 6);
    QCOMPARE(count(db.connection(), "select count(*) from depotD"), 6);
    // Bills may outlive the materials they name.
    QVERIFY(clearData(db.dm(), {6}).ok);
    // Group 6 empties t_goods, yet all six remaining depotD lines still name G1, so clearing goods
    // does not cascade into bills.
    QCOMPARE(count(db.connection(), "select count(*) from t_goods"), 0);
    QCOMPARE(count(db.connection(), "select count(*) from depotD where F_GoodCode = 'G1'"), 6);
}

void TstDataClear::nothingChosenDeletesNothing()
{
    test::TestDb db;
    seed(db.connection());
    // An empty selection still reports success, and all 8 seeded headers remain.
    QVERIFY(clearData(db.dm(), {}).ok);
    QCOMPARE(count(db.connection(), "select count(*) from depotM"), 8);
}

void TstDataClear::failureInTheLastGroupKeepsEverything()
{
    test::TestDb db;
    seed(db.connection());
    // The last statement of the run fails; the earlier ones must not stay.
    if (db.engine() == data::Engine::SQLite) {
        // On SQLite, a trigger that raises abort makes any delete from t_client fail.
        exec(db.connection(), "create trigger keep_clients before delete on t_client "
                              "begin select raise(abort, 'kept'); end");
    } else {
        // The other engine needs a plpgsql trigger function that raises an exception, and then a
        // row trigger that calls it.
        exec(db.connection(), "create function keep_clients() returns trigger language plpgsql as "
                              "$$ begin raise exception 'kept'; end $$");
        exec(db.connection(), "create trigger keep_clients before delete on t_client "
                              "for each row execute function keep_clients()");
    }
    // Every index from 0 to clearGroups().size() - 1 is chosen, so the run includes the group that
    // deletes from t_client and ends on the failing statement.
    QList<int> all;
    for (int i = 0; i < clearGroups().size(); ++i)
        all << i;
    const ClearResult r = clearData(db.dm(), all);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("操作失败，请检查连接..."));
    // Each seeded count is unchanged, which shows that the deletes of all earlier groups were
    // undone, not just the failing one.
    QCOMPARE(count(db.connection(), "select count(*) from depotM"), 8);
    QCOMPARE(count(db.connection(), "select count(*) from depotD"), 8);
    QCOMPARE(count(db.connection(), "select count(*) from t_goods"), 1);
    QCOMPARE(count(db.connection(), "select count(*) from t_treecode where F_flag = 'goodtype'"), 1);
    QCOMPARE(count(db.connection(), "select count(*) from t_client"), 1);
}

QTEST_GUILESS_MAIN(TstDataClear)
#include "tst_dataclear.moc"
