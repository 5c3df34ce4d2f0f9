#include "uDLGproductXZ.h"
#include "CatalogueEditing.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/PickerScratch.h"
#include "catalogue/PriceLookup.h"
#include "data/DataModule.h"
#include "data/DataGrid.h"
#include "data/GridOperations.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

TDLGproductXZ::TDLGproductXZ(QWidget *parent, Mode mode) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TDLGproductXZ"));
    setWindowTitle(QStringLiteral("产成品选择"));
    if (auto *dm = data::dmData())
        m_session = std::make_unique<PickerSession>(*dm);
    buildUi();
    fillCategories();
    if (m_mode == Mode::PickCode) {
        auto *dm = data::dmData();
        if (dm) {
            const ListQuery q = productCodePickQuery();
            m_grid->rowSet()->open(*dm, q.sql, q.binds);
        }
        lblCount->setText(pickerCountText(rowCount()));
    } else {
        lblCount->setText(pickerCountText(0));
    }
}

TDLGproductXZ::~TDLGproductXZ() = default;

void TDLGproductXZ::buildUi()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvType"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(150);

    auto line = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    };
    edtCode = line("edtCode", 110);
    edtName = line("edtName", 140);
    edtSpec = line("edtSpec", 110);
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setAutoDefault(false);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("货号"), this));
    filters->addWidget(edtCode);
    filters->addSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("品名"), this));
    filters->addWidget(edtName);
    filters->addSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("规格"), this));
    filters->addWidget(edtSpec);
    filters->addWidget(btnQuery);
    filters->addStretch(1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdProducts"));
    m_grid->setReadOnly(true);
    m_grid->setLayoutMenuEnabled(false);
    using data::GridColumn;
    m_grid->setColumns({GridColumn::make("F_code", QStringLiteral("货号"), 80),
                        GridColumn::make("F_name", QStringLiteral("品名"), 120),
                        GridColumn::make("F_type", QStringLiteral("类型"), 110),
                        GridColumn::make("F_spec", QStringLiteral("规格"), 80),
                        GridColumn::make("F_unit", QStringLiteral("单位"), 50),
                        GridColumn::make("F_price1", QStringLiteral("参考单价一"), 76),
                        GridColumn::make("F_price2", QStringLiteral("参考单价二"), 76),
                        GridColumn::make("F_Memo1", QStringLiteral("备注"), 120),
                        GridColumn::make("F_amount", QStringLiteral("期初库存"), 64),
                        GridColumn::make("F_price", QStringLiteral("单价"), 64),
                        GridColumn::make("F_totalprice", QStringLiteral("金额"), 70)});
    ApplyNumberFormats(m_grid, 1);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(filters);
    rightLayout->addWidget(m_grid, 1);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 700});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(split, 1);
    outer->addLayout(buttons);
    resize(900, 520);

    connect(edtCode, &QLineEdit::textChanged, this, &TDLGproductXZ::search);
    connect(btnQuery, &QPushButton::clicked, this, &TDLGproductXZ::search);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TDLGproductXZ::search);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &TDLGproductXZ::rowActivated);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::PickInto && takeCurrent() && isHeaderTarget())
            return;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TDLGproductXZ::fillCategories()
{
    editing::fillCategories(m_tree, CategoryKind::Products, QStringLiteral("产成品类型"));
}

QString TDLGproductXZ::selectedPath() const
{
    return editing::categoryPathOf(m_tree);
}

void TDLGproductXZ::search()
{
    auto *dm = data::dmData();
    if (!dm || !m_session)
        return;
    PickerFilter f;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.spec = edtSpec->text();
    f.categoryPath = selectedPath();
    const ListQuery q = productPickerQuery(dm->engine(), *m_session, f);
    m_grid->rowSet()->open(*dm, q.sql, q.binds);
    if (rowCount() > 0)
        setCurrentRow(0);
    lblCount->setText(pickerCountText(rowCount()));
}

int TDLGproductXZ::rowCount() const
{
    return m_grid->rowSet()->rowCount();
}

QString TDLGproductXZ::codeAt(int row) const
{
    return m_grid->rowSet()->value(row, QStringLiteral("F_code")).toString();
}

void TDLGproductXZ::setCurrentRow(int row)
{
    m_grid->moveToRow(row);
}

QString TDLGproductXZ::currentCode() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < rowCount() ? codeAt(row) : QString();
}

bool TDLGproductXZ::isHeaderTarget() const
{
    return m_target == ProductPickTarget::RequisitionHeader || m_target == ProductPickTarget::RequisitionReturnHeader;
}

void TDLGproductXZ::setTarget(ProductPickTarget target, const QString &ownerNumber, ProductLineSink sink)
{
    m_target = target;
    m_ownerNumber = ownerNumber;
    m_sink = std::move(sink);
}

bool TDLGproductXZ::takeCurrent()
{
    auto *dm = data::dmData();
    const int row = m_grid->currentRow();
    if (!dm || row < 0 || row >= rowCount())
        return false;
    const data::RowSetModel *rs = m_grid->rowSet();
    auto text = [&](const char *field) { return rs->value(row, QString::fromLatin1(field)).toString(); };
    ProductPickLine l;
    l.ownerNumber = m_ownerNumber;
    l.goodCode = text("F_code");
    l.goodName = text("F_name");
    l.type = text("F_type");
    l.spec = text("F_spec");
    l.unit = text("F_unit");
    l.amount = 1;
    if (m_target == ProductPickTarget::PlanBill)
        l.price = rs->value(row, QStringLiteral("F_price")).toDouble();
    else
        l.price = LastProductPrice(*dm, l.goodCode, m_ownerNumber, 3);
    m_taken << l;
    if (m_sink)
        m_sink(l);
    // A header takes one product; the picker's list does not change.
    if (isHeaderTarget()) {
        accept();
        return true;
    }
    if (m_session)
        m_session->take(l.goodCode);
    search();
    return true;
}

void TDLGproductXZ::rowActivated()
{
    if (rowCount() == 0)
        return;
    if (m_mode == Mode::PickCode)
        accept();
    else
        takeCurrent();
}

void TDLGproductXZ::done(int result)
{
    if (m_session)
        m_session->clear();
    QDialog::done(result);
}

QString PickProductCode(QWidget *parent, const QString &initialCode)
{
    TDLGproductXZ dlg(parent, TDLGproductXZ::Mode::PickCode);
    dispFormPos(&dlg, 1);
    if (execDialog(&dlg) != QDialog::Accepted)
        return initialCode;
    const QString code = dlg.currentCode();
    return code.isEmpty() ? initialCode : code;
}

QList<ProductPickLine> PickProductsInto(QWidget *parent, ProductPickTarget target, const QString &ownerNumber,
                                        const ProductLineSink &sink)
{
    TDLGproductXZ dlg(parent, TDLGproductXZ::Mode::PickInto);
    dlg.setTarget(target, ownerNumber, sink);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.taken();
}

} // namespace velmora::ui
