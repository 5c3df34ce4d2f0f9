// Times the line details, stock ledgers, current stock lists and period
// analyses on a generated history of about a million bill lines, beside the
// plain header/line join over the same lines measured in the same run.
// Run: VELMORA_TEST_DB=sqlite|pg ./bench_statistics_more [lines [runs]]
//      VELMORA_BENCH_LEDGER_PARTS=1: each ledger's statement with its bound
//      values, timed stepped without reading, read, and as a run.
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "statistics/CurrentStock.h"
#include "statistics/DetailStatements.h"
#include "statistics/LedgerStatements.h"
#include "statistics/PeriodAnalysis.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;
using namespace velmora::statistics;

using bench::medianMillis;

namespace {

// Median milliseconds of the join summed in the database.
double joinMillis = 0;
// Median milliseconds of the join with every row read; report() divides each timing by it.
double fetchMillis = 0;

// Prints a timing with its row count and its ratio to the read join, then flushes so each line
// shows up as soon as it is timed.
void report(const char *what, double millis, int rows, double baseline)
{
    std::printf("%-52s %10.1f ms %9d rows  %5.2fx read join\n", what, millis, rows, millis / baseline);
    std::fflush(stdout);
}

// Prints the result's message when a run fails; the timing is still reported.
void check(const StatRows &r)
{
    if (!r.ok)
        std::printf("FAILED: %s\n", qPrintable(r.message));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    test::TestDb db;
    QElapsedTimer t;
    t.start();
    // The data is generated directly on the test connection.
    const bench::BillData data = bench::generateBillData(db.connection(), spec);
    std::printf("engine %s: %d bills, %d lines generated in %lld ms\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                static_cast<long long>(t.elapsed()));
    const QSqlDatabase conn = db.connection();
    // The optional second argument sets the number of timed runs, at least 1, default 3.
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;

    // The plain join: summed in the database, and every row read out.
    joinMillis = medianMillis(runs, [&] {
        QSqlQuery q(conn);
        q.exec(QStringLiteral("select count(*), sum(d.F_amount * m.F_OperFlag), sum(d.F_totalPrice * m.F_OperFlag) "
                              "from depotD d join depotM m on d.F_code = m.F_code"));
        q.next();
    });
    int joinRows = 0;
    // joinRows receives the number of rows the read join returned, printed beside its time.
    fetchMillis = bench::readJoinMillis(conn, runs, &joinRows);
    std::printf("%-52s %10.1f ms\n", "join, summed in the database", joinMillis);
    std::printf("%-52s %10.1f ms %9d rows\n", "join, every row read", fetchMillis, joinRows);

    // With VELMORA_BENCH_LEDGER_PARTS set, only the two ledgers are split up and timed, and main
    // returns before the other timings.
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_LEDGER_PARTS")) {
        for (LedgerKind kind : {LedgerKind::Goods, LedgerKind::Products}) {
            const Statement ledger = ledgerStatement(db.engine(), kind, {});
            std::printf("%s\n", qPrintable(ledger.sql));
            for (const QVariant &v : ledger.binds)
                std::printf("  bind %s\n", qPrintable(v.toString()));
            const char *name = kind == LedgerKind::Goods ? "raw materials" : "products";
            std::printf("ledger %-13s stepped, no cell read %10.1f ms\n", name, medianMillis(runs, [&] {
                            QSqlQuery q(conn);
                            q.setForwardOnly(true);
                            // Wrapping the ledger statement in count(*) makes the database step
                            // through every row while no cell is sent to the client.
                            q.prepare(QStringLiteral("select count(*) from (%1) x").arg(ledger.sql));
                            for (const QVariant &v : ledger.binds)
                                q.addBindValue(v);
                            q.exec();
                            q.next();
                        }));
            std::printf("ledger %-13s statement read       %10.1f ms\n", name, medianMillis(runs, [&] {
                            data::RowSet set;
                            // Reads the same statement with its bound values into a row set, the
                            // cost without whatever else runLedger does.
                            data::readRows(conn, ledger.sql, ledger.binds, set);
                        }));
            std::printf("ledger %-13s run                  %10.1f ms\n", name,
                        medianMillis(runs, [&] { runLedger(conn, kind, {}); }));
        }
        return 0;
    }
    StatRows r;
    const char *detailNames[] = {"detail raw materials, all dates", "detail requisitions, all dates",
                                 "detail products, all dates", "detail sales, all dates"};
    for (DetailKind kind : detailKinds()) {
        const double ms = medianMillis(runs, [&] { r = runDetail(conn, kind, {}); });
        check(r);
        // detailNames is indexed by int(kind), so its order must match the order of the DetailKind
        // values.
        report(detailNames[int(kind)], ms, r.rowCount(), fetchMillis);
    }
    FilterValues month;
    month.from = QDate(spec.lastDay.year(), spec.lastDay.month(), 1);
    month.to = spec.lastDay;
    for (DetailKind kind : detailKinds()) {
        // One-month detail runs are short and get two extra runs.
        const double ms = medianMillis(runs + 2, [&] { r = runDetail(conn, kind, month); });
        check(r);
        // Keeps the text before the comma and adds the period: "detail sales, all dates" prints as
        // "detail sales, one month".
        report(qPrintable(QStringLiteral("%1, one month").arg(QString::fromUtf8(detailNames[int(kind)]).section(',', 0, 0))),
               ms, r.rowCount(), fetchMillis);
    }

    LedgerFilter threeYears;
    // Three years ending on the last generated day: a last day of 30 June gives a start of 1 July
    // three years earlier.
    threeYears.values.from = spec.lastDay.addYears(-3).addDays(1);
    threeYears.values.to = spec.lastDay;
    int steps = 0;
    double ms = medianMillis(runs, [&] {
        steps = 0;
        // steps counts the progress calls of one run; it is reset at the start of every run, so
        // the count printed is that of the last run.
        r = runLedger(conn, LedgerKind::Goods, threeYears, [&](int) { ++steps; });
    });
    check(r);
    report("ledger, all raw materials, three years", ms, r.rowCount(), fetchMillis);
    std::printf("  progress reports per run: %d of %d steps\n", steps, kLedgerSteps);
    LedgerFilter lastMonth;
    lastMonth.values = month;
    ms = medianMillis(runs, [&] { r = runLedger(conn, LedgerKind::Goods, lastMonth); });
    check(r);
    report("ledger, all raw materials, last month", ms, r.rowCount(), fetchMillis);
    ms = medianMillis(runs, [&] { r = runLedger(conn, LedgerKind::Products, threeYears); });
    check(r);
    report("ledger, all products, three years", ms, r.rowCount(), fetchMillis);
    LedgerFilter oneItem = threeYears;
    // Copies the three-year filter and narrows it to the raw material the generator marked as
    // popular.
    oneItem.values.texts[key::goodCode] = data.popularMaterial;
    ms = medianMillis(runs, [&] { r = runLedger(conn, LedgerKind::Goods, oneItem); });
    check(r);
    report("ledger, popular raw material, three years", ms, r.rowCount(), fetchMillis);

    ms = medianMillis(runs, [&] { r = runCurrentStock(conn, StockKind::Goods, {}); });
    check(r);
    report("current stock, raw materials", ms, r.rowCount(), fetchMillis);
    StockFilter abnormal;
    // Lists only the raw materials whose stock matches the abnormal alarm.
    abnormal.alarm = StockAlarm::Abnormal;
    ms = medianMillis(runs, [&] { r = runCurrentStock(conn, StockKind::Goods, abnormal); });
    check(r);
    report("current stock, raw materials, abnormal", ms, r.rowCount(), fetchMillis);
    ms = medianMillis(runs, [&] { r = runCurrentStock(conn, StockKind::Products, {}); });
    check(r);
    report("current stock, products", ms, r.rowCount(), fetchMillis);

    // Indexed by int(period), so the order must match Day, TenDays and Month.
    const char *periodNames[] = {"day", "ten days", "month"};
    for (AnalysisKind kind : {AnalysisKind::Goods, AnalysisKind::Products}) {
        for (Period period : {Period::Day, Period::TenDays, Period::Month}) {
            AnalysisFilter f;
            f.period = period;
            // Each analysis runs with its period and the default filter otherwise, over all dates.
            ms = medianMillis(runs, [&] { r = runPeriodAnalysis(conn, kind, f); });
            check(r);
            report(qPrintable(QStringLiteral("analysis %1, by %2, all dates")
                                  .arg(kind == AnalysisKind::Goods ? "raw materials" : "products",
                                       periodNames[int(period)])),
                   ms, r.rowCount(), fetchMillis);
        }
    }
    return 0;
}
