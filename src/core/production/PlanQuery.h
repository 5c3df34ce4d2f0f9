#pragma once
#include "catalogue/CatalogueCommon.h"
#include <QDate>
#include <optional>

namespace velmora::production {

enum class AuditChoice { All, Audited, NotAudited };

// The plan query's filters; blanks add nothing.
struct PlanQueryFilter
{
    std::optional<QDate> from; // 开单日期
    std::optional<QDate> to;
    QString depot;
    QString oldCode;
    QString empName;
    QString name;
    QString code;
    QString categoryPath;
    AuditChoice audit = AuditChoice::All;
};

// Plan bills with at least one line matching the line filters, by number.
catalogue::ListQuery planBillQuery(data::Engine engine, const PlanQueryFilter &filter);

} // namespace velmora::production
