/*
 * Lets the user choose a client or supplier, by PartnerKind, and returns its name. A left list
 * holds the values of the grouping chosen in the combo, by employee name or by type; the right
 * side has code, name and phone filters over a read-only grid. Changing any filter, the list
 * selection or the grouping runs search again, which opens partnerPickerQuery with all of them.
 * PickPartnerName reads the current row's name after OK.
 */
#include "uDlgCltXz.h"
#include "CataloguePicker.h"
#include "uFrmCltEdit.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataGrid.h"
#include "data/DataModule.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

TDlgCltXz::TDlgCltXz(QWidget *parent, PartnerKind kind) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TDlgCltXz"));
    setWindowTitle(partnerKindTexts(kind).pickerCaption);
    // The order matters: fillList needs the combo from buildUi, and search reads the list value
    // that fillList leaves selected.
    buildUi();
    fillList();
    search();
}

void TDlgCltXz::buildUi()
{
    auto *title = new QLabel(QStringLiteral("项    目"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    lstItems = new QTableWidget(0, 1, this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->verticalHeader()->hide();
    lstItems->horizontalHeader()->setStretchLastSection(true);
    lstItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lstItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstItems->verticalHeader()->setDefaultSectionSize(lstItems->fontMetrics().height() + 6);
    cbbListBy = new QComboBox(this);
    cbbListBy->setObjectName(QStringLiteral("cbbListBy"));
    cbbListBy->addItems(partnerListByItems());
    btnRefresh = new QPushButton(QStringLiteral("刷新列表"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(title);
    left->addWidget(lstItems, 1);
    left->addWidget(cbbListBy);
    left->addWidget(btnRefresh);

    QList<QLineEdit *> edits;
    QHBoxLayout *filters = pickerFilterRow(this,
                                           {{"edtCode", QStringLiteral("编    号"), 120},
                                            {"edtName", QStringLiteral("名    称"), 120},
                                            {"edtPhone", QStringLiteral("电    话"), 120}},
                                           edits, btnQuery);
    edtCode = edits.at(0);
    edtName = edits.at(1);
    edtPhone = edits.at(2);
    // Every filter searches on each keystroke, not only the code box.
    for (QLineEdit *e : edits)
        connect(e, &QLineEdit::textChanged, this, &TDlgCltXz::search);

    using data::GridColumn;
    m_grid = pickerGrid(this, QStringLiteral("grdPartners"),
                        {GridColumn::make("F_Code", QStringLiteral("编号"), 70),
                         GridColumn::make("F_Name", QStringLiteral("名称"), 170),
                         GridColumn::make("F_type", QStringLiteral("类型"), 80),
                         GridColumn::make("F_LinkMan", QStringLiteral("联系人"), 70),
                         GridColumn::make("F_Address", QStringLiteral("地址"), 170),
                         GridColumn::make("F_Phone", QStringLiteral("电话"), 100)});

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // OK is the default button, so Enter in a filter edit accepts the dialog with the current row.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnNew = new QPushButton(QStringLiteral("新增单位"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnNew);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(m_grid, 1);
    right->addLayout(buttons);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(left);
    outer->addLayout(right, 1);
    lstItems->setFixedWidth(150);
    cbbListBy->setFixedWidth(150);
    btnRefresh->setFixedWidth(150);
    title->setFixedWidth(150);
    resize(860, 480);

    // A new grouping needs its values listed again before searching, since the old list value no
    // longer applies.
    connect(cbbListBy, &QComboBox::currentIndexChanged, this, [this] {
        fillList();
        search();
    });
    connect(lstItems, &QTableWidget::itemSelectionChanged, this, &TDlgCltXz::search);
    connect(btnQuery, &QPushButton::clicked, this, &TDlgCltXz::search);
    // A double-click in the grid accepts at once, like OK.
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew, &QPushButton::clicked, this, &TDlgCltXz::newPartner);
}

void TDlgCltXz::fillList()
{
    auto *dm = data::dmData();
    // Combo index 1 means by type; any other index, including none chosen, lists by employee name.
    const auto by = PartnerListBy(cbbListBy->currentIndex() == 1 ? PartnerListBy::Type : PartnerListBy::EmpName);
    // Without a data module the list holds kAllRows alone.
    const QStringList values = dm ? partnerListValues(*dm, m_kind, by) : QStringList{kAllRows};
    // Signals stay blocked while the rows are rebuilt and the first is selected, so search does
    // not run for each change; callers search once afterwards.
    const QSignalBlocker block(lstItems);
    lstItems->setHorizontalHeaderLabels({partnerListTitle(by)});
    lstItems->setRowCount(int(values.size()));
    for (int i = 0; i < values.size(); ++i)
        lstItems->setItem(i, 0, new QTableWidgetItem(values.at(i)));
    lstItems->selectRow(0);
}

QString TDlgCltXz::listValue() const
{
    const QTableWidgetItem *item = lstItems->currentItem();
    // No current item gives an empty value to the search.
    return item ? item->text() : QString();
}

void TDlgCltXz::search()
{
    auto *dm = data::dmData();
    if (!dm)
        return;
    PartnerPickerSearch s;
    s.kind = m_kind;
    s.code = edtCode->text();
    s.name = edtName->text();
    s.phone = edtPhone->text();
    // Same index rule as fillList, so the query and the list agree on the grouping.
    s.listBy = cbbListBy->currentIndex() == 1 ? PartnerListBy::Type : PartnerListBy::EmpName;
    s.listValue = listValue();
    const ListQuery q = partnerPickerQuery(dm->engine(), s);
    m_grid->rowSet()->open(*dm, q.sql, q.binds);
    // The first row becomes current, so OK returns a name without a click.
    if (rowCount() > 0)
        setCurrentRow(0);
}

int TDlgCltXz::rowCount() const
{
    return m_grid->rowSet()->rowCount();
}

void TDlgCltXz::setCurrentRow(int row)
{
    m_grid->moveToRow(row);
}

QString TDlgCltXz::currentName() const
{
    const int row = m_grid->currentRow();
    // An empty name for no valid current row; PickPartnerName then keeps initialName.
    if (row < 0 || row >= rowCount())
        return {};
    return m_grid->rowSet()->value(row, QStringLiteral("F_Name")).toString();
}

void TDlgCltXz::newPartner()
{
    // The list is searched again only when the editor reports a change, so a new partner shows up.
    if (TfrmCltEdit::runFromPicker(this, m_kind).changed)
        search();
}

QString PickPartnerName(QWidget *parent, PartnerKind kind, const QString &initialName)
{
    TDlgCltXz dlg(parent, kind);
    dispFormPos(&dlg, 1);
    // A cancel or an empty current name both give back initialName.
    if (execDialog(&dlg) != QDialog::Accepted)
        return initialName;
    const QString name = dlg.currentName();
    return name.isEmpty() ? initialName : name;
}

} // namespace velmora::ui
