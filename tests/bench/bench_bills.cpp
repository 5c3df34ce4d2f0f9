// Times the stock-bill operations a clerk waits for, on a generated history
// of about a million bill lines: the stock of a popular and of a rare item,
// the stock cells of 20 outgoing lines in one query, a 20-line save, and
// opening a day of 500 bills.
// Run: VELMORA_TEST_DB=sqlite|pg ./bench_bills [lines]
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/StockLookup.h"
#include "data/Transaction.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;
using namespace velmora::bills;

namespace {

// Median wall time of runs calls, in microseconds.
double medianMicros(int runs, const std::function<void()> &call)
{
    return bench::medianMillis(runs, call) * 1000.0;
}

void report(const char *what, double micros)
{
    std::printf("%-58s %10.3f ms\n", what, micros / 1000.0);
    std::fflush(stdout);
}

int linesOf(data::DataModule &dm, const QString &code)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from depotD where F_GoodCode = ?"), {code});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    test::TestDb db;
    data::DataModule &dm = db.dm();
    dm.login.sOperName = QStringLiteral("制单员");
    QElapsedTimer t;
    t.start();
    const bench::BillData data = bench::generateBillData(dm.db(), spec);
    std::printf("engine %s: %d bills, %d lines generated in %lld ms\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                static_cast<long long>(t.elapsed()));
    std::printf("popular material %s in %d lines, rare %s in %d; popular product %s in %d lines, rare %s in %d\n",
                qPrintable(data.popularMaterial), linesOf(dm, data.popularMaterial), qPrintable(data.rareMaterial),
                linesOf(dm, data.rareMaterial), qPrintable(data.popularProduct), linesOf(dm, data.popularProduct),
                qPrintable(data.rareProduct), linesOf(dm, data.rareProduct));

    const QString bill = QStringLiteral("CCD20990101001");
    report("CurrentStock, popular material",
           medianMicros(51, [&] { CurrentStock(dm, data.popularMaterial, bill, kMaterialStock); }));
    report("CurrentStock, rare material",
           medianMicros(51, [&] { CurrentStock(dm, data.rareMaterial, bill, kMaterialStock); }));
    report("CurrentStock, popular product",
           medianMicros(51, [&] { CurrentStock(dm, data.popularProduct, bill, kProductStock); }));
    report("CurrentStock, rare product",
           medianMicros(51, [&] { CurrentStock(dm, data.rareProduct, bill, kProductStock); }));
    report("LastMaterialPrice, popular material",
           medianMicros(51, [&] { LastMaterialPrice(dm, data.popularMaterial, bill, kMaterialReceipt); }));

    // An outgoing bill's visible lines: a few popular items and the rest spread.
    QStringList visible;
    for (int i = 0; i < 20; ++i)
        visible << data.materialCodes.at((i * i * 7) % data.materialCodes.size());
    report("CurrentStocks, 20 lines of an issue in one query",
           medianMicros(21, [&] { CurrentStocks(dm, visible, bill, kMaterialStock); }));
    report("CurrentStock x 20, one query per line (for comparison)", medianMicros(11, [&] {
               for (const QString &c : visible)
                   CurrentStock(dm, c, bill, kMaterialStock);
           }));

    BillDraft draft;
    draft.flag = kMaterialReceipt;
    draft.makeDate = QDate::currentDate();
    draft.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < 20; ++i) {
        BillLine l;
        l.goodCode = visible[i];
        l.goodName = QStringLiteral("材料");
        l.amount = i + 1;
        l.price = 2.5;
        l.totalPrice = l.amount * l.price;
        draft.lines << l;
    }
    int failed = 0;
    // No proposal: the save takes the day's next number itself, as it does
    // when another workstation took the proposed one.
    report("saveBill, new receipt of 20 lines", medianMicros(31, [&] {
               if (!saveBill(dm, draft).ok)
                   ++failed;
           }));
    // What any save pays for its commit on this machine and engine.
    report("a write transaction of one row (commit floor)", medianMicros(31, [&] {
               data::Transaction tx(dm.db());
               dm.ExecSql(QStringLiteral("update depotM set F_Mem = ? where F_ID = 1"), {QStringLiteral("x")});
               tx.commit();
           }));
    report("NextSerialCode (the proposal at 新增)", medianMicros(31, [&] { NextSerialCode(dm, kMaterialReceipt); }));
    if (failed)
        std::printf("  %d saves failed\n", failed);

    int shown = 0;
    report("dayBills, a day of 500 receipts, and the last bill's lines", medianMicros(11, [&] {
               const QList<BillHeader> day = dayBills(dm, kMaterialReceipt, data.busyDay);
               shown = int(day.size());
               billLines(dm, kMaterialReceipt, day.last().code);
           }));
    std::printf("  (%d bills listed)\n", shown);
    report("dayBills, requisitions of the busy day (joined product line)",
           medianMicros(11, [&] { dayBills(dm, kRequisition, data.busyDay); }));
    return 0;
}
