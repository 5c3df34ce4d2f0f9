#include "StockJournal.h"
#include "OpenTransaction.h"
#include "data/DataModule.h"
#include "data/DatabaseInstaller.h"
#include "data/SchemaScript.h"
#include "data/DialectDates.h"
#include "data/Transaction.h"
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace velmora::stock {

namespace {

using data::DataModule;

const QString kMoveColumns = QStringLiteral(
    "F_BillID, F_BillCode, F_Class, F_GoodCode, F_Day, F_Written, F_Kind, F_Amount, F_TotalPrice, F_Lines, F_Price");

// Balances are sums of many signed moves: a difference below this, relative
// to the figures, is rounding, not a missed movement.
constexpr double kAbsoluteTolerance = 1e-6;
constexpr double kRelativeTolerance = 1e-9;

// Undated bills count in the month of this day.
const QDate kUndatedMonth(1900, 1, 1);

QString monthOf(data::Engine engine, const QString &day)
{
    return QStringLiteral("coalesce(%1, %2)").arg(data::monthStartExpression(engine, day), data::dateParameter(engine));
}

QString differs(const QString &a, const QString &b)
{
    return QStringLiteral("abs((%1) - (%2)) > ? + ? * (abs(%1) + abs(%2))").arg(a, b);
}

QVariantList tolerance()
{
    return {kAbsoluteTolerance, kRelativeTolerance};
}

bool fail(QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// Moves balances and months by the journal rows of the bills that match
// billCondition (a condition on F_BillID), with sign "" or "-".
bool moveTotals(QSqlDatabase db, const QString &sign, const QString &billCondition, const QVariantList &binds,
                QString *error)
{
    const data::Engine engine = data::engineOf(db);
    const QString amounts = QStringLiteral("%1sum(coalesce(F_Amount, 0)), %1sum(coalesce(F_TotalPrice, 0))").arg(sign);
    const QString update = QStringLiteral("F_Amount = %1.F_Amount + excluded.F_Amount, "
                                          "F_TotalPrice = %1.F_TotalPrice + excluded.F_TotalPrice");
    // Rows in key order, so two writers lock balances in the same order.
    const QString balances =
        QStringLiteral("insert into stockBalance (F_Class, F_GoodCode, F_Amount, F_TotalPrice) "
                       "select F_Class, F_GoodCode, %1 from stockMove where %2 group by F_Class, F_GoodCode "
                       "order by F_Class, F_GoodCode on conflict (F_Class, F_GoodCode) do update set %3")
            .arg(amounts, billCondition, update.arg(QStringLiteral("stockBalance")));
    const QString month = monthOf(engine, QStringLiteral("F_Day"));
    const QString months =
        QStringLiteral("insert into stockMonth (F_Class, F_GoodCode, F_Month, F_Amount, F_TotalPrice) "
                       "select F_Class, F_GoodCode, %1, %2 from stockMove where %3 group by 1, 2, 3 "
                       "order by F_Class, F_GoodCode on conflict (F_Class, F_GoodCode, F_Month) do update set %4")
            .arg(month, amounts, billCondition, update.arg(QStringLiteral("stockMonth")));
    QVariantList monthBinds{kUndatedMonth};
    monthBinds << binds;
    QSqlQuery q(db);
    return (DataModule::run(q, balances, binds) && DataModule::run(q, months, monthBinds)) || fail(q, error);
}

// Journal rows written in bulk go in without the journal's indexes, which
// are then built in one sort each instead of growing row by row.
bool insertMoves(QSqlDatabase db, const QString &billCondition, const QVariantList &binds, bool bulk, QString *error)
{
    QList<data::IndexDef> indexes;
    if (bulk)
        for (const data::IndexDef &index : data::parseSchema(data::schemaStatements(data::engineOf(db))).indexes)
            if (index.table.compare(QLatin1String("stockMove"), Qt::CaseInsensitive) == 0)
                indexes << index;
    QSqlQuery q(db);
    for (const data::IndexDef &index : std::as_const(indexes))
        if (!q.exec(QStringLiteral("drop index if exists %1").arg(index.name)))
            return fail(q, error);
    if (!DataModule::run(q,
                         QStringLiteral("insert into stockMove (%1) select %1 from stockMoveFromBills where %2")
                             .arg(kMoveColumns, billCondition),
                         binds))
        return fail(q, error);
    for (const data::IndexDef &index : std::as_const(indexes))
        if (!q.exec(index.statement))
            return fail(q, error);
    return true;
}

bool addBills(QSqlDatabase db, const QString &billCondition, const QVariantList &binds, bool bulk, QString *error)
{
    return insertMoves(db, billCondition, binds, bulk, error)
           && moveTotals(db, QString(), billCondition, binds, error);
}

bool removeBills(QSqlDatabase db, const QString &billCondition, const QVariantList &binds, QString *error)
{
    if (!moveTotals(db, QStringLiteral("-"), billCondition, binds, error))
        return false;
    QSqlQuery q(db);
    return DataModule::run(q, QStringLiteral("delete from stockMove where %1").arg(billCondition), binds)
           || fail(q, error);
}

// Runs work in the caller's transaction when one is open, else in its own.
bool atomically(QSqlDatabase db, const std::function<bool(QString *)> &work, QString *error)
{
    bool known = false;
    if (transactionOpen(db, &known))
        return work(error);
    if (!known) {
        if (error)
            *error = QStringLiteral("the connection's transaction state could not be read");
        return false;
    }
    data::Transaction tx(db);
    if (!tx.isActive() || !work(error) || !tx.commit()) {
        if (error && error->isEmpty())
            *error = tx.lastError();
        return false;
    }
    return true;
}

// Differences per item of one kind, read from sql (class, code, stored, bills).
bool collect(QSqlDatabase db, const QString &sql, const QVariantList &binds, const QString &what, StockCheck *check)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DataModule::run(q, sql, binds, &check->error))
        return false;
    while (q.next())
        check->differences << StockDifference{q.value(0).toInt(), q.value(1).toString(), what, q.value(2).toDouble(),
                                              q.value(3).toDouble()};
    return true;
}

} // namespace

namespace {

// Runs work with the upkeep of inserted bill rows paused, inside the open
// transaction; resumed whatever happened, so nothing can commit paused.
bool whilePaused(QSqlDatabase db, const std::function<bool()> &work, QString *error)
{
    bool known = false;
    if (!transactionOpen(db, &known)) {
        if (error)
            *error = QStringLiteral("the stock upkeep is paused only inside a transaction");
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("insert into stockUpkeep (F_ID, F_Paused) values (1, 1) "
                               "on conflict (F_ID) do update set F_Paused = 1")))
        return fail(q, error);
    const bool done = work();
    if (!q.exec(QStringLiteral("update stockUpkeep set F_Paused = 0")))
        return fail(q, error);
    if (!done && error && error->isEmpty())
        *error = QStringLiteral("the work with the stock upkeep paused failed");
    return done;
}

} // namespace

bool loadWithUpkeepPaused(QSqlDatabase db, const std::function<bool()> &load, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Rows above these keys are the load's.
    if (!q.exec(QStringLiteral("select (select coalesce(max(F_ID), 0) from depotM), "
                               "(select coalesce(max(F_ID), 0) from depotD)"))
        || !q.next())
        return fail(q, error);
    const QVariantList lastKeys{q.value(0), q.value(1)};
    q.finish();
    if (!whilePaused(db, load, error))
        return false;
    // More lines loaded than the journal held: its indexes are built anew.
    if (!DataModule::run(q,
                         QStringLiteral("select (select count(*) from depotD where F_ID > ?) > "
                                        "(select count(*) from stockMove)"),
                         {lastKeys.at(1)})
        || !q.next())
        return fail(q, error);
    const bool bulk = q.value(0).toBool();
    q.finish();
    // The bills the load added or gave lines to; rows it changed or deleted
    // the triggers kept as always.
    const QString loadedBills = QStringLiteral(
        "F_BillID in (select F_ID from depotM where F_ID > ? or F_Code in (select F_Code from depotD where F_ID > ?))");
    return removeBills(db, loadedBills, lastKeys, error) && addBills(db, loadedBills, lastKeys, bulk, error);
}

bool copyWithUpkeepPaused(QSqlDatabase db, const std::function<bool()> &copy, QString *error)
{
    return whilePaused(db, copy, error);
}

StockCheck checkStock(QSqlDatabase db)
{
    StockCheck check;
    const data::Engine engine = data::engineOf(db);

    // Journal rows against the bills, row by row: one stored and one
    // recomputed row per key, equal in every column.
    QStringList rowDiffers{QStringLiteral("count(*) <> 2"), QStringLiteral("sum(src) <> 1")};
    QVariantList rowBinds;
    for (const char *column : {"F_BillCode", "F_Day", "F_Written", "F_Kind", "F_Lines"})
        rowDiffers << QStringLiteral("count(%1) = 1 or min(%1) <> max(%1)").arg(QLatin1String(column));
    for (const char *column : {"F_Amount", "F_TotalPrice", "F_Price"}) {
        const QString c = QLatin1String(column);
        rowDiffers << QStringLiteral("count(%1) = 1 or %2")
                          .arg(c, differs(QStringLiteral("max(%1)").arg(c), QStringLiteral("min(%1)").arg(c)));
        rowBinds << tolerance();
    }
    const QString journal =
        QStringLiteral("select F_Class, F_GoodCode, sum(sa), sum(ba) from ("
                       "select F_Class, F_GoodCode, sum(case when src = 0 then coalesce(F_Amount, 0) else 0 end) as sa, "
                       "sum(case when src = 1 then coalesce(F_Amount, 0) else 0 end) as ba from ("
                       "select 0 as src, %1 from stockMove union all select 1, %1 from stockMoveFromBills) u "
                       "group by F_BillID, F_Class, F_GoodCode having (%2)) x "
                       "group by F_Class, F_GoodCode order by F_Class, F_GoodCode")
            .arg(kMoveColumns, rowDiffers.join(QStringLiteral(") or (")));

    // Balances and months against the journal (checked against the bills
    // above), a missing month counting as zero. Every item of the journal
    // has its balance row, even at zero: the ledgers walk the items by them.
    const auto totals = [&](const QString &table, const QString &key, const QString &journalKey, bool rowNeeded) {
        return QStringLiteral("select F_Class, F_GoodCode, sum(sa), sum(ja) from ("
                              "select F_Class, F_GoodCode, k, sum(sa) as sa, sum(ja) as ja, sum(st) as st, "
                              "sum(jt) as jt from ("
                              "select F_Class, F_GoodCode, %1 as k, F_Amount as sa, 0 as ja, F_TotalPrice as st, "
                              "0 as jt, 1 as stored from %3 union all "
                              "select F_Class, F_GoodCode, %2, 0, coalesce(F_Amount, 0), 0, coalesce(F_TotalPrice, 0), 0 "
                              "from stockMove) u group by F_Class, F_GoodCode, k having %4 or %5%6) x "
                              "group by F_Class, F_GoodCode order by F_Class, F_GoodCode")
            .arg(key, journalKey, table, differs(QStringLiteral("sum(sa)"), QStringLiteral("sum(ja)")),
                 differs(QStringLiteral("sum(st)"), QStringLiteral("sum(jt)")),
                 rowNeeded ? QStringLiteral(" or sum(stored) = 0") : QString());
    };
    QVariantList totalBinds = tolerance();
    totalBinds << tolerance();
    QVariantList monthBinds{kUndatedMonth};
    monthBinds << totalBinds;

    // A pause left behind (possible only where the engine cannot refuse the
    // commit) stops the upkeep of every insert after it.
    const QString paused = QStringLiteral("select 0, '', count(*), 0 from stockUpkeep where F_Paused <> 0 having count(*) > 0");

    check.ok = collect(db, paused, {}, QStringLiteral("upkeep"), &check)
               && collect(db, journal, rowBinds, QStringLiteral("journal"), &check)
               && collect(db, totals(QStringLiteral("stockBalance"), QStringLiteral("0"), QStringLiteral("0"), true),
                          totalBinds, QStringLiteral("balance"), &check)
               && collect(db,
                          totals(QStringLiteral("stockMonth"), QStringLiteral("F_Month"),
                                 monthOf(engine, QStringLiteral("F_Day")), false),
                          monthBinds, QStringLiteral("month"), &check);
    if (!check.ok)
        check.differences.clear();
    return check;
}

bool rebuildStock(QSqlDatabase db, QString *error)
{
    return atomically(
        db,
        [&](QString *err) {
            QSqlQuery q(db);
            for (const char *table : {"stockMove", "stockBalance", "stockMonth", "stockUpkeep"}) {
                if (!q.exec(QStringLiteral("delete from %1").arg(QLatin1String(table))))
                    return fail(q, err);
            }
            return addBills(db, QStringLiteral("1 = 1"), {}, true, err);
        },
        error);
}

} // namespace velmora::stock
