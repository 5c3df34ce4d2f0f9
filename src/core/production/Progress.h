#pragma once
#include "ScratchSession.h"
#include "catalogue/CatalogueCommon.h"
#include <QDate>
#include <optional>

namespace velmora::production {

// The filter fields of the progress list; blanks add nothing.
struct ProgressFilter
{
    QString code;         // 货号, from its start
    QString name;         // 品名, anywhere
    QString categoryPath; // 类型
    QString number;       // 生产单号, from its start
    std::optional<QDate> from; // 投产日期
    std::optional<QDate> to;
};

// Per production number and product code, into tempJDgood under the
// session: launched = Σ launches in 执行; received = product receipts (3),
// returned = the reverse product bills (-3) under that number, for the
// products with a launch in 执行; open = launched − received + returned;
// progress % = (received − returned) / launched × 100, and 0 when nothing
// is launched. Descriptions from the catalogue (the copies where the product
// is gone); the name and category filters look at those.
ProductionResult buildProgress(ScratchSession &session, const ProgressFilter &filter);
catalogue::ListQuery progressListQuery(const ScratchSession &session);

} // namespace velmora::production
