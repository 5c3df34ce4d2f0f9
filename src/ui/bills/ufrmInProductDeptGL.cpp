/*
 * The 产成品入库 bill window: the shared editor built from describeStockBill(bills::kProductReceipt),
 * with showBill opening one modally on a given bill.
 */
#include "ufrmInProductDeptGL.h"

namespace velmora::ui {

TfrmInProductDeptGL::TfrmInProductDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kProductReceipt), parent) {}

TfrmInProductDeptGL *TfrmInProductDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmInProductDeptGL *>(openOnBill(new TfrmInProductDeptGL, day, code));
}

} // namespace velmora::ui
