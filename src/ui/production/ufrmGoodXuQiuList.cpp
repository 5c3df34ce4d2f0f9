/*
 * Implements the materials-requirement query window. The upper grid lists materials computed into
 * a scratch requirement table, and the lower grid lists the launches behind the selected material.
 * runQuery rebuilds that table through the session from three item filters, opens the list query
 * over it, then loads launches for the current row; later row changes reload the lower grid
 * through showLaunches. replenish turns the requirement rows into lines of a new raw-material
 * receipt in the bill editor window, adding the plan number of the current launch.
 */
#include "ufrmGoodXuQiuList.h"
#include "ProductionLinks.h"
#include "bills/BillKinds.h"
#include "bills/BillEditorWindow.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "production/Launches.h"
#include "production/Requirements.h"
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace velmora::ui {

using data::GridColumn;
using namespace production;

namespace {
// The same action id is used both for the permission check and for opening the receipt window in
// replenish.
constexpr int kReceiptAction = 303;
const QString kReceiptBusy = QStringLiteral("原材料入库单正在编辑，请先保存或取消当前单据！");
const QString kNoCreateRight = QStringLiteral("当前操作员没有新增单据的权限！");
const QString kReadFailed = QStringLiteral("打开操作失败，请检查数据连接... ");
} // namespace

// Static so that it can be evaluated in the constructor's base initialiser. The detail report
// frGoodXuQiuList is fed by reportDetail(), which reads the launch grid, and the list report comes
// from requirementList(). The toolbar adds 补料, bound to the virtual replenish().
QueryWindowDescription TfrmGoodXuQiuList::describe()
{
    const ListDescription list = requirementList();
    QueryWindowDescription d = describeList(list);
    d.reports = {{QStringLiteral("frGoodXuQiuList"), QStringLiteral("物料需求详细"), QStringLiteral("物料需求详细")},
                 {list.listReport, QStringLiteral("物料需求列表"), QStringLiteral("物料需求列表")}};
    d.toolbar = toolbarWith({{"tbReplenish", QStringLiteral("补料"), QStyle::SP_FileIcon, &ProductionQueryWindow::replenish}});
    return d;
}

// The session over kRequirementTable is created in the initialiser list, so it exists before any
// query runs.
TfrmGoodXuQiuList::TfrmGoodXuQiuList(QWidget *parent)
    : ProductionQueryWindow(describe(), parent),
      m_session(std::make_unique<ScratchSession>(*data::dmData(), kRequirementTable))
{
    // The three filters are code, name and type, which runQuery passes to buildRequirements in
    // that order.
    m_item = addItemFilters(0, true, {QStringLiteral("原料编号："), QStringLiteral("原料名称："), QStringLiteral("原料类型：")});
    filters()->setColumnStretch(6, 1);

    m_launches = new DataGrid;
    m_launches->setObjectName(QStringLiteral("dbgLaunch"));
    m_launches->setReadOnly(true);
    m_launches->setColumns({
        GridColumn::make(QStringLiteral("F_TCdate"), QStringLiteral("投产日期"), 80),
        GridColumn::make(QStringLiteral("F_JHcode"), QStringLiteral("生产单号"), 100),
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 80),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 120),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
        GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_TCamount"), QStringLiteral("投产数量"), 80),
        GridColumn::make(QStringLiteral("F_WGamount"), QStringLiteral("完工数量"), 80),
        GridColumn::make(QStringLiteral("F_state"), QStringLiteral("状态"), 60),
        GridColumn::make(QStringLiteral("F_memo1"), QStringLiteral("备注"), 140),
    });
    LoadGridLayout(m_launches, QStringLiteral("goodXuQiuList2"));

    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("splLists"));
    // The base grid is taken out of the body layout and placed in a vertical splitter above the
    // launch grid, sharing space 3:2.
    bodyLayout()->removeWidget(grid());
    split->addWidget(grid());
    split->addWidget(m_launches);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    bodyLayout()->addWidget(split, 1);
    // Each change of requirement row reloads the launches of that material.
    connect(grid(), &DataGrid::currentRowChanged, this, &TfrmGoodXuQiuList::showLaunches);
    // Called only after both grids, the splitter and the row-change connection are in place.
    start();
}

TfrmGoodXuQiuList::~TfrmGoodXuQiuList() = default;

// A build failure shows its message and returns false without reopening the list. On success, the
// launches follow the current row, or row 0 when none is current, or are cleared (-1) when the
// list is empty.
bool TfrmGoodXuQiuList::runQuery()
{
    const ProductionResult r =
        buildRequirements(*m_session, {m_item.code->text(), m_item.name->text(), m_item.type->text()});
    if (!r.ok) {
        showMessage(r.message, r.kind);
        return false;
    }
    const catalogue::ListQuery q = requirementListQuery(*m_session);
    rows()->open(*data::dmData(), q.sql, q.binds);
    showLaunches(rows()->rowCount() ? qMax(0, grid()->currentRow()) : -1);
    return true;
}

// Any row outside the list, including -1, clears the lower grid instead of querying. Otherwise the
// launches are found by the row's material code F_code.
void TfrmGoodXuQiuList::showLaunches(int row)
{
    data::RowSetModel *launches = m_launches->rowSet();
    if (row < 0 || row >= rows()->rowCount()) {
        launches->clearRows();
        return;
    }
    const catalogue::ListQuery q = requirementLaunchesQuery(rows()->value(row, QStringLiteral("F_code")).toString());
    launches->open(*data::dmData(), q.sql, q.binds);
}

// The detail report gets the launch grid as currently loaded, which means only the launches of the
// selected material.
report::ReportDataSet TfrmGoodXuQiuList::reportDetail() const
{
    return report::ReportDataSet::fromRowSet(*m_launches->rowSet());
}

// Checks run in this order: an empty list or a denied action returns silently, then a missing
// create right warns, then the window must open. Nothing is written into the receipt until the
// lines have been priced successfully.
void TfrmGoodXuQiuList::replenish()
{
    if (rows()->rowCount() == 0 || !actionPermitted(kReceiptAction))
        return;
    data::DataModule &dm = *data::dmData();
    if (!dm.login.bNew) {
        showMessage(kNoCreateRight, MsgWarning);
        return;
    }
    auto *receipt = qobject_cast<BillEditorWindow *>(openActionWindow(kReceiptAction));
    if (!receipt)
        return;
    // A receipt being entered there is the user's work: never replaced.
    if (receipt->mode() == BillEditorWindow::Mode::Editing) {
        showMessage(kReceiptBusy, MsgWarning);
        return;
    }
    bool priced = true;
    // Lines are built from every requirement row, not just the current one. If pricing reads fail,
    // priced comes back false.
    const QList<bills::BillLine> lines = replenishmentLines(dm, *rows(), &priced);
    if (!priced) {
        showMessage(kReadFailed, MsgError);
        return;
    }
    // newBill() runs before fillNewBill so the lines land in a fresh bill. The plan number comes
    // from the current launch, or from row 0 when none is current, or is empty when there are no
    // launches.
    receipt->newBill();
    const data::RowSetModel *launches = m_launches->rowSet();
    const int current = m_launches->currentRow();
    const QString number =
        launches->rowCount() ? launches->value(qMax(0, current), QStringLiteral("F_JHcode")).toString() : QString();
    receipt->fillNewBill(lines, number, dm.login.sOperName);
}

} // namespace velmora::ui
