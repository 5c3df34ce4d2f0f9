#pragma once
#include "ScratchSession.h"
#include "bills/Bills.h"
#include "catalogue/CatalogueCommon.h"
#include "data/RowSetModel.h"

namespace velmora::production {

// The filter fields of the requirement list; blanks add nothing.
struct RequirementFilter
{
    QString code;         // 原料编号, from its start
    QString name;         // 原料名称, anywhere
    QString categoryPath; // 原料类型
};

// Raw materials short for the launches in 执行, into tempXQgood under the
// session: per material code, requirement = Σ BOM quantity × launched
// quantity; stock = opening quantity (materials in use) + signed lines of
// receipts, issues, requisitions and returns; requisitioned = requisitions −
// returns; shortage = requirement − stock − requisitioned, listed when above
// zero. Name, category, specification and unit come from the catalogue (the
// BOM line's copy where the material is gone); the name and category filters
// look at those.
ProductionResult buildRequirements(ScratchSession &session, const RequirementFilter &filter);
catalogue::ListQuery requirementListQuery(const ScratchSession &session);
// Launches in 执行 whose product needs the material.
catalogue::ListQuery requirementLaunchesQuery(const QString &materialCode);

// 补料: a line per shortage row of the requirement list, in its order, for
// a new raw-material receipt. Each line is what typing its code there gives
// (the catalogue's description and the proposed price); a material gone
// from the catalogue keeps the row's description. ok turns false on a
// database failure, which is left to the caller to report.
QList<bills::BillLine> replenishmentLines(data::DataModule &dm, const data::RowSetModel &requirements,
                                          bool *ok = nullptr);

} // namespace velmora::production
