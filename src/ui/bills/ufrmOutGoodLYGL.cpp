/*
 * The 材料生产领用 bill window: the shared editor built from describeStockBill(bills::kRequisition),
 * with showBill opening one modally on a bill.
 */
#include "ufrmOutGoodLYGL.h"

namespace velmora::ui {

TfrmOutGoodLYGL::TfrmOutGoodLYGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kRequisition), parent) {}

TfrmOutGoodLYGL *TfrmOutGoodLYGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmOutGoodLYGL *>(openOnBill(new TfrmOutGoodLYGL, day, code));
}

} // namespace velmora::ui
