/*
 * Shows production progress that is rebuilt into a scratch table at each query, and lets the
 * operator jump from a row into two detail statistics windows. The constructor creates the
 * ScratchSession on the progress table before the filters exist, adds item, production-number and
 * date filters, and puts the two jump actions on the grid's context menu. runQuery first fills the
 * scratch table with buildProgress and only if that succeeds opens progressListQuery over it. The
 * session lives as long as the window, so every query reuses it.
 */
#include "ufrmSCjinduList.h"
#include "ProductionLinks.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "production/Progress.h"
#include <QAction>
#include <QLineEdit>

namespace velmora::ui {

using namespace production;

namespace {
// Action numbers that are both checked by actionPermitted and passed to openActionWindow in jump.
constexpr int kPurchaseDetailAction = 402;    // 原材料出入库明细
constexpr int kRequisitionDetailAction = 404; // 材料生产领用明细
} // namespace

QueryWindowDescription TfrmSCjinduList::describe()
{
    QueryWindowDescription d = describeList(progressList());
    d.toolbar = toolbarWith({{"tbOperate", QStringLiteral("操作"), QStyle::SP_ArrowDown,
                              &ProductionQueryWindow::showOperations}});
    return d;
}

TfrmSCjinduList::TfrmSCjinduList(QWidget *parent)
    : ProductionQueryWindow(describe(), parent),
      m_session(std::make_unique<ScratchSession>(*data::dmData(), kProgressTable))
{
    // Row 0 gets the code, name and category boxes, in the order of the three captions.
    m_item = addItemFilters(0, false, {QStringLiteral("货    号："), QStringLiteral("品    名："), QStringLiteral("类    型：")});
    edtNumber = addText(1, 0, QStringLiteral("生产单号："), "edtNumber");
    m_dates = addDateRange(1, 2, QStringLiteral("投产日期："));
    setPeriod(m_dates);
    filters()->setColumnStretch(6, 1);

    auto *purchases = new QAction(QStringLiteral("查看原料采购"), this);
    purchases->setObjectName(QStringLiteral("actViewPurchases"));
    connect(purchases, &QAction::triggered, this, &TfrmSCjinduList::viewPurchases);
    auto *requisitions = new QAction(QStringLiteral("查看领料进度"), this);
    requisitions->setObjectName(QStringLiteral("actViewRequisitions"));
    connect(requisitions, &QAction::triggered, this, &TfrmSCjinduList::viewRequisitions);
    grid()->setContextActions({purchases, requisitions});
    start();
}

// Defined here rather than in the header because unique_ptr must see the complete ScratchSession
// type to destroy it.
TfrmSCjinduList::~TfrmSCjinduList() = default;

bool TfrmSCjinduList::runQuery()
{
    ProgressFilter f;
    f.code = m_item.code->text();
    f.name = m_item.name->text();
    f.categoryPath = m_item.type->text();
    f.number = edtNumber->text();
    f.from = m_dates.fromDate();
    f.to = m_dates.toDate();
    const ProductionResult r = buildProgress(*m_session, f);
    if (!r.ok) {
        // A failed build returns before the list query, so the row set is not reopened.
        showMessage(r.message, r.kind);
        return false;
    }
    const catalogue::ListQuery q = progressListQuery(*m_session);
    rows()->open(*data::dmData(), q.sql, q.binds);
    return true;
}

void TfrmSCjinduList::viewPurchases()
{
    jump(kPurchaseDetailAction);
}

void TfrmSCjinduList::viewRequisitions()
{
    jump(kRequisitionDetailAction);
}

void TfrmSCjinduList::jump(int action)
{
    if (rows()->rowCount() == 0 || !actionPermitted(action))
        return;
    // F_SCcode is read from the current row, or from row 0 when the grid reports no current row.
    const QString number = rows()->value(qMax(0, grid()->currentRow()), QStringLiteral("F_SCcode")).toString();
    // When openActionWindow returns null, nothing more happens. If the window has no such slot,
    // invokeMethod fails and the number is dropped.
    if (QWidget *target = openActionWindow(action))
        QMetaObject::invokeMethod(target, "queryProductionNumber", Q_ARG(QString, number));
}

} // namespace velmora::ui
