/*
 * The 生产领用退料 bill window: the shared editor built from
 * describeStockBill(bills::kRequisitionReturn), with showBill opening one modally on a bill.
 */
#include "ufrmInGoodLYgl.h"

namespace velmora::ui {

TfrmInGoodLYgl::TfrmInGoodLYgl(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kRequisitionReturn), parent) {}

TfrmInGoodLYgl *TfrmInGoodLYgl::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmInGoodLYgl *>(openOnBill(new TfrmInGoodLYgl, day, code));
}

} // namespace velmora::ui
