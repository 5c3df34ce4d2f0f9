#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 成品销售出库.
class TfrmOutXiaoshouDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmOutXiaoshouDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmOutXiaoshouDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
