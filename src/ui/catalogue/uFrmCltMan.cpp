/*
 * Runs one list window for both clients and suppliers on the shared catalogue list window.
 * describe builds the per-kind description. The constructor adds a left panel whose list, filled
 * by salesman or by type, narrows the search, and installs a query that reads the current kind and
 * panel each time it runs. applyAction switches the kind from the menu id. setKind saves the
 * outgoing kind's bar and panel filter, swaps the kind-dependent parts of the description and
 * restores the incoming kind's filter.
 */
#include "uFrmCltMan.h"
#include "uFrmCltEdit.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

CatalogueListDescription TfrmCltMan::describe(PartnerKind kind)
{
    using data::GridColumn;
    const PartnerKindTexts &texts = partnerKindTexts(kind);
    CatalogueListDescription d;
    d.className = QStringLiteral("TfrmCltMan");
    d.caption = texts.listCaption;
    d.layoutName = texts.layoutKey;
    d.exportTitle = texts.exportTitle;
    d.reports = {{texts.reportTemplate, {}, {}}};
    d.searchFields = partnerFieldItems();
    // The code column's footer shows the fixed text "合  计" in the totals row.
    GridColumn code = GridColumn::make(QStringLiteral("F_Code"), QStringLiteral("编号"), 70);
    code.footerType = data::FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    d.columns = {
        code,
        GridColumn::make(QStringLiteral("F_Name"), QStringLiteral("名称"), 160),
        GridColumn::make(QStringLiteral("F_empName"), QStringLiteral("业务员"), 70),
        GridColumn::make(QStringLiteral("F_Address"), QStringLiteral("地址"), 180),
        GridColumn::make(QStringLiteral("F_LinkMan"), QStringLiteral("联系人"), 70),
        GridColumn::make(QStringLiteral("F_HandPhone"), QStringLiteral("手机"), 100),
        GridColumn::make(QStringLiteral("F_Fax"), QStringLiteral("传真"), 115),
        GridColumn::make(QStringLiteral("F_PostCode"), QStringLiteral("邮编"), 60),
        GridColumn::make(QStringLiteral("F_Phone"), QStringLiteral("电话"), 115),
        GridColumn::make(QStringLiteral("F_type"), QStringLiteral("类型"), 80),
        GridColumn::make(QStringLiteral("F_Bank"), QStringLiteral("开户银行"), 120),
        GridColumn::make(QStringLiteral("F_Account"), QStringLiteral("银行帐号"), 140),
        GridColumn::make(QStringLiteral("F_Ratecode"), QStringLiteral("纳税号"), 120),
        GridColumn::make(QStringLiteral("F_Homepage"), QStringLiteral("公司主页"), 120),
        GridColumn::make(QStringLiteral("F_Email"), QStringLiteral("电子邮箱"), 120),
        GridColumn::make(QStringLiteral("F_Enrol"), QStringLiteral("公司法人"), 70),
        GridColumn::make(QStringLiteral("F_Mem"), QStringLiteral("备注"), 160),
    };
    d.codeField = QStringLiteral("F_Code");
    d.stoppedField = QStringLiteral("F_useFlag");
    d.searchOnOpen = true;
    // The lambdas capture kind by value, so each description edits and deletes the kind it was
    // built for; the last argument is ignored.
    d.edit = [kind](QWidget *parent, EditMode mode, const QList<qint64> &ids, int current, const QString &) {
        return TfrmCltEdit::run(parent, kind, mode, ids, current);
    };
    d.deleteQuestion = [kind](const data::RowSetModel &rows, int row) {
        return partnerDeleteQuestion(kind, rows.value(row, QStringLiteral("F_Name")).toString());
    };
    d.deleteTitle = kSystemPromptTitle;
    // Deletes by the row's F_ID through the global data module.
    d.deleteRow = [](const data::RowSetModel &rows, int row) {
        return deletePartner(*data::dmData(), rows.value(row, QStringLiteral("F_ID")).toLongLong());
    };
    return d;
}

TfrmCltMan::TfrmCltMan(QWidget *parent, PartnerKind kind) : CatalogueListWindow(describe(kind), parent), m_kind(kind)
{
    setSidePanel(buildFilterPanel());
    // The query reads m_kind when it runs, so it follows setKind without being replaced.
    mutableDescription().query = [this](data::Engine engine, const ListSearch &s) {
        PartnerSearch p;
        p.kind = m_kind;
        // A bar field index of -1 means no field; any other index is shifted by one, so index 0
        // becomes PartnerField(1).
        p.field = s.field < 0 ? PartnerField::None : PartnerField(s.field + 1);
        p.text = s.text;
        p.includeStopped = s.includeStopped;
        p.listBy = currentListBy();
        p.listValue = currentListValue();
        return partnerListQuery(engine, p);
    };
    // The list is filled before start(), so a value is already selected for the first search.
    fillFilterList();
    start();
}

QWidget *TfrmCltMan::buildFilterPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlFilter"));
    auto *title = new QLabel(QStringLiteral("项    目"));
    title->setObjectName(QStringLiteral("lblItems"));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    title->setMinimumHeight(22);

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lvList"));
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_list, &QTreeWidget::itemClicked, this, &CatalogueListWindow::search);

    m_listBy = new QComboBox;
    m_listBy->setObjectName(QStringLiteral("cbbListBy"));
    m_listBy->addItems(partnerListByItems());
    // A new grouping refills the list and searches at once.
    connect(m_listBy, &QComboBox::currentIndexChanged, this, [this] {
        fillFilterList();
        search();
    });

    auto *refill = new QPushButton(QStringLiteral("刷新列表"));
    refill->setObjectName(QStringLiteral("btnRefreshList"));
    refill->setAutoDefault(false);
    connect(refill, &QPushButton::clicked, this, [this] {
        // The selected value survives a refill when it still exists; otherwise the first item
        // chosen by fillFilterList stays current.
        const QString keep = currentListValue();
        fillFilterList();
        const QList<QTreeWidgetItem *> found = m_list->findItems(keep, Qt::MatchExactly);
        if (!found.isEmpty())
            m_list->setCurrentItem(found.first());
    });

    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(title);
    box->addWidget(m_list, 1);
    box->addWidget(m_listBy);
    box->addWidget(refill);
    panel->setMinimumWidth(130);
    return panel;
}

PartnerListBy TfrmCltMan::currentListBy() const
{
    // Index 1 lists by type; index 0 and any other index list by salesman.
    return m_listBy->currentIndex() == 1 ? PartnerListBy::Type : PartnerListBy::EmpName;
}

QString TfrmCltMan::currentListValue() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // No current item gives an empty value.
    return item ? item->text(0) : QString();
}

void TfrmCltMan::fillFilterList()
{
    const PartnerListBy by = currentListBy();
    m_list->clear();
    m_list->setHeaderLabels({partnerListTitle(by)});
    // The values come from the database for this kind and grouping.
    for (const QString &value : partnerListValues(*data::dmData(), m_kind, by))
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{value}));
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void TfrmCltMan::applyAction(int action)
{
    // Any action other than kSupplierAction means clients.
    setKind(action == kSupplierAction ? PartnerKind::Supplier : PartnerKind::Client);
    // Rights are applied again for the new kind before the list is searched.
    applyRights();
    search();
}

TfrmCltMan::KindFilter TfrmCltMan::currentFilter() const
{
    return {currentSearch(), m_listBy->currentIndex(), currentListValue()};
}

void TfrmCltMan::showFilter(const KindFilter &filter)
{
    showSearch(filter.bar);
    {
        // Blocking the signal keeps the drop-down's handler from refilling and searching here; the
        // list is refilled once below instead.
        const QSignalBlocker block(m_listBy);
        m_listBy->setCurrentIndex(filter.listBy);
    }
    fillFilterList();
    const QList<QTreeWidgetItem *> found = m_list->findItems(filter.listValue, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
}

void TfrmCltMan::setKind(PartnerKind kind)
{
    // Choosing the shown kind again keeps its filter as it is.
    if (kind == m_kind)
        return;
    // The outgoing kind's filter is stored before m_kind changes.
    m_filters.insert(m_kind, currentFilter());
    m_kind = kind;
    const CatalogueListDescription d = describe(kind);
    CatalogueListDescription &mine = mutableDescription();
    // Only these parts are taken from the new description; the columns, the search fields and the
    // installed query stay as they are.
    mine.exportTitle = d.exportTitle;
    mine.reports = d.reports;
    mine.edit = d.edit;
    mine.deleteQuestion = d.deleteQuestion;
    setCaption(d.caption);
    reloadLayout(d.layoutName);
    // A kind not yet shown gets a default filter: an empty bar, list-by index 0 and no list value.
    showFilter(m_filters.value(kind));
}

} // namespace velmora::ui
