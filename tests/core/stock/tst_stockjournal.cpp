// The movement journal, balances and month sums kept by the database on
// every change of bill rows, checked against a recompute from the bills.
#include "SheetFiles.h"
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "bills/StockLookup.h"
#include "data/DatabaseInstaller.h"
#include "data/SchemaScript.h"
#include "data/Transaction.h"
#include "maintenance/Backup.h"
#include "maintenance/DataClear.h"
#include "maintenance/ExcelImport.h"
#include "maintenance/SpreadsheetReader.h"
#include "stock/StockJournal.h"
#include "stocktaking/StockTaking.h"
#include <functional>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;

namespace {

// One statement run against the seeded bills, with the values it binds; a step with no values goes
// through exec as plain text.
struct Step
{
    // A literal, turned into a QString with QLatin1String where the step runs.
    const char *sql;
    QVariantList binds;
};

// Returns false and logs the statement with the driver's error when it fails, so a QVERIFY around
// it both fails and shows which statement broke.
bool exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    // PostgreSQL prepares no DDL: statements without values run as they are.
    if (!(binds.isEmpty() ? q.exec(sql) : data::DataModule::run(q, sql, binds))) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Builds one message: the check's error first, then one line per difference with class, code, what
// differed, and the stored amount next to the amount recomputed from the bills.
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

// Sums every stockBalance row of the class and item, so a missing row reads as 0 through coalesce.
double balance(QSqlDatabase db, int stockClass, const QString &code)
{
    QSqlQuery q(db);
    data::DataModule::run(q, QStringLiteral("select coalesce(sum(F_Amount), 0) from stockBalance where F_Class = ? and F_GoodCode = ?"),
                          {stockClass, code});
    // NaN when the query yields no row; NaN equals no expected value, so the QCOMPAREs that use
    // this fail instead of passing on a made-up number.
    return q.next() ? q.value(0).toDouble() : std::nan("");
}

// Day of the seeded bills; the issue I1 is dated one month later, on 2024-04-05.
const QDate kDay(2024, 3, 5);

// Two dated material bills (receipt and issue), a product receipt, an
// undated receipt and a plan-like kind 0 that moves nothing.
void seedBills(QSqlDatabase db)
{
    // Header columns: code, kind, sign, the date the journal books on, and F_date.
    const char *header = "insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date) values (?, ?, ?, ?, ?)";
    const char *lineSql = "insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice, F_flag) "
                          "values (?, ?, ?, ?, ?, ?)";
    // R1 receives M1 10 and 5 plus M2 1, so before the issue M1 stands at 15.
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("R1"), 1, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M1"), 10, 2, 20, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M1"), 5, 3, 15, 0}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("R1"), QStringLiteral("M2"), 1, 1, 1, 0}));
    // I1's lines are inserted before its header exists, so the journal must book them when the
    // header arrives, not only when a line is written.
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("I1"), QStringLiteral("M1"), 4, 2, 8, 0}));
    // The P1 line has F_flag 1 and leaves no journal row for I1, as the expected ledger rows show.
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("I1"), QStringLiteral("P1"), 1, 9, 9, 1}));
    // Kind -2 with sign -1 takes 4 of M1: the balance becomes 10 + 5 - 4 = 11, booked in April by
    // F_MakeDate, not by F_date.
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("I1"), -2, -1, kDay.addMonths(1), kDay}));
    // A product receipt of 7 P1: the only product movement, so P1's balance is 7.
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("P1"), 3, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("P1"), QStringLiteral("P1"), 7, 1, 7, 0}));
    // A null make date: the journal row gets no day, and the month sums put it under 1900-01-01.
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("U1"), 1, 1, QVariant(QMetaType(QMetaType::QDate)), kDay}));
    // A null item code; the journal lists it under an empty code.
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("U1"), QVariant(QMetaType(QMetaType::QString)), 2, 1, 2, 0}));
    // Kind 0: the 100 of M1 are not in the balance, until a row of the table data turns X1 into a
    // receipt and M1 reaches 111.
    QVERIFY(exec(db, QLatin1String(header), {QStringLiteral("X1"), 0, 1, kDay, kDay}));
    QVERIFY(exec(db, QLatin1String(lineSql), {QStringLiteral("X1"), QStringLiteral("M1"), 100, 1, 100, 0}));
}

// The database as a program without the journal left it: no stock tables,
// views, triggers or functions.
void dropStockKeeping(const test::TestDb &t)
{
    // Undoes the stock keeping so the same bills can later be booked by an upgrade or a restore.
    QSqlDatabase db = t.connection();
    const bool postgres = t.engine() == data::Engine::PostgreSQL;
    const data::SchemaScript schema = data::parseSchema(data::schemaStatements(t.engine()));
    // Walks the schema objects in reverse of the script's order, so an object goes before the ones
    // it was defined after.
    for (auto o = schema.objects.crbegin(); o != schema.objects.crend(); ++o) {
        // PostgreSQL names a trigger together with its table in drop trigger; SQLite takes the
        // name alone.
        const QString on = o->kind == QLatin1String("trigger") && postgres ? QStringLiteral(" on ") + o->table : QString();
        QVERIFY(exec(db, QStringLiteral("drop %1 if exists %2%3").arg(o->kind, o->name, on)));
    }
    // The stock tables go after every object that refers to them.
    for (const char *table : {"stockMove", "stockBalance", "stockMonth", "stockUpkeep"})
        QVERIFY(exec(db, QStringLiteral("drop table %1").arg(QLatin1String(table))));
    QVERIFY(exec(db, QStringLiteral("drop index ix_depotd_code_good")));
}

// -1 when the query fails or returns no row, a value no real count equals, so comparisons against
// it fail.
int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// A failing QVERIFY here only returns from this helper; the calling test is marked failed but runs
// on.
void verifyClean(QSqlDatabase db)
{
    const stock::StockCheck check = stock::checkStock(db);
    QVERIFY2(check.clean(), qPrintable(describe(check)));
}

using Operation = std::function<void(data::DataModule &)>;

// Name and code are the same; the total is amount times price, e.g. M1 10 at 2 gives 20.
bills::BillLine billLine(const QString &code, double amount, double price)
{
    bills::BillLine l;
    l.goodCode = code;
    l.goodName = code;
    l.amount = amount;
    l.price = price;
    l.totalPrice = amount * price;
    return l;
}

// Saves a new bill of the given kind under the next serial code; returns the stored code, or an
// empty string after logging the message when the save fails.
QString saveBill(data::DataModule &dm, int flag, QDate day, const QList<bills::BillLine> &lines)
{
    bills::BillDraft d;
    d.flag = flag;
    // The code is asked for before the save, so each bill saved here takes the next free serial of
    // its kind.
    d.code = bills::NextSerialCode(dm, flag);
    d.makeDate = day;
    d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.lines = lines;
    const bills::BillResult r = bills::saveBill(dm, d);
    if (!r.ok)
        qWarning() << r.message;
    return r.ok ? r.code : QString();
}

// Materials M1..M3 and product P1 in the catalogue, a receipt, an issue and
// a product receipt through the bill store.
void seedThroughBills(data::DataModule &dm)
{
    // Each material starts with an opening amount of 5 in the catalogue and P1 with 2, all with
    // F_flag false, the rows the test later sums as opening stock.
    for (const char *code : {"M1", "M2", "M3"})
        QVERIFY(dm.ExecSql(QStringLiteral("insert into t_goods (F_code, F_name, F_amount, F_flag) values (?, ?, ?, ?)"),
                           {QLatin1String(code), QLatin1String(code), 5, false}));
    QVERIFY(dm.ExecSql(QStringLiteral("insert into Product (F_code, F_name, F_amount, F_flag) values (?, ?, ?, ?)"),
                       {QStringLiteral("P1"), QStringLiteral("P1"), 2, false}));
    // The receipt holds M1 twice, 10 and 1, so one bill with two lines of the same item goes
    // through the store.
    QVERIFY(!saveBill(dm, bills::kMaterialReceipt, kDay, {billLine("M1", 10, 2), billLine("M2", 4, 1), billLine("M1", 1, 3)})
                 .isEmpty());
    // The issue is dated three days after the receipt, so the journal holds two days for M1.
    QVERIFY(!saveBill(dm, bills::kMaterialIssue, kDay.addDays(3), {billLine("M1", 3, 2)}).isEmpty());
    QVERIFY(!saveBill(dm, bills::kProductReceipt, kDay, {billLine("P1", 6, 1)}).isEmpty());
}

// A null QVariant when the query fails or finds nothing, which reads as 0 or an empty string to
// the callers.
QVariant firstValue(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    return data::DataModule::run(q, sql, binds) && q.next() ? q.value(0) : QVariant();
}

// The lowest code among the headers of that kind, empty when there are none.
QString firstBill(data::DataModule &dm, int flag)
{
    return firstValue(dm.db(), QStringLiteral("select min(F_Code) from depotM where F_Flag = ?"), {flag}).toString();
}

} // namespace

// Lets a std::function travel as a column of QtTest's data table.
Q_DECLARE_METATYPE(Operation)

class TestStockJournal : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists statements run on the seeded bills and the balances then expected for M1
    // (materials) and P1 (products).
    void billRowsKeepTheJournal_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<double>("m1");
        QTest::addColumn<double>("p1");
        QTest::newRow("as seeded") << QList<Step>{} << 11.0 << 7.0;
        // 5 becomes 6 on the receipt: 10 + 6 - 4 = 12.
        QTest::newRow("line quantity changed")
            << QList<Step>{{"update depotD set F_Amount = 6 where F_Code = 'R1' and F_Amount = 5", {}}} << 12.0 << 7.0;
        // The 5 leaves M1 for M2: 10 - 4 = 6.
        QTest::newRow("line moved to another item")
            << QList<Step>{{"update depotD set F_GoodCode = 'M2' where F_Code = 'R1' and F_Amount = 5", {}}} << 6.0
            << 7.0;
        // The receipt line of 5 joins issue I1 and takes its minus sign: 10 - 5 - 4 = 1.
        QTest::newRow("line moved to another bill")
            << QList<Step>{{"update depotD set F_Code = 'I1' where F_Code = 'R1' and F_Amount = 5", {}}} << 1.0 << 7.0;
        // Only the issue's M1 line goes: 10 + 5 = 15.
        QTest::newRow("line deleted") << QList<Step>{{"delete from depotD where F_Code = 'I1' and F_GoodCode = 'M1'", {}}}
                                      << 15.0 << 7.0;
        // With F_flag 1 the issue line stops counting, as its P1 line already does: M1 15.
        QTest::newRow("requisition line becomes a product line")
            << QList<Step>{{"update depotD set F_flag = 1 where F_Code = 'I1' and F_GoodCode = 'M1'", {}}} << 15.0
            << 7.0;
        // The date moves the booking to another day and month but leaves the amount: M1 stays 11.
        QTest::newRow("header date moved back")
            << QList<Step>{{"update depotM set F_MakeDate = ? where F_Code = 'I1'", {QDate(2020, 1, 31)}}} << 11.0
            << 7.0;
        // I1 leaves the material class (M1 15), and its P1 line of 1 now books under the product
        // class with I1's sign: 7 - 1 = 6.
        QTest::newRow("header kind changed to a product kind")
            << QList<Step>{{"update depotM set F_Flag = 5 where F_Code = 'I1'", {}}} << 15.0 << 6.0;
        // I1's sign -1 becomes +1, so the 4 is added instead: 15 + 4 = 19.
        QTest::newRow("header sign turned")
            << QList<Step>{{"update depotM set F_OperFlag = 1 where F_Code = 'I1'", {}}} << 19.0 << 7.0;
        // R1's lines keep their code and so lose their header; they stop counting and only I1's -4
        // remains.
        QTest::newRow("header renumbered away from its lines")
            << QList<Step>{{"update depotM set F_Code = 'R9' where F_Code = 'R1'", {}}} << -4.0 << 7.0;
        // Same result as renumbering: lines without a header move nothing.
        QTest::newRow("header deleted, lines kept")
            << QList<Step>{{"delete from depotM where F_Code = 'R1'", {}}} << -4.0 << 7.0;
        // X1's 100 of M1 start counting: 11 + 100 = 111.
        QTest::newRow("kind 0 becomes a receipt")
            << QList<Step>{{"update depotM set F_Flag = 1 where F_Code = 'X1'", {}}} << 111.0 << 7.0;
        // Two headers share the empty code; the one new line under it counts once, +1 on I1's -4
        // (M1 -3), while R1's and P1's own lines lose their headers (P1 0).
        QTest::newRow("second header with an empty code")
            << QList<Step>{{"update depotM set F_Code = '' where F_Code = 'R1'", {}},
                           {"update depotM set F_Code = '' where F_Code = 'P1'", {}},
                           {"insert into depotD (F_Code, F_GoodCode, F_Amount) values ('', 'M1', 1)", {}}}
            << -3.0 << 0.0;
        // A truncate fires no row triggers, yet the balances must still follow and read 0.
        QTest::newRow("truncated lines") << QList<Step>{{"truncate table depotD", {}}} << 0.0 << 0.0;
        QTest::newRow("truncated headers") << QList<Step>{{"truncate table depotM", {}}} << 0.0 << 0.0;
        QTest::newRow("all bills cleared")
            << QList<Step>{{"delete from depotM", {}}, {"delete from depotD", {}}} << 0.0 << 0.0;
    }

    void billRowsKeepTheJournal()
    {
        QFETCH(QList<Step>, steps);
        // Tested before the balances are fetched, so the SQLite run skips these rows without
        // opening a database.
        if (QByteArray(QTest::currentDataTag()).startsWith("truncated")
            && test::TestDb::engineFromEnvironment() != data::Engine::PostgreSQL)
            QSKIP("SQLite has no TRUNCATE");
        QFETCH(double, m1);
        QFETCH(double, p1);
        // A fresh database for every row, so no row sees another's changes.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        for (const Step &s : steps)
            QVERIFY(exec(db, QLatin1String(s.sql), s.binds));
        const stock::StockCheck check = stock::checkStock(db);
        QVERIFY2(check.clean(), qPrintable(describe(check)));
        // Compared after the check, so a failing row first shows which stored figures differ from
        // the bills.
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), m1);
        QCOMPARE(balance(db, stock::kProductClass, QStringLiteral("P1")), p1);
    }

    // A journal row is what the ledgers list: one per header and item.
    void journalRowsAsTheLedgerLists()
    {
        // Reads the whole journal after seeding and compares it cell by cell, with - for null.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select F_BillCode, F_Class, F_GoodCode, F_Day, F_Kind, F_Amount, F_TotalPrice, "
                                      "F_Lines, F_Price from stockMove order by F_BillCode, F_GoodCode")));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // Nine cells, in the order of the select.
            for (int i = 0; i < 9; ++i)
                cells << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
            rows << cells.join(u' ');
        }
        // R1's two M1 lines at prices 2 and 3 merge into one row of 15 with total 35, two lines
        // and no price; X1 (kind 0) and I1's P1 line have no row; U1 has an empty code and no day.
        const QStringList expected{
            QStringLiteral("I1 1 M1 2024-04-05 -2 -4 -8 1 2"),
            QStringLiteral("P1 2 P1 2024-03-05 3 7 7 1 1"),
            QStringLiteral("R1 1 M1 2024-03-05 1 15 35 2 -"),
            QStringLiteral("R1 1 M2 2024-03-05 1 1 1 1 1"),
            QStringLiteral("U1 1  - 1 2 2 1 1"),
        };
        QCOMPARE(rows, expected);
        // Months whose sum is 0 are left out; M1 takes 15 in March and -4 in April, the month of
        // I1's date.
        QVERIFY(q.exec(QStringLiteral("select F_GoodCode, F_Month, F_Amount from stockMonth where F_Class = 1 "
                                      "and F_Amount <> 0 order by F_GoodCode, F_Month")));
        rows.clear();
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                                   q.value(2).toString());
        // U1, undated and without a code, lands in 1900-01-01 under an empty code.
        QCOMPARE(rows, (QStringList{QStringLiteral(" 1900-01-01 2"), QStringLiteral("M1 2024-03-01 15"),
                                    QStringLiteral("M1 2024-04-01 -4"), QStringLiteral("M2 2024-03-01 1")}));
    }

    // Tampers with the journal, a balance and the month sums, then checks that the check names
    // each and the rebuild mends them.
    void checkNamesWhatDiffersAndRebuildMends()
    {
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QVERIFY(exec(db, QStringLiteral("update stockMove set F_Amount = 99 where F_BillCode = 'R1' and F_GoodCode = 'M2'")));
        QVERIFY(exec(db, QStringLiteral("update stockBalance set F_Amount = F_Amount + 1 where F_GoodCode = 'P1'")));
        QVERIFY(exec(db, QStringLiteral("delete from stockMonth where F_GoodCode = 'M1'")));
        // ok only says the check itself ran; clean() would also need no differences.
        stock::StockCheck check = stock::checkStock(db);
        QVERIFY2(check.ok, qPrintable(check.error));
        QStringList found;
        for (const stock::StockDifference &d : check.differences)
            found << QStringLiteral("%1 %2 %3").arg(d.what).arg(d.stockClass).arg(d.code);
        // M2 is named three times though only its journal row was edited, so its stored balance
        // and month sum no longer match the bills either; differences come grouped by journal,
        // balance, month.
        QCOMPARE(found, (QStringList{QStringLiteral("journal 1 M2"), QStringLiteral("balance 1 M2"),
                                     QStringLiteral("balance 2 P1"), QStringLiteral("month 1 M1"),
                                     QStringLiteral("month 1 M2")}));
        QString error;
        QVERIFY2(stock::rebuildStock(db, &error), qPrintable(error));
        check = stock::checkStock(db);
        QVERIFY2(check.clean(), qPrintable(describe(check)));
        // 11 is again 10 + 5 - 4 from the bills.
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 11.0);
    }

    // An item whose movements cancel out still needs its balance row: the
    // ledgers find an item's movements through it.
    void checkNamesAMissingBalanceRowAtZero()
    {
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        // O1 issues the one M2 that R1 received, so M2's movements add up to 0.
        QVERIFY(exec(db, QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date) "
                                        "values ('O1', -1, -1, ?, ?)"),
                     {kDay, kDay}));
        QVERIFY(exec(db, QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice, "
                                        "F_flag) values ('O1', 'M2', 1, 1, 1, 0)")));
        // Clean before tampering, so the difference found later comes from the deleted row alone.
        QVERIFY(stock::checkStock(db).clean());
        QVERIFY(exec(db, QStringLiteral("delete from stockBalance where F_GoodCode = 'M2'")));
        stock::StockCheck check = stock::checkStock(db);
        QVERIFY2(check.ok, qPrintable(check.error));
        // Exactly one difference: the journal and month sums still hold M2, only its balance row
        // is gone.
        QCOMPARE(check.differences.size(), 1);
        QCOMPARE(check.differences.at(0).what, QStringLiteral("balance"));
        QCOMPARE(check.differences.at(0).code, QStringLiteral("M2"));
        QVERIFY(stock::rebuildStock(db));
        QVERIFY(stock::checkStock(db).clean());
    }

    // Every path of the program that writes bill rows leaves the journal
    // equal to its bills, and stock figures equal to the lines' own sums.
    void programPathsKeepTheJournal_data()
    {
        // Each row runs one program path on bills saved through the bill store, after which both
        // the journal and the stock figures are checked.
        QTest::addColumn<Operation>("operation");
        // Nothing beyond the seeding, so the bill store's own saves are checked.
        QTest::newRow("bills saved") << Operation([](data::DataModule &) {});
        QTest::newRow("bill edited: line changed, removed, added, date moved back")
            << Operation([](data::DataModule &dm) {
                   // The first material receipt, holding three lines from the seeding.
                   const QString code = firstBill(dm, bills::kMaterialReceipt);
                   const auto header = bills::loadBill(dm, code);
                   QVERIFY(header);
                   bills::BillDraft d;
                   d.flag = header->flag;
                   // Keeping the header's id makes the save edit this bill instead of adding one.
                   d.id = header->id;
                   d.code = code;
                   d.makeDate = kDay.addYears(-1);
                   d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
                   QList<bills::BillLine> lines = bills::billLines(dm, header->flag, code);
                   QCOMPARE(lines.size(), 3);
                   // Line total set by hand to match: 20 at price 2.
                   lines[0].amount = 20;
                   lines[0].totalPrice = 40;
                   // The line is named as deleted by its id and also dropped from the draft's
                   // lines.
                   d.deletedLineIds << lines[1].id;
                   lines.removeAt(1);
                   // M3, not moved so far, enters through an edit.
                   lines << billLine(QStringLiteral("M3"), 2, 5);
                   d.lines = lines;
                   const bills::BillResult r = bills::saveBill(dm, d);
                   QVERIFY2(r.ok, qPrintable(r.message));
               });
        QTest::newRow("bill deleted") << Operation([](data::DataModule &dm) {
            QVERIFY(bills::deleteBill(dm, firstBill(dm, bills::kMaterialReceipt)).ok);
        });
        QTest::newRow("stock taking booked") << Operation([](data::DataModule &dm) {
            // Counts M1 at 1 and M2 at 9 ten days after kDay, then books the count.
            const stocktaking::CountResult started = stocktaking::startCount(dm, 1, kDay.addDays(10), QString());
            QVERIFY2(started.ok, qPrintable(started.message));
            QVERIFY(stocktaking::saveCounted(dm, started.code, {{QStringLiteral("M1"), 1.0}, {QStringLiteral("M2"), 9.0}})
                        .ok);
            const stocktaking::CountResult booked = stocktaking::bookCount(dm, started.code);
            QVERIFY2(booked.ok, qPrintable(booked.message));
        });
        QTest::newRow("data cleared") << Operation([](data::DataModule &dm) {
            // Indexes of every clear group, so every group is cleared.
            QList<int> all;
            for (int i = 0; i < maintenance::clearGroups().size(); ++i)
                all << i;
            QVERIFY(maintenance::clearData(dm, all).ok);
        });
        QTest::newRow("catalogue imported") << Operation([](data::DataModule &dm) {
            // Writes a catalogue sheet from a delivered sample file through the import mapping
            // stored in the database.
            const maintenance::ImportKind &kind = *maintenance::importKindForAction(106);
            const maintenance::WorkbookRead book =
                maintenance::readWorkbook(test::deliveredSample(QStringLiteral("sample1.xlsx")));
            QVERIFY(book.ok);
            const maintenance::ImportPreview preview =
                maintenance::buildImportPreview(book.sheets.first(), maintenance::loadImportMapping(dm, kind.table))
                    .preview;
            QVERIFY(maintenance::writeImport(dm, kind, preview).ok);
        });
    }

    // After each path the journal must be clean, and for every item the catalogue's opening amount
    // plus the journal balance must equal what the bill store reports as current stock.
    void programPathsKeepTheJournal()
    {
        QFETCH(Operation, operation);
        test::TestDb t;
        seedThroughBills(t.dm());
        operation(t.dm());
        verifyClean(t.connection());
        for (const auto &[cls, code] : {std::pair{1, QStringLiteral("M1")}, std::pair{1, QStringLiteral("M2")},
                                        std::pair{1, QStringLiteral("M3")}, std::pair{2, QStringLiteral("P1")}}) {
            // Class 1 items are in t_goods, class 2 in Product.
            const QString catalogue = cls == 1 ? QStringLiteral("t_goods") : QStringLiteral("Product");
            // Only catalogue rows with F_flag false count as opening stock; a failed query gives
            // 0.
            const double opening = firstValue(t.connection(),
                                              QStringLiteral("select coalesce(sum(F_amount), 0) from %1 "
                                                             "where F_code = ? and F_flag = ?")
                                                  .arg(catalogue),
                                              {code, false})
                                       .toDouble();
            QCOMPARE(opening + balance(t.connection(), cls, code), bills::CurrentStock(t.dm(), code, QString(), cls));
        }
    }

    // An older database gets tables, views, triggers and functions and its
    // journal filled from its bills, in the upgrade's one transaction.
    void upgradeGivesAnOlderDatabaseItsJournal()
    {
        // The bills are inserted while no triggers exist, so nothing is booked until the upgrade
        // rebuilds.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        dropStockKeeping(t);
        seedBills(db);
        const data::UpgradeResult r = data::upgradeDatabase(db);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.tablesAdded.contains(QStringLiteral("stockMove")));
        // The trigger is named with its kind, as the upgrade reports added objects.
        QVERIFY(r.objectsAdded.contains(QStringLiteral("trigger tr_depotd_stock_insert")));
        QVERIFY(r.stockRebuilt);
        verifyClean(db);
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 11.0);
        // A delete after the upgrade shows that its triggers keep the journal: 11 + 4 = 15.
        QVERIFY(exec(db, QStringLiteral("delete from depotD where F_Code = 'I1'")));
        verifyClean(db);
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 15.0);
        // A second upgrade on the upgraded database finds nothing to add or replace.
        const data::UpgradeResult again = data::upgradeDatabase(db);
        QVERIFY2(again.ok && again.upToDate(), qPrintable(again.error + again.summary()));
        QCOMPARE(data::undeliveredObjects(db).objects, QStringList());
    }

    // Upkeep that differs from the delivered one is replaced and the journal
    // it may have left wrong rebuilt.
    void upgradeReplacesChangedUpkeep()
    {
        // Breaks the upkeep by hand: on PostgreSQL the trigger function returns without booking,
        // on SQLite the delete trigger does nothing.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        if (t.engine() == data::Engine::PostgreSQL)
            QVERIFY(exec(db, QStringLiteral("create or replace function stockLineChanged() returns trigger "
                                            "language plpgsql as $$ begin return null; end $$")));
        else
            QVERIFY(exec(db, QStringLiteral("drop trigger tr_depotd_stock_delete"))
                    && exec(db, QStringLiteral("create trigger tr_depotd_stock_delete after delete on depotD "
                                               "begin select 1; end")));
        // The delete goes unbooked, so the journal no longer equals the bills.
        QVERIFY(exec(db, QStringLiteral("delete from depotD where F_Code = 'I1'")));
        QVERIFY(!stock::checkStock(db).clean());
        const data::UpgradeResult r = data::upgradeDatabase(db);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The upgrade must see the changed object, put the delivered one back and rebuild.
        QVERIFY2(!r.objectsReplaced.isEmpty() && r.stockRebuilt, qPrintable(r.summary()));
        verifyClean(db);
        // A later delete shows the replaced upkeep books again.
        QVERIFY(exec(db, QStringLiteral("delete from depotD where F_Code = 'R1' and F_GoodCode = 'M2'")));
        verifyClean(db);
        QVERIFY(data::upgradeDatabase(db).upToDate());
    }

    // A restore never takes the file's journal: it is rebuilt from the
    // restored bills, also for a backup made before the journal existed.
    void restoreRebuildsTheJournal_data()
    {
        // true: the backup comes from a database without stock keeping; false: from one whose
        // balances were overwritten.
        QTest::addColumn<bool>("beforeTheJournal");
        QTest::newRow("file with a wrong journal") << false;
        QTest::newRow("file from before the journal") << true;
    }

    void restoreRebuildsTheJournal()
    {
        QFETCH(bool, beforeTheJournal);
        test::TestDb source;
        if (beforeTheJournal)
            dropStockKeeping(source);
        seedBills(source.connection());
        if (!beforeTheJournal)
            QVERIFY(exec(source.connection(), QStringLiteral("update stockBalance set F_Amount = 999")));
        const QString file = source.scratchDir() + QStringLiteral("/dp20260101.back");
        const maintenance::BackupResult saved = maintenance::backupDatabaseTo(source.connection(), file);
        QVERIFY2(saved.ok, qPrintable(saved.detail));

        test::TestDb target;
        // Restored into a second, separate database, so only the file carries the bills across.
        const maintenance::BackupResult r = maintenance::restoreDatabase(target.connection(), file, target.scratchDir());
        QVERIFY2(r.ok, qPrintable(r.message + u' ' + r.detail));
        QSqlDatabase db = target.connection();
        verifyClean(db);
        // 11 comes from the restored bills, not from the 999 or the missing tables in the file.
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 11.0);
        // A pause used during the restore must not be left behind.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stockUpkeep where F_Paused <> 0")), 0);
        // The restored database keeps its journal on.
        QVERIFY(exec(db, QStringLiteral("delete from depotD where F_Code = 'I1'")));
        verifyClean(db);
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 15.0);
    }

    // A bulk load inserts with the upkeep paused and books its bills set
    // based before its transaction commits.
    void bulkLoadBooksItsBills()
    {
        // Loads bills with the upkeep paused and checks the booking is done before the caller's
        // commit.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        {
            // The load needs an open transaction; the scope ends after commit.
            data::Transaction tx(db);
            QVERIFY(tx.isActive());
            QString error;
            const bool loaded = stock::loadWithUpkeepPaused(
                db,
                [&] {
                    const char *header = "insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date) "
                                         "values (?, ?, ?, ?, ?)";
                    const char *line = "insert into depotD (F_Code, F_GoodCode, F_Amount, F_TotalPrice) values (?, ?, ?, ?)";
                    bool ok = true;
                    // Twenty bills N0 to N19, each with a line before and a line after its header:
                    // 1 of M1 and 2 of M3.
                    for (int i = 0; i < 20; ++i) {
                        const QString code = QStringLiteral("N%1").arg(i);
                        ok = ok && exec(db, QLatin1String(line), {code, QStringLiteral("M1"), 1, 2})
                             && exec(db, QLatin1String(header), {code, 1, 1, kDay.addDays(i), kDay})
                             && exec(db, QLatin1String(line), {code, QStringLiteral("M3"), 2, 2});
                    }
                    // A line added to a stored bill, one changed and one deleted.
                    ok = ok && exec(db, QLatin1String(line), {QStringLiteral("R1"), QStringLiteral("M1"), 100, 0})
                         && exec(db, QStringLiteral("update depotD set F_Amount = 2 where F_Code = 'R1' and F_GoodCode = 'M2'"))
                         && exec(db, QStringLiteral("delete from depotD where F_Code = 'I1'"));
                    // Paused: nothing booked yet for the new bills.
                    return ok && count(db, QStringLiteral("select count(*) from stockMove where F_BillCode like 'N%'")) == 0;
                },
                &error);
            // Clean already inside the open transaction, so the booking happened before the
            // commit.
            QVERIFY2(loaded, qPrintable(error));
            verifyClean(db);
            QVERIFY(tx.commit());
        }
        verifyClean(db);
        // 20 from the N bills plus R1's 10 + 5 + 100 = 115, with I1's -4 gone.
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M1")), 20.0 + 115.0);
        // Twenty bills of 2 each.
        QCOMPARE(balance(db, stock::kMaterialClass, QStringLiteral("M3")), 40.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stockUpkeep where F_Paused <> 0")), 0);
    }

    void bulkLoadNeverCommitsPaused()
    {
        // The load refuses outside a transaction and when the load itself fails, and a pause set
        // by hand is caught.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        QString error;
        // Only inside the caller's transaction.
        QVERIFY(!stock::loadWithUpkeepPaused(db, [] { return true; }, &error));
        QVERIFY(!error.isEmpty());
        {
            data::Transaction tx(db);
            QVERIFY(!stock::loadWithUpkeepPaused(db, [] { return false; }, &error));
            // A failed load lifts the pause before it returns, while the transaction is still
            // open.
            QCOMPARE(count(db, QStringLiteral("select count(*) from stockUpkeep where F_Paused <> 0")), 0);
        }
        // A pause set by hand: PostgreSQL refuses to commit it; where it
        // stays, the check names it and the rebuild lifts it.
        {
            data::Transaction tx(db);
            // The pause row is written directly, not through the load.
            QVERIFY(exec(db, QStringLiteral("insert into stockUpkeep (F_ID, F_Paused) values (1, 1)")));
            // Expected to fail only on PostgreSQL; elsewhere the commit goes through.
            QCOMPARE(tx.commit(), t.engine() != data::Engine::PostgreSQL);
        }
        if (t.engine() != data::Engine::PostgreSQL) {
            // On SQLite the committed pause shows up as the one difference, named upkeep.
            const stock::StockCheck check = stock::checkStock(db);
            QVERIFY(check.ok);
            QCOMPARE(check.differences.size(), 1);
            QCOMPARE(check.differences.first().what, QStringLiteral("upkeep"));
            QVERIFY(stock::rebuildStock(db));
        }
        // Both engines end clean: on PostgreSQL the pause was never committed, elsewhere the
        // rebuild lifted it.
        verifyClean(db);
    }

    // Inside an open transaction the rebuild is the caller's to commit.
    void rebuildJoinsTheCallersTransaction()
    {
        // Deletes every balance row, then rebuilds inside a transaction that is never committed.
        test::TestDb t;
        QSqlDatabase db = t.connection();
        seedBills(db);
        QVERIFY(exec(db, QStringLiteral("delete from stockBalance")));
        {
            data::Transaction tx(db);
            QVERIFY(tx.isActive());
            QString error;
            // The rebuild uses the open transaction instead of opening or committing its own.
            QVERIFY2(stock::rebuildStock(db, &error), qPrintable(error));
            QVERIFY(stock::checkStock(db).clean());
        } // rolled back
        // Leaving the scope without commit undoes the rebuild, so the balances are missing again.
        QVERIFY(!stock::checkStock(db).clean());
    }
};

// Runs the test slots with a console application object, without a GUI.
QTEST_GUILESS_MAIN(TestStockJournal)
#include "tst_stockjournal.moc"
