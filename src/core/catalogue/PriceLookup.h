#pragma once
#include "data/DataModule.h"

namespace velmora::catalogue {

// Unit price to propose for a line: the price of the most recently entered
// line of the item in another bill of the given kind, else its catalogue
// price, else 0. bill may be empty. ok turns false on a database failure,
// which is left to the caller to report.
double LastMaterialPrice(data::DataModule &dm, const QString &code, const QString &bill, int kind,
                         bool *ok = nullptr);
double LastProductPrice(data::DataModule &dm, const QString &code, const QString &bill, int kind,
                        bool *ok = nullptr);

} // namespace velmora::catalogue
