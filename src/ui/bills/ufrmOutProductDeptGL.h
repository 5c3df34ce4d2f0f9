#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 产成品出库.
class TfrmOutProductDeptGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmOutProductDeptGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmOutProductDeptGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
