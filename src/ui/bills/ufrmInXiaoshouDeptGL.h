#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 成品销售退货.
class TfrmInXiaoshouDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmInXiaoshouDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmInXiaoshouDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
