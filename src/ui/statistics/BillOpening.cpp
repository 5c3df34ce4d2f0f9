/*
 * Opens a stored bill in its own management window from a statistics row. openBillOfRow pulls the
 * bill code, date and kind flag out of a row. openBillModal checks the kind and the operator's
 * right, then picks one of eight bill windows by flag. Both return false instead of opening when
 * anything is missing or not allowed.
 */
#include "StatisticsWindow.h"
#include "access/Login.h"
#include "bills/BillKinds.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "bills/ufrmInGoodLYgl.h"
#include "bills/ufrmInProductDeptGL.h"
#include "bills/ufrmInXiaoshouDeptGL.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "bills/ufrmOutGoodLYGL.h"
#include "bills/ufrmOutProductDeptGL.h"
#include "bills/ufrmOutXiaoshouDeptGL.h"
#include "data/DataModule.h"
#include "data/RowSetModel.h"

namespace velmora::ui {

bool openBillModal(int flag, QDate day, const QString &code)
{
    const bills::BillKind *kind = bills::billKind(flag);
    data::DataModule &dm = *data::dmData();
    // A super user skips the permission check. Anyone else needs the action that the bill kind
    // names.
    if (!kind || !(dm.login.isSuperUser() || access::HasPermission(dm, kind->action)))
        return false;
    switch (flag) {
    case bills::kMaterialReceipt: TfrmInGoodDeptGL::showBill(day, code); break;
    case bills::kMaterialIssue: TfrmOutGoodDeptGL::showBill(day, code); break;
    case bills::kRequisition: TfrmOutGoodLYGL::showBill(day, code); break;
    case bills::kRequisitionReturn: TfrmInGoodLYgl::showBill(day, code); break;
    case bills::kProductReceipt: TfrmInProductDeptGL::showBill(day, code); break;
    case bills::kProductIssue: TfrmOutProductDeptGL::showBill(day, code); break;
    case bills::kSalesIssue: TfrmOutXiaoshouDeptGL::showBill(day, code); break;
    case bills::kSalesReturn: TfrmInXiaoshouDeptGL::showBill(day, code); break;
    // A flag that has a kind but none of these eight windows still opens nothing.
    default: return false;
    }
    return true;
}

bool openBillOfRow(const data::RowSetModel &rows, int row, const QString &kindField)
{
    const QString code = rows.value(row, QStringLiteral("F_code")).toString();
    if (code.isEmpty())
        return false;
    const QVariant day = rows.value(row, QStringLiteral("F_date"));
    // A non-numeric kind field gives 0 through toInt. A date held as text, such as "yyyy-MM-dd
    // hh:mm:ss", is cut to its first ten characters and parsed as ISO. An unparsable text gives an
    // invalid QDate, which is passed on as it is.
    return openBillModal(rows.value(row, kindField).toInt(),
                         day.typeId() == QMetaType::QDate ? day.toDate()
                                                          : QDate::fromString(day.toString().left(10), Qt::ISODate),
                         code);
}

} // namespace velmora::ui
