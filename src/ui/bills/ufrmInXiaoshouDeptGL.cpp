/*
 * The 成品销售退货 bill window: the shared editor built from describeStockBill(bills::kSalesReturn),
 * with showBill opening one modally on a given bill.
 */
#include "ufrmInXiaoshouDeptGL.h"

namespace velmora::ui {

TfrmInXiaoshouDeptGL::TfrmInXiaoshouDeptGL(QWidget *parent) : BillEditorWindow(describeStockBill(bills::kSalesReturn), parent) {}

TfrmInXiaoshouDeptGL *TfrmInXiaoshouDeptGL::showBill(QDate day, const QString &code)
{
    return static_cast<TfrmInXiaoshouDeptGL *>(openOnBill(new TfrmInXiaoshouDeptGL, day, code));
}

} // namespace velmora::ui
