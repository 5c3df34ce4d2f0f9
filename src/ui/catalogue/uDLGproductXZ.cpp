/*
 * Configures the shared catalogue picker for finished products and routes taken products to a
 * bill. productPicker fills the description: product categories in the tree, code, name and spec
 * filters, eleven grid columns and the product list statements. TDLGproductXZ hands each taken row
 * to its PickTargetOf, which records it and passes it to the sink. The picker closes after one row
 * for the two requisition header targets.
 */
#include "uDLGproductXZ.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/Materials.h"
#include "catalogue/PriceLookup.h"

namespace velmora::ui {

using namespace catalogue;

namespace {
PickerDescription productPicker()
{
    using data::GridColumn;
    PickerDescription d;
    d.objectName = QStringLiteral("TDLGproductXZ");
    d.caption = QStringLiteral("产成品选择");
    d.categoryKind = CategoryKind::Products;
    d.categoryRoot = QStringLiteral("产成品类型");
    d.codeLabel = QStringLiteral("货号");
    d.nameLabel = QStringLiteral("品名");
    d.specLabel = QStringLiteral("规格");
    d.gridName = QStringLiteral("grdProducts");
    d.columns = {GridColumn::make("F_code", QStringLiteral("货号"), 80),
                 GridColumn::make("F_name", QStringLiteral("品名"), 120),
                 GridColumn::make("F_type", QStringLiteral("类型"), 110),
                 GridColumn::make("F_spec", QStringLiteral("规格"), 80),
                 GridColumn::make("F_unit", QStringLiteral("单位"), 50),
                 GridColumn::make("F_price1", QStringLiteral("参考单价一"), 76),
                 GridColumn::make("F_price2", QStringLiteral("参考单价二"), 76),
                 GridColumn::make("F_Memo1", QStringLiteral("备注"), 120),
                 GridColumn::make("F_amount", QStringLiteral("期初库存"), 64),
                 GridColumn::make("F_price", QStringLiteral("单价"), 64),
                 GridColumn::make("F_totalprice", QStringLiteral("金额"), 70)};
    d.codeQuery = &productCodePickQuery;
    d.codeCountText = &pickerCountText;
    d.listQuery = &productPickerQuery;
    return d;
}
} // namespace

TDLGproductXZ::TDLGproductXZ(QWidget *parent, Mode mode) : CataloguePicker(parent, mode, productPicker()) {}

bool TDLGproductXZ::closesOnTake() const
{
    return m_out.target == ProductPickTarget::RequisitionHeader
           || m_out.target == ProductPickTarget::RequisitionReturnHeader;
}

void TDLGproductXZ::setTarget(ProductPickTarget target, const QString &ownerNumber, ProductLineSink sink)
{
    // Must be called before the picker runs, since takeRow reads the target and owner number from
    // here.
    m_out.set(target, ownerNumber, std::move(sink));
}

void TDLGproductXZ::takeRow(data::DataModule &dm, int row)
{
    // The shared fields come from the row; only the price depends on the target. A plan bill uses
    // the row's own F_price, and every other target asks LastProductPrice for this code and owner
    // number.
    ProductPickLine l = takenLine<ProductPickLine>(row, m_out.ownerNumber);
    if (m_out.target == ProductPickTarget::PlanBill)
        l.price = rowValue(row, "F_price").toDouble();
    else
        l.price = LastProductPrice(dm, l.goodCode, m_out.ownerNumber, 3);
    m_out.hand(l);
}

QString PickProductCode(QWidget *parent, const QString &initialCode)
{
    TDLGproductXZ dlg(parent, TDLGproductXZ::Mode::PickCode);
    return pickCode(dlg, initialCode);
}

QList<ProductPickLine> PickProductsInto(QWidget *parent, ProductPickTarget target, const QString &ownerNumber,
                                        const ProductLineSink &sink)
{
    TDLGproductXZ dlg(parent, TDLGproductXZ::Mode::PickInto);
    dlg.setTarget(target, ownerNumber, sink);
    runPicker(dlg);
    // Once the dialog has closed, taken holds every handed line in the order taken.
    return dlg.taken();
}

} // namespace velmora::ui
