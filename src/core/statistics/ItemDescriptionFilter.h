#pragma once
#include "MovementFilters.h"

namespace velmora::statistics {

// The name, category and specification boxes judged on the item, not on the
// copies its bill lines took (a rename or a category change refreshes no
// line): the catalogue's description of the item whose code codeColumn
// holds, or, for a code the catalogue lacks, the copy of any of its lines.
// Each box names the catalogue column it tests; lineColumns gives the
// line's copy of that column. Empty when no box holds text.
data::SqlCondition itemDescriptionCondition(data::Engine engine, const QString &catalogue, const QString &codeColumn,
                                            const QList<FilterBox> &boxes, const QStringList &lineColumns,
                                            const FilterValues &values);

} // namespace velmora::statistics
