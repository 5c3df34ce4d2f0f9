#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 原材料入库.
class TfrmInGoodDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmInGoodDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmInGoodDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
