#pragma once
#include "ProductionQueryWindow.h"

class QComboBox;
class QRadioButton;

namespace velmora::ui {

// 生产计划单查询统计: plan bills by header and line criteria; a double-click
// opens the plan modally.
class TfrmSCJHbillCX : public ProductionQueryWindow
{
    Q_OBJECT
public:
    explicit TfrmSCJHbillCX(QWidget *parent = nullptr);

    static QueryWindowDescription describe();
    // The plan of the current row in the plan window, modally; null when
    // the list is empty or the operator may not open plans.
    QWidget *openCurrentPlan();

protected:
    bool runQuery() override;

private:
    DateRange m_dates;
    QComboBox *cbbDepot = nullptr;
    QLineEdit *edtOldCode = nullptr;
    QComboBox *cbbEmpName = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtType = nullptr;
    QRadioButton *rbAll = nullptr;
    QRadioButton *rbChecked = nullptr;
    QRadioButton *rbUnchecked = nullptr;
};

} // namespace velmora::ui
