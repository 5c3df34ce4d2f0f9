/*
 * Builds the fixed descriptions of three planning lists (material requirements, production
 * progress and the plan bill query): window class and caption, saved layout name, export and
 * report names, and grid columns. Each column's field must match a column the list reads back. For
 * the requirements list that is tempXQgood as buildRequirements fills it; for the progress list,
 * tempJDgood as buildProgress fills it; for the plan query, the jhDepotM columns of
 * planBillQuery's select *. A renamed field must therefore change on both sides.
 */
#include "ProductionLists.h"

namespace velmora::production {

using data::GridColumn;

// periodTitle is left empty. F_amount here is the shortage, that is need minus stock minus drawn,
// and only rows where it is positive reach the table.
ListDescription requirementList()
{
    ListDescription d{
        .className = QStringLiteral("TfrmGoodXuQiuList"),
        .caption = QStringLiteral("物料需求查询统计"),
        .layoutName = QStringLiteral("goodXuQiuList1"),
        .exportTitle = QStringLiteral("物料需求查询统计列表"),
        .listReport = QStringLiteral("frGoodXuQiuList1"),
        .columns = {
            GridColumn::make(QStringLiteral("F_code"), QStringLiteral("原料编码"), 90),
            GridColumn::make(QStringLiteral("F_name"), QStringLiteral("原料名称"), 130),
            GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 120),
            GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 90),
            GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
            GridColumn::make(QStringLiteral("F_XQamount"), QStringLiteral("需求数量"), 80),
            GridColumn::make(QStringLiteral("F_KCamount"), QStringLiteral("库存数量"), 80),
            GridColumn::make(QStringLiteral("F_LYamount"), QStringLiteral("领用数量"), 80),
            GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("短缺数量"), 80),
        },
    };
    return d;
}

// The period word is 投产, which matches the launch-date bounds of ProgressFilter. F_amount is the
// open quantity and F_WGrate the percentage that buildProgress computes.
ListDescription progressList()
{
    ListDescription d{
        .className = QStringLiteral("TfrmSCjinduList"),
        .caption = QStringLiteral("生产进度查询统计"),
        .layoutName = QStringLiteral("SCjinduList"),
        .exportTitle = QStringLiteral("生产进度查询统计"),
        .listReport = QStringLiteral("frSCjinduList"),
        .periodTitle = QStringLiteral("投产"),
        .columns = {
            GridColumn::make(QStringLiteral("F_SCcode"), QStringLiteral("生产单号"), 100),
            GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 80),
            GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 120),
            GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
            GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
            GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
            GridColumn::make(QStringLiteral("F_TCamount"), QStringLiteral("投产数量"), 80),
            GridColumn::make(QStringLiteral("F_RKamount"), QStringLiteral("完工数量"), 80),
            GridColumn::make(QStringLiteral("F_THamount"), QStringLiteral("退货数量"), 80),
            GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("未完数量"), 80),
            GridColumn::make(QStringLiteral("F_WGrate"), QStringLiteral("进度(%)"), 70),
        },
    };
    // columns.last() is the F_WGrate entry, the only column given its own display format. A column
    // appended after it would take this format instead.
    d.columns.last().displayFormat = QStringLiteral(",0.####;-,0.####");
    return d;
}

// Lists jhDepotM header columns, starting with the audit flag that AuditChoice filters on;
// periodTitle is left empty.
ListDescription planQueryList()
{
    ListDescription d{
        .className = QStringLiteral("TfrmSCJHbillCX"),
        .caption = QStringLiteral("生产计划单查询统计列表"),
        .layoutName = QStringLiteral("SCJHbillCX"),
        .exportTitle = QStringLiteral("生产计划查询统计列表"),
        .listReport = QStringLiteral("frSCJHbillCX"),
        .columns = {
            GridColumn::make(QStringLiteral("F_checkFlag"), QStringLiteral("审核"), 40),
            GridColumn::make(QStringLiteral("F_code"), QStringLiteral("单据编号"), 110),
            GridColumn::make(QStringLiteral("F_makeDate"), QStringLiteral("开单日期"), 80),
            GridColumn::make(QStringLiteral("F_date"), QStringLiteral("制单日期"), 80),
            GridColumn::make(QStringLiteral("F_empName"), QStringLiteral("业务员"), 70),
            GridColumn::make(QStringLiteral("F_depot"), QStringLiteral("部门"), 80),
            GridColumn::make(QStringLiteral("F_oldcode"), QStringLiteral("原始单号"), 90),
            GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 150),
            GridColumn::make(QStringLiteral("F_maker"), QStringLiteral("制单人"), 70),
        },
    };
    return d;
}

} // namespace velmora::production
