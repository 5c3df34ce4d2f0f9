#pragma once
#include <QSqlDatabase>

namespace velmora::stock {

// Whether a transaction is open on the connection, so work that must be
// atomic joins it instead of beginning its own. ok false when it could not
// be told.
bool transactionOpen(const QSqlDatabase &db, bool *ok);

} // namespace velmora::stock
