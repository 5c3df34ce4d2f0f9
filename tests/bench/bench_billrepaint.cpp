// Times the repaint of an outgoing bill's line grid: 20 raw-material issue
// lines whose 数量 cells are drawn red when the stock runs short, the stock
// of all visible lines fetched in one statement per repaint. On the
// generated history (about a million bill lines by default).
// Run: QT_QPA_PLATFORM=offscreen ./bench_billrepaint [lines]
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/StockLookup.h"
#include "GridRepaint.h"
#include "data/DataModule.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace velmora;

namespace {

void printTime(const char *what, double ms)
{
    std::printf("%-52s %10.3f ms\n", what, ms);
    std::fflush(stdout);
}

// Median of n runs of f, in milliseconds.
template<typename F> double median(int n, F f)
{
    QList<double> times;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        f();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::TestDb db;
    data::DataModule &dm = db.dm();
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    QElapsedTimer t;
    t.start();
    const bench::BillData data = bench::generateBillData(dm.db(), spec);
    std::printf("engine %s, %d bills, %d lines generated in %lld s\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                static_cast<long long>(t.elapsed() / 1000));

    dm.login.sOperCode = QStringLiteral("000");
    dm.login.sOperName = QStringLiteral("bench");
    bills::BillDraft d;
    d.flag = bills::kMaterialIssue;
    d.code = bills::NextSerialCode(dm, d.flag);
    d.makeDate = QDate::currentDate();
    d.dateText = QDate::currentDate().toString(Qt::ISODate);
    QStringList codes;
    for (int i = 0; i < 20; ++i) {
        bills::BillLine l;
        // Popular and rare items alike; some of them run short.
        l.goodCode = data.materialCodes.at(i % 2 ? i : data.materialCodes.size() - 1 - i);
        l.goodName = l.goodCode;
        l.amount = i % 3 ? 5 : 1e6;
        codes << l.goodCode;
        d.lines << l;
    }
    const bills::BillResult saved = bills::saveBill(dm, d);
    if (!saved.ok) {
        std::printf("save failed: %s\n", qPrintable(saved.message));
        return 1;
    }

    printTime("CurrentStocks, 20 codes (one statement)", median(50, [&] {
               bills::CurrentStocks(dm, codes, saved.code, bills::kMaterialStock);
           }));
    printTime("CurrentStock x 20 (one per line)", median(20, [&] {
               for (const QString &c : codes)
                   bills::CurrentStock(dm, c, saved.code, bills::kMaterialStock);
           }));

    int shown = 0;
    const double repaint = bench::outgoingGridRepaintMillis(50, &shown);
    if (repaint < 0)
        return 1;
    std::printf("lines shown: %d\n", shown);
    printTime("repaint of the 20-line grid with its stock cells", repaint);
    return 0;
}
