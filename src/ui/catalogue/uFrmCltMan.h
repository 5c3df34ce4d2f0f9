#pragma once
#include "CatalogueListWindow.h"
#include "app/WindowTable.h"
#include "catalogue/Partners.h"
#include <QMap>

class QTreeWidget;

namespace velmora::ui {

// Clients and suppliers in one window; the menu entry that opens it, or
// that is chosen again while it is open, decides which.
class TfrmCltMan : public CatalogueListWindow, public ActionAware
{
    Q_OBJECT
public:
    static constexpr int kClientAction = 206;
    static constexpr int kSupplierAction = 207;

    explicit TfrmCltMan(QWidget *parent = nullptr, catalogue::PartnerKind kind = catalogue::PartnerKind::Client);

    static CatalogueListDescription describe(catalogue::PartnerKind kind);

    void applyAction(int action) override;
    void setKind(catalogue::PartnerKind kind);
    catalogue::PartnerKind kind() const { return m_kind; }

    QTreeWidget *filterList() const { return m_list; }
    QComboBox *listBy() const { return m_listBy; }
    // Refills the left list for the drop-down's choice, "全部" selected.
    void fillFilterList();

private:
    // What the user set in the bar and the left list, per kind: a filter
    // typed for suppliers never hides a client.
    struct KindFilter
    {
        ListSearch bar;
        int listBy = 0;
        QString listValue;
    };
    KindFilter currentFilter() const;
    void showFilter(const KindFilter &filter);

    QWidget *buildFilterPanel();
    catalogue::PartnerListBy currentListBy() const;
    QString currentListValue() const;

    catalogue::PartnerKind m_kind;
    QMap<catalogue::PartnerKind, KindFilter> m_filters;
    QTreeWidget *m_list = nullptr;
    QComboBox *m_listBy = nullptr;
};

} // namespace velmora::ui
