/*
 * Checks the stock statistics (bill detail lists, item ledgers, current stock lists and period
 * analysis) against small databases built by hand. Each test opens its own TestDb. It writes bill
 * headers to depotM, their lines to depotD and items to t_goods or Product, mostly through the
 * helpers below. It then runs one statement function and reads the returned rows by field name.
 * The expected figures follow from the sign each bill kind and line flag gives, the period bounds
 * and the catalogue's opening quantities. Several tests also require the scratch tables tempDepot,
 * tempXQgood and tempNLfx to be empty once a run returns.
 */
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "bills/StockLookup.h"
#include "statistics/CurrentStock.h"
#include "statistics/DetailStatements.h"
#include "statistics/LedgerStatements.h"
#include "statistics/PeriodAnalysis.h"
#include "statistics/StatisticsRunner.h"
#include "data/RowSetModel.h"
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

using namespace velmora;
using namespace velmora::statistics;
using StatisticsFilterValues = velmora::statistics::FilterValues;

namespace {

// One line of a bill for addBill: item code, quantity and unit price, which addBill multiplies
// into the line total. The flag goes to depotD.F_flag. The tests give 1 to the lines they treat as
// product lines of a requisition and leave 0 for material lines.
struct Line
{
    QString good;
    double amount;
    double price;
    int flag = 0;
};

// Header direction written to depotM.F_OperFlag. Any positive kind gives 1, and zero or a negative
// kind gives -1, so kinds -1, -2, -3 and -5 all write -1.
int operFlagOf(int kind) { return kind > 0 ? 1 : -1; }

// A bill as another program might have stored it: dayText may carry a time.
void addBill(data::DataModule &dm, const QString &code, int kind, const QVariant &day, const QList<Line> &lines,
             const QString &scCode = {})
{
    // The same day goes into both F_MakeDate and F_date, so a null QVariant day leaves a bill with
    // no business date at all, which the undated cases rely on. Each line then gets a name made of
    // a fixed prefix plus its code, a fixed category and unit, and a total of amount × price, e.g.
    // 4 × 10 = 40.
    QVERIFY(dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_SCcode, F_EmpName) "
                       "values (?, ?, ?, ?, ?, ?, ?)",
                       {code, kind, operFlagOf(kind), day, day, scCode, QStringLiteral("张三")}));
    for (const Line &l : lines)
        QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Unit, F_Amount, F_Price, "
                           "F_TotalPrice, F_flag) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {code, l.good, QStringLiteral("名") + l.good, QStringLiteral("\\原料"),
                            QStringLiteral("kg"), l.amount, l.price, l.amount * l.price, l.flag}));
}

void addGood(data::DataModule &dm, const QString &code, double opening, double openingMoney = 0, bool stopped = false,
             double upper = 0, double lower = 0)
{
    // Price is money over quantity, with an opening of 0 writing price 0 instead of dividing.
    // addGood(A, 10, 100) stores price 10. stopped goes to F_flag, upper to F_Hdepot and lower to
    // F_Ddepot, which the alarm tests read as the stock limits.
    QVERIFY(dm.ExecSql("insert into t_goods (F_code, F_name, F_type, F_unit, F_amount, F_totalPrice, F_price, F_flag, "
                       "F_Hdepot, F_Ddepot) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {code, QStringLiteral("名") + code, QStringLiteral("\\原料"), QStringLiteral("kg"), opening,
                        openingMoney, opening == 0 ? 0 : openingMoney / opening, stopped, upper, lower}));
}

// A day with a time of day where the engine can store one.
QVariant withTime(const test::TestDb &db, QDate day)
{
    // SQLite keeps dates as text, so there the day gets a 16:45 time appended. This lets the tests
    // check that a bill late on a period's last day still counts as that day. Other engines get
    // the plain QDate.
    if (db.engine() == data::Engine::SQLite)
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 16:45:00");
    return day;
}

// Returns the indices of every row whose field equals value by QVariant comparison, in row order.
// The list is empty when nothing matches, which is why callers use value(0, -1) or isEmpty().
QList<int> rowsOf(const StatRows &r, const QString &field, const QVariant &value)
{
    QList<int> out;
    for (int i = 0; i < r.rowCount(); ++i)
        if (r.value(i, field) == value)
            out << i;
    return out;
}

// Adds the field over all rows as doubles. Null or non-numeric cells add 0.
double sumOf(const StatRows &r, const QString &field)
{
    double s = 0;
    for (int i = 0; i < r.rowCount(); ++i)
        s += r.value(i, field).toDouble();
    return s;
}

// Row count of a scratch table. The tests expect 0 after each run, so a statement must clear the
// working rows it writes.
int scratchRows(data::DataModule &dm, const QString &table)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from %1").arg(table));
}

} // namespace

class TestStockMovements : public QObject
{
    Q_OBJECT
private slots:
    void detailCountsTheEndDayAndNoHeaderlessLine();
    void detailRequisitionPairsEachProductLine();
    void filterTextIsNeverStatementText();
    void ledgerOpeningPlusMovementsIsClosing();
    void ledgerPrices();
    void ledgerZeroItemsOnlyWhenAsked();
    void ledgerRunsAtOnceKeepTheirOwnRows();
    void currentStockCountsMaterialLinesOnly();
    // QtTest runs currentStockAlarmPerItemCode once per row this _data slot adds. Every other
    // _data slot feeds the test of the same name the same way.
    void currentStockAlarmPerItemCode_data();
    void currentStockAlarmPerItemCode();
    void currentStockOneRowPerItemCode();
    void descriptionFiltersJudgeTheCatalogue_data();
    void descriptionFiltersJudgeTheCatalogue();
    void undatedBillCountsAndFollowsTheOpening();
    void ledgerBalancesAcrossMonthEnds_data();
    void ledgerBalancesAcrossMonthEnds();
    void analysisBuckets_data();
    void analysisBuckets();
    void analysisDirectionOut();
    void catalogueRunsTheSameStatements_data();
    void catalogueRunsTheSameStatements();
};

void TestStockMovements::detailCountsTheEndDayAndNoHeaderlessLine()
{
    test::TestDb db;
    auto &dm = db.dm();
    // R1 falls on the period's last day and, on SQLite, carries a time of day. It must still be
    // inside a to of Mar 31.
    addBill(dm, "R1", 1, withTime(db, {2026, 3, 31}), {{"A", 5, 2}});
    addBill(dm, "I1", -1, QDate(2026, 3, 10), {{"A", 2, 3}});
    // R2 lies one day after the period end and must stay out.
    addBill(dm, "R2", 1, QDate(2026, 4, 1), {{"A", 7, 1}});
    // This line's bill code has no depotM header, so no detail run lists it, with or without
    // dates.
    QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_Amount, F_TotalPrice) values ('GONE', 'A', 100, 100)"));

    FilterValues f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    const StatRows r = runDetail(db.connection(), DetailKind::CaiGou, f);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Rows come ordered by day: I1 on Mar 10 before R1 on Mar 31.
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.value(0, "F_code").toString(), QString("I1"));
    // An issue shows quantity and total negative (-2 and -2 × 3 = -6), while the unit price stays
    // positive.
    QCOMPARE(r.value(0, "F_amount").toDouble(), -2.0);
    QCOMPARE(r.value(0, "F_price").toDouble(), 3.0);
    QCOMPARE(r.value(0, "F_totalPrice").toDouble(), -6.0);
    QCOMPARE(r.value(0, "F_flagName").toString(), QString("原材料出库"));
    QCOMPARE(r.value(1, "F_code").toString(), QString("R1"));
    // 5 received minus 2 issued gives 3.
    QCOMPARE(sumOf(r, "F_amount"), 3.0);

    f = {};
    // With no dates R2 joins, giving R1, I1 and R2. The headerless line still stays out.
    QCOMPARE(runDetail(db.connection(), DetailKind::CaiGou, f).rowCount(), 3);
}

void TestStockMovements::detailRequisitionPairsEachProductLine()
{
    test::TestDb db;
    auto &dm = db.dm();
    // L1 has two product lines (flag 1) and one material line of 4 A.
    addBill(dm, "L1", -2, QDate(2026, 5, 2), {{"P1", 1, 0, 1}, {"P2", 2, 0, 1}, {"A", 4, 1}});
    // L2 has no product line, so the detail gives it no row.
    addBill(dm, "L2", -2, QDate(2026, 5, 2), {{"A", 9, 1}});
    addBill(dm, "T1", 2, QDate(2026, 5, 3), {{"P1", 1, 0, 1}, {"A", 1, 1}});
    const StatRows r = runDetail(db.connection(), DetailKind::Lingyong, {});
    QVERIFY2(r.ok, qPrintable(r.message));
    // L1 gets one row per product line and T1 one row. The sum of 7 below is L1's material 4
    // counted with each of its two product lines, 4 + 4, plus T1's returned 1 shown as -1.
    QCOMPARE(r.rowCount(), 3);
    QCOMPARE(rowsOf(r, "F_code", "L1").size(), 2);
    QCOMPARE(sumOf(r, "F_amount"), 7.0);
    // Row 2 is T1's, paired with its product line P1.
    QCOMPARE(r.value(2, "F_amount").toDouble(), -1.0);
    QCOMPARE(r.value(2, "MD_GoodCode").toString(), QString("P1"));
    // Field names as the statement spells them, on every engine.
    QVERIFY(r.fields.contains("MD_GoodCode"));
    QVERIFY(r.fields.contains("F_totalPrice"));
}

void TestStockMovements::filterTextIsNeverStatementText()
{
    test::TestDb db;
    auto &dm = db.dm();
    // The item code holds a quote character, and so does the filter text below.
    addGood(dm, "A'1", 3);
    addBill(dm, "R1", 1, QDate(2026, 5, 2), {{"A'1", 4, 1}});
    FilterValues f;
    // The statements must still run with this text and match the item. That can only hold if the
    // text reaches the engine as a value and not as part of the statement.
    f.texts[key::goodCode] = "A'";
    const StatRows detail = runDetail(db.connection(), DetailKind::CaiGou, f);
    QVERIFY2(detail.ok, qPrintable(detail.message));
    QCOMPARE(detail.rowCount(), 1);
    const StatRows ledger = runLedger(db.connection(), LedgerKind::Goods, {f, false});
    QVERIFY2(ledger.ok, qPrintable(ledger.message));
    // Four rows: the opening, R1's movement, the closing and the separator that ends the item's
    // block.
    QCOMPARE(ledger.rowCount(), 4);
}

void TestStockMovements::ledgerOpeningPlusMovementsIsClosing()
{
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 10, 100);
    addGood(dm, "B", 0);
    addGood(dm, "S", 50, 50, true);
    addBill(dm, "R0", 1, QDate(2026, 1, 5), {{"A", 4, 10}, {"B", 3, 2}});
    addBill(dm, "R1", 1, withTime(db, {2026, 2, 1}), {{"A", 6, 11}, {"S", 1, 1}});
    addBill(dm, "I1", -1, QDate(2026, 2, 20), {{"A", 5, 10}, {"B", 3, 2}});
    addBill(dm, "L1", -2, withTime(db, {2026, 2, 28}), {{"A", 1, 0, 1}, {"A", 2, 10}});
    addBill(dm, "T1", 2, QDate(2026, 2, 28), {{"A", 1, 10}});
    // X1's kind 3 moves no goods in this ledger even though its 99 falls inside the period. LATE
    // lies after the period end.
    addBill(dm, "X1", 3, QDate(2026, 2, 10), {{"A", 99, 1}});
    addBill(dm, "LATE", 1, QDate(2026, 3, 1), {{"A", 1000, 1}});

    LedgerFilter f;
    f.values.from = QDate(2026, 2, 1);
    f.values.to = QDate(2026, 2, 28);
    const StatRows r = runLedger(db.connection(), LedgerKind::Goods, f);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(rowsOf(r, "F_code", "LATE").isEmpty());
    QVERIFY(rowsOf(r, "F_code", "X1").isEmpty());
    struct Expect
    {
        QString code;
        double opening, closing, openingMoney, closingMoney;
        int movements;
    };
    // A: 10 + 4 before; in the period +6 -5 -2 +1; the product line of L1
    // is no material movement. S is stopped: its movement counts, its
    // catalogue quantity does not. B moved only before the period.
    const QList<Expect> expected{{"A", 14, 14, 140, 146, 4}, {"B", 3, 0, 6, 0, 1}, {"S", 0, 1, 0, 1, 1}};
    // One separator per item: A, B and S.
    QCOMPARE(rowsOf(r, "F_type", kLedgerSeparator).size(), 3);
    for (const Expect &e : expected) {
        // The item's rows are told apart by F_type: opening, closing, and any other type summed as
        // a movement.
        double opening = 0, closing = 0, openingMoney = 0, closingMoney = 0, moves = 0, movesMoney = 0;
        int count = 0;
        for (int i = 0; i < r.rowCount(); ++i) {
            if (r.value(i, "F_goodCode") != e.code)
                continue;
            const int type = r.value(i, "F_type").toInt();
            const double q = r.value(i, "F_amount").toDouble(), m = r.value(i, "F_totalPrice").toDouble();
            if (type == kLedgerOpening) {
                opening = q;
                openingMoney = m;
            } else if (type == kLedgerClosing) {
                closing = q;
                closingMoney = m;
            } else {
                moves += q;
                movesMoney += m;
                ++count;
            }
        }
        QCOMPARE(opening, e.opening);
        QCOMPARE(closing, e.closing);
        QCOMPARE(openingMoney, e.openingMoney);
        QCOMPARE(closingMoney, e.closingMoney);
        // Opening plus the signed movements equals the closing, in quantity and money alike.
        QCOMPARE(opening + moves, closing);
        QCOMPARE(openingMoney + movesMoney, closingMoney);
        QCOMPARE(count, e.movements);
    }
    // Both ends open: opening is the catalogue alone, closing counts all.
    const StatRows all = runLedger(db.connection(), LedgerKind::Goods, {});
    const QList<int> closingA = rowsOf(all, "F_typeName", QStringLiteral("期末结存"));
    QVERIFY(!closingA.isEmpty());
    QCOMPARE(all.value(closingA.first(), "F_amount").toDouble(), 10.0 + 4 + 6 - 5 - 2 + 1 + 1000);
    QCOMPARE(all.value(0, "F_type").toInt(), kLedgerOpening);
    QCOMPARE(all.value(0, "F_amount").toDouble(), 10.0);
    // The ledger's working rows must be gone once the run returns.
    QCOMPARE(scratchRows(dm, "tempDepot"), 0);
}

void TestStockMovements::ledgerPrices()
{
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 0);
    addBill(dm, "R1", 1, QDate(2026, 2, 1), {{"A", 1, 10}, {"A", 3, 2}});
    addBill(dm, "R2", 1, QDate(2026, 2, 2), {{"A", 0, 4}});
    addBill(dm, "I1", -1, QDate(2026, 2, 3), {{"A", 4, 5}});
    // The bar moves when the engine has computed the rows, and again when
    // they are read.
    QList<int> steps;
    // The callback records each progress step the ledger reports, in order.
    const StatRows r = runLedger(db.connection(), LedgerKind::Goods, {}, [&steps](int step) { steps << step; });
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(steps, (QList<int>{1, kLedgerSteps - 3, kLedgerSteps}));
    // Two lines of one bill: amount over quantity, (10 + 6) / 4.
    QCOMPARE(r.value(rowsOf(r, "F_code", "R1").value(0), "F_price").toDouble(), 4.0);
    // R2 moves 0 at price 4. Its row shows the line price 4 and does not divide money 0 by
    // quantity 0.
    QCOMPARE(r.value(rowsOf(r, "F_code", "R2").value(0), "F_price").toDouble(), 4.0);
    // I1's single line is 4 × 5.
    QCOMPARE(r.value(rowsOf(r, "F_code", "I1").value(0), "F_price").toDouble(), 5.0);
    // Closing: quantity 0, money -4: price 0, not the money.
    const int closing = rowsOf(r, "F_type", kLedgerClosing).value(0);
    // Quantity 1 + 3 + 0 - 4 = 0 and money 16 + 0 - 20 = -4.
    QCOMPARE(r.value(closing, "F_amount").toDouble(), 0.0);
    QCOMPARE(r.value(closing, "F_totalPrice").toDouble(), -4.0);
    QCOMPARE(r.value(closing, "F_price").toDouble(), 0.0);
    // Balance rows carry no date, while movement rows carry their bill's day.
    QVERIFY(r.value(closing, "F_makeDate").isNull());
    QCOMPARE(r.value(rowsOf(r, "F_code", "I1").value(0), "F_makeDate").toDate(), QDate(2026, 2, 3));
}

void TestStockMovements::ledgerZeroItemsOnlyWhenAsked()
{
    test::TestDb db;
    addGood(db.dm(), "Z", 0);
    // Z has no stock and no bills, so the default filter leaves it out entirely.
    QCOMPARE(runLedger(db.connection(), LedgerKind::Goods, {}).rowCount(), 0);
    // The bool after the filter values asks for zero items. Z then gets its opening, closing and
    // separator rows, in that order.
    const StatRows r = runLedger(db.connection(), LedgerKind::Goods, {{}, true});
    QCOMPARE(r.rowCount(), 3);
    QCOMPARE(r.value(0, "F_typeName").toString(), QString("期初结存"));
    QCOMPARE(r.value(1, "F_typeName").toString(), QString("期末结存"));
    QCOMPARE(r.value(2, "F_type").toInt(), kLedgerSeparator);
}

void TestStockMovements::ledgerRunsAtOnceKeepTheirOwnRows()
{
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 5, 5);
    addGood(dm, "B", 7, 14);
    addBill(dm, "R1", 1, QDate(2026, 2, 1), {{"A", 1, 1}, {"B", 2, 2}});
    LedgerFilter onlyA;
    onlyA.values.texts[key::goodCode] = "A";
    // Baselines run alone, one filtered on A and one over everything, for comparison below.
    const StatRows aloneA = runLedger(db.connection(), LedgerKind::Goods, onlyA);
    const StatRows aloneAll = runLedger(db.connection(), LedgerKind::Goods, {});

    // A ledger only reads: a second workstation's run, and a bill it saves,
    // go on while the first one works.
    QSqlDatabase second = db.openSecond(QStringLiteral("second"));
    StatRows fromSecond;
    bool saved = false;
    // At step 1 of the first run, the second connection runs a full ledger and saves a catalogue
    // change. saved stays false if that update cannot go through while the first run is open.
    const StatRows first = runLedger(db.connection(), LedgerKind::Goods, onlyA, [&](int step) {
        if (step == 1) {
            fromSecond = runLedger(second, LedgerKind::Goods, {});
            saved = QSqlQuery(second).exec(QStringLiteral("update t_goods set F_Memo1 = 'x' where F_code = 'B'"));
        }
    });
    QVERIFY2(first.ok, qPrintable(first.message));
    QVERIFY2(fromSecond.ok, qPrintable(fromSecond.message));
    QVERIFY(saved);
    // Each concurrent run must match its solo result cell for cell, so neither picks up the
    // other's working rows.
    QCOMPARE(first.cells, aloneA.cells);
    QCOMPARE(fromSecond.cells, aloneAll.cells);
    // Neither run may leave rows behind in tempDepot.
    QCOMPARE(scratchRows(dm, "tempDepot"), 0);
}

void TestStockMovements::currentStockCountsMaterialLinesOnly()
{
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 10, 20);
    addGood(dm, "P", 0);
    // L1's product line P (flag 1) moves nothing, and its material line takes 4 A.
    addBill(dm, "L1", -2, QDate(2026, 2, 1), {{"P", 1, 5, 1}, {"A", 4, 2}});
    addBill(dm, "R1", 1, QDate(2026, 2, 1), {{"A", 4, 2}});
    // X1 of kind 3 does not count in goods stock.
    addBill(dm, "X1", 3, QDate(2026, 2, 1), {{"A", 100, 2}});
    const StatRows r = runCurrentStock(db.connection(), StockKind::Goods, {});
    QVERIFY2(r.ok, qPrintable(r.message));
    const int a = rowsOf(r, "F_code", "A").value(0, -1);
    QVERIFY(a >= 0);
    // A is 10 - 4 + 4 = 10, money 20 - 8 + 8 = 20, and price 20 / 10 = 2.
    QCOMPARE(r.value(a, "F_amount").toDouble(), 10.0);
    QCOMPARE(r.value(a, "F_totalPrice").toDouble(), 20.0);
    QCOMPARE(r.value(a, "F_price").toDouble(), 2.0);
    const int p = rowsOf(r, "F_code", "P").value(0, -1);
    // P stays at 0, and its price is 0 without a division by zero.
    QCOMPARE(r.value(p, "F_amount").toDouble(), 0.0);
    QCOMPARE(r.value(p, "F_price").toDouble(), 0.0);
    // The current stock statement must empty its scratch table too.
    QCOMPARE(scratchRows(dm, "tempXQgood"), 0);

    // Lines of an item not in the catalogue stay out; a catalogue row an
    // import left without a code still takes the lines without one.
    addGood(dm, "", 1);
    addBill(dm, "R3", 1, QDate(2026, 2, 3), {{"", 2, 1}, {"Q", 5, 1}});
    const StatRows withImport = runCurrentStock(db.connection(), StockKind::Goods, {});
    QVERIFY2(withImport.ok, qPrintable(withImport.message));
    QVERIFY(rowsOf(withImport, "F_code", "Q").isEmpty());
    const int blank = rowsOf(withImport, "F_code", "").value(0, -1);
    QVERIFY(blank >= 0);
    // The blank catalogue row's 1 plus the blank-code line's 2 gives 3. Q's 5 appears nowhere.
    QCOMPARE(withImport.value(blank, "F_amount").toDouble(), 3.0);

    // A name filter applies to the catalogue rows, the lines and the items
    // the lines are checked against alike.
    addGood(dm, "B", 1);
    addBill(dm, "R2", 1, QDate(2026, 2, 2), {{"B", 2, 3}, {"A", 2, 3}});
    StockFilter f;
    // This is the name addGood gives A.
    f.values.texts[key::goodName] = QStringLiteral("名A");
    const StatRows only = runCurrentStock(db.connection(), StockKind::Goods, f);
    QVERIFY2(only.ok, qPrintable(only.message));
    QCOMPARE(only.rowCount(), 1);
    QCOMPARE(only.value(0, "F_code").toString(), QStringLiteral("A"));
    // A's earlier 10 plus R2's 2 gives 12. B's catalogue row and B's line are both out.
    QCOMPARE(only.value(0, "F_amount").toDouble(), 12.0);
}

void TestStockMovements::currentStockAlarmPerItemCode_data()
{
    QTest::addColumn<int>("alarm");
    QTest::addColumn<QStringList>("kept");
    // H: 6 + 6 (12) with upper 10; L: 3 + 4 with lower 5; N: 5 with
    // limits 1..9; E: exactly its lower limit 4; U: no limits, stock 0.
    QTest::newRow("all") << int(StockAlarm::All) << QStringList{"E", "H", "L", "N", "U"};
    // N at 5 sits within 1..9, L at 7 is above its lower 5, and U has no limits, so none of them
    // is abnormal. E is kept as below because a stock equal to the lower limit counts.
    QTest::newRow("abnormal") << int(StockAlarm::Abnormal) << QStringList{"E", "H"};
    QTest::newRow("below") << int(StockAlarm::BelowLower) << QStringList{"E"};
    QTest::newRow("above") << int(StockAlarm::AboveUpper) << QStringList{"H"};
}

void TestStockMovements::currentStockAlarmPerItemCode()
{
    QFETCH(int, alarm);
    QFETCH(QStringList, kept);
    test::TestDb db;
    auto &dm = db.dm();
    // The arguments after the code are opening quantity, money, stopped, upper limit and lower
    // limit.
    addGood(dm, "H", 6, 0, false, 10, 0);
    addGood(dm, "L", 3, 0, false, 0, 5);
    addGood(dm, "N", 5, 0, false, 9, 1);
    addGood(dm, "E", 4, 0, false, 0, 4);
    addGood(dm, "U", 0);
    // Lines carrying another name than the catalogue add to the item's row.
    QVERIFY(dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate) values ('R1', 1, 1, ?)",
                       {QDate(2026, 1, 1)}));
    // If these lines formed rows of their own, L's catalogue row at 3 would fall below its lower 5
    // and H's 6 would not pass its upper 10. Only adding them to each item's row gives H 12 and L
    // 7.
    QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Unit, F_Amount, F_flag) values "
                       "('R1', 'H', 'old', '\\原料', 'kg', 6, 0), ('R1', 'L', 'old', '\\原料', 'kg', 4, 0)"));
    StockFilter f;
    f.alarm = StockAlarm(alarm);
    const StatRows r = runCurrentStock(db.connection(), StockKind::Goods, f);
    QVERIFY2(r.ok, qPrintable(r.message));
    QStringList codes;
    for (int i = 0; i < r.rowCount(); ++i)
        codes << r.value(i, "F_code").toString();
    // The codes come in item code order.
    QCOMPARE(codes, kept);
}

// Receipt lines picked from the catalogue carry the origin, an issue typed by
// code and a rebuilt requisition did not: still one row per item code,
// described by the catalogue, judged by the alarms as one.
void TestStockMovements::currentStockOneRowPerItemCode()
{
    test::TestDb db;
    auto &dm = db.dm();
    // M1 opens at 10 with lower limit 8.
    addGood(dm, "M1", 10, 0, false, 0, 8);
    QVERIFY(dm.ExecSql("update t_goods set F_address = ?, F_spec = ? where F_code = 'M1'",
                       {QStringLiteral("鞍山"), QStringLiteral("φ16")}));
    addBill(dm, "R1", 1, QDate(2026, 3, 1), {{"M1", 20, 2}});
    QVERIFY(dm.ExecSql("update depotD set F_address = ?, F_spec = ? where F_Code = 'R1'",
                       {QStringLiteral("鞍山"), QStringLiteral("φ16")}));
    // L1 takes 25 M1 as material, and its product line P does not count.
    addBill(dm, "L1", -2, QDate(2026, 3, 2), {{"P", 1, 0, 1}, {"M1", 25, 2}});
    for (StockAlarm alarm : {StockAlarm::All, StockAlarm::BelowLower, StockAlarm::Abnormal}) {
        const StatRows r = runCurrentStock(db.connection(), StockKind::Goods, {{}, alarm});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "F_code").toString(), QStringLiteral("M1"));
        // 10 + 20 - 25 = 5, under the lower limit 8, so BelowLower and Abnormal keep the single
        // row as well.
        QCOMPARE(r.value(0, "F_amount").toDouble(), 5.0);
        // F_KCamount carries the lower limit passed to addGood.
        QCOMPARE(r.value(0, "F_KCamount").toDouble(), 8.0);
        // Address and spec come from the catalogue, although L1's line carries neither.
        QCOMPARE(r.value(0, "F_address").toString(), QStringLiteral("鞍山"));
        QCOMPARE(r.value(0, "F_spec").toString(), QStringLiteral("φ16"));
        QCOMPARE(r.value(0, "F_name").toString(), QStringLiteral("名M1"));
    }

    // Products: a renamed product keeps one row under its new name; a code
    // the catalogue lacks is described by its lines.
    QVERIFY(dm.ExecSql("insert into Product (F_code, F_name, F_type, F_unit, F_amount, F_flag) "
                       "values ('P1', '新名', '\\成品', '件', 0, ?)",
                       {false}));
    // PR1 of kind 3 receives 100 P1 and 4 Q1, and Q1 has no Product row.
    addBill(dm, "PR1", 3, QDate(2026, 3, 1), {{"P1", 100, 1}, {"Q1", 4, 1}});
    // PS1 of kind -5 takes 30 P1, and its line is then renamed to the catalogue name.
    addBill(dm, "PS1", -5, QDate(2026, 3, 3), {{"P1", 30, 1}});
    QVERIFY(dm.ExecSql("update depotD set F_GoodName = '新名' where F_Code = 'PS1'"));
    const StatRows p = runCurrentStock(db.connection(), StockKind::Products, {});
    QVERIFY2(p.ok, qPrintable(p.message));
    QCOMPARE(p.rowCount(), 2);
    QCOMPARE(p.value(0, "F_code").toString(), QStringLiteral("P1"));
    QCOMPARE(p.value(0, "F_name").toString(), QStringLiteral("新名"));
    // 100 - 30 = 70 under the catalogue name, though PR1's line keeps the name addBill gave it.
    QCOMPARE(p.value(0, "F_amount").toDouble(), 70.0);
    QCOMPARE(p.value(1, "F_code").toString(), QStringLiteral("Q1"));
    QCOMPARE(p.value(1, "F_name").toString(), QStringLiteral("名Q1"));
    // Q1 is described by the name on its line.
    QCOMPARE(p.value(1, "F_amount").toDouble(), 4.0);
}

void TestStockMovements::descriptionFiltersJudgeTheCatalogue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stock");
    // P1 renamed 旧名 → 新名 and moved \成品\乙 → \成品\甲 after its receipt
    // of 100; its sale of 30 carries the new copies. Q1 is in no catalogue.
    QTest::newRow("new name") << key::goodName << QStringLiteral("新名") << 70.0;
    // P1's catalogue name does not match the old name, so only Q1, whose line copy does match, is
    // kept, with its 4.
    QTest::newRow("old name") << key::goodName << QStringLiteral("旧名") << 4.0;
    QTest::newRow("new category") << key::type << QStringLiteral("\\成品\\甲") << 70.0;
    QTest::newRow("old category") << key::type << QStringLiteral("\\成品\\乙") << 4.0;
    // Spec B matches P1's catalogue; Q1's line carries spec A after the update below.
    QTest::newRow("spec") << key::spec << QStringLiteral("B") << 70.0;
}

// The name, category and specification boxes of the ledgers and the current
// stock lists test the catalogue's description, the lines' copy only for an
// item the catalogue lacks.
void TestStockMovements::descriptionFiltersJudgeTheCatalogue()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(double, stock);
    test::TestDb db;
    auto &dm = db.dm();
    // F_deptDown 80 is the lower limit the BelowLower run below checks.
    QVERIFY(dm.ExecSql("insert into Product (F_code, F_name, F_type, F_spec, F_unit, F_amount, F_flag, F_deptDown) "
                       "values ('P1', '新名', '\\成品\\甲', 'B', '件', 0, ?, 80)",
                       {false}));
    addBill(dm, "PR1", 3, QDate(2026, 3, 1), {{"P1", 100, 1}, {"Q1", 4, 1}});
    // This rewrites both of PR1's lines, P1's and Q1's, with the old description.
    QVERIFY(dm.ExecSql("update depotD set F_GoodName = '旧名', F_Type = '\\成品\\乙', F_spec = 'A' where F_Code = 'PR1'"));
    addBill(dm, "PS1", -5, QDate(2026, 3, 3), {{"P1", 30, 1}});
    QVERIFY(dm.ExecSql("update depotD set F_GoodName = '新名', F_Type = '\\成品\\甲', F_spec = 'B' where F_Code = 'PS1'"));

    StatisticsFilterValues values;
    values.texts[box] = text;
    const StatRows list = runCurrentStock(db.connection(), StockKind::Products, {values, StockAlarm::All});
    QVERIFY2(list.ok, qPrintable(list.message));
    QCOMPARE(sumOf(list, "F_amount"), stock);
    // Every case keeps a single item: P1 at 70 or Q1 at 4.
    QCOMPARE(list.rowCount(), 1);
    const StatRows ledger = runLedger(db.connection(), LedgerKind::Products, {values, false});
    QVERIFY2(ledger.ok, qPrintable(ledger.message));
    // Closing rows are summed over the items the filter keeps.
    const QList<int> closing = rowsOf(ledger, "F_type", kLedgerClosing);
    double closed = 0;
    for (int i : closing)
        closed += ledger.value(i, "F_amount").toDouble();
    QCOMPARE(closed, stock);
    // 低于下限 keeps the renamed product at 70 under its lower limit 80.
    const StatRows below = runCurrentStock(db.connection(), StockKind::Products, {values, StockAlarm::BelowLower});
    QVERIFY2(below.ok, qPrintable(below.message));
    // Q1 at 4 has no limit, so it is never listed as below.
    QCOMPARE(below.rowCount(), stock == 70.0 ? 1 : 0);
}

// A bill without a business date counts in stock in every figure; a ledger
// lists it right after the opening row, or takes it into the opening when the
// period has a start. A line with an empty line flag is a material line, a
// date with a time of day is its day.
void TestStockMovements::undatedBillCountsAndFollowsTheOpening()
{
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 10, 10);
    addBill(dm, "B2", 1, QDate(2026, 1, 5), {{"A", 1, 1}});
    // A1 falls on the same day as B2, with a time of day where the engine can store one.
    addBill(dm, "A1", 1, withTime(db, {2026, 1, 5}), {{"A", 2, 1}});
    // A null date QVariant leaves both date columns of N1 null.
    addBill(dm, "N1", 1, QVariant(QMetaType(QMetaType::QDate)), {{"A", 5, 1}});
    addBill(dm, "E1", -1, QDate(2026, 1, 6), {{"A", 3, 1}});
    // A null line flag must still count as a material line.
    QVERIFY(dm.ExecSql("update depotD set F_flag = null where F_Code = 'E1'"));
    // That gives 15.
    const double stock = 10 + 1 + 2 + 5 - 3;

    struct Case
    {
        std::optional<QDate> from, to;
        double opening;
        QStringList bills;
    };
    // With no start, N1 comes right after the opening, and A1 comes before B2 on the same day, so
    // a time of day does not move A1 after B2. With a start of Jan 1, N1 goes into the opening, 10
    // + 5 = 15, and is not listed.
    const QList<Case> cases{{std::nullopt, std::nullopt, 10, {"N1", "A1", "B2", "E1"}},
                            {std::nullopt, QDate(2099, 12, 31), 10, {"N1", "A1", "B2", "E1"}},
                            {QDate(2026, 1, 1), QDate(2099, 12, 31), 15, {"A1", "B2", "E1"}}};
    for (const Case &c : cases) {
        LedgerFilter f;
        f.values.from = c.from;
        f.values.to = c.to;
        const StatRows r = runLedger(db.connection(), LedgerKind::Goods, f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.value(0, "F_type").toInt(), kLedgerOpening);
        QCOMPARE(r.value(0, "F_amount").toDouble(), c.opening);
        QStringList listed;
        // Listing starts from row 1 and skips rows without a bill code, which are the balance and
        // separator rows.
        for (int i = 1; i < r.rowCount(); ++i)
            if (!r.value(i, "F_code").toString().isEmpty())
                listed << r.value(i, "F_code").toString();
        QCOMPARE(listed, c.bills);
        const int closing = rowsOf(r, "F_type", kLedgerClosing).value(0, -1);
        // The closing is 15 in every case.
        QCOMPARE(r.value(closing, "F_amount").toDouble(), stock);
        const int a1 = rowsOf(r, "F_code", "A1").value(0, -1);
        QCOMPARE(r.value(a1, "F_makeDate").toDate(), QDate(2026, 1, 5));
    }
    const StatRows list = runCurrentStock(db.connection(), StockKind::Goods, {});
    QVERIFY2(list.ok, qPrintable(list.message));
    QCOMPARE(list.value(0, "F_amount").toDouble(), stock);
    // The bill-entry stock lookups must give the same 15 as the statistics.
    QCOMPARE(bills::CurrentStock(dm, "A", QString(), bills::kMaterialStock), stock);
    QCOMPARE(bills::CurrentStocks(dm, {"A"}, QString(), bills::kMaterialStock).value("A"), stock);
}

void TestStockMovements::ledgerBalancesAcrossMonthEnds_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("opening");
    QTest::addColumn<double>("closing");
    QTest::addColumn<QStringList>("bills");
    // A: 10 in the catalogue; J1 +1 on Jan 31, F1 +2 on Feb 1, F2 -4 on
    // Feb 14, F3 +8 on Feb 15 (with a time of day), M1 +16 on Mar 1, N1 +32
    // undated. Periods start and end inside months and on their edges.
    QTest::newRow("mid February") << QDate(2026, 2, 15) << QDate(2026, 2, 28) << 41.0 << 49.0 << QStringList{"F3"};
    // The opening is 45 before F2, then -4 + 8 + 16 gives 65.
    QTest::newRow("across March 1") << QDate(2026, 2, 14) << QDate(2026, 3, 1) << 45.0 << 65.0
                                    << QStringList{"F2", "F3", "M1"};
    // It opens at 45 after F1, and F2's -4 leaves 41.
    QTest::newRow("February 2 to 14") << QDate(2026, 2, 2) << QDate(2026, 2, 14) << 45.0 << 41.0 << QStringList{"F2"};
    // It opens at 10 + 32 + 1 = 43, and F1's 2 gives 45.
    QTest::newRow("February 1 alone") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << 43.0 << 45.0 << QStringList{"F1"};
    // With no start the opening is the catalogue 10 alone. N1 is listed, and 10 + 32 + 1 = 43.
    QTest::newRow("up to January 31") << QDate() << QDate(2026, 1, 31) << 10.0 << 43.0 << QStringList{"N1", "J1"};
    // Everything lies before the start, so the opening and closing are both 65 and nothing is
    // listed.
    QTest::newRow("after every bill") << QDate(2026, 3, 2) << QDate() << 65.0 << 65.0 << QStringList{};
}

// Openings and closings of a period that starts or ends inside a month; an
// item whose bills are all gone leaves the ledger, though a balance of 0
// may stay behind it.
void TestStockMovements::ledgerBalancesAcrossMonthEnds()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, opening);
    QFETCH(double, closing);
    QFETCH(QStringList, bills);
    test::TestDb db;
    auto &dm = db.dm();
    addGood(dm, "A", 10, 10);
    addGood(dm, "B", 0);
    addBill(dm, "J1", 1, QDate(2026, 1, 31), {{"A", 1, 1}});
    addBill(dm, "F1", 1, QDate(2026, 2, 1), {{"A", 2, 1}});
    addBill(dm, "F2", -1, QDate(2026, 2, 14), {{"A", 4, 1}, {"B", 1, 1}});
    addBill(dm, "F3", 1, withTime(db, {2026, 2, 15}), {{"A", 8, 1}});
    addBill(dm, "M1", 1, QDate(2026, 3, 1), {{"A", 16, 1}});
    addBill(dm, "N1", 1, QVariant(QMetaType(QMetaType::QDate)), {{"A", 32, 1}});
    // B's only line is deleted while F2's header stays, and B must then leave the ledger.
    QVERIFY(dm.ExecSql("delete from depotD where F_Code = 'F2' and F_GoodCode = 'B'"));

    LedgerFilter f;
    if (from.isValid())
        f.values.from = from;
    if (to.isValid())
        f.values.to = to;
    const StatRows r = runLedger(db.connection(), LedgerKind::Goods, f);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(rowsOf(r, "F_goodCode", "B").isEmpty());
    // There is one separator, because only A has a block.
    QCOMPARE(rowsOf(r, "F_type", kLedgerSeparator).size(), 1);
    QCOMPARE(r.value(0, "F_type").toInt(), kLedgerOpening);
    QCOMPARE(r.value(0, "F_amount").toDouble(), opening);
    // Every price is 1, so money equals quantity in both balances.
    QCOMPARE(r.value(0, "F_totalPrice").toDouble(), opening);
    QStringList listed;
    for (int i = 1; i < r.rowCount(); ++i)
        if (!r.value(i, "F_code").toString().isEmpty())
            listed << r.value(i, "F_code").toString();
    QCOMPARE(listed, bills);
    const int closed = rowsOf(r, "F_type", kLedgerClosing).value(0, -1);
    // The closing is the second-to-last row, with the separator after it.
    QCOMPARE(closed, r.rowCount() - 2);
    QCOMPARE(r.value(closed, "F_amount").toDouble(), closing);
    QCOMPARE(r.value(closed, "F_totalPrice").toDouble(), closing);
}

void TestStockMovements::analysisBuckets_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QList<double>>("amounts");
    // Each bill day is its own bucket, oldest first.
    QTest::newRow("day") << int(Period::Day)
                         << QStringList{"2025-01-31", "2026-01-10", "2026-01-11", "2026-01-20", "2026-01-21",
                                        "2026-01-31", "2026-02-28"}
                         << QList<double>{64, 1, 2, 4, 8, 16, 32};
    // Buckets start on the 1st, 11th and 21st. Jan 10 goes to Jan 1 (1), Jan 11 and 20 to Jan 11
    // (2 + 4 = 6), Jan 21 and 31 to Jan 21 (8 + 16 = 24), Feb 28 to Feb 21 (32), and 2025-01-31 to
    // 2025-01-21 (64).
    QTest::newRow("ten days") << int(Period::TenDays)
                              << QStringList{"2025-01-21", "2026-01-01", "2026-01-11", "2026-01-21", "2026-02-21"}
                              << QList<double>{64, 1, 6, 24, 32};
    // All the January 2026 bills give 1 + 2 + 4 + 8 + 16 = 31.
    QTest::newRow("month") << int(Period::Month) << QStringList{"2025-01-01", "2026-01-01", "2026-02-01"}
                           << QList<double>{64, 31, 32};
}

void TestStockMovements::analysisBuckets()
{
    QFETCH(int, period);
    QFETCH(QStringList, days);
    QFETCH(QList<double>, amounts);
    test::TestDb db;
    auto &dm = db.dm();
    // The amounts are powers of two, so each bucket's sum shows exactly which bills it took.
    const QList<QPair<QDate, double>> bills{{{2026, 1, 10}, 1}, {{2026, 1, 11}, 2},  {{2026, 1, 20}, 4},
                                            {{2026, 1, 21}, 8}, {{2026, 1, 31}, 16}, {{2026, 2, 28}, 32},
                                            {{2025, 1, 31}, 64}};
    int n = 0;
    for (const auto &[day, amount] : bills)
        addBill(dm, QStringLiteral("R%1").arg(++n), 1, n % 2 ? withTime(db, day) : QVariant(day), {{"A", amount, 2}});
    // X of kind 3 with 1000 must show in no bucket.
    addBill(dm, "X", 3, QDate(2026, 1, 10), {{"A", 1000, 1}});
    AnalysisFilter f;
    f.period = Period(period);
    const StatRows r = runPeriodAnalysis(db.connection(), AnalysisKind::Goods, f);
    QVERIFY2(r.ok, qPrintable(r.message));
    QStringList gotDays;
    QList<double> gotAmounts;
    for (int i = 0; i < r.rowCount(); ++i) {
        gotDays << r.value(i, "F_MakeDate").toString();
        gotAmounts << r.value(i, "F_Amount").toDouble();
        // Every line has price 2, so each bucket's total is twice its amount.
        QCOMPARE(r.value(i, "F_totalPrice").toDouble(), 2 * gotAmounts.last());
        // F_TempDate holds the same starting day as the F_MakeDate text.
        QCOMPARE(r.value(i, "F_TempDate").toDate().toString(Qt::ISODate), gotDays.last());
    }
    QCOMPARE(gotDays, days);
    QCOMPARE(gotAmounts, amounts);
    // The analysis must leave tempNLfx empty.
    QCOMPARE(scratchRows(dm, "tempNLfx"), 0);
}

void TestStockMovements::analysisDirectionOut()
{
    test::TestDb db;
    auto &dm = db.dm();
    addBill(dm, "R1", 3, QDate(2026, 1, 3), {{"P", 5, 1}});
    addBill(dm, "I1", -3, QDate(2026, 1, 3), {{"P", 5, 1}});
    addBill(dm, "I2", -3, QDate(2026, 1, 4), {{"P", 2, 1}});
    AnalysisFilter f;
    // By default both directions count. Jan 3's receipt of 5 and issue of -5 net to 0, and Jan 4
    // gets its own row.
    StatRows r = runPeriodAnalysis(db.connection(), AnalysisKind::Products, f);
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.value(0, "F_Amount").toDouble(), 0.0);
    f.direction = Direction::Out;
    f.values.to = QDate(2026, 1, 3);
    // With outgoing only and a to of Jan 3, only I1's -5 is left.
    r = runPeriodAnalysis(db.connection(), AnalysisKind::Products, f);
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value(0, "F_Amount").toDouble(), -5.0);
}

void TestStockMovements::catalogueRunsTheSameStatements_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("texts");
    // The analysis window spells its quantity field F_Amount. The ledger window also compares six
    // text and date fields cell by cell.
    for (const char *w : {"TfrmCaiGouDetailTJ", "TfrmGoodDetailTJ", "TfrmGoodDeptTJ", "TfrmGoodLiuTongLLfx"})
        QTest::newRow(w) << QString::fromLatin1(w)
                         << QString::fromLatin1(QByteArray(w) == "TfrmGoodLiuTongLLfx" ? "F_Amount" : "F_amount")
                         << (QByteArray(w) == "TfrmGoodDetailTJ"
                                 ? QStringList{"F_goodCode", "g_type", "F_unit", "F_code", "F_makeDate", "F_date"}
                                 : QStringList());
}

// The command line runs a window's description through the shared runner;
// its rows are the window's.
void TestStockMovements::catalogueRunsTheSameStatements()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QStringList, texts);
    test::TestDb db;
    auto &dm = db.dm();
    // A opens at 10 with lower limit 20.
    addGood(dm, "A", 10, 100, false, 0, 20);
    addBill(dm, "R1", 1, QDate(2026, 1, 5), {{"A", 4, 10}});
    addBill(dm, "I1", -1, QDate(2026, 2, 5), {{"A", 1, 10}});
    const StatisticsDescription *d = findStatistic(window);
    QVERIFY(d);
    StatisticsFilterValues values;
    values.from = QDate(2026, 2, 1);
    // The choices carry BelowLower and Month, the same ones the direct calls below pass.
    values.choices.insert(QStringLiteral("rbAlarm"), int(StockAlarm::BelowLower));
    values.choices.insert(QStringLiteral("rbPeriod"), int(Period::Month));
    data::RowSetModel rows;
    // The runner fills the row model from the window's description.
    const RunResult r = runStatistic(dm, *d, values, rows);
    QVERIFY2(r.ok, qPrintable(r.message));
    StatRows own;
    if (window == "TfrmCaiGouDetailTJ")
        own = runDetail(db.connection(), DetailKind::CaiGou, values);
    else if (window == "TfrmGoodDetailTJ")
        own = runLedger(db.connection(), LedgerKind::Goods, {values, false});
    else if (window == "TfrmGoodDeptTJ")
        own = runCurrentStock(db.connection(), StockKind::Goods, {values, StockAlarm::BelowLower});
    else
        own = runPeriodAnalysis(db.connection(), AnalysisKind::Goods, {values, Period::Month, Direction::Both});
    // A at 10 + 4 - 1 = 13 is under its lower 20, so even the below-lower list has a row to
    // compare.
    QVERIFY(own.rowCount() > 0);
    QCOMPARE(rows.rowCount(), own.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        QCOMPARE(rows.value(i, field).toDouble(), own.value(i, field).toDouble());
        // Blank cells too: a balance row shows no date in either.
        for (const QString &t : texts) {
            const QVariant mine = rows.value(i, t);
            // A date-time from the model is reduced to its ISO day, and other cells are compared
            // on their first ten characters against the direct run's text.
            const QString shown = mine.metaType().id() == QMetaType::QDateTime ? mine.toDate().toString(Qt::ISODate)
                                                                               : mine.toString();
            QCOMPARE(shown.left(10), own.value(i, t).toString());
        }
    }
    // None of the three scratch tables may keep rows after either run.
    QCOMPARE(scratchRows(dm, "tempDepot") + scratchRows(dm, "tempXQgood") + scratchRows(dm, "tempNLfx"), 0);
}

// The GUI-less main runs every private slot. The moc include supplies the Q_OBJECT code for a
// class declared in this .cpp.
QTEST_GUILESS_MAIN(TestStockMovements)
#include "tst_stockmovements.moc"
