/*
 * Sets up the raw-material list window. describe() fills a CatalogueListDescription with the grid
 * columns, search fields, category tree root and stopped field. It also supplies callbacks for
 * querying, editing, the delete question and the deletion itself. The constructor hands that
 * description to CatalogueListWindow and then calls start(). Each callback reads the row's values
 * by field name from the list's RowSetModel.
 */
#include "uFrmGoodGl.h"
#include "uFrmGoodEdit.h"
#include "catalogue/Materials.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"

namespace velmora::ui {

using namespace catalogue;

CatalogueListDescription TFrmGoodGl::describe()
{
    using data::GridColumn;
    CatalogueListDescription d;
    d.className = QStringLiteral("TFrmGoodGl");
    d.caption = QStringLiteral("原材料管理");
    d.layoutName = QStringLiteral("goodgl");
    d.exportTitle = QStringLiteral("原材料资料列表");
    d.reports = {{QStringLiteral("frGoodGl"), {}, {}}};
    d.searchFields = materialFieldItems();
    d.columns = {
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("原料编码"), 90),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("原料名称"), 130),
        GridColumn::make(QStringLiteral("F_PYcode"), QStringLiteral("拼音编码"), 80),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 120),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 90),
        GridColumn::make(QStringLiteral("F_Hdepot"), QStringLiteral("最高库存"), 70),
        GridColumn::make(QStringLiteral("F_Ddepot"), QStringLiteral("最低库存"), 70),
        GridColumn::make(QStringLiteral("F_price1"), QStringLiteral("参考单价1"), 80),
        GridColumn::make(QStringLiteral("F_price2"), QStringLiteral("参考单价2"), 80),
        GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("数量"), 70),
        GridColumn::make(QStringLiteral("F_price"), QStringLiteral("单价"), 80),
        GridColumn::make(QStringLiteral("F_totalprice"), QStringLiteral("金额"), 90),
        GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 160),
    };
    d.stoppedField = QStringLiteral("F_Flag");
    d.categoryKind = CategoryKind::Goods;
    d.categoryRoot = QStringLiteral("原材料类型");
    d.typeChangeQuestion = kMaterialTypeQuestion;
    d.query = [](data::Engine engine, const ListSearch &s) {
        MaterialSearch m;
        // A negative search field means no field. Otherwise the index is shifted by one, so
        // s.field 0 becomes MaterialField(1) and s.field 2 becomes MaterialField(3).
        m.field = s.field < 0 ? MaterialField::None : MaterialField(s.field + 1);
        m.text = s.text;
        m.categoryPath = s.categoryPath;
        m.includeStopped = s.includeStopped;
        return materialListQuery(engine, m);
    };
    // Editing opens through TFrmGoodEdit::run, whose last argument is the category path.
    d.edit = &TFrmGoodEdit::run;
    // The question names the material by the row's F_name.
    d.deleteQuestion = [](const data::RowSetModel &rows, int row) {
        return materialDeleteQuestion(rows.value(row, QStringLiteral("F_name")).toString());
    };
    d.deleteTitle = kSystemPromptTitle;
    // The row is deleted by its F_ID through the shared data module from dmData().
    d.deleteRow = [](const data::RowSetModel &rows, int row) {
        return deleteMaterial(*data::dmData(), rows.value(row, QStringLiteral("F_ID")).toLongLong());
    };
    return d;
}

// describe() is called in the initializer, so the base class gets the full description while it is
// being built.
TFrmGoodGl::TFrmGoodGl(QWidget *parent) : CatalogueListWindow(describe(), parent)
{
    start();
}

} // namespace velmora::ui
