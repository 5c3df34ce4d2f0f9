#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 生产计划管理: plan bills with typed numbers, listed by 开单日期.
class TFrmSCJHbillGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TFrmSCJHbillGL(QWidget *parent = nullptr);
    // Modal over the caller, on the plan with this number and 开单日期.
    static TFrmSCJHbillGL *showBill(QDate day, const QString &code);

    static BillEditorDescription describe();
};

} // namespace velmora::ui
