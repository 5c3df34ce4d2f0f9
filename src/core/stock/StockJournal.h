#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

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

// For bulk loads (a generated history, a large import): runs load inside the
// transaction open on db with the upkeep of inserted bill rows paused, then
// resumes it and books every bill the load inserted or gave lines to, set
// based, before returning. Rows the load updates or deletes are kept by the
// triggers as always. Returns false (error says why) when no transaction is
// open, load returned false or the booking failed: the caller rolls back.
// Nothing commits paused: the upkeep resumes before this returns, and
// PostgreSQL refuses a commit while it is paused.
bool loadWithUpkeepPaused(QSqlDatabase db, const std::function<bool()> &load, QString *error = nullptr);

// For copying bills together with journal, balances and months already
// proven right for them (a restore's swap): the same pause, nothing booked.
bool copyWithUpkeepPaused(QSqlDatabase db, const std::function<bool()> &copy, QString *error = nullptr);

} // namespace velmora::stock
