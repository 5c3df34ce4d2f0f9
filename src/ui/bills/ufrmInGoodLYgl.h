#pragma once
#include "BillEditorWindow.h"

namespace velmora::ui {

// 生产领用退料.
class TfrmInGoodLYgl : public BillEditorWindow
{
    Q_OBJECT
public:
    explicit TfrmInGoodLYgl(QWidget *parent = nullptr);
    // Modal over the caller, on the bill with this number made out on day.
    static TfrmInGoodLYgl *showBill(QDate day, const QString &code);
};

} // namespace velmora::ui
