/*
 * Turns a stock-bill kind, found by its flag, into the BillEditorDescription that a bill editor
 * window is built from. The description carries captions, optional header fields, notes, line
 * columns, toolbar, report variants and the picker target. Its store gets lambdas that capture the
 * flag or stock class by value, so the generic window reaches the kind-specific bill functions
 * without knowing the kind. Outgoing kinds, those with a stock class other than kNoStockCheck,
 * also get the shortage and current-stock functions, and their stock note moves from the header to
 * below the grid.
 */
#include "BillEditorWindow.h"
#include "bills/BillKinds.h"
#include "bills/StockLookup.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgGoodXz.h"

namespace velmora::ui {

namespace {

// Raw-material and product targets come from two different enums, so both are returned as int. Any
// flag not listed, including an unknown one, falls through to the sales-issue product target.
int pickTargetOf(int flag)
{
    switch (flag) {
    case bills::kMaterialReceipt: return int(PickTarget::RawReceipt);
    case bills::kMaterialIssue: return int(PickTarget::RawIssue);
    case bills::kRequisition: return int(PickTarget::Requisition);
    case bills::kRequisitionReturn: return int(PickTarget::RequisitionReturn);
    case bills::kProductReceipt: return int(ProductPickTarget::ProductReceipt);
    case bills::kProductIssue: return int(ProductPickTarget::ProductIssue);
    case bills::kSalesReturn: return int(ProductPickTarget::SalesReturn);
    default: return int(ProductPickTarget::SalesIssue);
    }
}

} // namespace

// The line columns every bill window starts from; a stored layout may
// reorder or hide them, and the kinds and buttons follow the fields.
QList<LineColumn> billLineColumns(const QString &codeCaption, const QString &nameCaption, const QString &memField)
{
    using data::GridColumn;
    using data::NumberKind;
    // The code column's footer shows fixed text, while the quantity and money columns sum their
    // values in the footer.
    GridColumn code = GridColumn::make(QStringLiteral("F_GoodCode"), codeCaption, 90);
    code.footerType = data::FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = GridColumn::make(QStringLiteral("F_Amount"), QStringLiteral("数量"), 70);
    amount.footerType = data::FooterType::Sum;
    GridColumn total = GridColumn::make(QStringLiteral("F_TotalPrice"), QStringLiteral("金额"), 90);
    total.footerType = data::FooterType::Sum;
    // Each entry pairs a grid column with the number kind its values are shown in. The memo column
    // uses the field name passed in, so each bill keeps its memo under its own field.
    return {
        {code, NumberKind::Text, true},
        {GridColumn::make(QStringLiteral("F_GoodName"), nameCaption, 140), NumberKind::Text, true},
        {GridColumn::make(QStringLiteral("F_Type"), QStringLiteral("类型"), 110)},
        {GridColumn::make(QStringLiteral("F_Spec"), QStringLiteral("规格"), 80)},
        {GridColumn::make(QStringLiteral("F_Unit"), QStringLiteral("单位"), 50)},
        {amount, NumberKind::Quantity},
        {GridColumn::make(QStringLiteral("F_Price"), QStringLiteral("单价"), 70), NumberKind::Price},
        {total, NumberKind::Money},
        {GridColumn::make(memField, QStringLiteral("备注"), 150)},
    };
}

BillEditorDescription describeStockBill(int flag)
{
    const bills::BillKind *k = bills::billKind(flag);
    // flag must be a kind that billKind knows, as the assert requires.
    Q_ASSERT(k);
    BillEditorDescription d;
    d.className = k->windowClass;
    d.caption = k->windowCaption;
    d.title = k->title;
    d.action = k->action;
    d.flag = k->flag;
    d.businessDateCaption = k->businessDateCaption;
    d.typeCaption = k->typeCaption;
    d.typeList = k->typeList;
    d.typeInitialItems = k->typeInitialItems;
    // The partner caption stays empty for kinds without a partner, and buildHeader adds the
    // partner box only when that caption is set.
    if (k->partner != bills::PartnerKind::None) {
        d.partnerCaption = k->partnerCaption;
        d.partnerKind = int(k->partner);
    }
    d.departmentCaption = k->departmentCaption;
    d.productionInSCcode = k->productionNumberField == bills::ProductionNumberField::SCcode;
    if (k->showsSourceNumber)
        d.sourceCaption = QStringLiteral("原始单号：");
    d.productLine = k->hasProductLine;
    d.rebuildFromBom = k->rebuildsFromBom;
    // A kind counts as outgoing when it has a stock class to check. This choice selects the stock
    // lambdas below and the red-quantity styling in buildUi.
    d.outgoing = k->stockClass != bills::kNoStockCheck;
    d.materials = k->holdsMaterials();
    d.focusBackOnUnknown = k->holdsMaterials();
    d.notes = k->notes;
    // removeAll drops every copy of the stock note from the header notes, so it shows once, under
    // the grid.
    if (d.outgoing) {
        d.notes.removeAll(bills::kStockNote);
        d.gridNote = bills::kStockNote;
    }
    // memField is not assigned in this function, so the memo column uses whatever
    // BillEditorDescription initialises it to.
    d.columns = billLineColumns(k->codeCaption, k->nameCaption, d.memField);
    d.fixedFields = {QStringLiteral("F_GoodName"), QStringLiteral("F_Type"), QStringLiteral("F_Spec"),
                     QStringLiteral("F_Unit")};
    d.layoutName = k->layoutName;
    d.toolbar = standardBillToolbar();
    // value(i) returns an empty string when a caption list is shorter than templates. For example,
    // with 3 templates and 2 print captions, the third variant gets an empty print caption and
    // does not index out of range.
    for (int i = 0; i < k->templates.size(); ++i)
        d.reports << ReportVariant{k->templates.value(i), k->printCaptions.value(i), k->designCaptions.value(i)};
    d.notFoundMessage = k->notFoundMessage;
    d.zeroQuantityMessage = k->zeroQuantityMessage;
    d.lineDeleteQuestion = k->lineDeleteQuestion;
    d.billDeleteQuestion = k->billDeleteQuestion;
    d.pickTarget = pickTargetOf(flag);

    // The stock class is copied into a local so the lambda captures a plain int rather than the
    // kind pointer.
    const int stockClass = k->stockClass;
    BillStore &s = d.store;
    // Each store function captures flag by value, so it stays valid after this function returns
    // and the description is copied.
    s.day = [flag](data::DataModule &dm, QDate day, bool *ok) { return bills::dayBills(dm, flag, day, ok); };
    s.lines = [flag](data::DataModule &dm, const QString &code, bool *ok) {
        return bills::billLines(dm, flag, code, ok);
    };
    s.save = [](data::DataModule &dm, const bills::BillDraft &draft) { return bills::saveBill(dm, draft); };
    s.remove = [](data::DataModule &dm, const QString &code) { return bills::deleteBill(dm, code); };
    s.audit = [](data::DataModule &dm, const QString &code) { return bills::auditBill(dm, code); };
    s.unaudit = [](data::DataModule &dm, const QString &code) { return bills::unauditBill(dm, code); };
    // For kinds that are not outgoing, shortLines and stocks stay empty.
    if (d.outgoing) {
        s.shortLines = [](data::DataModule &dm, const QString &code, QString *error) {
            return bills::auditShortLines(dm, code, error);
        };
        s.stocks = [stockClass](data::DataModule &dm, const QStringList &codes, const QString &bill) {
            return bills::CurrentStocks(dm, codes, bill, stockClass);
        };
    }
    s.lookup = [flag](data::DataModule &dm, const QString &goodCode, const QString &billCode, bool *ok) {
        return bills::lineForCode(dm, flag, goodCode, billCode, ok);
    };
    s.nextNumber = [flag](data::DataModule &dm, bool *ok, QString *message) {
        return bills::NextSerialCode(dm, flag, ok, message);
    };
    return d;
}

} // namespace velmora::ui
