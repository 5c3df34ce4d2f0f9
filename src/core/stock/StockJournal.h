#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace velmora::stock {

// Stock classes of the journal: the raw-material kinds and the product kinds.
inline constexpr int kMaterialClass = 1;
inline constexpr int kProductClass = 2;

// One item whose stored movements, balance or month sums differ from what
// its bills give.
struct StockDifference
{
    int stockClass = 0;
    QString code;
    QString what;              // "journal", "balance" or "month"
    double storedAmount = 0;   // quantity as stored
    double billsAmount = 0;    // quantity as the bills give it
};

struct StockCheck
{
    bool ok = false;           // false: the check itself failed (error says why)
    QString error;
    QList<StockDifference> differences;

    bool clean() const { return ok && differences.isEmpty(); }
};

// Recomputes the journal, the balances and the month sums from the bills
// and names every item that differs. Reads only.
StockCheck checkStock(QSqlDatabase db);

// Rebuilds the journal, balances and month sums from the bills in one
// transaction (the caller's when one is open on db).
bool rebuildStock(QSqlDatabase db, QString *error = nullptr);

} // namespace velmora::stock
