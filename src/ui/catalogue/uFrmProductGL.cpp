/*
 * Sets up the finished-products (BOM) list window: a description that the base list window uses
 * for its columns, search, category filter, editing and deletion, plus a second, read-only grid of
 * bill-of-materials lines. The constructor adds that grid to the body splitter after the base
 * window's panes. Each change of the current product row reloads the grid from the product's code.
 * The grid's rows also serve as the detail data set for reports.
 */
#include "uFrmProductGL.h"
#include "uFrmProductEdit.h"
#include "catalogue/Products.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QAbstractItemView>
#include <QSplitter>

namespace velmora::ui {

using namespace catalogue;

namespace {
// Columns of the BOM grid: the code column's footer shows a fixed label, and the quantity and
// amount columns show footer sums.
QList<data::GridColumn> bomColumns()
{
    using data::GridColumn;
    GridColumn code = GridColumn::make(QStringLiteral("F_goodCode"), QStringLiteral("原料编码"), 90);
    code.footerType = data::FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("数量"), 70);
    amount.footerType = data::FooterType::Sum;
    GridColumn total = GridColumn::make(QStringLiteral("F_totalprice"), QStringLiteral("金额"), 90);
    total.footerType = data::FooterType::Sum;
    return {code,
            GridColumn::make(QStringLiteral("F_goodName"), QStringLiteral("原料名称"), 130),
            GridColumn::make(QStringLiteral("F_Type"), QStringLiteral("类型"), 120),
            GridColumn::make(QStringLiteral("F_Spec"), QStringLiteral("规格"), 90),
            GridColumn::make(QStringLiteral("F_Unit"), QStringLiteral("单位"), 50),
            GridColumn::make(QStringLiteral("F_Price"), QStringLiteral("单价"), 80),
            amount,
            total,
            GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 160)};
}
} // namespace

CatalogueListDescription TFrmProductGL::describe()
{
    using data::GridColumn;
    CatalogueListDescription d;
    d.className = QStringLiteral("TFrmProductGL");
    d.caption = QStringLiteral("产成品(BOM)管理");
    d.layoutName = QStringLiteral("ProcductInfo1");
    d.exportTitle = QStringLiteral("产成品(BOM)资料");
    d.reports = {{QStringLiteral("frProductGL"), QStringLiteral("打印产成品档案列表"), QStringLiteral("设置产成品档案列表")},
                 {QStringLiteral("frProductGL1"), QStringLiteral("打印产成品明细列表"), QStringLiteral("设置产成品明细列表")}};
    d.searchFields = productFieldItems();
    d.columns = {
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 90),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 130),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 120),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 90),
        GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_price1"), QStringLiteral("参考价一"), 80),
        GridColumn::make(QStringLiteral("F_price2"), QStringLiteral("参考价二"), 80),
        GridColumn::make(QStringLiteral("F_deptUp"), QStringLiteral("库存上限"), 70),
        GridColumn::make(QStringLiteral("F_deptDown"), QStringLiteral("库存下限"), 70),
        GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("期初数量"), 70),
        GridColumn::make(QStringLiteral("F_price"), QStringLiteral("单价"), 80),
        GridColumn::make(QStringLiteral("F_totalprice"), QStringLiteral("金额"), 90),
        GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 160),
    };
    d.stoppedField = QStringLiteral("F_flag");
    d.searchOnOpen = true;
    // The box only counts at the next search.
    d.searchOnStoppedToggle = false;
    d.categoryKind = CategoryKind::Products;
    d.categoryRoot = QStringLiteral("产成品类型");
    d.typeChangeQuestion = kProductTypeQuestion;
    d.query = [](data::Engine engine, const ListSearch &s) {
        ProductSearch p;
        // A negative search field index means no field; any other index is shifted by one, so list
        // index 0 becomes ProductField(1).
        p.field = s.field < 0 ? ProductField::None : ProductField(s.field + 1);
        p.text = s.text;
        p.categoryPath = s.categoryPath;
        p.includeStopped = s.includeStopped;
        return productListQuery(engine, p);
    };
    d.edit = &TFrmProductEdit::run;
    // The delete question is worded from the product's code, read from the row being deleted.
    d.deleteQuestion = [](const data::RowSetModel &rows, int row) {
        return productDeleteQuestion(rows.value(row, QStringLiteral("F_code")).toString());
    };
    // The delete goes by F_ID, not by code. A failure is shown only when it carries a message, and
    // the result tells the caller whether the row is gone.
    d.deleteRow = [](const data::RowSetModel &rows, int row) {
        const SaveResult r = deleteProduct(*data::dmData(), rows.value(row, QStringLiteral("F_ID")).toLongLong());
        if (!r.ok && !r.message.isEmpty())
            showMessage(r.message, r.kind);
        return r.ok;
    };
    return d;
}

// describe() is static, so it can build the description before the base class exists.
TFrmProductGL::TFrmProductGL(QWidget *parent) : CatalogueListWindow(describe(), parent)
{
    m_bom = new DataGrid;
    m_bom->setObjectName(QStringLiteral("dbgDetail"));
    m_bom->setReadOnly(true);
    m_bom->setTitleSort(DataGrid::TitleSort::AscendingFirst);
    m_bom->setColumns(bomColumns());
    // A double click on a BOM line opens the list's current product, not the line itself.
    connect(m_bom->view(), &QAbstractItemView::doubleClicked, this, &CatalogueListWindow::openCurrent);
    bodySplitter()->addWidget(m_bom);
    // The first splitter pane gets stretch 3 and the second gets 2.
    bodySplitter()->setStretchFactor(0, 3);
    bodySplitter()->setStretchFactor(1, 2);

    // The BOM grid keeps its own saved layout, separate from the one named in describe().
    LoadGridLayout(m_bom, QStringLiteral("ProcductInfo2"));
    ApplyNumberFormats(m_bom, 1);
    showFooterWhenUsed(m_bom);
    // start() comes last: currentRowChanged dereferences m_bom, so anything that may move the
    // current row has to wait until the grid is built.
    start();
}

void TFrmProductGL::currentRowChanged(int row)
{
    data::DataModule &dm = *data::dmData();
    // No current product (row -1) leaves an empty BOM grid instead of stale lines.
    if (row < 0) {
        m_bom->rowSet()->clearRows();
        return;
    }
    // BOM lines are looked up by the product's F_code.
    const ListQuery q = bomLinesQuery(rows()->value(row, QStringLiteral("F_code")).toString());
    m_bom->rowSet()->open(dm, q.sql, q.binds);
}

report::ReportDataSet TFrmProductGL::reportDetail() const
{
    return report::ReportDataSet::fromRowSet(*m_bom->rowSet());
}

} // namespace velmora::ui
