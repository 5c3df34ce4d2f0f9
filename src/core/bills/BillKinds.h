#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::bills {

// Bill kinds (depotM.F_Flag).
enum BillFlag : int {
    kMaterialReceipt = 1,
    kMaterialIssue = -1,
    kRequisition = -2,
    kRequisitionReturn = 2,
    kProductReceipt = 3,
    kProductIssue = -3,
    kSalesReturn = 5,
    kSalesIssue = -5,
};

// Partner box of a kind; the values are t_client.F_operFlag.
enum class PartnerKind : int { None = -1, Supplier = 0, Client = 1 };

// Which catalogue the ordinary lines come from.
enum class LineCatalogue { Materials, Products };

// Header column that holds the production number (生产单号).
enum class ProductionNumberField { OLDcode, SCcode };

// Stock class passed to CurrentStock; None for kinds without a stock check.
enum StockClass : int { kNoStockCheck = 0, kMaterialStock = 1, kProductStock = 2 };

// What an audit does to production launches besides marking the bill.
enum class AuditFollowUp {
    None,
    LaunchProgress,   // product receipt: received quantity, 执行 / 完工
    LaunchCompletion, // sales issue: 完工 once sold
    LaunchExecute,    // requisition: 执行
};

// Everything that differs between the eight stock-bill kinds: read by the
// bill windows, the lookups, the numbering and the statistics. Texts with
// %1 take the code (or name) with QString::arg.
struct BillKind
{
    int flag = 0;                   // depotM.F_Flag
    int operFlag = 0;               // depotM.F_OperFlag, +1 or -1
    QString prefix;                 // number prefix, e.g. "CJD"
    QString windowClass;            // e.g. "TfrmInGoodDeptGL"
    int action = 0;                 // main-menu action number, e.g. 303
    QString windowCaption;          // e.g. "原材料入库管理"
    QString title;                  // title label, e.g. "原材料入库"
    QString billName;               // used in print/design captions, e.g. "原材料入库单"
    QString businessDateCaption;    // e.g. "入库日期："
    QString typeList;               // t_code F_type of the type box; empty: no type box
    QString typeCaption;            // e.g. "入库类型："
    QStringList typeInitialItems;   // items the type box starts with
    PartnerKind partner = PartnerKind::None;
    QString partnerCaption;         // "供 应 商：" / "客    户："
    QString departmentCaption;      // "部    门：" / "相关部门："
    ProductionNumberField productionNumberField = ProductionNumberField::OLDcode;
    bool showsSourceNumber = false; // "原始单号：" → F_OLDcode
    LineCatalogue lines = LineCatalogue::Materials;
    QString codeCaption;            // first grid column: "原料编码" / "货号"
    QString nameCaption;            // second grid column: "原料名称" / "品名"
    bool lookupSetsQuantityOne = false;// Enter on a code also sets 数量 to 1
    int stockClass = kNoStockCheck; // class for the stock check and the red cells
    AuditFollowUp followUp = AuditFollowUp::None;
    QString layoutName;             // grid layout name
    QStringList templates;          // three report templates: normal, A4, without prices
    QStringList printCaptions;      // three print commands
    QStringList designCaptions;     // three design commands
    QString notFoundMessage;        // %1 = code
    QString zeroQuantityMessage;
    QString lineDeleteQuestion;     // %1 = line name
    QString billDeleteQuestion;     // %1 = bill number
    int priceKind = 1;              // kind handed to LastMaterialPrice / LastProductPrice on typed codes
    bool hasProductLine = false;    // requisition and return: one F_flag = 1 product line
    bool rebuildsFromBom = false;   // a change of 数量 or 单价 rebuilds the material lines
    QStringList notes;              // notes shown beside the header / under the grid

    // True for the kinds that take stock away (F_OperFlag -1).
    bool isOutgoing() const { return operFlag < 0; }
    // True when the lines hold raw materials.
    bool holdsMaterials() const { return lines == LineCatalogue::Materials; }
};

// The eight kinds, in the order of the bill menu.
const QList<BillKind> &billKinds();
// The kind with this F_Flag, or nullptr.
const BillKind *billKind(int flag);
// The kind edited by this window class, or nullptr.
const BillKind *billKindForWindow(const QString &windowClass);
// The F_Flag values of the raw-material kinds (1, -1, 2, -2) or the product kinds (3, -3, 5, -5).
QList<int> kindsOfClass(int stockClass);

// The production plan bill (jhDepotM / jhDepotD), which moves no stock.
struct PlanBillKind
{
    QString windowClass = QStringLiteral("TFrmSCJHbillGL");
    int action = 301;
    QString windowCaption = QStringLiteral("生产计划管理");
    QString title = QStringLiteral("生产计划");
    QString layoutName = QStringLiteral("SCJHbillGL");
    QString reportTemplate = QStringLiteral("frSCJHbillGL");
    QString notFoundMessage = QStringLiteral("该成品编号 \"%1\" 不存在，请检查输入？");
    QString billDeleteQuestion = QStringLiteral("真的要删除当前生产计划单 %1吗？");
    int priceKind = 1;
};
// Description of the plan bill window.
const PlanBillKind &planBillKind();

// Messages shared by every bill window.
inline const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
inline const QString kNothingToEdit = QStringLiteral("此表为空，没有记录需要修改！");
inline const QString kAlreadyAuditedNoChange = QStringLiteral("此单据已经审核，不能再修改！");
inline const QString kAlreadyAudited = QStringLiteral("此单据已经审核！");
inline const QString kAuditQuestion = QStringLiteral("审核记帐以后，单据不能再修改，真的要审核记帐吗？");
inline const QString kUnauditQuestion = QStringLiteral("此单据已经经过审核，真的要反审核此单吗？");
inline const QString kStockNote = QStringLiteral("数量显示成红色时，证明当前库存不足，完成此订单后，库存为负！");
inline const QString kTotalsFailed = QStringLiteral("操作失败，请检查数据连接... ");
inline const QString kPlanNumberEmpty = QStringLiteral("计划单号不能为空！");
inline const QString kPlanNumberTaken = QStringLiteral("计划单号不能重复，请检查！");

} // namespace velmora::bills
