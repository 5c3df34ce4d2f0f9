/*
 * Fixed table of the application's numbered actions, each with the menu caption it belongs to, a
 * display caption and a window class name, plus the number range of each menu. Both tables are
 * function-local statics built on the first call, so the references and pointers handed out stay
 * valid for the rest of the program. findAction looks an action up by number, and the menu ranges
 * bracket the numbers listed under each caption.
 */
#include "ActionCatalog.h"

namespace velmora::app {

namespace {
// Group captions shared by both tables; an action and a menu belong together through this same
// text.
const QString kSys = QStringLiteral("系统管理");
const QString kBase = QStringLiteral("基本资料");
const QString kBiz = QStringLiteral("业务管理");
const QString kQuery = QStringLiteral("查询统计");
const QString kReport = QStringLiteral("报表中心");
} // namespace

const QList<ActionInfo> &actionCatalog()
{
    // Entries are not sorted by number (110 follows 103, 206 comes before 203), and a few carry
    // one or two trailing flag values while the rest take the struct's defaults. Numbers 108 and
    // 109 have an empty window class, and several numbers share one class, such as 106, 107, 111
    // and 112 all naming TfrmExcelImport, so a class name alone does not single out an action.
    static const QList<ActionInfo> actions = {
        {101, kSys, QStringLiteral("公司信息资料"), QStringLiteral("TFrmUserInfo")},
        {102, kSys, QStringLiteral("更改用户密码"), QStringLiteral("TfrmModPass")},
        {103, kSys, QStringLiteral("角色权限管理"), QStringLiteral("TFrmOperGl")},
        {110, kSys, QStringLiteral("系统当前配置"), QStringLiteral("TfrmSysInfoGl")},
        {104, kSys, QStringLiteral("数据备份恢复"), QStringLiteral("TFrmDataBack"), true},
        {105, kSys, QStringLiteral("系统数据清理"), QStringLiteral("TFrmDataClear")},
        {108, kSys, QStringLiteral("压缩修复数据"), QString()},
        {109, kSys, QStringLiteral("连接网络数据"), QString()},
        {106, kSys, QStringLiteral("导入材料信息"), QStringLiteral("TfrmExcelImport"), false, true},
        {107, kSys, QStringLiteral("导入货品资料"), QStringLiteral("TfrmExcelImport"), false, true},
        {111, kSys, QStringLiteral("导入客户档案"), QStringLiteral("TfrmExcelImport"), false, true},
        {112, kSys, QStringLiteral("导入供应厂商"), QStringLiteral("TfrmExcelImport"), false, true},
        {201, kBase, QStringLiteral("原材料管理"), QStringLiteral("TFrmGoodGl")},
        {202, kBase, QStringLiteral("产成品管理"), QStringLiteral("TFrmProductGL")},
        {206, kBase, QStringLiteral("客户档案管理"), QStringLiteral("TfrmCltMan")},
        {207, kBase, QStringLiteral("供应厂商管理"), QStringLiteral("TfrmCltMan")},
        {203, kBase, QStringLiteral("原材料类型设置"), QStringLiteral("TFrmTreeCodeMan")},
        {204, kBase, QStringLiteral("产成品类型设置"), QStringLiteral("TFrmTreeCodeMan")},
        {205, kBase, QStringLiteral("选项..."), QStringLiteral("TFrmCodeMan"), true},
        {301, kBiz, QStringLiteral("生产计划管理"), QStringLiteral("TFrmSCJHbillGL")},
        {302, kBiz, QStringLiteral("产品投产管理"), QStringLiteral("TfrmProductTCgl")},
        {303, kBiz, QStringLiteral("原材料入库"), QStringLiteral("TfrmInGoodDeptGL"), true},
        {304, kBiz, QStringLiteral("原材料出库"), QStringLiteral("TfrmOutGoodDeptGL")},
        {305, kBiz, QStringLiteral("生产领料管理"), QStringLiteral("TfrmOutGoodLYGL")},
        {306, kBiz, QStringLiteral("生产退料管理"), QStringLiteral("TfrmInGoodLYgl")},
        {307, kBiz, QStringLiteral("成品入库管理"), QStringLiteral("TfrmInProductDeptGL")},
        {308, kBiz, QStringLiteral("成品出库管理"), QStringLiteral("TfrmOutProductDeptGL")},
        {309, kBiz, QStringLiteral("产品销售管理"), QStringLiteral("TfrmOutXiaoshouDeptGL")},
        {310, kBiz, QStringLiteral("销售退货管理"), QStringLiteral("TfrmInXiaoshouDeptGL")},
        {311, kBiz, QStringLiteral("库存盘点"), QStringLiteral("TfrmPanDianGL"), true},
        {501, kQuery, QStringLiteral("生产计划查询"), QStringLiteral("TfrmSCJHbillCX")},
        {502, kQuery, QStringLiteral("材料出入查询"), QStringLiteral("TfrmGoodDeptCX")},
        {509, kQuery, QStringLiteral("材料领用查询"), QStringLiteral("TfrmLingYouDeptCX")},
        {503, kQuery, QStringLiteral("产品出入查询"), QStringLiteral("TfrmProductDeptCX")},
        {508, kQuery, QStringLiteral("产品销售查询"), QStringLiteral("TfrmXiaoshouDeptCX")},
        {504, kQuery, QStringLiteral("物料需求清单"), QStringLiteral("TfrmGoodXuQiuList"), true},
        {505, kQuery, QStringLiteral("生产进度查询"), QStringLiteral("TfrmSCjinduList")},
        {506, kQuery, QStringLiteral("当前原材料库存"), QStringLiteral("TfrmGoodDeptTJ")},
        {507, kQuery, QStringLiteral("当前产成品库存"), QStringLiteral("TfrmProductDeptTJ")},
        {401, kReport, QStringLiteral("原材料出入库汇总"), QStringLiteral("TfrmCaiGouTotalTJ")},
        {402, kReport, QStringLiteral("原材料出入库明细"), QStringLiteral("TfrmCaiGouDetailTJ")},
        {403, kReport, QStringLiteral("材料生产领用汇总"), QStringLiteral("TfrmLingyongTotalTJ")},
        {404, kReport, QStringLiteral("材料生产领用明细"), QStringLiteral("TfrmLingyongDetailTJ")},
        {405, kReport, QStringLiteral("产成品出入库汇总"), QStringLiteral("TfrmShengchanTotalTJ")},
        {406, kReport, QStringLiteral("产成品出入库明细"), QStringLiteral("TfrmShengChanDetailTJ")},
        {411, kReport, QStringLiteral("客户销售汇总统计"), QStringLiteral("TfrmXiaoShouTotalTJ")},
        {412, kReport, QStringLiteral("客户销售明细统计"), QStringLiteral("TfrmXiaoshouDetailTJ")},
        {407, kReport, QStringLiteral("原材料库存对帐"), QStringLiteral("TfrmGoodDetailTJ"), true},
        {408, kReport, QStringLiteral("产成品库存对帐"), QStringLiteral("TfrmProductDetailTJ")},
        {409, kReport, QStringLiteral("日旬月材料流通分析"), QStringLiteral("TfrmGoodLiuTongLLfx")},
        {410, kReport, QStringLiteral("日旬月生产能力分析"), QStringLiteral("TfrmShengChanNLfx")},
    };
    return actions;
}

// Linear search over the 51 entries; the first match wins, an unknown number gives nullptr, and
// the pointer aims into the static list.
const ActionInfo *findAction(int number)
{
    for (const ActionInfo &a : actionCatalog())
        if (a.number == number)
            return &a;
    return nullptr;
}

const QList<MenuInfo> &menuCatalog()
{
    // Each pair brackets, first to last, exactly the numbers listed under that caption with none
    // missing, so 101 to 112 covers the twelve system entries; the five ranges do not overlap.
    static const QList<MenuInfo> menus = {
        {kSys, 101, 112}, {kBase, 201, 207}, {kBiz, 301, 311}, {kQuery, 501, 509}, {kReport, 401, 412},
    };
    return menus;
}

} // namespace velmora::app
