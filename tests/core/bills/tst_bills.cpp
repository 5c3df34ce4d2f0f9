/*
 * Exercises the bill functions against a test database: numbering, saving and editing, stock
 * lookups, catalogue copies, audit with its launch follow-ups, unaudit, delete and plans. QtTest
 * runs init before each test function and cleanup after it, so every test starts from a fresh
 * TestDb with operator 001 logged in. Tests build drafts with the helpers, save them, then check
 * the stored rows through loadBill, billLines, dayBills and raw count queries. Concurrency tests
 * open further connections with openSecond, either holding row locks or racing two threads.
 * Failure paths are forced by renaming tables or by a scoped totals failure.
 */
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "bills/BillsDetail.h"
#include "bills/LineCopies.h"
#include "bills/PlanBills.h"
#include "bills/StockLookup.h"
#include "data/Messages.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using namespace velmora;
using namespace velmora::bills;

namespace {

// The compact form is the date part of every serial code, so expected numbers are built as prefix
// + today() + counter, e.g. "CJD" + "20240315" + "001".
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
// The dashed form fills BillDraft::dateText; badBillDateRefused shows that empty, lettered,
// slashed or impossible dates in that text are refused.
QString todayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The name is prefixed with 品 so a test can tell the line's own name from a catalogue copy
// (bomRebuild expects unknown M9 to keep 品M9); the total is amount × price, e.g. line("M1", 2, 3)
// carries 6.
BillLine line(const QString &code, double amount, double price = 1)
{
    BillLine l;
    l.goodCode = code;
    l.goodName = QStringLiteral("品") + code;
    l.amount = amount;
    l.price = price;
    l.totalPrice = amount * price;
    return l;
}

// Code and id are left untouched, so save() below proposes a number and saveBill treats the draft
// as a new bill.
BillDraft draft(int flag, QList<BillLine> lines = {})
{
    BillDraft d;
    d.flag = flag;
    d.makeDate = QDate::currentDate();
    d.dateText = todayText();
    d.lines = std::move(lines);
    return d;
}

// Saves a new bill under the proposed number; returns the stored number.
QString save(data::DataModule &dm, BillDraft d)
{
    // Only a draft with id 0 and no code gets a proposal; edits and given numbers pass through as
    // they are. The draft is taken by value, so a caller that reuses one draft
    // (auditFollowUpsOnLaunches) gets a new bill with a new number on each call.
    if (d.id == 0 && d.code.isEmpty())
        d.code = NextSerialCode(dm, d.flag);
    // saveBill may still store under another number than the one proposed, so callers use the
    // returned code, not d.code.
    const BillResult r = saveBill(dm, d);
    if (!r.ok)
        qWarning() << "save failed:" << r.message;
    // An empty string on failure makes any later comparison against an expected number fail, while
    // the warning shows why.
    return r.ok ? r.code : QString();
}

// F_amount is the opening quantity and F_Flag the stopped mark; the origin is fixed to 产地, which
// lineLookup and bomRebuild expect as the copied address. A failing QVERIFY records the failure
// and returns from this helper only.
void addMaterial(data::DataModule &dm, const QString &code, double opening, bool stopped = false, double price = 0)
{
    QVERIFY(dm.ExecSql("insert into t_goods (F_code, F_name, F_amount, F_Flag, F_price, F_address) "
                       "values (?, ?, ?, ?, ?, ?)",
                       {code, QStringLiteral("料") + code, opening, stopped, price, QStringLiteral("产地")}));
}

// Products go to a separate table with type \成品 and unit 件, never stopped;
// requisitionWithOnlyItsProductLine expects the name 产品 + code to be copied onto the product line.
void addProduct(data::DataModule &dm, const QString &code, double opening = 0, double price = 0)
{
    QVERIFY(dm.ExecSql("insert into Product (F_code, F_name, F_type, F_unit, F_amount, F_flag, F_price) "
                       "values (?, ?, ?, ?, ?, ?, ?)",
                       {code, QStringLiteral("产品") + code, QStringLiteral("\\成品"), QStringLiteral("件"), opening,
                        false, price}));
}

// F_TCamount is the launched quantity, F_WGamount the quantity done and F_TCflag the state; the
// audit tests expect 1 for running and 3 for finished.
void addLaunch(data::DataModule &dm, const QString &number, const QString &product, double launched,
               double done = 0, int state = 0)
{
    QVERIFY(dm.ExecSql("insert into ProductTC (F_JHcode, F_code, F_TCamount, F_WGamount, F_TCflag) "
                       "values (?, ?, ?, ?, ?)",
                       {number, product, launched, done, state}));
}

// What one workstation met in a race over one bill.
struct Tally
{
    // Counts successful saves or deletes, including rounds where the deleter found the bill
    // already gone.
    int done = 0;
    int lost = 0;            // told the bill was changed or deleted meanwhile
    QStringList unexpected;  // any other refusal
    // Only the two "changed" and "gone" messages count as a normal loss in a race; anything else
    // lands in unexpected and fails editAndDeleteAtOnce.
    void add(const BillResult &r)
    {
        if (r.ok)
            ++done;
        else if (r.message == kBillChanged || r.message == kBillGone)
            ++lost;
        else
            unexpected << r.message;
    }
};

// A workstation that, for the given time, shows the bill of that number and
// saves an edit of it, or deletes it and enters it again under its number.
void raceOverBill(const test::TestDb &db, const QString &name, const QString &code, bool deletes, int ms,
                  Tally *tally)
{
    // Each thread opens its own named connection, because a Qt database connection may only be
    // used from the thread that created it.
    data::DataModule dm(db.openSecond(name));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        // The bill is reloaded every round, so the edit carries the id the other thread may just
        // have replaced by deleting and re-entering.
        const std::optional<BillHeader> shown = loadBill(dm, code);
        if (deletes) {
            // A bill already missing is treated as deleted, so the loop goes on to enter it again
            // instead of stalling.
            const BillResult gone = shown ? deleteBill(dm, code) : BillResult{true};
            tally->add(gone);
            // After a lost delete the bill is still there, so entering it again under its number
            // would be refused; the round starts over.
            if (!gone.ok)
                continue;
            BillDraft again = draft(kMaterialReceipt, {line("M1", 1), line("M2", 2)});
            again.code = code;
            // Re-entry must keep the given number; getting another one back would mean the number
            // was taken and is reported as unexpected.
            const BillResult saved = saveBill(dm, again);
            if (!saved.ok || saved.code != code)
                tally->unexpected << QStringLiteral("entering again: ") + saved.message + saved.code;
        } else if (shown) {
            // The edit starts from the stored lines and raises each amount by one, so header
            // totals must follow the lines; editAndDeleteAtOnce checks this at the end.
            BillDraft edit = draft(kMaterialReceipt, billLines(dm, kMaterialReceipt, code));
            edit.id = shown->id;
            for (BillLine &l : edit.lines)
                l.amount += 1;
            tally->add(saveBill(dm, edit));
        }
    }
}

// A state of -1 marks that no ProductTC row matched.
struct Launch
{
    double done = 0;
    int state = -1;
};

// Reads quantity done and state of one launch line; a missing row leaves {0, -1}.
Launch launch(data::DataModule &dm, const QString &number, const QString &product)
{
    QSqlQuery q(dm.db());
    data::DataModule::run(q, "select F_WGamount, F_TCflag from ProductTC where F_JHcode = ? and F_code = ?",
                          {number, product});
    Launch l;
    if (q.next())
        l = {q.value(0).toDouble(), q.value(1).toInt()};
    return l;
}

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}

// A missing bill counts as not audited.
bool audited(data::DataModule &dm, const QString &code)
{
    const auto h = loadBill(dm, code);
    return h && h->checked;
}

} // namespace

class TestBills : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    // Valid only between init and cleanup, while m_db holds a database.
    data::DataModule &dm() { return m_db->dm(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        // Operator 001 is refused unaudit; unaudit and planNumbers switch to 000 to get it
        // through.
        dm().login.sOperCode = QStringLiteral("001");
        dm().login.sOperName = QStringLiteral("张三");
    }
    // Dropping the TestDb after each test keeps rows and renamed tables from reaching the next
    // one.
    void cleanup() { m_db.reset(); }

    void kindsTable()
    {
        // Eight kinds; each kind's operFlag is the sign of its flag, and it has three print
        // templates.
        QCOMPARE(billKinds().size(), 8);
        for (const BillKind &k : billKinds()) {
            QCOMPARE(k.operFlag, k.flag > 0 ? 1 : -1);
            QCOMPARE(k.templates.size(), 3);
            // Comparing addresses shows that the window lookup returns the very entry in the
            // table, not a copy.
            QCOMPARE(billKindForWindow(k.windowClass), &k);
        }
        // The question's %1 placeholder takes the bill number directly after the kind's name.
        QCOMPARE(billKind(kRequisition)->billDeleteQuestion.arg("LCD1"), QStringLiteral("真的要删除当前材料生产领用单 LCD1吗？"));
        QCOMPARE(billKind(kMaterialReceipt)->printCaptions.at(2), QStringLiteral("打印原材料入库单(不含单价和金额)"));
    }

    // A number is a per-kind prefix, the date as yyyyMMdd and a three-digit counter per kind and
    // day.
    void numbersPerKindAndDay()
    {
        addMaterial(dm(), "M1", 100);
        // Proposing does not use the number up: the next save still stores 001.
        QCOMPARE(NextSerialCode(dm(), kMaterialReceipt), "CJD" + today() + "001");
        QCOMPARE(save(dm(), draft(kMaterialReceipt, {line("M1", 1)})), "CJD" + today() + "001");
        QCOMPARE(save(dm(), draft(kMaterialReceipt, {line("M1", 1)})), "CJD" + today() + "002");
        // Another kind counts on its own from 001 the same day.
        QCOMPARE(NextSerialCode(dm(), kMaterialIssue), "CCD" + today() + "001");
        QCOMPARE(save(dm(), draft(kMaterialIssue, {line("M1", 1)})), "CCD" + today() + "001");
        // An explicit date only changes the date part; the counter starts at 001 for a day without
        // bills.
        QCOMPARE(NextSerialCode(dm(), kMaterialReceipt, nullptr, nullptr, QDate(2024, 3, 15)), "CJD20240315001");
    }

    void counterNeverWraps()
    {
        // A header with counter 999 is written directly to fill the day without 999 saves.
        QVERIFY(dm().ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag) values (?, 1, 1)",
                             {"CJD" + today() + "999"}));
        bool ok = true;
        QString message;
        // With 999 taken there is no next number: the result is empty, ok turns false and the
        // message says the day is full.
        QVERIFY(NextSerialCode(dm(), kMaterialReceipt, &ok, &message).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(message, kDayFull);
        BillDraft d = draft(kMaterialReceipt, {line("M1", 1)});
        // A free number below 999 given by hand is still accepted.
        d.code = "CJD" + today() + "998"; // a stale proposal is taken by nobody, but 999 is the last
        QVERIFY(saveBill(dm(), d).ok);
        // A draft without a number asks saveBill to number it, and that meets the same full day.
        const BillResult r = saveBill(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kDayFull);
        // The counter must not roll over to 000.
        QCOMPARE(count(dm(), "select count(*) from depotM where F_Code like ?", {"CJD" + today() + "000"}), 0);
    }

    void proposalTakenByAnotherWorkstation()
    {
        // A second connection stands for another workstation that sees the same table.
        data::DataModule other(m_db->openSecond("ws2"));
        const QString proposal = NextSerialCode(dm(), kMaterialReceipt);
        // Both workstations are offered the same number, since a proposal reserves nothing.
        QCOMPARE(NextSerialCode(other, kMaterialReceipt), proposal);
        BillDraft mine = draft(kMaterialReceipt, {line("M1", 1)});
        mine.code = proposal;
        QVERIFY(saveBill(other, mine).ok);
        const BillResult r = saveBill(dm(), mine);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The losing save is moved to the next free number instead of being refused.
        QCOMPARE(r.code, "CJD" + today() + "002");
        // Its line is stored under the new number, not under the proposal the other bill took.
        QCOMPARE(count(dm(), "select count(*) from depotD where F_Code = ?", {r.code}), 1);
    }

    void blankLinesDroppedAndStamped()
    {
        addMaterial(dm(), "M1", 0);
        // Lines whose good code is empty or only spaces are dropped before saving.
        const QString code = save(dm(), draft(kMaterialReceipt, {line("", 0), line("M1", 2), line("  ", 0)}));
        QVERIFY(!code.isEmpty());
        const QList<BillLine> lines = billLines(dm(), kMaterialReceipt, code);
        QCOMPARE(lines.size(), 1);
        // The kept line is stamped with the stored number.
        QCOMPARE(lines[0].code, code);
        QCOMPARE(lines[0].goodCode, "M1");
        const auto h = loadBill(dm(), code);
        // The header amount is the sum of the kept lines: only M1's 2.
        QCOMPARE(h->amount, 2.0);
        // The maker is the logged-in operator's name from init.
        QCOMPARE(h->maker, QStringLiteral("张三"));
        QCOMPARE(h->date, QDate::currentDate());
        // dayBills filters on the bill date, so yesterday finds nothing.
        QCOMPARE(dayBills(dm(), kMaterialReceipt, QDate::currentDate()).size(), 1);
        QCOMPARE(dayBills(dm(), kMaterialReceipt, QDate::currentDate().addDays(-1)).size(), 0);
    }

    void updateChangesAddsAndDeletesLines()
    {
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 2), line("M2", 3)}));
        const auto h = loadBill(dm(), code);
        QList<BillLine> lines = billLines(dm(), kMaterialReceipt, code);
        BillDraft d = draft(kMaterialReceipt);
        d.id = h->id;
        d.code = code;
        lines[0].amount = 5;
        lines[0].totalPrice = 5;
        // The edit sends the changed first line, a new M3 line and, separately, the id of the line
        // to remove.
        d.lines = {lines[0], line("M3", 1)};
        d.deletedLineIds = {lines[1].id};
        const BillResult r = saveBill(dm(), d);
        QVERIFY2(r.ok, qPrintable(r.message));
        // An update keeps the header's id.
        QCOMPARE(r.id, h->id);
        const QList<BillLine> after = billLines(dm(), kMaterialReceipt, code);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].goodCode, "M1");
        QCOMPARE(after[0].amount, 5.0);
        QCOMPARE(after[1].goodCode, "M3");
        // The total is recomputed from the lines: 5 × 1 for M1 plus 1 × 1 for M3 gives 6.
        QCOMPARE(loadBill(dm(), code)->totalPrice, 6.0);
    }

    void stockLeavesOutTheBillOnScreen()
    {
        addMaterial(dm(), "M1", 10);
        save(dm(), draft(kMaterialIssue, {line("M1", 4)}));
        const QString onScreen = save(dm(), draft(kMaterialIssue, {line("M1", 7)}));
        // Opening 10 less the first issue of 4 gives 6; the issue of 7 on screen is left out.
        QCOMPARE(CurrentStock(dm(), "M1", onScreen, kMaterialStock), 6.0);
        QCOMPARE(CurrentStocks(dm(), {"M1", "NOPE"}, onScreen, kMaterialStock).value("M1"), 6.0);
        // A code with no stock row comes back as 0 in the batch lookup.
        QCOMPARE(CurrentStocks(dm(), {"M1", "NOPE"}, onScreen, kMaterialStock).value("NOPE"), 0.0);
        const QList<ShortLine> shortLines = auditShortLines(dm(), onScreen);
        QCOMPARE(shortLines.size(), 1);
        // Auditing the bill on screen would leave 6 − 7 = −1, so its one line is reported short.
        QCOMPARE(shortLines[0].remaining, -1.0);
        QCOMPARE(shortLines[0].question(),
                 QStringLiteral("审核记帐以后，将会造成当前货品\"M1\" 数量为 \"-1\"，真的要审核记帐吗？"));
    }

    void stoppedMaterialLosesOpeningQuantity()
    {
        addMaterial(dm(), "M1", 10, true);
        save(dm(), draft(kMaterialReceipt, {line("M1", 5)}));
        // The stopped material's opening 10 is not counted: only the receipt's 5 remains.
        QCOMPARE(CurrentStock(dm(), "M1", QString(), kMaterialStock), 5.0);
        QCOMPARE(CurrentStocks(dm(), {"M1"}, QString(), kMaterialStock).value("M1"), 5.0);
    }

    void productLineNeverInMaterialStock()
    {
        // A product whose code equals a material code.
        addMaterial(dm(), "X1", 10);
        addProduct(dm(), "X1");
        BillDraft d = draft(kRequisition, {line("M9", 1)});
        d.productLine = line("X1", 3, 2);
        const QString code = save(dm(), d);
        // The product line is stored among the bill's lines, marked with F_flag = 1.
        QCOMPARE(count(dm(), "select count(*) from depotD where F_Code = ? and F_flag = 1", {code}), 1);
        // Material stock of X1 stays at its opening 10 although the product line bears the same
        // code.
        QCOMPARE(CurrentStock(dm(), "X1", QString(), kMaterialStock), 10.0);
        QCOMPARE(CurrentStocks(dm(), {"X1"}, QString(), kMaterialStock).value("X1"), 10.0);
        // The product-side stock of X1 is 0 here.
        QCOMPARE(CurrentStock(dm(), "X1", QString(), kProductStock), 0.0);
    }

    void lastPriceByLineCounterNotDate()
    {
        BillDraft later = draft(kMaterialReceipt, {line("M1", 1, 4)});
        later.makeDate = QDate(2024, 5, 1);
        save(dm(), later);
        BillDraft earlier = draft(kMaterialReceipt, {line("M1", 1, 3)});
        earlier.makeDate = QDate(2023, 1, 1);
        save(dm(), earlier);
        // The line saved last wins although its bill date is earlier: price 3, not 4.
        QCOMPARE(LastMaterialPrice(dm(), "M1", QString(), kMaterialReceipt), 3.0);
    }

    void requisitionWithOnlyItsProductLine()
    {
        addProduct(dm(), "P1");
        BillDraft d = draft(kRequisition);
        d.productLine = line("P1", 2, 5);
        const QString code = save(dm(), d);
        double amount = -1;
        double total = -1;
        // The totals leave the product line out, so a bill with only that line gives 0 and 0.
        QVERIFY(BillTotals(dm(), code, &amount, &total));
        QCOMPARE(amount, 0.0);
        QCOMPARE(total, 0.0);
        const auto h = loadBill(dm(), code);
        QCOMPARE(h->amount, 0.0);
        QCOMPARE(h->productLine.goodCode, "P1");
        QCOMPARE(h->productLine.goodName, QStringLiteral("产品P1"));
        // cbPrice comes out 10, the product line's total of 2 × 5.
        QCOMPARE(h->productLine.cbPrice, 10.0);
        // The product line is not listed among the ordinary bill lines.
        QVERIFY(billLines(dm(), kRequisition, code).isEmpty());
        QCOMPARE(dayBills(dm(), kRequisition, QDate::currentDate()).size(), 1);
    }

    void unknownProductClearedAtSave()
    {
        BillDraft d = draft(kRequisitionReturn, {line("M1", 1)});
        d.productLine = line("NOPE", 4, 5);
        const QString code = save(dm(), d);
        const auto h = loadBill(dm(), code);
        // A product code not in the catalogue is cleared at save and its amount set to 0, while
        // the price of 5 is kept.
        QVERIFY(h->productLine.goodCode.isEmpty());
        QCOMPARE(h->productLine.amount, 0.0);
        QCOMPARE(h->productLine.price, 5.0);
        QCOMPARE(dayBills(dm(), kRequisitionReturn, QDate::currentDate()).size(), 1);
    }

    // Typed by code, picked or rebuilt from the bill of materials, a line
    // copies its item alike: the catalogue's name, category, specification,
    // unit and origin; a material the catalogue lacks keeps the BOM's copy.
    void bomRebuild()
    {
        addProduct(dm(), "P1");
        addMaterial(dm(), "M1", 0);
        QVERIFY(dm().ExecSql("update t_goods set F_type = '\\原料\\新', F_spec = 'φ16', F_unit = 'kg' "
                             "where F_code = 'M1'"));
        QVERIFY(dm().ExecSql("insert into ProductDetail (F_mainCode, F_goodCode, F_goodName, F_type, F_amount, "
                             "F_Price, F_address) values ('P1', 'M1', 'a', '\\原料\\旧', 2, 3, 'x'), "
                             "('P1', 'M2', 'b', '\\原料', 0.5, 4, 'y')"));
        bool ok = false;
        // Quantities scale with the product count: M1 needs 2 per product, 10 products give 20; M2
        // gives 0.5 × 10 = 5 with total 5 × 4 = 20.
        QList<BillLine> lines = linesFromBom(dm(), "P1", 10, &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].amount, 20.0);
        QCOMPARE(lines[0].price, 3.0);
        QCOMPARE(lines[1].amount, 5.0);
        QCOMPARE(lines[1].totalPrice, 20.0);
        // The same rows scaled to 12 give 24 and 6; the ok flag may be left out.
        lines = linesFromBom(dm(), "P1", 12);
        QCOMPARE(lines[0].amount, 24.0);
        QCOMPARE(lines[1].amount, 6.0);
        // A code typed into a requisition must give the same catalogue copy as the rebuilt line.
        const auto typed = lineForCode(dm(), kRequisition, "M1", "LCD1");
        QVERIFY(typed);
        for (const BillLine &l : {lines[0], *typed}) {
            // The catalogue's name, type and address win over the BOM's 'a', \原料\旧 and 'x'.
            QCOMPARE(l.goodName, QStringLiteral("料M1"));
            QCOMPARE(l.type, QStringLiteral("\\原料\\新"));
            QCOMPARE(l.spec, QStringLiteral("φ16"));
            QCOMPARE(l.unit, QStringLiteral("kg"));
            QCOMPARE(l.address, QStringLiteral("产地"));
        }
        // M2 is absent from t_goods, so it keeps the BOM's name and address.
        QCOMPARE(lines[1].goodName, QStringLiteral("b"));
        QCOMPARE(lines[1].address, QStringLiteral("y"));

        // Lines handed in from elsewhere (the shortage list) are described the same way.
        BillLine handed = line("M1", 1);
        QList<BillLine> handedLines{handed, line("M9", 1)};
        // Copies are filled in place; M9, known nowhere, keeps the name the line came with.
        QVERIFY(takeCatalogueCopies(dm(), true, handedLines));
        QCOMPARE(handedLines[0].address, QStringLiteral("产地"));
        QCOMPARE(handedLines[0].goodName, QStringLiteral("料M1"));
        QCOMPARE(handedLines[1].goodName, QStringLiteral("品M9"));
    }

    void lineLookup()
    {
        addMaterial(dm(), "M1", 0, false, 7);
        addProduct(dm(), "P1", 0, 9);
        // Spaces around the typed code are trimmed; price and origin come from the catalogue.
        auto m = lineForCode(dm(), kMaterialReceipt, " M1 ", "CJD1");
        QVERIFY(m);
        QCOMPARE(m->price, 7.0);
        QCOMPARE(m->address, QStringLiteral("产地"));
        // The line carries the bill number it was typed into.
        QCOMPARE(m->code, "CJD1");
        // Every material kind copies the origin, the issue too.
        QCOMPARE(lineForCode(dm(), kMaterialIssue, "M1", "CCD1")->address, QStringLiteral("产地"));
        auto p = lineForCode(dm(), kProductIssue, "P1", "PCD1");
        // A product line starts at quantity 1 with the catalogue price.
        QCOMPARE(p->amount, 1.0);
        QCOMPARE(p->price, 9.0);
        // A material code is not found among products.
        QVERIFY(!lineForCode(dm(), kProductIssue, "M1", "PCD1"));
    }

    // The short check and the red cells judge an item on the sum of the
    // bill's lines of it.
    void shortCheckSumsTheLinesOfAnItem()
    {
        addMaterial(dm(), "M1", 10);
        addMaterial(dm(), "M2", 10);
        const QString code =
            save(dm(), draft(kMaterialIssue, {line("M1", 6), line("M2", 4), line("M1", 6), line("M2", 6)}));
        // The error text is preset so the check proves it gets cleared on success.
        QString error = QStringLiteral("x");
        const QList<ShortLine> shortLines = auditShortLines(dm(), code, &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(shortLines.size(), 1);
        QCOMPARE(shortLines[0].goodCode, "M1");
        // M1 sums to 12 and falls to −2; M2 sums to exactly 10, reaches 0 and is not short.
        QCOMPARE(shortLines[0].remaining, -2.0);
        const QHash<QString, double> after =
            stockAfterLines({{"M1", 10.0}, {"M2", 10.0}}, {{"M1", 6}, {"M2", 4}, {"M1", 6}, {"M2", 6}});
        QCOMPARE(after.value("M1"), -2.0);
        QCOMPARE(after.value("M2"), 0.0);
    }

    void shortCheckFailureIsReported()
    {
        addMaterial(dm(), "M1", 10);
        const QString code = save(dm(), draft(kMaterialIssue, {line("M1", 6)}));
        // Renaming the catalogue table makes the short-check query fail.
        QVERIFY(QSqlQuery(dm().db()).exec("alter table t_goods rename to t_goods_gone"));
        QString error;
        QVERIFY(auditShortLines(dm(), code, &error).isEmpty());
        // A failed check returns no lines and sets the error, so an empty list alone does not mean
        // nothing is short.
        QCOMPARE(error, kAuditFailed);
        QVERIFY(QSqlQuery(dm().db()).exec("alter table t_goods_gone rename to t_goods"));
    }

    void auditFollowUpsOnLaunches()
    {
        addLaunch(dm(), "J1", "P1", 10);
        BillDraft receipt = draft(kProductReceipt, {line("P1", 4)});
        // The launch number is trimmed, so " J1 " finds launch J1.
        receipt.scCode = " J1 ";
        const QString first = save(dm(), receipt);
        QVERIFY(auditBill(dm(), first).ok);
        QCOMPARE(launch(dm(), "J1", "P1").done, 4.0);
        // Auditing a receipt adds its 4 to the quantity done and marks the launch running.
        QCOMPARE(launch(dm(), "J1", "P1").state, 1);
        receipt.lines = {line("P1", 6)};
        QVERIFY(auditBill(dm(), save(dm(), receipt)).ok);
        QCOMPARE(launch(dm(), "J1", "P1").done, 10.0);
        // 4 + 6 reaches the launched 10, and the launch is finished.
        QCOMPARE(launch(dm(), "J1", "P1").state, 3);

        // Sales issue: finished once the quantity sold reaches the launched one.
        addLaunch(dm(), "J2", "P2", 8, 8, 1);
        BillDraft sale = draft(kSalesIssue, {line("P2", 5)});
        sale.scCode = "J2";
        QVERIFY(auditBill(dm(), save(dm(), sale)).ok);
        // For sales the sold quantity counts: 5 of 8 keeps it running, 5 + 3 = 8 finishes it.
        QCOMPARE(launch(dm(), "J2", "P2").state, 1);
        sale.lines = {line("P2", 3)};
        QVERIFY(auditBill(dm(), save(dm(), sale)).ok);
        QCOMPARE(launch(dm(), "J2", "P2").state, 3);

        // Nothing received yet: a sale of 1 leaves the launch of 100 running.
        addLaunch(dm(), "J3", "P3", 100, 0, 1);
        sale.scCode = "J3";
        sale.lines = {line("P3", 1)};
        QVERIFY(auditBill(dm(), save(dm(), sale)).ok);
        // The done quantity is 0 here, so finishing depends on sales alone: 1 of 100 runs on, 1 +
        // 99 finishes.
        QCOMPARE(launch(dm(), "J3", "P3").state, 1);
        sale.lines = {line("P3", 99)};
        QVERIFY(auditBill(dm(), save(dm(), sale)).ok);
        QCOMPARE(launch(dm(), "J3", "P3").state, 3);
    }

    void requisitionAuditExecutesLaunch_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("pending") << 0;
        QTest::newRow("paused") << 2;
        // States other than running, each checked to be set to running.
        QTest::newRow("finished") << 3;
    }
    void requisitionAuditExecutesLaunch()
    {
        QFETCH(int, before);
        addProduct(dm(), "P1");
        addLaunch(dm(), "J1", "P1", 10, 0, before);
        addLaunch(dm(), "J1", "P2", 10, 0, before);
        BillDraft d = draft(kRequisition, {line("M1", 1)});
        // The launch is named by oldCode, and only the line for the bill's product P1 is touched.
        d.oldCode = "J1";
        d.productLine = line("P1", 1);
        QVERIFY(auditBill(dm(), save(dm(), d)).ok);
        QCOMPARE(launch(dm(), "J1", "P1").state, 1);
        // P2's line of the same launch keeps its earlier state.
        QCOMPARE(launch(dm(), "J1", "P2").state, before);
    }

    void failingFollowUpRollsAuditBack()
    {
        BillDraft receipt = draft(kProductReceipt, {line("P1", 4)});
        receipt.scCode = "J1";
        const QString code = save(dm(), receipt);
        // Without ProductTC the launch follow-up of the audit fails.
        QVERIFY(QSqlQuery(dm().db()).exec("alter table ProductTC rename to ProductTC_gone"));
        const BillResult r = auditBill(dm(), code);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kFollowUpFailed);
        // The audit is undone with the failed follow-up: the bill stays unaudited.
        QVERIFY(!audited(dm(), code));
    }

    void unaudit()
    {
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        QVERIFY(auditBill(dm(), code).ok);
        BillResult r = unauditBill(dm(), code);
        // Operator 001 is refused and the bill stays audited.
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kUnauditRefused);
        QVERIFY(audited(dm(), code));
        dm().login.sOperCode = QStringLiteral("000");
        dm().login.sOperName = QStringLiteral("管理员");
        // Operator 000 may unaudit.
        QVERIFY(unauditBill(dm(), code).ok);
        QVERIFY(!audited(dm(), code));
        // A bill never audited: the flag stays false, the operator is recorded.
        const QString fresh = save(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        // Unauditing a bill never audited succeeds, leaves it unaudited and records the operator
        // as auditer.
        QVERIFY(unauditBill(dm(), fresh).ok);
        QVERIFY(!audited(dm(), fresh));
        QCOMPARE(loadBill(dm(), fresh)->auditer, QStringLiteral("管理员"));
        QVERIFY(auditBill(dm(), code).ok);
        // A second audit of an audited bill is refused with kAlreadyAudited.
        QCOMPARE(auditBill(dm(), code).message, kAlreadyAudited);
    }

    void auditedElsewhereIsNeverChanged()
    {
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        const auto shown = loadBill(dm(), code);
        data::DataModule other(m_db->openSecond("ws2"));
        // The audit happens on the other workstation after this one loaded the bill.
        QVERIFY(auditBill(other, code).ok);
        BillDraft d = draft(kMaterialReceipt, billLines(dm(), kMaterialReceipt, code));
        d.id = shown->id;
        d.lines[0].amount = 99;
        d.lines << line("M2", 1);
        // The stale edit is refused although the loaded id still matches.
        const BillResult r = saveBill(dm(), d);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kAlreadyAuditedNoChange);
        // No line was changed or added: still one line with amount 1.
        QCOMPARE(count(dm(), "select count(*) from depotD where F_Code = ?", {code}), 1);
        QCOMPARE(billLines(dm(), kMaterialReceipt, code)[0].amount, 1.0);
        // Deleting is refused the same way and the bill remains.
        QCOMPARE(deleteBill(dm(), code).message, kAlreadyAuditedNoChange);
        QVERIFY(loadBill(dm(), code));
    }

    void deletedElsewhereFailsTheUpdate()
    {
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        const auto shown = loadBill(dm(), code);
        data::DataModule other(m_db->openSecond("ws2"));
        // The other workstation's delete removes the header and its lines.
        QVERIFY(deleteBill(other, code).ok);
        QCOMPARE(count(dm(), "select count(*) from depotD where F_Code = ?", {code}), 0);
        BillDraft d = draft(kMaterialReceipt, {line("M2", 1)});
        d.id = shown->id;
        const BillResult r = saveBill(dm(), d);
        QVERIFY(!r.ok);
        // Saving with the old id reports the bill gone instead of inserting it again.
        QCOMPARE(r.message, kBillGone);
        // No lines are written for a header that no longer exists.
        QCOMPARE(count(dm(), "select count(*) from depotD"), 0);
    }

    // A save and a delete lock the header first: while another workstation
    // holds it, both give way at once and say why.
    void headerHeldElsewhereTellsTheLoser()
    {
        // Only PostgreSQL keeps separate row locks; SQLite would just make the second writer wait.
        if (m_db->engine() != data::Engine::PostgreSQL)
            QSKIP("SQLite has one write lock for the file: a second writer waits its turn");
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        PlanDraft plan;
        plan.code = QStringLiteral("JH-9");
        const BillResult planSaved = savePlan(dm(), plan);
        QVERIFY(planSaved.ok);

        QSqlDatabase other = m_db->openSecond("ws2");
        // The open transaction keeps both FOR UPDATE row locks, on the bill header and on the plan
        // header, until the rollback.
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY(data::DataModule::run(hold, "select F_ID from depotM where F_Code = ? for update", {code}));
        QVERIFY(data::DataModule::run(hold, "select F_ID from jhDepotM where F_code = ? for update", {plan.code}));

        BillDraft edit = draft(kMaterialReceipt, billLines(dm(), kMaterialReceipt, code));
        edit.id = loadBill(dm(), code)->id;
        edit.lines[0].amount = 5;
        // Save and delete of the bill, and save and delete of the plan, all return kBillChanged at
        // once instead of waiting for the lock.
        QCOMPARE(saveBill(dm(), edit).message, kBillChanged);
        QCOMPARE(deleteBill(dm(), code).message, kBillChanged);
        PlanDraft planEdit = plan;
        planEdit.id = planSaved.id;
        QCOMPARE(savePlan(dm(), planEdit).message, kBillChanged);
        QCOMPARE(deletePlan(dm(), plan.code).message, kBillChanged);
        // The refused edit left the stored line at 1.
        QCOMPARE(billLines(dm(), kMaterialReceipt, code)[0].amount, 1.0);

        // Rolling back releases the locks; the same edit and the deletes then succeed.
        QVERIFY(other.rollback());
        QVERIFY(saveBill(dm(), edit).ok);
        QVERIFY(deleteBill(dm(), code).ok);
        QVERIFY(deletePlan(dm(), plan.code).ok);
    }

    // Two workstations editing and deleting one bill at once: none waits on
    // the other for ever, and whoever loses is told the bill changed.
    void editAndDeleteAtOnce()
    {
        const QString code = save(dm(), draft(kMaterialReceipt, {line("M1", 1), line("M2", 2)}));
        Tally editor;
        Tally deleter;
        // std::cref hands the thread a reference to the shared TestDb instead of a copy; each
        // thread writes only its own Tally, read after join.
        std::thread a(raceOverBill, std::cref(*m_db), QStringLiteral("editor"), code, false, 5000, &editor);
        std::thread b(raceOverBill, std::cref(*m_db), QStringLiteral("deleter"), code, true, 5000, &deleter);
        a.join();
        b.join();
        qInfo("editor saved %d, lost %d; deleter deleted %d, lost %d", editor.done, editor.lost, deleter.done,
              deleter.lost);
        QVERIFY2(editor.unexpected.isEmpty(), qPrintable(editor.unexpected.mid(0, 3).join(u'\n')));
        QVERIFY2(deleter.unexpected.isEmpty(), qPrintable(deleter.unexpected.mid(0, 3).join(u'\n')));
        QVERIFY(editor.done > 0);
        QVERIFY(deleter.done > 0);
        // Every line belongs to the bill, and the bill's totals are its lines'.
        QCOMPARE(count(dm(), "select count(*) from depotD d where not exists "
                             "(select 1 from depotM m where m.F_Code = d.F_Code)"),
                 0);
        // Each header's amount must equal the sum of its lines after the concurrent edits.
        QCOMPARE(count(dm(), "select count(*) from depotM m where m.F_amount <> "
                             "(select sum(d.F_Amount) from depotD d where d.F_Code = m.F_Code)"),
                 0);
    }

    void failingTotalsAbortTheSave()
    {
        // While this object lives, saving fails at the totals step.
        detail::ScopedTotalsFailure failing;
        const BillResult r = saveBill(dm(), draft(kMaterialReceipt, {line("M1", 1)}));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kSaveFailed);
        // The whole save is undone: neither a header nor a line is left.
        QCOMPARE(r.kind, 3);
        QCOMPARE(count(dm(), "select count(*) from depotM"), 0);
        QCOMPARE(count(dm(), "select count(*) from depotD"), 0);
    }

    void badBillDateRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "heute";
        QTest::newRow("month 13") << "2024-13-01";
        // 2023 is not a leap year, so 29 February does not exist.
        QTest::newRow("29 Feb of a common year") << "2023-02-29";
        QTest::newRow("slashes") << "2024/3/5";
    }
    void badBillDateRefused()
    {
        QFETCH(QString, text);
        BillDraft d = draft(kMaterialReceipt, {line("M1", 1)});
        // Only the text is bad; makeDate is still today, so the text is what gets checked.
        d.dateText = text;
        const BillResult r = saveBill(dm(), d);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, kBadBillDate);
        // A refused date stores no header.
        QCOMPARE(count(dm(), "select count(*) from depotM"), 0);
    }

    void badNumbersRefused_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("price");
        QTest::newRow("NaN quantity") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("infinite price") << 1.0 << std::numeric_limits<double>::infinity();
        // A finite but huge quantity is refused along with NaN, infinity and negative values.
        QTest::newRow("absurd quantity") << 1e300 << 1.0;
        QTest::newRow("negative quantity") << -1.0 << 1.0;
    }
    void badNumbersRefused()
    {
        QFETCH(double, amount);
        QFETCH(double, price);
        BillLine l = line("M1", 1);
        l.amount = amount;
        l.price = price;
        // The total stays a plain 1, so the refusal has to come from the amount or the price.
        l.totalPrice = 1;
        QVERIFY(!saveBill(dm(), draft(kMaterialReceipt, {l})).ok);
        BillDraft req = draft(kRequisition);
        req.productLine = l;
        // The same value is refused on a requisition's product line and, below, on a plan line.
        QVERIFY(!saveBill(dm(), req).ok);
        PlanDraft plan;
        plan.code = "JH1";
        PlanLine pl;
        pl.amount = amount;
        pl.price = price;
        plan.lines = {pl};
        QVERIFY(!savePlan(dm(), plan).ok);
        QCOMPARE(count(dm(), "select count(*) from depotM"), 0);
        QCOMPARE(count(dm(), "select count(*) from jhDepotM"), 0);
    }

    void planNumbers()
    {
        PlanDraft d;
        // A number of only spaces counts as empty and the focus goes to the number field.
        d.code = "  ";
        BillResult r = savePlan(dm(), d);
        QCOMPARE(r.message, kPlanNumberEmpty);
        QCOMPARE(r.focus, "edtCode");
        PlanLine blank;
        PlanLine p1;
        p1.goodCode = "P1";
        p1.amount = 3;
        d.code = " JH-1 ";
        d.makeDate = QDate(2024, 3, 1);
        d.lines = {p1, blank};
        // The number is trimmed to JH-1 and the blank line is kept, unlike bill lines.
        r = savePlan(dm(), d, QDate(2024, 3, 2));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.code, "JH-1");
        // Lines carry the trimmed number; the blank line is kept.
        QCOMPARE(count(dm(), "select count(*) from jhDepotD where F_Code = 'JH-1'"), 2);
        QCOMPARE(planLines(dm(), "JH-1").size(), 2);
        PlanDraft again = d;
        again.lines.clear();
        // A new plan under a number already used is refused.
        QCOMPARE(savePlan(dm(), again).message, kPlanNumberTaken);

        // A later save of the plan itself is accepted and moves F_date.
        PlanDraft edit = d;
        edit.id = r.id;
        edit.lines = planLines(dm(), "JH-1");
        // Saving with the plan's own id is an edit and sets F_date to the given date.
        QVERIFY(savePlan(dm(), edit, QDate(2024, 4, 9)).ok);
        const auto h = loadPlan(dm(), "JH-1");
        QCOMPARE(h->date, QDate(2024, 4, 9));
        // dayPlans still finds the plan under its make date of 1 March.
        QCOMPARE(dayPlans(dm(), QDate(2024, 3, 1)).size(), 1);

        QVERIFY(auditPlan(dm(), "JH-1").ok);
        QCOMPARE(auditPlan(dm(), "JH-1").message, kAlreadyAudited);
        // An audited plan can be neither edited nor deleted.
        QCOMPARE(savePlan(dm(), edit).message, kAlreadyAuditedNoChange);
        QCOMPARE(deletePlan(dm(), "JH-1").message, kAlreadyAuditedNoChange);
        QCOMPARE(unauditPlan(dm(), "JH-1").message, kUnauditRefused);
        dm().login.sOperCode = QStringLiteral("000");
        // As for bills, only operator 000 may unaudit.
        QVERIFY(unauditPlan(dm(), "JH-1").ok);
        QVERIFY(deletePlan(dm(), "JH-1").ok);
        // Deleting the plan removes its lines too.
        QCOMPARE(count(dm(), "select count(*) from jhDepotD"), 0);
    }
};

// Runs TestBills under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBills)
#include "tst_bills.moc"
