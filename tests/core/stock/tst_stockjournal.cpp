// The movement journal, balances and month sums kept by the database on
// every change of bill rows, checked against a recompute from the bills.
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "data/Transaction.h"
#include "stock/StockJournal.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;

namespace {

struct Step
{
    const char *sql;
    QVariantList binds;
};

bool exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    if (!data::DataModule::run(q, sql, binds)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

QString describe(const stock::StockCheck &c)
{
    QStringList out{c.error};
    for (const stock::StockDifference &d : c.differences)
        out << QStringLiteral("%1/%2 %3: stored %4, bills %5")
                   .arg(d.stockClass)
                   .arg(d.code, d.what)
                   .arg(d.storedAmount)
                   .arg(d.billsAmount);
    return out.join(u'\n');
}

double balance(QSqlDatabase db, int stockClass, const QString &code)
{
    QSqlQuery q(db);
    data::DataModule::run(q, QStringLiteral("select coalesce(sum(F_Amount), 0) from stockBalance where F_Class = ? and F_GoodCode = ?"),
                          {stockClass, code});
    return q.next() ? q.value(0).toDouble() : std::nan("");
}

const QDate kDay(2024, 3, 5);

// Two dated material bills (receipt and issue), a product receipt, an
// undated receipt and a plan-like kind 0 that moves nothing.
void seedBills(QSqlDatabase db)
{
    const char *header = "insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date) values (?, ?, ?, ?, ?)";
    const char *lineSql = "insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice, F_flag) "
                          "values (?, ?, ?, ?, ?, ?)";
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("R1"), 1, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M1"), 10, 2, 20, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M1"), 5, 3, 15, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M2"), 1, 1, 1, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("I1"), QStringLiteral("M1"), 4, 2, 8, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("I1"), QStringLiteral("P1"), 1, 9, 9, 1}));
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("I1"), -2, -1, kDay.addMonths(1), kDay}));
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("P1"), 3, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("P1"), QStringLiteral("P1"), 7, 1, 7, 0}));
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("U1"), 1, 1, QVariant(QMetaType(QMetaType::QDate)), kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("U1"), QVariant(QMetaType(QMetaType::QString)), 2, 1, 2, 0}));
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("X1"), 0, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("X1"), QStringLiteral("M1"), 100, 1, 100, 0}));
}

} // namespace

class TestStockJournal : public QObject
{
    Q_OBJECT

private slots:
    void billRowsKeepTheJournal_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<double>("m1");
        QTest::addColumn<double>("p1");
        QTest::newRow("as seeded") << QList<Step>{} << 11.0 << 7.0;
        QTest::newRow("line quantity changed")
            << QList<Step>{{"update depotD set F_Amount = 6 where F_Code = 'R1' and F_Amount = 5", {}}} << 12.0 << 7.0;
        QTest::newRow("line moved to another item")
            << QList<Step>{{"update depotD set F_GoodCode = 'M2' where F_Code = 'R1' and F_Amount = 5", {}}} << 6.0
            << 7.0;
        QTest::newRow("line moved to another bill")
            << QList<Step>{{"update depotD set F_Code = 'I1' where F_Code = 'R1' and F_Amount = 5", {}}} << 1.0 << 7.0;
        QTest::newRow("line deleted") << QList<Step>{{"delete from depotD where F_Code = 'I1' and F_GoodCode = 'M1'", {}}}
                                      << 15.0 << 7.0;
        QTest::newRow("requisition line becomes a product line")
            << QList<Step>{{"update depotD set F_flag = 1 where F_Code = 'I1' and F_GoodCode = 'M1'", {}}} << 15.0
            << 7.0;
        QTest::newRow("header date moved back")
            << QList<Step>{{"update depotM set F_MakeDate = ? where F_Code = 'I1'", {QDate(2020, 1, 31)}}} << 11.0
            << 7.0;
        QTest::newRow("header kind changed to a product kind")
            << QList<Step>{{"update depotM set F_Flag = 5 where F_Code = 'I1'", {}}} << 15.0 << 6.0;
        QTest::newRow("header sign turned")
            << QList<Step>{{"update depotM set F_OperFlag = 1 where F_Code = 'I1'", {}}} << 19.0 << 7.0;
        QTest::newRow("header renumbered away from its lines")
            << QList<Step>{{"update depotM set F_Code = 'R9' where F_Code = 'R1'", {}}} << -4.0 << 7.0;
        QTest::newRow("header deleted, lines kept")
            << QList<Step>{{"delete from depotM where F_Code = 'R1'", {}}} << -4.0 << 7.0;
        QTest::newRow("kind 0 becomes a receipt")
            << QList<Step>{{"update depotM set F_Flag = 1 where F_Code = 'X1'", {}}} << 111.0 << 7.0;
        QTest::newRow("second header with an empty code")
            << QList<Step>{{"update depotM set F_Code = '' where F_Code = 'R1'", {}},
                           {"update depotM set F_Code = '' where F_Code = 'P1'", {}},
                           {"insert into depotD (F_Code, F_GoodCode, F_Amount) values ('', 'M1', 1)", {}}}
            << -3.0 << 0.0;
        QTest::newRow("all bills cleared")
            << QList<Step>{{"delete from depotM", {}}, {"delete from depotD", {}}} << 0.0 << 0.0;
    }

    void billRowsKeepTheJournal()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(double, m1);
        QFETCH(double, p1);
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        for (const Step &s : steps)
            QVERIFY(exec(db, QLatin1String(s.sql), s.binds));
        const stock::StockCheck check = stock::checkStock(db);
        QVERIFY2(check.clean(), qPrintable(describe(check)));
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), m1);
        QCOMPARE(balance(db, stock::kProductClass, QStringLiteral("P1")), p1);
    }

    // A journal row is what the ledgers list: one per header and item.
    void journalRowsAsTheLedgerLists()
    {
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select F_BillCode, F_Class, F_GoodCode, F_Day, F_Kind, F_Amount, F_TotalPrice, "
                                      "F_Lines, F_Price from stockMove order by F_BillCode, F_GoodCode")));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 9; ++i)
                cells << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
            rows << cells.join(u' ');
        }
        const QStringList expected{
            QStringLiteral("I1 1 M1 2024-04-05 -2 -4 -8 1 2"),
            QStringLiteral("P1 2 P1 2024-03-05 3 7 7 1 1"),
            QStringLiteral("R1 1 M1 2024-03-05 1 15 35 2 -"),
            QStringLiteral("R1 1 M2 2024-03-05 1 1 1 1 1"),
            QStringLiteral("U1 1  - 1 2 2 1 1"),
        };
        QCOMPARE(rows, expected);
        QVERIFY(q.exec(QStringLiteral("select F_GoodCode, F_Month, F_Amount from stockMonth where F_Class = 1 "
                                      "and F_Amount <> 0 order by F_GoodCode, F_Month")));
        rows.clear();
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                                   q.value(2).toString());
        QCOMPARE(rows, (QStringList{QStringLiteral(" 1900-01-01 2"), QStringLiteral("M1 2024-03-01 15"),
                                    QStringLiteral("M1 2024-04-01 -4"), QStringLiteral("M2 2024-03-01 1")}));
    }

    void checkNamesWhatDiffersAndRebuildMends()
    {
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QVERIFY(exec(db, QStringLiteral("update stockMove set F_Amount = 99 where F_BillCode = 'R1' and F_GoodCode = 'M2'")));
        QVERIFY(exec(db, QStringLiteral("update stockBalance set F_Amount = F_Amount + 1 where F_GoodCode = 'P1'")));
        QVERIFY(exec(db, QStringLiteral("delete from stockMonth where F_GoodCode = 'M1'")));
        stock::StockCheck check = stock::checkStock(db);
        QVERIFY2(check.ok, qPrintable(check.error));
        QStringList found;
        for (const stock::StockDifference &d : check.differences)
            found << QStringLiteral("%1 %2 %3").arg(d.what).arg(d.stockClass).arg(d.code);
        QCOMPARE(found, (QStringList{QStringLiteral("journal 1 M2"), QStringLiteral("balance 1 M2"),
                                     QStringLiteral("balance 2 P1"), QStringLiteral("month 1 M1"),
                                     QStringLiteral("month 1 M2")}));
        QString error;
        QVERIFY2(stock::rebuildStock(db, &error), qPrintable(error));
        check = stock::checkStock(db);
        QVERIFY2(check.clean(), qPrintable(describe(check)));
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 11.0);
    }

    // Inside an open transaction the rebuild is the caller's to commit.
    void rebuildJoinsTheCallersTransaction()
    {
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QVERIFY(exec(db, QStringLiteral("delete from stockBalance")));
        {
            data::Transaction tx(db);
            QVERIFY(tx.isActive());
            QString error;
            QVERIFY2(stock::rebuildStock(db, &error), qPrintable(error));
            QVERIFY(stock::checkStock(db).clean());
        } // rolled back
        QVERIFY(!stock::checkStock(db).clean());
    }
};

QTEST_GUILESS_MAIN(TestStockJournal)
#include "tst_stockjournal.moc"
