/*
 * Works out an item's stock while a bill is being edited. The figure is the catalogue quantity of
 * rows whose F_flag is false, plus the class balance in stockBalance, minus the stockMove rows
 * already booked for that bill, so the bill's saved lines do not count twice against those on
 * screen. CurrentStock answers one code with a scalar query, and CurrentStocks answers several
 * codes with one grouped union. stockAfterLines applies the on-screen lines in memory, and
 * BillTotals sums a bill's depotD lines.
 */
#include "StockLookup.h"
#include "BillKinds.h"
#include "BillsDetail.h"
#include <QSqlQuery>

namespace velmora::bills {

namespace {

QString catalogueOf(int stockClass)
{
    // Class kMaterialStock reads t_goods; every other class reads Product.
    return stockClass == kMaterialStock ? QStringLiteral("t_goods") : QStringLiteral("Product");
}

QString placeholders(qsizetype n)
{
    // One mark per value for an IN list: 3 codes give "?,?,?".
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(u',');
}

// The balance of the item's class, less the journal rows of the bill on
// screen (its saved lines give way to those on screen). Both are look-ups
// on their keys, however long the history. Binds: class, codes, bill,
// class, codes.
QString movementSql(const QString &codeCondition)
{
    // The code condition appears in both branches, so its placeholders are bound twice;
    // movementBinds repeats the codes for that.
    return QStringLiteral("select F_GoodCode as code, F_Amount as qty from stockBalance "
                          "where F_Class = ? and %1 "
                          "union all select F_GoodCode, -F_Amount from stockMove "
                          "where F_BillCode = ? and F_Class = ? and %1")
        .arg(codeCondition);
}

QVariantList movementBinds(int stockClass, const QVariantList &codes, const QString &bill)
{
    // The order follows movementSql: class and codes for stockBalance, then bill, class and codes
    // for stockMove.
    QVariantList binds{stockClass};
    binds << codes << detail::nz(bill) << stockClass << codes;
    return binds;
}

} // namespace

double CurrentStock(data::DataModule &dm, const QString &code, const QString &bill, int stockClass, bool *ok)
{
    // Any class other than kMaterialStock is folded to product, so catalogueOf and the balance
    // rows always refer to the same class.
    const int cls = stockClass == kMaterialStock ? kMaterialStock : kProductStock;
    const QString sql =
        QStringLiteral("select coalesce((select sum(F_amount) from %1 where F_flag = ? and F_code = ? and F_code <> ''), 0) "
                       "+ coalesce((select sum(s.qty) from (%2) s), 0)")
            .arg(catalogueOf(cls), movementSql(QStringLiteral("F_GoodCode = ?")));
    // The first two values fill the catalogue subquery (F_flag false, then the code), ahead of the
    // movement values in statement order.
    QVariantList binds{false, detail::nz(code)};
    binds << movementBinds(cls, {detail::nz(code)}, bill);
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // A failed statement and a missing row both count as failure; coalesce turns sums over no rows
    // into 0, not NULL.
    const bool opened = data::DataModule::run(q, sql, binds) && q.next();
    if (ok)
        *ok = opened;
    return opened ? q.value(0).toDouble() : 0.0;
}

QHash<QString, double> CurrentStocks(data::DataModule &dm, const QStringList &codes, const QString &bill,
                                     int stockClass, bool *ok)
{
    QHash<QString, double> result;
    QStringList unique;
    for (const QString &c : codes) {
        // Seeding 0 for each code keeps codes with no rows in the result, and binds a repeated
        // code only once.
        if (!result.contains(c)) {
            result.insert(c, 0.0);
            unique << c;
        }
    }
    if (ok)
        *ok = true;
    // No codes means no query, and ok stays true.
    if (unique.isEmpty())
        return result;
    const int cls = stockClass == kMaterialStock ? kMaterialStock : kProductStock;
    // The same mark list serves the catalogue branch and both movement branches, so codeBinds is
    // bound three times in all.
    const QString in = placeholders(unique.size());
    const QString sql = QStringLiteral("select s.code, sum(s.qty) from ("
                                       "select F_code as code, F_amount as qty from %1 "
                                       "where F_flag = ? and F_code in (%2) and F_code <> '' "
                                       "union all %3) s group by s.code")
                            .arg(catalogueOf(cls), in, movementSql(QStringLiteral("F_GoodCode in (%1)").arg(in)));
    QVariantList codeBinds;
    for (const QString &c : unique)
        codeBinds << detail::nz(c);
    QVariantList binds{false};
    binds << codeBinds << movementBinds(cls, codeBinds, bill);
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!data::DataModule::run(q, sql, binds)) {
        if (ok)
            *ok = false;
        return result;
    }
    // Codes with no rows keep their seeded 0; after a failed statement every code stays at 0.
    while (q.next())
        result[q.value(0).toString()] = q.value(1).toDouble();
    return result;
}

QHash<QString, double> stockAfterLines(const QHash<QString, double> &stock, const QList<ItemQuantity> &lines)
{
    QHash<QString, double> after;
    for (const ItemQuantity &l : lines) {
        // An item's first line starts from its given stock (0 when absent) and each line
        // subtracts: stock 10 with lines of 3 and 4 gives 3. Items with no line are left out of
        // the result.
        auto it = after.find(l.code);
        if (it == after.end())
            it = after.insert(l.code, stock.value(l.code));
        *it -= l.amount;
    }
    return after;
}

bool BillTotals(data::DataModule &dm, const QString &bill, double *amount, double *totalPrice)
{
    // When the test hook reports failure, returns false before touching the database.
    if (detail::totalsFailureForTest())
        return false;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!data::DataModule::run(q,
                               QStringLiteral("select coalesce(sum(F_amount), 0), coalesce(sum(F_TotalPrice), 0) "
                                              "from depotD where F_Code = ? and F_flag = 0"),
                               {detail::nz(bill.trimmed())})
        || !q.next())
        return false;
    if (amount)
        *amount = q.value(0).toDouble();
    if (totalPrice)
        *totalPrice = q.value(1).toDouble();
    return true;
}

} // namespace velmora::bills
