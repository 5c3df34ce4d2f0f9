#include "ItemDescriptionFilter.h"

namespace velmora::statistics {

data::SqlCondition itemDescriptionCondition(data::Engine engine, const QString &catalogue, const QString &codeColumn,
                                            const QList<FilterBox> &boxes, const QStringList &lineColumns,
                                            const FilterValues &values)
{
    QList<FilterBox> onCatalogue = boxes;
    QList<FilterBox> onLines = boxes;
    for (int i = 0; i < boxes.size(); ++i) {
        onCatalogue[i].column = QStringLiteral("g.") + boxes.at(i).column;
        onLines[i].column = QStringLiteral("l.") + lineColumns.value(i);
    }
    data::ConditionBuilder item(engine);
    appendBoxes(item, onCatalogue, values);
    if (item.isEmpty())
        return {};
    data::ConditionBuilder copy(engine);
    appendBoxes(copy, onLines, values);
    // One set of codes for the whole statement rather than a look-up per
    // line. Empty codes are in no code index: such an item counts as
    // uncatalogued.
    return {QStringLiteral("%1 in (select g.F_code from %2 g where g.F_code <> '' and %3 union all "
                           "select l.F_GoodCode from depotD l where %4 and not exists (select 1 from %2 c "
                           "where c.F_code = l.F_GoodCode and c.F_code <> ''))")
                .arg(codeColumn, catalogue, item.sql(), copy.sql()),
            item.binds() + copy.binds()};
}

} // namespace velmora::statistics
