#include "PriceLookup.h"
#include "CatalogueCommon.h"
#include <QSqlQuery>

namespace velmora::catalogue {

namespace {
// Runs on the caller's connection, so an open transaction's lines count.
double lastPrice(data::DataModule &dm, const QString &catalogueTable, const QString &code, const QString &bill,
                 int kind, bool *ok)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    bool opened = data::DataModule::run(
        q,
        // Walks the item's lines newest first and stops at the first of the
        // kind; the cross join keeps SQLite from starting at the kind's bills.
        QStringLiteral("select d.F_price from depotD d cross join depotM m "
                       "where m.F_code = d.F_code and m.F_flag = ? and d.F_goodcode = ? and m.F_code <> ? "
                       "order by d.F_ID desc limit 1"),
        {kind, detail::nz(code), detail::nz(bill)});
    if (opened && !q.next()) {
        opened = data::DataModule::run(
            q, QStringLiteral("select F_price from %1 where F_code = ? and F_code <> '' limit 1").arg(catalogueTable), {detail::nz(code)});
        if (opened && !q.next()) {
            if (ok)
                *ok = true;
            return 0.0;
        }
    }
    if (ok)
        *ok = opened;
    if (!opened || q.isNull(0))
        return 0.0;
    return q.value(0).toDouble();
}
} // namespace

double LastMaterialPrice(data::DataModule &dm, const QString &code, const QString &bill, int kind, bool *ok)
{
    return lastPrice(dm, QStringLiteral("t_goods"), code, bill, kind, ok);
}

double LastProductPrice(data::DataModule &dm, const QString &code, const QString &bill, int kind, bool *ok)
{
    return lastPrice(dm, QStringLiteral("Product"), code, bill, kind, ok);
}

} // namespace velmora::catalogue
