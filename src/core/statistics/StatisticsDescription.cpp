/*
 * Turns a description's filters and the user's values into one bound SQL condition, and looks
 * descriptions and filters up by name with letter case ignored. The catalogue is assembled once
 * from its three parts, and the lookups return pointers into it.
 */
#include "StatisticsDescription.h"
#include "MovementFilters.h"

namespace velmora::statistics {

const Filter *StatisticsDescription::filter(const QString &key) const
{
    // The first filter with the key wins; the pointer is valid while the description's filter list
    // is unchanged.
    for (const Filter &f : filters)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool StatisticsDescription::hasDates() const
{
    return !dateCaption.isEmpty();
}

namespace {

data::SqlCondition textCondition(data::Engine engine, const Filter &f, const QString &typed)
{
    // kAllItems is compared after trimming, so surrounding spaces still mean every item; a
    // Match::None filter falls through to an empty condition.
    if (typed.trimmed() == kAllItems)
        return {};
    switch (f.match) {
    case Match::Prefix:
        return data::startsWithCondition(engine, f.column, typed);
    case Match::Contains:
        return data::containsCondition(engine, f.column, typed);
    case Match::Category:
        return data::categoryCondition(engine, f.column, typed);
    case Match::None:
        break;
    }
    return {};
}

} // namespace

QString dateRangeProblem(const FilterValues &v)
{
    // Equal dates pass, and so does a range that is missing or invalid at either end.
    if (v.from && v.to && v.from->isValid() && v.to->isValid() && *v.from > *v.to)
        return QStringLiteral("开始日期不能晚于结束日期！");
    return {};
}

data::SqlCondition filterConditions(const StatisticsDescription &d, data::Engine engine, const FilterValues &v)
{
    data::ConditionBuilder all(engine);
    data::ConditionBuilder lines(engine);
    for (const Filter &f : d.filters) {
        data::ConditionBuilder &into = f.inLines ? lines : all;
        switch (f.kind) {
        case FilterKind::FromDate:
            appendDateRange(into, f.column, v.from, std::nullopt);
            break;
        case FilterKind::ToDate:
            appendDateRange(into, f.column, std::nullopt, v.to);
            break;
        case FilterKind::Choice: {
            const int picked = v.choice(f.key);
            // An out-of-range pick, such as 5 with three choices or -1, adds nothing, as does a
            // choice with empty sql.
            if (picked >= 0 && picked < f.choices.size() && !f.choices[picked].sql.isEmpty())
                into.add(f.choices[picked].sql, f.choices[picked].binds);
            break;
        }
        case FilterKind::Check:
            break;
        default:
            into.add(textCondition(engine, f, v.text(f.key)));
            break;
        }
    }
    // The line conditions are wrapped together in lineSubquery and join the main ones last,
    // whatever their place in the list, with their binds after the others'.
    if (!lines.isEmpty())
        all.add(d.lineSubquery.arg(lines.sql()), lines.binds());
    return all.condition();
}

const QList<StatisticsDescription> &statisticsCatalogue()
{
    // Built on the first call. Bill queries come first, then summaries, then movements, and
    // findStatistic returns the first class-name match in that order.
    static const QList<StatisticsDescription> catalogue = [] {
        QList<StatisticsDescription> all;
        all << billQueryDescriptions();
        all << summaryDescriptions();
        all << movementDescriptions();
        return all;
    }();
    return catalogue;
}

const StatisticsDescription *findStatistic(const QString &className)
{
    for (const StatisticsDescription &d : statisticsCatalogue())
        if (d.className.compare(className, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace velmora::statistics
