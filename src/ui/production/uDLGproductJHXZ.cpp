/*
 * Provides the modal picker that starts a production launch, either from a catalogue product (page
 * 成品) or from a plan line that still has an unlaunched remainder (page 计划). A category tree, a
 * field combo and a text box all feed search(). search() builds a product query or a
 * plan-remainder query, depending on which stacked page is shown, and reloads that page's grid.
 * select() turns the current row into a LaunchDraft and opens TfrmProductTCedit in the matching
 * mode. When a launch is written, select() marks the product taken or drops the plan remainder,
 * passes the new id to the caller's callback and searches again. The two sessions made in the
 * constructor live as long as the dialog and are shared by search() and select().
 */
#include "uDLGproductJHXZ.h"
#include "ufrmProductTCedit.h"
#include "app/DialogSeam.h"
#include "catalogue/CatalogueListWindow.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/PickerScratch.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include "data/GridOperations.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "production/Launches.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmora::ui {

using data::GridColumn;
using namespace production;

namespace {
// Both pages use this setup: a read-only grid with the given columns and number formats applied.
// The name passed in becomes the grid's objectName.
DataGrid *pageGrid(const char *name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QLatin1String(name));
    grid->setReadOnly(true);
    grid->setColumns(columns);
    ApplyNumberFormats(grid, 1);
    return grid;
}

// Copies the five descriptive fields that both pages' column sets contain into a fresh draft.
// Number, amount, date and memo keep their defaults, so select() fills the plan-specific ones
// afterwards.
LaunchDraft draftOf(const data::RowSetModel &rows, int row)
{
    auto text = [&](const char *field) { return rows.value(row, QLatin1String(field)).toString(); };
    LaunchDraft d;
    d.code = text("F_code");
    d.name = text("F_name");
    d.type = text("F_type");
    d.spec = text("F_spec");
    d.unit = text("F_unit");
    return d;
}
} // namespace

// The dialog lives on the stack for the length of the modal run. select() never closes it, so the
// callback can fire several times, once per launch written, before the user closes the picker.
void TDLGproductJHXZ::run(QWidget *parent, const std::function<void(qint64)> &added)
{
    TDLGproductJHXZ dialog(parent, added);
    execDialog(&dialog);
}

TDLGproductJHXZ::TDLGproductJHXZ(QWidget *parent, std::function<void(qint64)> added)
    : QDialog(parent), m_added(std::move(added))
{
    setObjectName(QStringLiteral("TDLGproductJHXZ"));
    setWindowTitle(QStringLiteral("产成品选择"));
    data::DataModule &dm = *data::dmData();
    // The taken-products session goes into every product query and is updated by take() in
    // select().
    m_taken = std::make_unique<catalogue::PickerSession>(dm);
    // Scratch session over the table tempJHproduct; it holds the plan remainders that the plan
    // page lists and that select() drops from.
    m_plans = std::make_unique<ScratchSession>(dm, QStringLiteral("tempJHproduct"));

    tvCategory = new QTreeView;
    tvCategory->setObjectName(QStringLiteral("tvCategory"));
    tvCategory->setHeaderHidden(true);
    tvCategory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCategory->setExpandsOnDoubleClick(false);
    m_tree = new QStandardItemModel(tvCategory);
    tvCategory->setModel(m_tree);
    // The root is expanded and made current, so categoryPath() has a valid index on the very first
    // search.
    QStandardItem *root =
        categoryTreeItem(catalogue::FillCategoryTree(dm, QStringLiteral("产成品类型"), catalogue::CategoryKind::Products));
    m_tree->appendRow(root);
    tvCategory->expand(root->index());
    tvCategory->setCurrentIndex(root->index());
    // Double-clicking a category filters by it; expanding on double-click is turned off so that
    // the gesture only searches.
    connect(tvCategory, &QTreeView::doubleClicked, this, &TDLGproductJHXZ::search);

    cbbField = new QComboBox;
    cbbField->setObjectName(QStringLiteral("cbbField"));
    edtValue = new QLineEdit;
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // Every keystroke searches again. showPlanPage blocks this signal while it clears the box, so
    // a page switch runs only one search of its own.
    connect(edtValue, &QLineEdit::textChanged, this, &TDLGproductJHXZ::search);
    auto *go = new QPushButton(QStringLiteral("查询"));
    go->setObjectName(QStringLiteral("btnSearch"));
    // With autoDefault off, Enter in the dialog does not press this button; searching already
    // follows the text.
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, &TDLGproductJHXZ::search);
    rbProduct = new QRadioButton(QStringLiteral("成品"));
    rbProduct->setObjectName(QStringLiteral("rbProduct"));
    rbPlan = new QRadioButton(QStringLiteral("计划"));
    rbPlan->setObjectName(QStringLiteral("rbPlan"));
    // Only rbPlan is connected. Checking rbProduct unchecks rbPlan and emits toggled(false), so
    // this one connection covers both pages.
    connect(rbPlan, &QRadioButton::toggled, this, [this](bool plan) { showPlanPage(plan); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询类型：")));
    bar->addWidget(cbbField);
    bar->addWidget(new QLabel(QStringLiteral("查询内容：")));
    bar->addWidget(edtValue, 1);
    bar->addWidget(go);
    bar->addSpacing(12);
    bar->addWidget(rbProduct);
    bar->addWidget(rbPlan);

    dbgProduct = pageGrid("dbgProduct", {
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 80),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 120),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
        GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_price1"), QStringLiteral("参考单价一"), 80),
        GridColumn::make(QStringLiteral("F_price2"), QStringLiteral("参考单价二"), 80),
        GridColumn::make(QStringLiteral("F_Memo1"), QStringLiteral("备注"), 120),
    });
    dbgPlan = pageGrid("dbgPlan", {
        GridColumn::make(QStringLiteral("F_JHcode"), QStringLiteral("计划单号"), 100),
        GridColumn::make(QStringLiteral("F_code"), QStringLiteral("货号"), 80),
        GridColumn::make(QStringLiteral("F_name"), QStringLiteral("品名"), 120),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
        GridColumn::make(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
        GridColumn::make(QStringLiteral("F_unit"), QStringLiteral("单位"), 50),
        GridColumn::make(QStringLiteral("F_JHamount"), QStringLiteral("计划数量"), 70),
        GridColumn::make(QStringLiteral("F_TCamount"), QStringLiteral("投产数量"), 70),
        GridColumn::make(QStringLiteral("F_amount"), QStringLiteral("未投产数量"), 80),
    });
    // A double-click on either grid does the same as the 选择 button.
    for (DataGrid *g : {dbgProduct, dbgPlan})
        connect(g->view(), &QAbstractItemView::doubleClicked, this, &TDLGproductJHXZ::select);
    // The product page is added first and the plan page second; planPage() compares widgets rather
    // than indexes.
    m_pages = new QStackedWidget;
    m_pages->addWidget(dbgProduct);
    m_pages->addWidget(dbgPlan);

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(tvCategory);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 700});

    lblCount = new QLabel;
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto *pick = new QPushButton(QStringLiteral("选择"));
    pick->setObjectName(QStringLiteral("btnSelect"));
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, &TDLGproductJHXZ::select);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblCount, 1);
    bottom->addWidget(pick);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(900, 560);

    // The plan-remainder scratch is built once per dialog opening. If building fails, the message
    // is shown but the dialog still opens.
    const ProductionResult built = buildPlanRemainders(*m_plans);
    if (!built.ok)
        showMessage(built.message, built.kind);
    // Checking rbProduct leaves rbPlan unchecked, so no toggled signal fires. The explicit call is
    // what fills the field combo and runs the first search.
    rbProduct->setChecked(true);
    showPlanPage(false);
}

TDLGproductJHXZ::~TDLGproductJHXZ() = default;

bool TDLGproductJHXZ::planPage() const
{
    return m_pages->currentWidget() == dbgPlan;
}

// When called directly, the radio is synced first; setChecked then re-enters through toggled. The
// nested call finds the radio already in step, so it does the page switch and search itself, and
// this outer call repeats them.
void TDLGproductJHXZ::showPlanPage(bool plan)
{
    if (rbPlan->isChecked() != plan)
        (plan ? rbPlan : rbProduct)->setChecked(true);
    m_pages->setCurrentWidget(plan ? dbgPlan : dbgProduct);
    // The blocker keeps edtValue->clear() from starting a search before the combo is refilled; a
    // single search runs at the end.
    const QSignalBlocker quiet(edtValue);
    cbbField->clear();
    cbbField->addItems(plan ? planPickItems() : productPickItems());
    // No field is chosen after a switch; search() then passes index -1 cast to the page's field
    // enum.
    cbbField->setCurrentIndex(-1);
    edtValue->clear();
    search();
}

// Returns an empty string when the tree has no current index; otherwise returns the path stored on
// the item under kCategoryPathRole.
QString TDLGproductJHXZ::categoryPath() const
{
    const QModelIndex index = tvCategory->currentIndex();
    return index.isValid() ? index.data(kCategoryPathRole).toString() : QString();
}

// The page decides both the query builder and the target grid. The product query is given m_taken,
// and the plan query is given the remainder scratch.
void TDLGproductJHXZ::search()
{
    data::DataModule &dm = *data::dmData();
    const int field = cbbField->currentIndex();
    const catalogue::ListQuery q =
        planPage() ? planRemainderQuery(dm.engine(), *m_plans, PlanPickField(field), edtValue->text(), categoryPath())
                   : launchProductQuery(dm.engine(), *m_taken, ProductPickField(field), edtValue->text(),
                                        categoryPath());
    DataGrid *grid = planPage() ? dbgPlan : dbgProduct;
    grid->rowSet()->open(dm, q.sql, q.binds);
    // The count label follows the reloaded row set; a filter that matches nothing shows the text
    // for 0 rows.
    lblCount->setText(pickCountText(grid->rowSet()->rowCount()));
}

// An empty grid does nothing. With no current row (-1), qMax falls back to row 0, so the first row
// is used.
void TDLGproductJHXZ::select()
{
    DataGrid *grid = planPage() ? dbgPlan : dbgProduct;
    const data::RowSetModel &rows = *grid->rowSet();
    if (rows.rowCount() == 0)
        return;
    const int row = qMax(0, grid->currentRow());
    LaunchDraft item = draftOf(rows, row);
    qint64 id = 0;
    if (planPage()) {
        // A plan line carries its plan number and its unlaunched remainder F_amount into the edit
        // form as prefilled values.
        item.number = rows.value(row, QStringLiteral("F_JHcode")).toString();
        item.amount = rows.value(row, QStringLiteral("F_amount")).toDouble();
        id = TfrmProductTCedit::run(this, TfrmProductTCedit::Mode::FromPlanLine, item);
        // The remainder row is removed from the scratch by its F_ID only once a launch is written;
        // cancelling leaves it listed.
        if (id)
            dropPlanRemainder(*m_plans, rows.value(row, QStringLiteral("F_ID")).toLongLong());
    } else {
        id = TfrmProductTCedit::run(this, TfrmProductTCedit::Mode::FromProduct, item);
        if (id)
            m_taken->take(item.code); // a failure only leaves the product listed
    }
    // Cancelling the edit form skips the callback and the re-search.
    if (!id)
        return;
    if (m_added)
        m_added(id);
    // Searches again so the current page reflects the take or drop just made.
    search();
}

} // namespace velmora::ui
