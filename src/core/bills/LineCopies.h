#pragma once
#include "Bills.h"

namespace velmora::bills {

// Lines whose code the catalogue knows take its copy of the item (name,
// category, specification, unit and, for materials, origin), the way a picked
// or typed line does; other lines keep theirs. false on a database failure.
bool takeCatalogueCopies(data::DataModule &dm, bool materials, QList<BillLine> &lines);

} // namespace velmora::bills
