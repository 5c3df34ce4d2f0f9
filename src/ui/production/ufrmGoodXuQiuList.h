#pragma once
#include "ProductionQueryWindow.h"
#include <memory>

namespace velmora::production {
class ScratchSession;
}

namespace velmora::ui {

// 物料需求查询统计: materials short for the launches in 执行, the launches
// that need the current one, and 补料 into a new raw-material receipt.
class TfrmGoodXuQiuList : public ProductionQueryWindow
{
    Q_OBJECT
public:
    explicit TfrmGoodXuQiuList(QWidget *parent = nullptr);
    ~TfrmGoodXuQiuList() override;

    static QueryWindowDescription describe();
    DataGrid *launchGrid() const { return m_launches; }
    void replenish() override;

protected:
    bool runQuery() override;
    report::ReportDataSet reportDetail() const override;

private:
    void showLaunches(int row);

    std::unique_ptr<production::ScratchSession> m_session;
    ItemFilters m_item;
    DataGrid *m_launches = nullptr;
};

} // namespace velmora::ui
