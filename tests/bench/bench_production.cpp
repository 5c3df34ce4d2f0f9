// Times the planning lists on a generated history of about a million bill
// lines and 5,000 extra launches, against the plain header/line join of the
// same bills in the same run: the material requirements and the production
// progress, each built in the database and read back as the windows read it.
// Run: VELMORA_TEST_DB=sqlite|pg ./bench_production [lines]
#include "BillDataGenerator.h"
#include "TestDb.h"
#include "data/RowSetModel.h"
#include "production/Launches.h"
#include "production/Progress.h"
#include "production/Requirements.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;
using namespace velmora::production;

namespace {

// 5,000 launches over the products, most of them in 执行.
void addLaunches(data::DataModule &dm, const QStringList &products, int count)
{
    // BEGIN and COMMIT are sent as plain statements on the same connection, so all launches are
    // written in one transaction.
    QSqlQuery q(dm.db());
    q.exec(QStringLiteral("BEGIN"));
    // Each launch copies the code and name from the product row; a code with no Product row
    // inserts nothing.
    q.prepare(QStringLiteral("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag, F_TCdate) "
                             "select ?, F_code, F_name, ?, ?, ? from Product where F_code = ?"));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QStringLiteral("BJ%1").arg(i, 5, 10, QChar(u'0')));
        q.addBindValue(double(10 + i % 300));
        // One launch in five (i % 5 == 4) is paused and the other four are executing.
        q.addBindValue(i % 5 == 4 ? int(kPaused) : int(kExecuting));
        // Launch dates go back 0 to 699 days from today, cycling with i.
        q.addBindValue(QDate::currentDate().addDays(-(i % 700)));
        // Steps through the product list by 7919 modulo its size, so launches are spread over the
        // products instead of running through them in order.
        q.addBindValue(products.at((i * 7919) % products.size()));
        q.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
    // Refreshes the planner statistics after the bulk load so that the timed queries are planned
    // on the real table sizes.
    q.exec(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The bill volume comes from the command line through the shared benchmark helpers.
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    test::TestDb db;
    data::DataModule &dm = db.dm();
    QElapsedTimer t;
    t.start();
    const bench::BillData data = bench::generateBillData(dm.db(), spec);
    addLaunches(dm, data.productCodes, 5000);
    std::printf("engine %s: %d bills, %d lines, %d launches (%d in 执行), generated in %lld ms\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines,
                dm.QueryInteger(QStringLiteral("select count(*) from ProductTC")),
                dm.QueryInteger(QStringLiteral("select count(*) from ProductTC where F_TCflag = 1")),
                static_cast<long long>(t.elapsed()));

    double joinSum = 0;
    // Each timing is the median of five runs of the lambda. The sum weighs each line's amount by
    // its header's F_OperFlag, with all the work done in the database.
    const double join = bench::medianMillis(5, [&] {
        joinSum = dm.QueryNumber(QStringLiteral("select sum(d.F_Amount * m.F_OperFlag) from depotD d "
                                                "join depotM m on m.F_Code = d.F_Code"));
    });
    std::printf("%-58s %10.1f ms\n", "plain header/line join over every bill line (sum)", join);
    // The same join with every row fetched to the client; it is the second baseline for the
    // planning lists.
    const double joinRead = bench::readJoinMillis(dm.db(), 5);
    std::printf("%-58s %10.1f ms\n", "plain header/line join, every row read", joinRead);

    int shortRows = 0;
    // The scratch session is made once and reused by all five runs, so each run rebuilds into the
    // same session.
    ScratchSession needs(dm, QStringLiteral("tempXQgood"));
    const double requirements = bench::medianMillis(5, [&] {
        // An empty filter builds the requirements over the whole history; a failed build is
        // printed but still timed.
        if (!buildRequirements(needs, {}).ok)
            std::printf("  requirements failed\n");
        data::RowSetModel rows;
        const catalogue::ListQuery q = requirementListQuery(needs);
        // Reads the list the way the window does, through the same list query and bound values, so
        // the timing covers both building and reading.
        rows.open(dm, q.sql, q.binds);
        // Only the row count of the last run is kept for the printout.
        shortRows = rows.rowCount();
    });
    std::printf("%-58s %10.1f ms  (%.2fx the join, %.2fx the read join, %d rows)\n",
                "material requirements, built and read", requirements, requirements / join, requirements / joinRead,
                shortRows);

    int progressRows = 0;
    ScratchSession progress(dm, QStringLiteral("tempJDgood"));
    const double progressTime = bench::medianMillis(5, [&] {
        if (!buildProgress(progress, {}).ok)
            std::printf("  progress failed\n");
        data::RowSetModel rows;
        const catalogue::ListQuery q = progressListQuery(progress);
        rows.open(dm, q.sql, q.binds);
        progressRows = rows.rowCount();
    });
    std::printf("%-58s %10.1f ms  (%.2fx the join, %.2fx the read join, %d rows)\n",
                "production progress, built and read", progressTime, progressTime / join, progressTime / joinRead,
                progressRows);
    // Times the build and the read of the progress list apart; the reads run against the rows left
    // by the last build.
    const double progressBuild = bench::medianMillis(5, [&] { buildProgress(progress, {}); });
    const double progressRead = bench::medianMillis(5, [&] {
        data::RowSetModel rows;
        const catalogue::ListQuery q = progressListQuery(progress);
        rows.open(dm, q.sql, q.binds);
    });
    std::printf("%-58s %10.1f ms\n%-58s %10.1f ms\n", "  of which built", progressBuild, "  of which read",
                progressRead);
    return 0;
}
