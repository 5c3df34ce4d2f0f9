/*
 * Exercises stock counting against a fresh test database per test. Helpers insert catalogue items
 * and save dated receipts and issues. Each test then starts a count for a class and category,
 * saves counted quantities and books it. Book quantities are taken as of a counting day, with
 * later or undated bills kept out while current stock still includes them. Booking turns
 * differences into one gain receipt and one loss issue linked to the count's code. It must be
 * all-or-nothing, refused once booked and refused when the book moved after the sheet was made.
 */
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/StockLookup.h"
#include "data/RowSetModel.h"
#include "data/XlsxWriter.h"
#include "stocktaking/StockTaking.h"
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::stocktaking;

namespace {

// Thirty days back, so bills dated a day or two after it still lie in the past; books() and
// seedMaterials always use this day.
const QDate kDay = QDate::currentDate().addDays(-30); // the counting day
// Category paths start with the two-backslash root; kWood is a sibling of kSteel, so a steel count
// never lists wood items.
const QString kSteel = QStringLiteral("\\\\原料\\钢材");
const QString kWood = QStringLiteral("\\\\原料\\木材");

// Inserts one catalogue row directly, with a name built from the code and a price that defaults to
// 1.
void addItem(data::DataModule &dm, int cls, const QString &code, const QString &type, double opening,
             double price = 1, bool stopped = false)
{
    // Materials go to t_goods and every other class to Product; opening fills F_amount and stopped
    // sets F_flag, which leaves the opening quantity out of the book.
    const QString table = cls == kMaterials ? QStringLiteral("t_goods") : QStringLiteral("Product");
    QVERIFY(dm.ExecSql(QStringLiteral("insert into %1 (F_code, F_name, F_type, F_unit, F_amount, F_price, F_flag) "
                                      "values (?, ?, ?, ?, ?, ?, ?)")
                           .arg(table),
                       {code, QStringLiteral("品") + code, type, QStringLiteral("个"), opening, price, stopped}));
}

// A bill of the kind dated day with one line per (code, quantity, price).
QString bill(data::DataModule &dm, int flag, QDate day, const QList<std::tuple<QString, double, double>> &lines)
{
    bills::BillDraft d;
    d.flag = flag;
    // makeDate is the business date the book is counted by, while dateText carries today's date
    // whatever day is given.
    d.makeDate = day;
    d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const auto &[code, amount, price] : lines) {
        bills::BillLine l;
        l.goodCode = code;
        l.amount = amount;
        l.price = price;
        // Line total is amount times price, e.g. 4 at 2.5 gives 10.
        l.totalPrice = amount * price;
        d.lines << l;
    }
    const bills::BillResult r = bills::saveBill(dm, d);
    // Failure is only logged; callers treat an empty returned code as failure.
    if (!r.ok)
        qWarning() << r.message;
    return r.code;
}

// Maps each item code to its book quantity as of kDay; an empty category covers all items of the
// class.
QHash<QString, double> books(data::DataModule &dm, int cls, const QString &category)
{
    QHash<QString, double> out;
    for (const CountLine &l : bookQuantities(dm, cls, kDay, category))
        out.insert(l.goodCode, l.book);
    return out;
}

// Counts bills whose F_OLDcode names the count, i.e. the gain and loss bills a booking made from
// it.
int billsOfCount(data::DataModule &dm, const QString &code)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from depotM where F_OLDcode = ?"), {code});
}

// Builds a one-sheet workbook of (code, name, counted) rows whose code and counted headers use the
// kCodeCaption and kCountedCaption constants.
bool writeSheet(const QString &path, const QList<QVariantList> &rows)
{
    data::RowSetModel model;
    model.setRows({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("counted")}, rows);
    QList<data::GridColumn> columns{data::GridColumn::make(QStringLiteral("code"), kCodeCaption),
                                    data::GridColumn::make(QStringLiteral("name"), QStringLiteral("名称")),
                                    data::GridColumn::make(QStringLiteral("counted"), kCountedCaption)};
    model.setColumns(columns);
    return data::writeGridWorkbook(path, QStringLiteral("盘点表"), columns, model);
}

} // namespace

class TestStockTaking : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    // Every helper and test goes through this DataModule, which init() replaces before each test
    // function.
    data::DataModule &dm() { return m_db->dm(); }

    // Three steel materials and one wood material with movements around the
    // counting day.
    void seedMaterials()
    {
        // Book as of kDay: S1 10 + 4 - 1 = 13, S2 5 - 2 = 3, S3 only its receipt of 2 because it
        // is stopped, W1 1; the bills of day+1 and day+2 move only current stock.
        addItem(dm(), kMaterials, QStringLiteral("S1"), kSteel, 10, 2);
        addItem(dm(), kMaterials, QStringLiteral("S2"), kSteel + QStringLiteral("\\板材"), 5, 3);
        addItem(dm(), kMaterials, QStringLiteral("S3"), kSteel, 7, 4, true);
        addItem(dm(), kMaterials, QStringLiteral("W1"), kWood, 1, 1);
        QVERIFY(!bill(dm(), bills::kMaterialReceipt, kDay.addDays(-10), {{"S1", 4, 2.5}, {"S3", 2, 4}}).isEmpty());
        QVERIFY(!bill(dm(), bills::kMaterialIssue, kDay, {{"S1", 1, 2.5}, {"S2", 2, 3}}).isEmpty());
        // After the counting day: must not move the book quantities.
        QVERIFY(!bill(dm(), bills::kMaterialReceipt, kDay.addDays(1), {{"S1", 100, 2.75}}).isEmpty());
        QVERIFY(!bill(dm(), bills::kMaterialIssue, kDay.addDays(2), {{"S2", 1, 3}}).isEmpty());
    }

private slots:
    void init()
    {
        // A new database per test function keeps counts, bills and numbers from carrying over
        // between tests; the login operator is set before anything is saved.
        m_db = std::make_unique<test::TestDb>();
        dm().login.sOperCode = QStringLiteral("001");
        dm().login.sOperName = QStringLiteral("张三");
    }
    // Releases the database so the next init() starts from a new one.
    void cleanup() { m_db.reset(); }

    void installationSeedsCountingRightsAndTypes()
    {
        // The delivered role holds the receipts, so it holds counting too.
        QCOMPARE(dm().QueryInteger(QStringLiteral("select count(*) from PartLimit where F_PartCode = '001' "
                                                  "and F_LmtCode = '311'")),
                 1);
        // Each receipt list must hold exactly one gain type and each issue list exactly one loss
        // type, so seeding adds no duplicates.
        for (const char *list : {"clrk", "cprk"})
            QCOMPARE(dm().QueryInteger(QStringLiteral("select count(*) from t_code where F_type = ? and F_name = ?"),
                                       {QString::fromLatin1(list), kGainType}),
                     1);
        for (const char *list : {"clck", "cpck"})
            QCOMPARE(dm().QueryInteger(QStringLiteral("select count(*) from t_code where F_type = ? and F_name = ?"),
                                       {QString::fromLatin1(list), kLossType}),
                     1);
    }

    void bookQuantitiesAsOfPastDay()
    {
        seedMaterials();
        bool ok = false;
        // ok reports whether the query ran; index 1 of the result is S2.
        const QList<CountLine> lines = bookQuantities(dm(), kMaterials, kDay, kSteel, &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 3); // the sub-category's S2 in, the wood out
        const QHash<QString, double> book = books(dm(), kMaterials, kSteel);
        // S1: opening 10, receipt 4, issue 1 gives 13; the 100 received on day+1 stays out, though
        // its 2.75 is the price proposed.
        QCOMPARE(book.value("S1"), 13.0);
        QCOMPARE(book.value("S2"), 3.0);
        QCOMPARE(book.value("S3"), 2.0); // stopped: opening quantity left out
        // Price: the newest receipt line (dated after the day), as the price lookup proposes.
        for (const CountLine &l : lines)
            QCOMPARE(l.price, bills::LastMaterialPrice(dm(), l.goodCode, QString(), bills::kMaterialReceipt));
        QCOMPARE(lines.at(1).price, 3.0); // S2: no receipt, catalogue price
        // An empty category gives all four materials, wood included.
        QCOMPARE(books(dm(), kMaterials, QString()).size(), 4);
    }

    // The book quantity as of a day inside a month: bills of earlier months
    // and of the month up to the day count; later ones, undated bills and
    // bills without a code do not (current stock takes the later and the
    // undated ones).
    void bookQuantitiesAcrossTheMonth()
    {
        // A mid-month day, so that bills before the month, earlier in it, on the day, later in it
        // and in a later month each form their own case.
        const QDate day(2026, 3, 15);
        addItem(dm(), kMaterials, QStringLiteral("A"), kSteel, 10);
        // Receipts of 1, 2, 4, 8 and 16 are powers of two, so each total shows exactly which bills
        // were counted.
        const QList<std::pair<QDate, double>> dated{{QDate(2026, 2, 28), 1}, {QDate(2026, 3, 1), 2}, {day, 4},
                                                    {day.addDays(1), 8}, {QDate(2026, 4, 1), 16}};
        for (const auto &[made, amount] : dated)
            QVERIFY(!bill(dm(), bills::kMaterialReceipt, made, {{"A", amount, 1}}).isEmpty());
        // These raw rows bypass saveBill: N1 has a null make date, and the other has an empty code
        // though it is dated inside the month.
        const QList<std::tuple<QString, QVariant, double>> foreign{
            {QStringLiteral("N1"), QVariant(QMetaType(QMetaType::QDate)), 32}, {QString(""), QDate(2026, 3, 10), 64}};
        for (const auto &[code, made, amount] : foreign) {
            QVERIFY(dm().ExecSql(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate) "
                                                "values (?, 1, 1, ?)"),
                                 {code, made}));
            QVERIFY(dm().ExecSql(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_flag) "
                                                "values (?, 'A', ?, 0)"),
                                 {code, amount}));
        }
        bool ok = false;
        const QList<CountLine> lines = bookQuantities(dm(), kMaterials, day, QString(), &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 1);
        // As of 15 March: 10 + 1 + 2 + 4 = 17; the 8, the 16, the undated 32 and the codeless 64
        // stay out.
        QCOMPARE(lines.at(0).book, 17.0);
        // 11 = 10 + 1 on the last day of February; 25 = 17 + 8 at the end of March.
        QCOMPARE(bookQuantities(dm(), kMaterials, QDate(2026, 2, 28), QString()).value(0).book, 11.0);
        QCOMPARE(bookQuantities(dm(), kMaterials, QDate(2026, 3, 31), QString()).value(0).book, 25.0);
        // Current stock takes every dated receipt and the undated 32 but not the codeless 64: 10 +
        // 1 + 2 + 4 + 8 + 16 + 32 = 73.
        QCOMPARE(bills::CurrentStock(dm(), QStringLiteral("A"), QString(), kMaterials), 73.0);
    }

    void bookCountMakesBills_data()
    {
        QTest::addColumn<int>("cls");
        QTest::newRow("materials") << int(kMaterials);
        QTest::newRow("products") << int(kProducts);
    }
    void bookCountMakesBills()
    {
        QFETCH(int, cls);
        // Run for both classes; only the bill kinds and the item table differ.
        const int in = cls == kMaterials ? bills::kMaterialReceipt : bills::kProductReceipt;
        const int out = cls == kMaterials ? bills::kMaterialIssue : bills::kProductIssue;
        for (const QString &c : {"A", "B", "C", "D"})
            addItem(dm(), cls, c, kSteel, 10, 2);
        // 50 received five days after the counting day raises current stock but not the book as of
        // kDay.
        QVERIFY(!bill(dm(), in, kDay.addDays(5), {{"A", 50, 2}}).isEmpty()); // later than the day

        const CountResult started = startCount(dm(), cls, kDay, kSteel);
        QVERIFY2(started.ok, qPrintable(started.message));
        QVERIFY(saveCounted(dm(), started.code, {{"A", 12.5}, {"B", 7.0}, {"C", 10.0}}).ok); // D not counted
        // All four books are 10: A +2.5 goes to the gain receipt, B -3 to the loss issue, while C
        // matches and D has no count, so neither makes a line.
        const CountResult booked = bookCount(dm(), started.code);
        QVERIFY2(booked.ok, qPrintable(booked.message));

        const auto gain = bills::loadBill(dm(), booked.inCode);
        const auto loss = bills::loadBill(dm(), booked.outCode);
        QVERIFY(gain && loss);
        QCOMPARE(gain->flag, in);
        QCOMPARE(loss->flag, out);
        QCOMPARE(gain->clType, kGainType);
        QCOMPARE(loss->clType, kLossType);
        // Both bills are dated the counting day, so they move the book as of kDay; the loss names
        // the count in oldCode and mem.
        QCOMPARE(gain->makeDate, kDay);
        QCOMPARE(loss->oldCode, started.code);
        QCOMPARE(loss->mem, started.code);
        const QList<bills::BillLine> gains = bills::billLines(dm(), in, booked.inCode);
        const QList<bills::BillLine> losses = bills::billLines(dm(), out, booked.outCode);
        QCOMPARE(gains.size(), 1); // equal C and uncounted D make no line
        QCOMPARE(losses.size(), 1);
        QCOMPARE(gains[0].goodCode, QStringLiteral("A"));
        QCOMPARE(gains[0].amount, 2.5);
        QCOMPARE(gains[0].totalPrice, 5.0); // at the latest price
        QCOMPARE(losses[0].amount, 3.0);

        // Stock as of the counting day is now the count; later bills still count today.
        const QHash<QString, double> book = books(dm(), cls, kSteel);
        QCOMPARE(book.value("A"), 12.5);
        QCOMPARE(book.value("B"), 7.0);
        QCOMPARE(book.value("C"), 10.0);
        QCOMPARE(book.value("D"), 10.0);
        // Current stock of A is 12.5 counted plus the 50 received later, 62.5.
        QCOMPARE(bills::CurrentStock(dm(), "A", QString(), cls), 62.5);
        QVERIFY(loadCount(dm(), started.code)->booked());
    }

    void failedSecondBillLeavesNeither()
    {
        seedMaterials();
        // S1 counted 20 against book 13 needs a gain receipt and S2 counted 1 against book 3 a
        // loss issue, so both bills are required.
        const CountResult started = startCount(dm(), kMaterials, kDay, kSteel);
        QVERIFY(started.ok);
        QVERIFY(saveCounted(dm(), started.code, {{"S1", 20.0}, {"S2", 1.0}}).ok);
        // The issue cannot take a number today: its receipt must go too.
        const QString full = QStringLiteral("CCD") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral("999");
        QVERIFY(dm().ExecSql(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag) values (?, -1, -1)"),
                             {full}));
        const CountResult refused = bookCount(dm(), started.code);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.message, bills::kDayFull);
        // Neither bill survives, the count stays open and S1's book is still 13.
        QCOMPARE(billsOfCount(dm(), started.code), 0);
        QVERIFY(!loadCount(dm(), started.code)->booked());
        QCOMPARE(books(dm(), kMaterials, kSteel).value("S1"), 13.0);

        // With the blocking row gone, the same count books and makes both bills.
        QVERIFY(dm().ExecSql(QStringLiteral("delete from depotM where F_Code = ?"), {full}));
        QVERIFY(bookCount(dm(), started.code).ok);
        QCOMPARE(billsOfCount(dm(), started.code), 2);
    }

    void repeatedBookingRefused()
    {
        seedMaterials();
        // An empty category counts all materials; only W1 is counted, 4 against book 1, so a
        // single gain receipt results.
        const CountResult started = startCount(dm(), kMaterials, kDay, QString());
        QVERIFY(saveCounted(dm(), started.code, {{"W1", 4.0}}).ok);
        QVERIFY(bookCount(dm(), started.code).ok);
        const CountResult again = bookCount(dm(), started.code);
        QVERIFY(!again.ok);
        QCOMPARE(again.message, kCountBooked);
        // After booking, the bill count stays 1 and the count refuses both new counted values and
        // deletion.
        QCOMPARE(billsOfCount(dm(), started.code), 1);
        QVERIFY(!saveCounted(dm(), started.code, {{"W1", 5.0}}).ok);
        QVERIFY(!deleteCount(dm(), started.code).ok);
    }

    void laterEntryOnTheDayRefreshesBook()
    {
        seedMaterials();
        const CountResult started = startCount(dm(), kMaterials, kDay, kWood);
        // W1's stored book is 1 at this point, so counting 3 would be a gain of 2.
        QVERIFY(saveCounted(dm(), started.code, {{"W1", 3.0}}).ok);
        // Entered after the sheet was made, dated the counting day.
        QVERIFY(!bill(dm(), bills::kMaterialReceipt, kDay, {{"W1", 2, 1}}).isEmpty());
        // W1's book is now 3, not the stored 1, so booking is refused naming W1 and the stored
        // book is updated to 3.
        const CountResult refused = bookCount(dm(), started.code);
        QVERIFY(!refused.ok);
        QVERIFY(refused.message.contains("W1"));
        QCOMPARE(billsOfCount(dm(), started.code), 0);
        QCOMPARE(countLines(dm(), started.code).at(0).book, 3.0);
        // Retried, counted 3 equals book 3, so booking succeeds with kNoDifference and makes no
        // bill.
        const CountResult booked = bookCount(dm(), started.code);
        QVERIFY(booked.ok);
        QCOMPARE(booked.message, kNoDifference);
        QCOMPARE(billsOfCount(dm(), started.code), 0);
    }

    void readCountsFromSheet()
    {
        seedMaterials();
        const CountResult started = startCount(dm(), kMaterials, kDay, kSteel);
        QStringList known;
        for (const CountLine &l : countLines(dm(), started.code))
            known << l.goodCode;
        const QString path = m_db->scratchDir() + QStringLiteral("/count.xlsx");

        // The unknown code X9 and the non-numeric text are the two problems; S1 is valid and S3's
        // empty cell is not a problem.
        QVERIFY(writeSheet(path, {{"S1", "a", 14}, {"X9", "b", 1}, {"S2", "c", QStringLiteral("十二")}, {"S3", "d", QVariant()}}));
        const SheetCounts bad = readCountSheet(path, known);
        QVERIFY(!bad.ok);
        // Any problem discards every count, not just the bad rows.
        QVERIFY(bad.counted.isEmpty());
        QCOMPARE(bad.problems.size(), 2);
        QVERIFY(bad.message.contains("X9"));
        QVERIFY(bad.message.contains(QStringLiteral("十二")));

        // Blanks around a number are tolerated, and an empty cell leaves the item uncounted.
        QVERIFY(writeSheet(path, {{"S1", "a", 14}, {"S2", "c", QStringLiteral(" 2.5 ")}, {"S3", "d", QVariant()}}));
        const SheetCounts good = readCountSheet(path, known);
        QVERIFY2(good.ok, qPrintable(good.message));
        QCOMPARE(good.counted.size(), 2); // S3 left uncounted
        QCOMPARE(good.counted.value("S1"), 14.0);
        QCOMPARE(good.counted.value("S2"), 2.5);
    }

    void concurrentCountsOfCategories()
    {
        seedMaterials();
        // A second DataModule with its own connection and operator starts the wood count beside
        // the steel count.
        data::DataModule second(m_db->openSecond(QStringLiteral("second")));
        second.login.sOperName = QStringLiteral("李四");
        const CountResult steel = startCount(dm(), kMaterials, kDay, kSteel);
        const CountResult wood = startCount(second, kMaterials, kDay, kWood);
        QVERIFY(steel.ok && wood.ok);
        QVERIFY(steel.code != wood.code);
        QCOMPARE(countLines(second, wood.code).size(), 1);

        // A sub-category of an open count overlaps it, so the count is refused and the message
        // names the steel count's code; a whole-store count overlaps everything and is refused
        // too.
        const CountResult below = startCount(second, kMaterials, kDay, kSteel + QStringLiteral("\\板材"));
        QVERIFY(!below.ok);
        QVERIFY(below.message.contains(steel.code));
        QVERIFY(!startCount(dm(), kMaterials, kDay, QString()).ok);
        QVERIFY(startCount(dm(), kProducts, kDay, kSteel).ok); // products are another count

        QVERIFY(saveCounted(second, wood.code, {{"W1", 0.0}}).ok);
        QVERIFY(saveCounted(dm(), steel.code, {{"S1", 13.0}}).ok);
        // Booking the wood count from the other connection leaves the steel count's saved 13 in
        // place.
        QVERIFY(bookCount(second, wood.code).ok);
        QCOMPARE(countLines(dm(), steel.code).at(0).counted, std::optional<double>(13.0));
        // Deleting the steel count frees its sub-category for a new count.
        QVERIFY(deleteCount(dm(), steel.code).ok);
        QVERIFY(startCount(second, kMaterials, kDay, kSteel + QStringLiteral("\\板材")).ok);
    }
};

QTEST_GUILESS_MAIN(TestStockTaking)
#include "tst_stocktaking.moc"
