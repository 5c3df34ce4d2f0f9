#pragma once
// What the stock journal's tests share: a small catalogue, random bills of
// every kind over it, a seed that can be chosen, and a failed check as text.
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "data/DataModule.h"
#include "data/Connection.h"
#include "stock/StockJournal.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>
#include <cstdio>

namespace velmora::test::stockprobe {

inline const QList<int> kStockKinds{bills::kMaterialReceipt, bills::kMaterialIssue,  bills::kRequisitionReturn,
                                    bills::kRequisition,     bills::kProductReceipt, bills::kProductIssue,
                                    bills::kSalesReturn,     bills::kSalesIssue};

inline QStringList materialCodes() { return {"M1", "M2", "M3", "M4", "M5", "M6"}; }
inline QStringList productCodes() { return {"P1", "P2", "P3", "P4"}; }

// The catalogue: materials and products with openings, one of each stopped
// (its opening does not count, its movements do).
inline bool addCatalogue(data::DataModule &dm)
{
    bool ok = true;
    const QStringList materials = materialCodes();
    for (int i = 0; i < materials.size(); ++i)
        ok = dm.ExecSql(QStringLiteral("insert into t_goods (F_code, F_name, F_amount, F_Flag, F_price) "
                                       "values (?, ?, ?, ?, ?)"),
                        {materials[i], QStringLiteral("料") + materials[i], 10.0 * i, i == 5, 1.5 + i})
             && ok;
    const QStringList products = productCodes();
    for (int i = 0; i < products.size(); ++i)
        ok = dm.ExecSql(QStringLiteral("insert into Product (F_code, F_name, F_unit, F_amount, F_flag, F_price) "
                                       "values (?, ?, ?, ?, ?, ?)"),
                        {products[i], QStringLiteral("产品") + products[i], QStringLiteral("件"), 5.0 * i, i == 3,
                         20.0 + i})
             && ok;
    return ok;
}

// VELMORA_STOCK_SEED when set, else a fresh one; the test prints it when it fails.
inline quint32 chosenSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("VELMORA_STOCK_SEED").toUInt(&given);
    return given ? seed : quint32(QDateTime::currentMSecsSinceEpoch() ^ QRandomGenerator::system()->generate());
}

inline double quantity(QRandomGenerator &rng)
{
    // Halves and thousandths too: sums of them are not exact in binary.
    static const double steps[] = {1, 0.5, 0.001};
    return rng.bounded(1, 40) * steps[rng.bounded(3)];
}

inline QDate someDay(QRandomGenerator &rng) { return QDate(2026, 6, 15).addDays(rng.bounded(-500, 60)); }

inline bool materialKind(int flag) { return flag == 1 || flag == -1 || flag == 2 || flag == -2; }

inline bills::BillLine someLine(QRandomGenerator &rng, int flag, const QStringList &extraMaterials = {})
{
    const QStringList codes = materialKind(flag) ? materialCodes() + extraMaterials : productCodes();
    bills::BillLine l;
    l.goodCode = codes.at(rng.bounded(int(codes.size())));
    l.goodName = l.goodCode;
    l.amount = quantity(rng);
    l.price = rng.bounded(1, 30);
    l.totalPrice = l.amount * l.price;
    return l;
}

// A new bill of the kind: one to four lines (an item may come twice), a
// product for requisitions and returns, a business day within the last
// year and a half or the next two months.
inline bills::BillDraft someDraft(QRandomGenerator &rng, int flag, const QStringList &extraMaterials = {})
{
    bills::BillDraft d;
    d.flag = flag;
    d.makeDate = someDay(rng);
    d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = rng.bounded(1, 5); i > 0; --i)
        d.lines << someLine(rng, flag, extraMaterials);
    if (flag == bills::kRequisition || flag == bills::kRequisitionReturn) {
        d.productLine.goodCode = productCodes().at(rng.bounded(int(productCodes().size())));
        d.productLine.amount = rng.bounded(1, 5);
        d.productLine.price = 10;
        d.productLine.totalPrice = d.productLine.amount * 10;
    }
    return d;
}

// The check's failure or its first differences.
inline QString describe(const velmora::stock::StockCheck &check)
{
    if (!check.ok)
        return QStringLiteral("check failed: ") + check.error;
    QStringList parts;
    for (int i = 0; i < check.differences.size() && i < 8; ++i) {
        const velmora::stock::StockDifference &d = check.differences.at(i);
        parts << QStringLiteral("%1/%2 %3 stored %4 bills %5")
                     .arg(d.stockClass)
                     .arg(d.code, d.what)
                     .arg(d.storedAmount, 0, 'g', 15)
                     .arg(d.billsAmount, 0, 'g', 15);
    }
    return QStringLiteral("%1 differences: ").arg(check.differences.size()) + parts.join(QStringLiteral("; "));
}

// A saving workstation in a process of its own (this test program started
// again): it saves random bills of the catalogue's items, edits and deletes
// some of them, for the given seconds (0: until killed). Each bill notes in
// F_Mem how many lines it holds, so that a save that landed half shows.
inline const char *kChildVariable = "VELMORA_STOCK_CHILD";

inline QString linesNote(int lines) { return QStringLiteral("lines=%1").arg(lines); }

inline int runSavingChild()
{
    QString error;
    QSqlDatabase db = data::openDatabase(qEnvironmentVariable("VELMORA_STOCK_DS"), QStringLiteral("child"), &error);
    if (!db.isOpen()) {
        std::fprintf(stderr, "child cannot open: %s\n", qPrintable(error));
        return 2;
    }
    data::DataModule dm(db);
    QRandomGenerator rng(qEnvironmentVariableIntValue("VELMORA_STOCK_SEED"));
    const int seconds = qEnvironmentVariableIntValue("VELMORA_STOCK_SECONDS");
    QElapsedTimer clock;
    clock.start();
    QStringList mine;
    int saved = 0;
    QStringList failures;
    for (int round = 0; seconds == 0 || clock.elapsed() < seconds * 1000; ++round) {
        bills::BillResult r;
        const int pick = rng.bounded(10);
        const std::optional<bills::BillHeader> h =
            pick < 7 || mine.isEmpty() ? std::nullopt : bills::loadBill(dm, mine.at(rng.bounded(int(mine.size()))));
        if (!h) {
            const int flag = kStockKinds.at(rng.bounded(int(kStockKinds.size())));
            bills::BillDraft d = someDraft(rng, flag);
            d.code = bills::NextSerialCode(dm, flag);
            const bool product = flag == bills::kRequisition || flag == bills::kRequisitionReturn;
            d.mem = linesNote(int(d.lines.size()) + (product ? 1 : 0));
            r = bills::saveBill(dm, d);
            if (r.ok)
                mine << r.code;
        } else if (pick == 9) {
            r = bills::deleteBill(dm, h->code);
            if (r.ok)
                mine.removeAll(h->code);
        } else {
            // Quantities changed, a line added and one dropped, the day moved.
            bills::BillDraft d;
            d.flag = h->flag;
            d.id = h->id;
            d.makeDate = someDay(rng);
            d.dateText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            d.productLine = h->productLine;
            d.lines = bills::billLines(dm, h->flag, h->code);
            for (bills::BillLine &l : d.lines)
                l.amount = quantity(rng);
            if (d.lines.size() > 1)
                d.deletedLineIds << d.lines.takeFirst().id;
            d.lines << someLine(rng, h->flag);
            d.mem = linesNote(int(d.lines.size()) + (h->productLine.id != 0 ? 1 : 0));
            r = bills::saveBill(dm, d);
        }
        if (r.ok)
            ++saved;
        else
            failures << r.message;
        if (round == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
    std::printf("saved %d failed %d\n", saved, int(failures.size()));
    failures.removeDuplicates();
    for (const QString &f : failures)
        std::printf("  %s\n", qPrintable(f));
    return 0;
}

inline void startSavingChild(QProcess &child, const QString &dataSource, quint32 seed, int seconds)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("save"));
    env.insert(QStringLiteral("VELMORA_STOCK_DS"), dataSource);
    env.insert(QStringLiteral("VELMORA_STOCK_SEED"), QString::number(seed));
    env.insert(QStringLiteral("VELMORA_STOCK_SECONDS"), QString::number(seconds));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
}

// The bills whose lines are not the number their header notes: a save that
// landed half. Empty when every bill is whole.
inline QStringList halfBills(QSqlDatabase db)
{
    QStringList half;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select m.F_Code, m.F_Mem, (select count(*) from depotD d where d.F_Code = m.F_Code) "
                               "from depotM m where m.F_Mem like 'lines=%'")))
        return {QStringLiteral("cannot read the bills")};
    while (q.next())
        if (q.value(1).toString() != linesNote(q.value(2).toInt()))
            half << q.value(0).toString() + u' ' + q.value(1).toString() + QStringLiteral(" but ")
                        + q.value(2).toString();
    return half;
}

// main() of a test program that is also its own saving child.
template <typename Test>
int runTestOrChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runSavingChild();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace velmora::test::stockprobe
