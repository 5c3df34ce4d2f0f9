/*
 * The 成品销售出库 bill window: the shared editor built from describeStockBill(bills::kSalesIssue), with
 * showBill opening one modally on a given bill of that kind.
 */
#include "ufrmOutXiaoshouDeptGL.h"

namespace velmora::ui {

TfrmOutXiaoshouDeptGL::TfrmOutXiaoshouDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kSalesIssue), parent) {}

TfrmOutXiaoshouDeptGL *TfrmOutXiaoshouDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmOutXiaoshouDeptGL *>(openOnBill(new TfrmOutXiaoshouDeptGL, day, code));
}

} // namespace velmora::ui
