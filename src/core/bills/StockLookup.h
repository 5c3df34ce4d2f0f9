#pragma once
#include "catalogue/PriceLookup.h"
#include "data/DataModule.h"
#include <QHash>
#include <QStringList>

namespace velmora::bills {

// Stock of an item apart from one bill: the opening quantity of the catalogue
// row (none for a stopped item) plus the signed quantities of its lines in
// the bills of its class (1 raw material, anything else product), the bill
// given left out. Raw-material stock counts material lines only. Returns the
// quantity; ok turns false on a database failure (and the result is 0).
double CurrentStock(data::DataModule &dm, const QString &code, const QString &bill, int stockClass,
                    bool *ok = nullptr);

// The same for several codes in one statement (one query per repaint of the
// visible lines). Returns code → stock; every code asked for is present.
QHash<QString, double> CurrentStocks(data::DataModule &dm, const QStringList &codes, const QString &bill,
                                     int stockClass, bool *ok = nullptr);

// A quantity of an item on one line of a bill.
struct ItemQuantity
{
    QString code;
    double amount = 0;
};

// What each item's stock (without the bill, as CurrentStocks gives it) comes
// to once every line of the bill is booked: an item on two lines goes short
// on their sum. Items with no stock given count from 0.
QHash<QString, double> stockAfterLines(const QHash<QString, double> &stock, const QList<ItemQuantity> &lines);

// Header totals of a bill: sums of quantity and amount over its ordinary
// lines (F_flag = 0). Returns false on a database failure, leaving the
// outputs untouched. Runs on the caller's connection, so lines written in an
// open transaction count.
bool BillTotals(data::DataModule &dm, const QString &bill, double *amount, double *totalPrice);

// Proposed unit price of a line: the most recently entered line (by line
// counter) of the item in another bill of the kind, else the catalogue
// price, else 0.
using catalogue::LastMaterialPrice;
using catalogue::LastProductPrice;

} // namespace velmora::bills
