#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 原材料出库.
class TfrmOutGoodDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmOutGoodDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmOutGoodDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
