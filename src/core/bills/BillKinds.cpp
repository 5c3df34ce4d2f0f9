/*
 * Builds, once, the table of the eight stock-bill kinds and answers lookups into it by F_Flag or
 * by window class. Each kind starts from common(), which derives the shared fields from a few
 * arguments: the operation sign, the captions, and the three templates with their print and design
 * captions. asMaterials or asProducts then sets the line catalogue and the grid captions, and each
 * kind's own block overrides what still differs. billKinds() keeps the list in a function-local
 * static, so the pointers returned by billKind and billKindForWindow stay valid for the rest of
 * the program.
 */
#include "BillKinds.h"

namespace velmora::bills {

namespace {

// Production-launch notes: the receipt note goes with the product receipt, the issue note with the
// product issue, and the requisition note with the requisition, each shown beside kStockNote where
// the kind also checks stock.
const QString kReceiptNote = QStringLiteral(
    "生产单号，要填写生产计划单号，当产成品入库数量大于0时，当前计划单开始执行！");
const QString kIssueNote = QStringLiteral(
    "生产单号，要填写生产计划单号，当产成品出库数量大于或等于投产数量时，当前计划单完工！");
const QString kRequisitionNote = QStringLiteral(
    "生产单号，要填写生产计划单号，当货号不为空时，当前计划单开始执行！");

// Positions follow BillKind::templates (normal, A4, without prices). For example, "frInGoodDeptGL"
// gives frInGoodDeptGL, frInGoodDeptGL1 and frInGoodDeptGL2.
QStringList threeTemplates(const QString &base)
{
    return {base, base + u'1', base + u'2'};
}

// Pairs with threeTemplates by index: the plain caption goes with the normal template, the "(A4)"
// caption with the A4 one, and the third caption with the template without prices.
QStringList threeCaptions(const QString &verb, const QString &billName)
{
    return {verb + billName, verb + billName + QStringLiteral("(A4)"),
            verb + billName + QStringLiteral("(不含单价和金额)")};
}

// What the six ordinary windows and the two requisition windows share,
// filled per kind below.
BillKind common(int flag, const QString &prefix, const QString &window, int action, const QString &title,
                const QString &billName, const QString &dateCaption, const QString &layout,
                const QString &templateBase)
{
    BillKind k;
    k.flag = flag;
    // Positive flags (receipts and returns) get +1 and negative ones get -1. isOutgoing() and the
    // sum of F_Amount * F_OperFlag in the launch follow-ups both depend on this sign.
    k.operFlag = flag > 0 ? 1 : -1;
    k.prefix = prefix;
    k.windowClass = window;
    k.action = action;
    k.title = title;
    k.windowCaption = title + QStringLiteral("管理");
    k.billName = billName;
    k.businessDateCaption = dateCaption;
    k.departmentCaption = QStringLiteral("部    门：");
    k.layoutName = layout;
    k.templates = threeTemplates(templateBase);
    k.printCaptions = threeCaptions(QStringLiteral("打印"), billName);
    k.designCaptions = threeCaptions(QStringLiteral("设置"), billName);
    // Both arguments are substituted in one pass, so the "%1" written into %2 is not replaced
    // again. The result still holds a %1 for the bill number, which the caller fills later with
    // QString::arg.
    k.billDeleteQuestion = QStringLiteral("真的要删除当前%1 %2吗？").arg(billName, QStringLiteral("%1"));
    return k;
}

void asMaterials(BillKind &k)
{
    k.lines = LineCatalogue::Materials;
    k.codeCaption = QStringLiteral("原料编码");
    k.nameCaption = QStringLiteral("原料名称");
    k.productionNumberField = ProductionNumberField::OLDcode;
    // Typed material codes are priced as a material receipt unless the kind resets priceKind, as
    // both requisition kinds do.
    k.priceKind = kMaterialReceipt;
}

void asProducts(BillKind &k)
{
    k.lines = LineCatalogue::Products;
    k.codeCaption = QStringLiteral("货号");
    k.nameCaption = QStringLiteral("品名");
    // Product kinds keep their production number in F_SCcode, which is the column runFollowUps
    // reads for receipt and sales follow-ups. Material kinds use F_OLDcode.
    k.productionNumberField = ProductionNumberField::SCcode;
    k.showsSourceNumber = true;
    k.lookupSetsQuantityOne = true;
    k.priceKind = kProductReceipt;
    k.notFoundMessage = QStringLiteral("该货品编号 \"%1\" 不存在，请检查输入？");
    k.zeroQuantityMessage = QStringLiteral("对不起，货品数量不能为零！");
    k.lineDeleteQuestion = QStringLiteral("真的要删除当前货品 \"%1\" 吗？");
}

// billKind and billKindForWindow return the first match, so flags and window classes must stay
// unique across these blocks.
QList<BillKind> buildKinds()
{
    QList<BillKind> kinds;

    BillKind k = common(kMaterialReceipt, QStringLiteral("CJD"), QStringLiteral("TfrmInGoodDeptGL"), 303,
                        QStringLiteral("原材料入库"), QStringLiteral("原材料入库单"), QStringLiteral("入库日期："),
                        QStringLiteral("inGoodDeptGL"), QStringLiteral("frInGoodDeptGL"));
    asMaterials(k);
    k.typeList = QStringLiteral("clrk");
    k.typeCaption = QStringLiteral("入库类型：");
    k.partner = PartnerKind::Supplier;
    k.partnerCaption = QStringLiteral("供 应 商：");
    k.notFoundMessage = QStringLiteral("材料 \"%1\" 不存在，请检查输入？");
    k.zeroQuantityMessage = QStringLiteral("对不起，材料数量不能为零！");
    k.lineDeleteQuestion = QStringLiteral("真的要删除当前材料 \"%1\" 吗？");
    kinds << k;

    // k is reassigned from a fresh common() result, so every field set for the previous kind
    // returns to its default before this kind's overrides are applied.
    k = common(kMaterialIssue, QStringLiteral("CCD"), QStringLiteral("TfrmOutGoodDeptGL"), 304,
               QStringLiteral("原材料出库"), QStringLiteral("原材料出库单"), QStringLiteral("出库日期："),
               QStringLiteral("OutGoodDeptGL"), QStringLiteral("frOutGoodDeptGL"));
    asMaterials(k);
    k.typeList = QStringLiteral("clck");
    k.typeCaption = QStringLiteral("出库类型：");
    k.partner = PartnerKind::Supplier;
    k.partnerCaption = QStringLiteral("供 应 商：");
    k.departmentCaption = QStringLiteral("相关部门：");
    k.notFoundMessage = QStringLiteral("商品\"%1\"不存在，请检查输入？");
    k.zeroQuantityMessage = QStringLiteral("对不起，原材料数量不能为零！");
    k.lineDeleteQuestion = QStringLiteral("真的要删除当前原材料 \"%1\" 吗？");
    k.stockClass = kMaterialStock;
    k.notes = {kStockNote};
    kinds << k;

    k = common(kRequisition, QStringLiteral("LCD"), QStringLiteral("TfrmOutGoodLYGL"), 305,
               QStringLiteral("材料生产领用"), QStringLiteral("材料生产领用单"), QStringLiteral("领用日期："),
               QStringLiteral("outGoodLYgl"), QStringLiteral("frOutGoodLYgl"));
    asMaterials(k);
    // Both requisition kinds price typed codes with their own flag instead of the material-receipt
    // default. hasProductLine gives the bill one extra F_flag = 1 line for the product being made.
    k.priceKind = kRequisition;
    k.hasProductLine = true;
    k.rebuildsFromBom = true;
    k.notFoundMessage = QStringLiteral("商品\"%1\"不存在，请检查输入？");
    k.zeroQuantityMessage = QStringLiteral("对不起，原材料数量不能为零！");
    k.lineDeleteQuestion = QStringLiteral("真的要删除当前原材料 \"%1\" 吗？");
    k.stockClass = kMaterialStock;
    // When a requisition is audited, the launch named by F_OLDcode for the bill's product-line
    // code gets F_TCflag = 1.
    k.followUp = AuditFollowUp::LaunchExecute;
    k.notes = {kRequisitionNote, kStockNote};
    kinds << k;

    // The return shares the product line with the requisition, but it has no BOM rebuild, no stock
    // check and no audit follow-up.
    k = common(kRequisitionReturn, QStringLiteral("LTD"), QStringLiteral("TfrmInGoodLYgl"), 306,
               QStringLiteral("生产领用退料"), QStringLiteral("领用退料单"), QStringLiteral("退料日期："),
               QStringLiteral("inGoodLYgl"), QStringLiteral("frInGoodLYgl"));
    asMaterials(k);
    k.priceKind = kRequisition;
    k.hasProductLine = true;
    k.billDeleteQuestion = QStringLiteral("真的要删除当前生产领用退料单 %1吗？");
    k.notFoundMessage = QStringLiteral("材料 \"%1\" 不存在，请检查输入？");
    k.zeroQuantityMessage = QStringLiteral("对不起，原材料数量不能为零！");
    k.lineDeleteQuestion = QStringLiteral("真的要删除当前原材料 \"%1\" 吗？");
    kinds << k;

    k = common(kProductReceipt, QStringLiteral("PJD"), QStringLiteral("TfrmInProductDeptGL"), 307,
               QStringLiteral("产成品入库"), QStringLiteral("产成品入库单"), QStringLiteral("入库日期："),
               QStringLiteral("inProductDeptGL"), QStringLiteral("frInProductDeptGL"));
    asProducts(k);
    k.typeList = QStringLiteral("cprk");
    k.typeCaption = QStringLiteral("入库类型：");
    k.typeInitialItems = {QStringLiteral("生产入库"), QStringLiteral("借出还入"), QStringLiteral("购买入库"),
                          QStringLiteral("其他入库")};
    // When a product receipt is audited, runFollowUps recomputes the received quantity of each
    // launch under F_SCcode and updates the launch's F_TCflag.
    k.followUp = AuditFollowUp::LaunchProgress;
    k.notes = {kReceiptNote};
    kinds << k;

    k = common(kProductIssue, QStringLiteral("PCD"), QStringLiteral("TfrmOutProductDeptGL"), 308,
               QStringLiteral("产成品出库"), QStringLiteral("产成品出库单"), QStringLiteral("出库日期："),
               QStringLiteral("OutProductDeptGL"), QStringLiteral("frOutProductDeptGL"));
    asProducts(k);
    k.typeList = QStringLiteral("cpck");
    k.typeCaption = QStringLiteral("出库类型：");
    k.typeInitialItems = {QStringLiteral("销售出库"), QStringLiteral("借用出库"), QStringLiteral("次品退库"),
                          QStringLiteral("生产领用"), QStringLiteral("其他出库")};
    // Setting stockClass turns on the audit-time stock check and the red quantity cells for this
    // kind.
    k.stockClass = kProductStock;
    k.notes = {kIssueNote, kStockNote};
    kinds << k;

    // The sales return asks its delete question as a product receipt does.
    k = common(kSalesReturn, QStringLiteral("XTD"), QStringLiteral("TfrmInXiaoshouDeptGL"), 310,
               QStringLiteral("成品销售退货"), QStringLiteral("成品销售退货单"), QStringLiteral("退货日期："),
               QStringLiteral("inXiaoshouDeptGL"), QStringLiteral("frInXiaoshouDeptGL"));
    asProducts(k);
    k.partner = PartnerKind::Client;
    k.partnerCaption = QStringLiteral("客    户：");
    k.billDeleteQuestion = QStringLiteral("真的要删除当前产成品入库单 %1吗？");
    kinds << k;

    k = common(kSalesIssue, QStringLiteral("XSD"), QStringLiteral("TfrmOutXiaoshouDeptGL"), 309,
               QStringLiteral("成品销售出库"), QStringLiteral("成品销售出库单"), QStringLiteral("出库日期："),
               QStringLiteral("OutXiaoshouDeptGL"), QStringLiteral("frOutXiaoshouDeptGL"));
    asProducts(k);
    k.partner = PartnerKind::Client;
    k.partnerCaption = QStringLiteral("客    户：");
    k.billDeleteQuestion = QStringLiteral("真的要删除当前产成品出库单 %1吗？");
    k.stockClass = kProductStock;
    // When a sales issue is audited, a launch is marked complete once the net quantity sold
    // reaches the quantity launched.
    k.followUp = AuditFollowUp::LaunchCompletion;
    k.notes = {kStockNote};
    kinds << k;

    return kinds;
}

} // namespace

const QList<BillKind> &billKinds()
{
    // Built on first call. A function-local static is initialised once, even when several threads
    // make that first call together.
    static const QList<BillKind> kinds = buildKinds();
    return kinds;
}

const BillKind *billKind(int flag)
{
    // Linear scan of the eight entries. A flag that no kind has, such as 0 or 4, gives nullptr.
    for (const BillKind &k : billKinds())
        if (k.flag == flag)
            return &k;
    return nullptr;
}

const BillKind *billKindForWindow(const QString &windowClass)
{
    for (const BillKind &k : billKinds())
        if (k.windowClass == windowClass)
            return &k;
    return nullptr;
}

// Any value other than kMaterialStock, including kNoStockCheck, yields the four product flags.
QList<int> kindsOfClass(int stockClass)
{
    if (stockClass == kMaterialStock)
        return {kMaterialReceipt, kMaterialIssue, kRequisitionReturn, kRequisition};
    return {kProductReceipt, kProductIssue, kSalesReturn, kSalesIssue};
}

const PlanBillKind &planBillKind()
{
    // A default-constructed PlanBillKind whose values all come from its member initialisers.
    static const PlanBillKind plan;
    return plan;
}

} // namespace velmora::bills
