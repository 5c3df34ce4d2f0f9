#pragma once
#include "Bills.h"
#include "data/DataModule.h"
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Helpers shared by the bill sources; not for windows.
namespace velmora::bills::detail {

inline QString nz(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
inline QString field(const QString &s) { return nz(s.trimmed()); }

inline bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    return data::DataModule::run(q, sql, binds);
}

inline BillResult failure(const QString &message, int kind, const QString &focus = {})
{
    BillResult r;
    r.message = message;
    r.kind = kind;
    r.focus = focus;
    return r;
}

inline BillResult success(const QString &code, qint64 id)
{
    BillResult r;
    r.ok = true;
    r.code = code;
    r.id = id;
    return r;
}

// Whether a read of a bill's header holds its row until the transaction
// ends. Saves and deletes hold the header before they touch its lines, so
// two workstations never lock one bill in opposite orders; a header another
// transaction holds fails the read at once.
enum class Hold { No, Row };

// A date column as read from either engine (SQLite answers text).
QDate dateOf(const QVariant &v);

// Makes BillTotals fail while it lives, so a test can show that a save
// never stores stale totals.
class ScopedTotalsFailure
{
public:
    ScopedTotalsFailure();
    ~ScopedTotalsFailure();
};
bool totalsFailureForTest();

} // namespace velmora::bills::detail
