/*
 * The 原材料出库 bill window: the shared editor built from describeStockBill(bills::kMaterialIssue),
 * with showBill opening one modally on a bill.
 */
#include "ufrmOutGoodDeptGL.h"

namespace velmora::ui {

TfrmOutGoodDeptGL::TfrmOutGoodDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kMaterialIssue), parent) {}

TfrmOutGoodDeptGL *TfrmOutGoodDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmOutGoodDeptGL *>(openOnBill(new TfrmOutGoodDeptGL, day, code));
}

} // namespace velmora::ui
