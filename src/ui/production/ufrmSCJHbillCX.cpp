/*
 * Lists plan bills that match the filter panel and opens the plan of a row on double-click. The
 * constructor builds the filters: a date range that also serves as the window's period, department
 * and handler combos loaded once from code lists, plain text boxes, two boxes filled through
 * pickers and an audit radio row. It then shades every second grid row and calls start(). runQuery
 * copies every filter into a PlanQueryFilter, lets planBillQuery turn it into SQL and binds for
 * the data module's engine, and opens that in the row set. openCurrentPlan takes the date and code
 * of the current row and hands them to the plan window.
 */
#include "ufrmSCJHbillCX.h"
#include "ProductionLinks.h"
#include "bills/BillsDetail.h"
#include "bills/uFrmSCJHbillGL.h"
#include "catalogue/CodeLists.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"
#include "production/PlanQuery.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace velmora::ui {

using namespace production;

namespace {
// Action number that actionPermitted must allow before openCurrentPlan opens anything.
constexpr int kPlanAction = 301;
const QColor kEvenRowShade(255, 228, 200);

// Editable with NoInsert, so typed text stays in the box for the query but is never added to the
// item list. Items come from the code list once, at construction. Index -1 makes the box start
// blank instead of on the first item.
QComboBox *codeListBox(const char *name, const QString &kind)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(catalogue::codeListItems(*data::dmData(), kind));
    combo->setCurrentIndex(-1);
    return combo;
}
} // namespace

QueryWindowDescription TfrmSCJHbillCX::describe()
{
    QueryWindowDescription d = describeList(planQueryList());
    d.hideDesignWithoutRight = true;
    d.toolbar = toolbarWith({}, QStringLiteral("输出"));
    return d;
}

TfrmSCJHbillCX::TfrmSCJHbillCX(QWidget *parent) : ProductionQueryWindow(describe(), parent)
{
    m_dates = addDateRange(0, 0, QStringLiteral("开单日期："));
    setPeriod(m_dates);
    cbbDepot = codeListBox("cbbDepot", QStringLiteral("depot"));
    filters()->addWidget(new QLabel(QStringLiteral("部    门：")), 0, 4);
    filters()->addWidget(cbbDepot, 0, 5);
    edtOldCode = addText(1, 0, QStringLiteral("原始单号："), "edtOldCode");
    cbbEmpName = codeListBox("cbbEmpName", QStringLiteral("empname"));
    filters()->addWidget(new QLabel(QStringLiteral("经 手 人：")), 1, 2);
    filters()->addWidget(cbbEmpName, 1, 3);
    edtName = addText(1, 4, QStringLiteral("品    名："), "edtName");
    edtCode = addPicked(2, 0, QStringLiteral("货    号："), "edtCode", "btnCode", &PickProductCode);
    // The category picker starts from the path already in the box and returns the chosen category
    // path.
    edtType = addPicked(2, 2, QStringLiteral("类    型："), "edtType", "btnType", [](QWidget *p, const QString &path) {
        return TFrmTreeCodeMan::PickCategory(p, catalogue::CategoryKind::Products, path);
    });
    auto *audit = new QWidget;
    auto *auditRow = new QHBoxLayout(audit);
    auditRow->setContentsMargins(0, 0, 0, 0);
    rbAll = new QRadioButton(QStringLiteral("全部"));
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    rbChecked = new QRadioButton(QStringLiteral("已审核"));
    rbChecked->setObjectName(QStringLiteral("rbChecked"));
    rbUnchecked = new QRadioButton(QStringLiteral("未审核"));
    rbUnchecked->setObjectName(QStringLiteral("rbUnchecked"));
    auditRow->addWidget(rbAll);
    auditRow->addWidget(rbChecked);
    auditRow->addWidget(rbUnchecked);
    filters()->addWidget(audit, 2, 4, 1, 2);
    // Only column 6 stretches, so extra width goes past the filter columns and they keep their
    // natural size.
    filters()->setColumnStretch(6, 1);

    const QColor shade = kEvenRowShade;
    // Rows are zero-based, so the second, fourth and later displayed rows get the shade: row 1
    // gives (1+1)%2 == 0 and is shaded, while row 0 gives 1 and keeps the default background.
    rows()->setCellStyler([shade](const data::RowSetModel &, int row, int) {
        data::CellStyle style;
        if ((row + 1) % 2 == 0)
            style.background = shade;
        return style;
    });
    // The double-click ignores which cell was hit; openCurrentPlan works from the grid's current
    // row.
    connect(grid()->view(), &QAbstractItemView::doubleClicked, this, [this] { openCurrentPlan(); });
    start();
}

bool TfrmSCJHbillCX::runQuery()
{
    PlanQueryFilter f;
    f.from = m_dates.fromDate();
    f.to = m_dates.toDate();
    f.depot = cbbDepot->currentText();
    f.oldCode = edtOldCode->text();
    f.empName = cbbEmpName->currentText();
    f.name = edtName->text();
    f.code = edtCode->text();
    f.categoryPath = edtType->text();
    // Only the "已审核" or "未审核" buttons narrow the result; with neither checked (rbAll is the
    // default) every bill is kept.
    f.audit = rbChecked->isChecked() ? AuditChoice::Audited
              : rbUnchecked->isChecked() ? AuditChoice::NotAudited
                                         : AuditChoice::All;
    data::DataModule &dm = *data::dmData();
    const catalogue::ListQuery q = planBillQuery(dm.engine(), f);
    // The query's success is whatever the row set's open reports.
    return rows()->open(dm, q.sql, q.binds);
}

QWidget *TfrmSCJHbillCX::openCurrentPlan()
{
    // Opening nothing when the list is empty avoids reading fields from a row that does not exist.
    if (rows()->rowCount() == 0 || !actionPermitted(kPlanAction))
        return nullptr;
    // With no current row the grid reports -1, and qMax turns that into row 0, the first plan.
    const int row = qMax(0, grid()->currentRow());
    return TFrmSCJHbillGL::showBill(bills::detail::dateOf(rows()->value(row, QStringLiteral("F_makeDate"))),
                                    rows()->value(row, QStringLiteral("F_code")).toString());
}

} // namespace velmora::ui
