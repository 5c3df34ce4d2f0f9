#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 材料生产领用.
class TfrmOutGoodLYGL : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmOutGoodLYGL(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmOutGoodLYGL *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
