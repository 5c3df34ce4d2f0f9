#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 产成品入库.
class TfrmInProductDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmInProductDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmInProductDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
