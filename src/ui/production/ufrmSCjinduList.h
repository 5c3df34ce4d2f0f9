#pragma once
#include "ProductionQueryWindow.h"
#include <memory>

namespace velmora::production {
class ScratchSession;
}

namespace velmora::ui {

// 生产进度查询统计: per production number and product, launched against
// received and returned, with the two jumps into the detail statistics.
class TfrmSCjinduList : public ProductionQueryWindow
{
    Q_OBJECT
public:
    explicit TfrmSCjinduList(QWidget *parent = nullptr);
    ~TfrmSCjinduList() override;

    static QueryWindowDescription describe();
    void viewPurchases();
    void viewRequisitions();

protected:
    bool runQuery() override;

private:
    // Opens the statistics window of the action and hands it the current
    // production number through its slot queryProductionNumber(QString),
    // which puts it into its 生产单号 filter and runs its query.
    void jump(int action);

    std::unique_ptr<production::ScratchSession> m_session;
    ItemFilters m_item;
    QLineEdit *edtNumber = nullptr;
    DateRange m_dates;
};

} // namespace velmora::ui
