#pragma once
#include "CatalogueListWindow.h"

namespace velmora::ui {

// "产成品(BOM)管理": products above, the bill of materials of the current
// product below.
class TFrmProductGL : public CatalogueListWindow
{
    Q_OBJECT
public:
    explicit TFrmProductGL(QWidget *parent = nullptr);

    static CatalogueListDescription describe();
    DataGrid *bomGrid() const { return m_bom; }

protected:
    report::ReportDataSet reportDetail() const override;
    void currentRowChanged(int row) override;

private:
    DataGrid *m_bom;
};

} // namespace velmora::ui
