/*
 * Fits the shared catalogue picker to raw materials and turns each picked row into a material
 * line. materialPicker supplies the captions, the category tree, the grid columns, the code and
 * list queries, and the editor behind "新增原材料". takeRow builds each line, looks up its last price
 * and hands it on through m_out. PickMaterialCode returns one code; PickMaterialsInto collects
 * lines for a target list.
 */
#include "uDlgGoodXz.h"
#include "uFrmGoodEdit.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/PriceLookup.h"

namespace velmora::ui {

using namespace catalogue;

namespace {
PickerDescription materialPicker()
{
    using data::GridColumn;
    PickerDescription d;
    d.objectName = QStringLiteral("TDlgGoodXz");
    d.caption = QStringLiteral("原材料选择");
    d.categoryKind = CategoryKind::Goods;
    d.categoryRoot = QStringLiteral("原材料类别");
    d.codeLabel = QStringLiteral("原料编号");
    d.nameLabel = QStringLiteral("原料名称");
    d.specLabel = QStringLiteral("原料规格");
    d.gridName = QStringLiteral("grdGoods");
    // Each column is keyed by an F_ field name, with its caption and pixel width.
    d.columns = {GridColumn::make("F_code", QStringLiteral("原料编码"), 80),
                 GridColumn::make("F_name", QStringLiteral("原料名称"), 120),
                 GridColumn::make("F_PYcode", QStringLiteral("拼音编码"), 70),
                 GridColumn::make("F_type", QStringLiteral("类型"), 110),
                 GridColumn::make("F_spec", QStringLiteral("规格"), 80),
                 GridColumn::make("F_address", QStringLiteral("产地"), 70),
                 GridColumn::make("F_Hdepot", QStringLiteral("最高库存"), 64),
                 GridColumn::make("F_Ddepot", QStringLiteral("最低库存"), 64),
                 GridColumn::make("F_price1", QStringLiteral("参考单价1"), 70),
                 GridColumn::make("F_price2", QStringLiteral("参考单价2"), 70),
                 GridColumn::make("F_amount", QStringLiteral("数量"), 60),
                 GridColumn::make("F_price", QStringLiteral("单价"), 64),
                 GridColumn::make("F_totalprice", QStringLiteral("金额"), 70),
                 GridColumn::make("F_Memo1", QStringLiteral("备注"), 120)};
    d.codeQuery = &materialCodePickQuery;
    d.codeCountText = &materialCodePickCountText;
    d.listQuery = &materialPickerQuery;
    d.newCaption = QStringLiteral("新增原材料");
    d.addNew = &TFrmGoodEdit::runFromPicker;
    return d;
}
} // namespace

// A fresh description is built for each dialog and passed with mode to the base picker.
TDlgGoodXz::TDlgGoodXz(QWidget *parent, Mode mode) : CataloguePicker(parent, mode, materialPicker()) {}

void TDlgGoodXz::setTarget(PickTarget target, const QString &ownerNumber, MaterialLineSink sink)
{
    // m_out starts with PickTarget::BillOfMaterials; this call replaces the target, owner number
    // and sink together.
    m_out.set(target, ownerNumber, std::move(sink));
}

void TDlgGoodXz::takeRow(data::DataModule &dm, int row)
{
    // takenLine fills the line from the row and the owner number; address is added here from
    // F_address.
    MaterialPickLine l = takenLine<MaterialPickLine>(row, m_out.ownerNumber);
    l.address = rowValue(row, "F_address").toString();
    // A bill of materials belongs to no bill: every receipt counts.
    const QString bill = m_out.target == PickTarget::BillOfMaterials ? QString() : m_out.ownerNumber;
    l.price = LastMaterialPrice(dm, l.goodCode, bill, 1);
    m_out.hand(l);
}

QString PickMaterialCode(QWidget *parent, const QString &initialCode)
{
    TDlgGoodXz dlg(parent, TDlgGoodXz::Mode::PickCode);
    return pickCode(dlg, initialCode);
}

QList<MaterialPickLine> PickMaterialsInto(QWidget *parent, PickTarget target, const QString &ownerNumber,
                                          const MaterialLineSink &sink)
{
    TDlgGoodXz dlg(parent, TDlgGoodXz::Mode::PickInto);
    dlg.setTarget(target, ownerNumber, sink);
    // runPicker returns once the dialog closes; taken then holds the lines in the order they were
    // handed over.
    runPicker(dlg);
    return dlg.taken();
}

} // namespace velmora::ui
