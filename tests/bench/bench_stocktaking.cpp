// Times the book quantities of a stock count on a generated history of about
// a million bill lines: every raw material (5,000) as of a day three years
// back and as of yesterday, against the plain join of every bill line with
// its header that any set-based figure over the history has to beat; and
// starting a stored count of all materials.
// Run: VELMORA_TEST_DB=sqlite|pg ./bench_stocktaking [lines]
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "stocktaking/StockTaking.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace velmora;
using bench::medianMillis;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BillDataSpec spec;
    spec.materials = 5000;
    if (argc > 1)
        spec.lines = QString::fromLocal8Bit(argv[1]).toInt();
    test::TestDb db;
    data::DataModule &dm = db.dm();
    dm.login.sOperName = QStringLiteral("盘点员");
    QElapsedTimer t;
    t.start();
    const bench::BillData data = bench::generateBillData(dm.db(), spec);
    std::printf("engine %s: %d bills, %d lines, %d materials generated in %lld ms\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                int(data.materialCodes.size()), static_cast<long long>(t.elapsed()));

    const int runs = 5;
    const double join = medianMillis(runs, [&] {
        QSqlQuery q(dm.db());
        q.setForwardOnly(true);
        data::DataModule::run(q,
                              QStringLiteral("select count(*), sum(d.F_Amount * m.F_OperFlag) from depotD d "
                                             "join depotM m on m.F_Code = d.F_Code"),
                              {});
        q.next();
    });
    std::printf("%-52s %10.1f ms\n", "plain header/line join over every line", join);

    const QDate threeYearsBack = spec.lastDay.addYears(-3).addDays(1);
    int items = 0;
    const double back = medianMillis(runs, [&] {
        items = int(stocktaking::bookQuantities(dm, stocktaking::kMaterials, threeYearsBack, QString()).size());
    });
    std::printf("%-52s %10.1f ms  (%d items, %.2f x join)\n", "book quantities, all materials, 3 years back", back,
                items, back / join);
    const double lastDay = medianMillis(runs, [&] {
        stocktaking::bookQuantities(dm, stocktaking::kMaterials, spec.lastDay, QString());
    });
    std::printf("%-52s %10.1f ms  (%.2f x join)\n", "book quantities, all materials, last day", lastDay,
                lastDay / join);

    t.start();
    const stocktaking::CountResult started = stocktaking::startCount(dm, stocktaking::kMaterials, threeYearsBack, {});
    std::printf("%-52s %10.1f ms  (%s)\n", "start a stored count of all materials", t.nsecsElapsed() / 1e6,
                started.ok ? qPrintable(started.code) : qPrintable(started.message));
    return 0;
}
