// Times every stock figure (the stock of one item, the stock cells of a bill
// being edited, a back-dated save, the raw-material ledgers, the current
// stock lists) and the room the movement journal takes, each beside its goal
// and the plain header/line join read into memory in the same run.
// Run: VELMORA_TEST_DB=sqlite|pg QT_QPA_PLATFORM=offscreen ./bench_stockjournal [lines [runs]]
//      (runs 0 only generates the history)
//      VELMORA_BENCH_LINES=10000000 for ten years of a larger firm;
//      VELMORA_BENCH_CACHE=<folder> keeps the history for the next run;
//      VELMORA_BENCH_CHECK=1 checks the generated journal against the bills;
//      VELMORA_BENCH_GENERATE=0 leaves out the timed generations of a
//      million lines with the journal kept and without.
#include "BillDataGenerator.h"
#include "GridRepaint.h"
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/StockLookup.h"
#include "statistics/CurrentStock.h"
#include "statistics/LedgerStatements.h"
#include "stock/StockJournal.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace velmora;
using bench::medianMillis;

namespace {

double g_readJoin = 0;

// One figure: its median, its goal (none when 0) and how far off, and the
// read join.
void figure(const char *what, double ms, double goalMs, const char *goalNote = "")
{
    if (goalMs > 0)
        std::printf("%-50s %10.3f ms   goal %8.2f ms%-6s %6.2fx goal %7.3fx read join\n", what, ms, goalMs,
                    goalNote, ms / goalMs, ms / g_readJoin);
    else
        std::printf("%-50s %10.3f ms   %-33s %7.3fx read join\n", what, ms, "no goal", ms / g_readJoin);
    std::fflush(stdout);
}

void check(const statistics::StatRows &r)
{
    if (!r.ok)
        std::printf("FAILED: %s\n", qPrintable(r.message));
}

bills::BillDraft issueDraft(data::DataModule &dm, QDate day, const QStringList &codes)
{
    bills::BillDraft d;
    d.flag = bills::kMaterialIssue;
    d.code = bills::NextSerialCode(dm, d.flag, nullptr, nullptr, day);
    d.makeDate = day;
    d.dateText = day.toString(Qt::ISODate);
    for (const QString &code : codes) {
        bills::BillLine l;
        l.goodCode = code;
        l.goodName = code;
        l.amount = 5;
        d.lines << l;
    }
    return d;
}

// Bytes of each table with its indexes, by lower-case table name.
QHash<QString, double> tableBytes(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (data::engineOf(db) == data::Engine::SQLite)
        q.exec(QStringLiteral("select lower(m.tbl_name), sum(s.pgsize) from dbstat('main', 1) s "
                              "join sqlite_master m on m.name = s.name group by 1"));
    else
        q.exec(QStringLiteral("select relname, pg_total_relation_size(oid) from pg_class "
                              "where relkind = 'r' and relnamespace = to_regnamespace(current_schema())"));
    QHash<QString, double> bytes;
    while (q.next())
        bytes.insert(q.value(0).toString(), q.value(1).toDouble());
    return bytes;
}

void reportSpace(QSqlDatabase db)
{
    const QStringList journal{QStringLiteral("stockMove"), QStringLiteral("stockBalance"), QStringLiteral("stockMonth")};
    const QHash<QString, double> bytes = tableBytes(db);
    const double lines = bytes.value(QStringLiteral("depotd"));
    double kept = 0;
    for (const QString &t : journal) {
        if (!bytes.contains(t.toLower())) {
            std::printf("%-50s %s\n", "disk space of the journal", "no journal tables in this database");
            return;
        }
        std::printf("  %-48s %10.1f MB\n", qPrintable(t), bytes.value(t.toLower()) / 1048576);
        kept += bytes.value(t.toLower());
    }
    std::printf("%-50s %10.1f MB of %.1f MB bill lines = %5.1f %%   goal <= 40 %%   %5.2fx goal\n",
                "disk space of journal, balances and months", kept / 1048576, lines / 1048576, 100 * kept / lines,
                kept / lines / 0.4);
}

// A million lines generated again in databases of their own, the journal
// kept each way, against the same load without it.
void compareGenerations()
{
    struct Way
    {
        bench::JournalUpkeep upkeep;
        const char *what;
    };
    const Way ways[] = {{bench::JournalUpkeep::Without, "without the journal"},
                        {bench::JournalUpkeep::Paused, "journal paused, booked set-based"},
                        {bench::JournalUpkeep::RowByRow, "journal kept row by row"}};
    double without = 0;
    double withoutProcess = 0;
    for (const Way &way : ways) {
        test::TestDb scratch;
        bench::BillDataSpec spec;
        spec.journal = way.upkeep;
        spec.cached = false;
        const bench::GenerateTimings t = bench::generateBillData(scratch.connection(), spec).timings;
        if (way.upkeep == bench::JournalUpkeep::Without) {
            without = t.totalMillis;
            withoutProcess = t.processMillis;
        }
        std::printf("generating %d lines, %-32s %7.1f s  %5.2fx without  goal <= 1.3x  (load %.1f s, indexes %.1f s, "
                    "booking %.1f s, statistics %.1f s; this process %.1f s, %.2fx)\n",
                    spec.lines, way.what, t.totalMillis / 1000, t.totalMillis / without, t.loadMillis / 1000,
                    t.indexMillis / 1000, t.bookMillis / 1000, t.analyseMillis / 1000, t.processMillis / 1000,
                    t.processMillis / withoutProcess);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::BillDataSpec spec = bench::benchSpec(argc, argv);
    // Runs 0: only generate the history (and keep it under the cache).
    const int runs = argc > 2 ? qMax(0, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    test::TestDb db;
    data::DataModule &dm = db.dm();
    const QSqlDatabase conn = db.connection();
    const bench::BillData data = bench::generateBillData(conn, spec);
    const bench::GenerateTimings &gt = data.timings;
    std::printf("engine %s: %d bills, %d lines over %d years, %s in %.1f s (load %.1f s, indexes %.1f s, "
                "journal booked %.1f s, statistics %.1f s)\n",
                db.engine() == data::Engine::SQLite ? "SQLite" : "PostgreSQL", data.bills, data.lines, spec.years,
                gt.fromCache ? "copied from the cache" : "generated", gt.totalMillis / 1000, gt.loadMillis / 1000,
                gt.indexMillis / 1000, gt.bookMillis / 1000, gt.analyseMillis / 1000);
    if (runs == 0)
        return 0;
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_CHECK") && bench::hasStockJournal(conn)) {
        const stock::StockCheck c = stock::checkStock(conn);
        std::printf("journal against the bills: %s\n",
                    !c.ok ? qPrintable(c.error)
                          : c.differences.isEmpty() ? "no difference"
                                                    : qPrintable(QStringLiteral("%1 items differ").arg(c.differences.size())));
    }
    int joinRows = 0;
    g_readJoin = bench::readJoinMillis(conn, 3, &joinRows);
    std::printf("%-50s %10.1f ms %9d rows\n", "join, every row read", g_readJoin, joinRows);
    const bool tenMillion = spec.lines >= 5000000;
    const char *at10M = tenMillion ? "" : " (10M)";

    // Stock of one item, as the audit's short check and a line's cell ask it.
    figure("CurrentStock, most popular raw material",
           medianMillis(20 * runs, [&] { bills::CurrentStock(dm, data.popularMaterial, {}, bills::kMaterialStock); }),
           db.engine() == data::Engine::SQLite ? 0.05 : 0.5, at10M);

    // The outgoing bill's 20 lines, popular and rare items alike, their
    // stock fetched in one statement per repaint.
    dm.login.sOperCode = QStringLiteral("000");
    dm.login.sOperName = QStringLiteral("bench");
    QStringList shown;
    for (int i = 0; i < 20; ++i)
        shown << data.materialCodes.at(i % 2 ? i : data.materialCodes.size() - 1 - i);
    const bills::BillResult onScreen = bills::saveBill(dm, issueDraft(dm, QDate::currentDate(), shown));
    if (!onScreen.ok) {
        std::printf("save failed: %s\n", qPrintable(onScreen.message));
        return 1;
    }
    figure("CurrentStocks, 20 codes", medianMillis(10 * runs, [&] {
               bills::CurrentStocks(dm, shown, onScreen.code, bills::kMaterialStock);
           }), 5, at10M);
    int rowsShown = 0;
    const double repaint = bench::outgoingGridRepaintMillis(10 * runs, &rowsShown);
    if (repaint < 0)
        return 1;
    figure(qPrintable(QStringLiteral("repaint of the %1-line grid with its stock cells").arg(rowsShown)), repaint, 5,
           at10M);
    bills::deleteBill(dm, onScreen.code);

    // A bill dated a year back of the most popular items, saved and
    // deleted again so the history stays as generated; the save is timed.
    const QStringList popular = data.materialCodes.mid(0, 20);
    const QDate yearBack = spec.lastDay.addYears(-1);
    QList<double> saves;
    for (int i = 0; i < 4 * runs + 1; ++i) {
        const bills::BillDraft draft = issueDraft(dm, yearBack, popular);
        QElapsedTimer t;
        t.start();
        const bills::BillResult saved = bills::saveBill(dm, draft);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!saved.ok) {
            std::printf("save failed: %s\n", qPrintable(saved.message));
            return 1;
        }
        if (i > 0)
            saves << ms;
        if (!bills::deleteBill(dm, saved.code).ok)
            std::printf("deleting the timed bill %s failed\n", qPrintable(saved.code));
    }
    figure("saving a 20-line bill dated a year back", bench::median(saves),
           db.engine() == data::Engine::SQLite ? 3 : 0, at10M);

    statistics::StatRows r;
    if (!tenMillion) {
        const double ms = medianMillis(qMin(runs, 3), [&] { r = runLedger(conn, statistics::LedgerKind::Goods, {}); });
        check(r);
        figure("ledger, all raw materials, all dates", ms, 1.5 * g_readJoin, " (1.5x)");
    }
    statistics::LedgerFilter oneItem;
    oneItem.values.from = spec.lastDay.addYears(-3).addDays(1);
    oneItem.values.to = spec.lastDay;
    oneItem.values.texts[statistics::key::goodCode] = data.popularMaterial;
    double ms = medianMillis(runs, [&] { r = runLedger(conn, statistics::LedgerKind::Goods, oneItem); });
    check(r);
    figure("ledger, most popular raw material, three years", ms, 10, at10M);
    const QDate middle = spec.lastDay.addDays(-spec.years * 365 / 2);
    statistics::LedgerFilter month;
    const QDate monthStart(middle.year(), middle.month(), 1);
    month.values.from = monthStart;
    month.values.to = monthStart.addMonths(1).addDays(-1);
    ms = medianMillis(runs, [&] { r = runLedger(conn, statistics::LedgerKind::Goods, month); });
    check(r);
    figure(qPrintable(QStringLiteral("ledger, all raw materials, %1").arg(monthStart.toString(u"yyyy-MM"))),
           ms, 300, at10M);

    ms = medianMillis(runs, [&] { r = runCurrentStock(conn, statistics::StockKind::Goods, {}); });
    check(r);
    figure("current stock list, raw materials", ms, 100, at10M);
    ms = medianMillis(runs, [&] { r = runCurrentStock(conn, statistics::StockKind::Products, {}); });
    check(r);
    figure("current stock list, products", ms, 100, at10M);

    reportSpace(conn);
    // Last: the scratch databases take the data module over.
    if (!bench::hasStockJournal(conn))
        std::printf("generating with the journal kept: no journal in this database\n");
    else if (qEnvironmentVariable("VELMORA_BENCH_GENERATE") != QLatin1String("0"))
        compareGenerations();
    return 0;
}
