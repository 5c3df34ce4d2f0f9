/*
 * The 原材料入库 bill window: the shared editor built from describeStockBill(bills::kMaterialReceipt),
 * with showBill opening one modally on a bill.
 */
#include "ufrmInGoodDeptGL.h"

namespace velmora::ui {

TfrmInGoodDeptGL::TfrmInGoodDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kMaterialReceipt), parent) {}

TfrmInGoodDeptGL *TfrmInGoodDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmInGoodDeptGL *>(openOnBill(new TfrmInGoodDeptGL, day, code));
}

} // namespace velmora::ui
