// Times every bill query and summary over a generated history of about a
// million bill lines, beside the plain header/line join on the same engine
// in the same run, and a one-month material summary.
// Run: VELMORA_TEST_DB=sqlite|pg ./bench_statistics [lines]
//      VELMORA_BENCH_ONLY=TfrmGoodDetailTJ,... times only those windows.
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "data/RowSetModel.h"
#include "statistics/StatisticsRunner.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

using namespace velmora;

using bench::medianMillis;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    test::TestDb db;
    data::DataModule &dm = db.dm();
    QElapsedTimer t;
    t.start();
    const bench::BillData data = bench::generateBillData(dm.db(), spec);
    std::printf("engine %s: %d bills, %d lines generated in %lld ms\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                static_cast<long long>(t.elapsed()));

    // The first baseline: the join counted and summed in the database, median of three runs.
    const double joinSum = medianMillis(3, [&] {
        QSqlQuery q(dm.db());
        q.exec(QStringLiteral("select count(*), sum(d.F_Amount), sum(d.F_TotalPrice) from depotD d "
                              "join depotM m on d.F_Code = m.F_Code"));
        q.next();
    });
    const double joinRead = bench::readJoinMillis(dm.db(), 3);
    std::printf("%-44s %10.1f ms\n", "join, summed in the database", joinSum);
    std::printf("%-44s %10.1f ms\n", "join, every row read", joinRead);

    // When VELMORA_BENCH_PLAN is set, it prints each planned statement with its query plan before
    // the timings. A value that does not start with 'T' falls back to TfrmCaiGouTotalTJ.
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_PLAN")) {
        const QString cls = qEnvironmentVariable("VELMORA_BENCH_PLAN");
        const auto *d = statistics::findStatistic(cls.startsWith(u'T') ? cls : QStringLiteral("TfrmCaiGouTotalTJ"));
        for (const statistics::Statement &s : statistics::plannedStatements(*d, db.engine(), {}, QStringLiteral("x"))) {
            std::printf("  statement: %s\n", qPrintable(s.sql));
            QSqlQuery q(dm.db());
            // "explain query plan" is SQLite syntax, and column 3 of its output holds the plan
            // step text.
            data::DataModule::run(q, QStringLiteral("explain query plan ") + s.sql, s.binds);
            while (q.next())
                std::printf("  plan: %s\n", qPrintable(q.value(3).toString()));
        }
        const statistics::Statement ins = plannedStatements(*d, db.engine(), {}, QStringLiteral("x")).first();
        // Keeps the text from the first "select " on, dropping the insert part, so the grouped
        // select can be timed without writing rows.
        const QString select = ins.sql.mid(ins.sql.indexOf(QStringLiteral("select ")));
        std::printf("  grouped select alone %10.1f ms\n", medianMillis(3, [&] {
                        QSqlQuery q(dm.db());
                        q.setForwardOnly(true);
                        data::DataModule::run(q, select, ins.binds);
                        while (q.next()) {}
                    }));
        // Runs the insert inside a transaction that is rolled back, so its time is measured and
        // the table is left as it was.
        std::printf("  insert, rolled back  %10.1f ms\n", medianMillis(3, [&] {
                        QSqlQuery q(dm.db());
                        q.exec(QStringLiteral("BEGIN"));
                        data::DataModule::run(q, ins.sql, ins.binds);
                        q.exec(QStringLiteral("ROLLBACK"));
                    }));
    }
    // A comma-separated VELMORA_BENCH_ONLY limits the loop to the named classes; unset or empty
    // times all of them.
    const QStringList only = qEnvironmentVariable("VELMORA_BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
    for (const statistics::StatisticsDescription &d : statistics::statisticsCatalogue()) {
        if (!only.isEmpty() && !only.contains(d.className))
            continue;
        data::RowSetModel rows;
        bool ok = true;
        // Where the time goes: the scratch statements, then the result
        // statement with the rows read into the model.
        QElapsedTimer run;
        QList<double> built;
        statistics::RunOptions options;
        // Records the elapsed time when the second-to-last step is reported, so each run adds one
        // "built" entry for the time before the result statement and its read.
        options.progress = [&](int done, int total) {
            if (done == total - 1)
                built << double(run.nsecsElapsed()) / 1e6;
        };
        const double ms = medianMillis(3, [&] {
            run.start();
            // ok stays false once any of the three runs fails.
            ok = statistics::runStatistic(dm, d, {}, rows, options).ok && ok;
        });
        // built holds one entry per run, and its median goes beside the median total.
        const double builtMs = bench::median(built);
        std::printf("%-22s %-20s %8d rows %10.1f ms  %5.2f x summed join  %5.2f x read join  (built %.1f ms)%s\n",
                    qPrintable(d.className), "all dates", rows.rowCount(), ms, ms / joinSum, ms / joinRead, builtMs,
                    ok ? "" : "  FAILED");
    }

    const QDate last = spec.lastDay;
    statistics::FilterValues month;
    // The month filter runs from the first of the generated history's last month to its last day.
    month.from = QDate(last.year(), last.month(), 1);
    month.to = last;
    for (const char *cls : {"TfrmCaiGouTotalTJ", "TfrmShengchanTotalTJ", "TfrmXiaoShouTotalTJ", "TfrmGoodDeptCX"}) {
        data::RowSetModel rows;
        const statistics::StatisticsDescription &d = *statistics::findStatistic(QLatin1String(cls));
        // One-month runs are short, so they are timed 21 times for a steadier median.
        const double ms = medianMillis(21, [&] { statistics::runStatistic(dm, d, month, rows); });
        std::printf("%-22s %-20s %8d rows %10.1f ms\n", cls, "one month", rows.rowCount(), ms);
    }
    return 0;
}
