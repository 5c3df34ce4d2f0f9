#include "uDlgGoodXz.h"
#include "CatalogueEditing.h"
#include "uFrmGoodEdit.h"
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

TDlgGoodXz::TDlgGoodXz(QWidget *parent, Mode mode) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TDlgGoodXz"));
    setWindowTitle(QStringLiteral("原材料选择"));
    if (auto *dm = data::dmData())
        m_session = std::make_unique<PickerSession>(*dm);
    buildUi();
    fillCategories();
    if (m_mode == Mode::PickCode) {
        auto *dm = data::dmData();
        if (dm) {
            const ListQuery q = materialCodePickQuery();
            m_grid->rowSet()->open(*dm, q.sql, q.binds);
        }
        lblCount->setText(materialCodePickCountText(rowCount()));
    } else {
        lblCount->setText(pickerCountText(0));
    }
}

TDlgGoodXz::~TDlgGoodXz() = default;

void TDlgGoodXz::buildUi()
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
    filters->addWidget(new QLabel(QStringLiteral("原料编号"), this));
    filters->addWidget(edtCode);
    filters->addSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("原料名称"), this));
    filters->addWidget(edtName);
    filters->addSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("原料规格"), this));
    filters->addWidget(edtSpec);
    filters->addWidget(btnQuery);
    filters->addStretch(1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdGoods"));
    m_grid->setReadOnly(true);
    m_grid->setLayoutMenuEnabled(false);
    using data::GridColumn;
    m_grid->setColumns({GridColumn::make("F_code", QStringLiteral("原料编码"), 80),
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
                        GridColumn::make("F_Memo1", QStringLiteral("备注"), 120)});
    ApplyNumberFormats(m_grid, 1);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnNew = new QPushButton(QStringLiteral("新增原材料"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch(1);
    buttons->addWidget(btnNew);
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

    connect(edtCode, &QLineEdit::textChanged, this, &TDlgGoodXz::search);
    connect(btnQuery, &QPushButton::clicked, this, &TDlgGoodXz::search);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TDlgGoodXz::search);
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &TDlgGoodXz::rowActivated);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::PickInto)
            takeCurrent();
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew, &QPushButton::clicked, this, &TDlgGoodXz::newMaterial);
}

void TDlgGoodXz::fillCategories()
{
    editing::fillCategories(m_tree, CategoryKind::Goods, QStringLiteral("原材料类别"));
}

QString TDlgGoodXz::selectedPath() const
{
    return editing::categoryPathOf(m_tree);
}

void TDlgGoodXz::search()
{
    auto *dm = data::dmData();
    if (!dm || !m_session)
        return;
    PickerFilter f;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.spec = edtSpec->text();
    f.categoryPath = selectedPath();
    const ListQuery q = materialPickerQuery(dm->engine(), *m_session, f);
    m_grid->rowSet()->open(*dm, q.sql, q.binds);
    if (rowCount() > 0)
        setCurrentRow(0);
    lblCount->setText(pickerCountText(rowCount()));
}

int TDlgGoodXz::rowCount() const
{
    return m_grid->rowSet()->rowCount();
}

QString TDlgGoodXz::codeAt(int row) const
{
    return m_grid->rowSet()->value(row, QStringLiteral("F_code")).toString();
}

void TDlgGoodXz::setCurrentRow(int row)
{
    m_grid->moveToRow(row);
}

QString TDlgGoodXz::currentCode() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < rowCount() ? codeAt(row) : QString();
}

void TDlgGoodXz::setTarget(PickTarget target, const QString &ownerNumber, MaterialLineSink sink)
{
    m_target = target;
    m_ownerNumber = ownerNumber;
    m_sink = std::move(sink);
}

bool TDlgGoodXz::takeCurrent()
{
    auto *dm = data::dmData();
    const int row = m_grid->currentRow();
    if (!dm || row < 0 || row >= rowCount())
        return false;
    const data::RowSetModel *rs = m_grid->rowSet();
    auto text = [&](const char *field) { return rs->value(row, QString::fromLatin1(field)).toString(); };
    MaterialPickLine l;
    l.ownerNumber = m_ownerNumber;
    l.goodCode = text("F_code");
    l.goodName = text("F_name");
    l.type = text("F_type");
    l.spec = text("F_spec");
    l.address = text("F_address");
    l.unit = text("F_unit");
    l.amount = 1;
    // A bill of materials belongs to no bill: every receipt counts.
    const QString bill = m_target == PickTarget::BillOfMaterials ? QString() : m_ownerNumber;
    l.price = LastMaterialPrice(*dm, l.goodCode, bill, 1);
    m_taken << l;
    if (m_sink)
        m_sink(l);
    if (m_session)
        m_session->take(l.goodCode);
    search();
    return true;
}

void TDlgGoodXz::rowActivated()
{
    if (rowCount() == 0)
        return;
    if (m_mode == Mode::PickCode)
        accept();
    else
        takeCurrent();
}

void TDlgGoodXz::newMaterial()
{
    if (TFrmGoodEdit::runFromPicker(this, selectedPath()).changed)
        search();
}

void TDlgGoodXz::done(int result)
{
    if (m_session)
        m_session->clear();
    QDialog::done(result);
}

QString PickMaterialCode(QWidget *parent, const QString &initialCode)
{
    TDlgGoodXz dlg(parent, TDlgGoodXz::Mode::PickCode);
    dispFormPos(&dlg, 1);
    if (execDialog(&dlg) != QDialog::Accepted)
        return initialCode;
    const QString code = dlg.currentCode();
    return code.isEmpty() ? initialCode : code;
}

QList<MaterialPickLine> PickMaterialsInto(QWidget *parent, PickTarget target, const QString &ownerNumber,
                                          const MaterialLineSink &sink)
{
    TDlgGoodXz dlg(parent, TDlgGoodXz::Mode::PickInto);
    dlg.setTarget(target, ownerNumber, sink);
    dispFormPos(&dlg, 1);
    execDialog(&dlg);
    return dlg.taken();
}

} // namespace velmora::ui
