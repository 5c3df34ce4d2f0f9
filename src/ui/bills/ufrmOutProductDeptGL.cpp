/*
 * The 产成品出库 bill window: the shared editor built from describeStockBill(bills::kProductIssue),
 * with showBill opening one modally on a given bill.
 */
#include "ufrmOutProductDeptGL.h"

namespace velmora::ui {

TfrmOutProductDeptGL::TfrmOutProductDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kProductIssue), parent) {}

TfrmOutProductDeptGL *TfrmOutProductDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmOutProductDeptGL *>(openOnBill(new TfrmOutProductDeptGL, day, code));
}

} // namespace velmora::ui
