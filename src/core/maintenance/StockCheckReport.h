#pragma once
#include "stock/StockJournal.h"
#include <QString>

namespace velmora::maintenance {

// The warning a window shows for a stock check: the items whose stored
// stock differs from their bills (a bounded number of them), or why the
// check failed. Empty when the stock agrees with the bills.
QString stockCheckWarning(const stock::StockCheck &check);

} // namespace velmora::maintenance
