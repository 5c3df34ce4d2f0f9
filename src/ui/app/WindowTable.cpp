/*
 * Keeps the table that maps a window class name to how the main window shows that window and how
 * to create it. Callers can look entries up, add them or replace them. The list is built once, on
 * the first call to windowTable, from a fixed set of entries. registerWindow edits that same list
 * in place, and findWindow searches it from front to back, so every later lookup sees a registered
 * entry. Each create function gets the owner widget and the number of the action that asked for
 * the window; most of them ignore the number.
 */
#include "WindowTable.h"
#include "access/uFrmModPass.h"
#include "bills/uFrmSCJHbillGL.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "bills/ufrmInProductDeptGL.h"
#include "bills/ufrmOutProductDeptGL.h"
#include "bills/ufrmInXiaoshouDeptGL.h"
#include "bills/ufrmOutXiaoshouDeptGL.h"
#include "bills/ufrmOutGoodLYGL.h"
#include "bills/ufrmInGoodLYgl.h"
#include "catalogue/uFrmCodeMan.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "catalogue/uFrmCltMan.h"
#include "catalogue/uFrmGoodGl.h"
#include "catalogue/uFrmProductGL.h"
#include "access/uFrmOperGl.h"
#include "maintenance/uFrmUserInfo.h"
#include "maintenance/ufrmSysInfoGL.h"
#include "production/ufrmProductTCgl.h"
#include "production/ufrmGoodXuQiuList.h"
#include "production/ufrmSCJHbillCX.h"
#include "production/ufrmSCjinduList.h"
#include "maintenance/uFrmDataBack.h"
#include "maintenance/uFrmDataClear.h"
#include "maintenance/uFrmExcelImport.h"
#include "stocktaking/ufrmPanDianGL.h"
#include "statistics/ufrmGoodDeptCX.h"
#include "statistics/ufrmProductDeptCX.h"
#include "statistics/ufrmXiaoshouDeptCX.h"
#include "statistics/ufrmLingYouDeptCX.h"
#include "statistics/ufrmCaigouTotalTJ.h"
#include "statistics/ufrmLingyongTotalTJ.h"
#include "statistics/ufrmShengchanTotalTJ.h"
#include "statistics/ufrmXiaoShouTotalTJ.h"
#include "statistics/ufrmCaiGouDetailTJ.h"
#include "statistics/ufrmLingyongDetailTJ.h"
#include "statistics/ufrmShengChanDetailTJ.h"
#include "statistics/ufrmXiaoshouDetailTJ.h"
#include "statistics/ufrmGoodDetailTJ.h"
#include "statistics/ufrmProductDetailTJ.h"
#include "statistics/ufrmGoodDeptTJ.h"
#include "statistics/ufrmProductDeptTJ.h"
#include "statistics/ufrmGoodLiuTongLLfx.h"
#include "statistics/ufrmShengChanNLfx.h"
#include <QList>

namespace velmora::ui {

namespace {
// Default factory for classes whose constructor takes only the owner. The action number is
// dropped; windows that need it have their own lambda, as the TFrmTreeCodeMan and TfrmExcelImport
// entries do.
template <typename T>
QWidget *make(QWidget *owner, int)
{
    // The window gets owner as its parent; the caller decides how it is shown and when it is
    // freed.
    return new T(owner);
}

QList<WindowEntry> &windowTable()
{
    // This is a function-local static, so the list is built on first use, whether findWindow or
    // registerWindow comes first, and it lives until the program exits. Every caller gets a
    // reference to this one list.
    static QList<WindowEntry> table = {
        {QStringLiteral("TFrmTreeCodeMan"), WindowKind::ModalPlain,
         [](QWidget *owner, int action) -> QWidget * {
             // Action 204 opens the tree manager in ManageProducts mode; any other number, 203 for
             // example, gives ManageGoods.
             return new TFrmTreeCodeMan(owner, action == 204 ? TFrmTreeCodeMan::ManageProducts
                                                             : TFrmTreeCodeMan::ManageGoods);
         }},
        {QStringLiteral("TFrmCodeMan"), WindowKind::Modal, make<TFrmCodeMan>},
        {QStringLiteral("TFrmGoodGl"), WindowKind::Child, make<TFrmGoodGl>},
        {QStringLiteral("TFrmProductGL"), WindowKind::Child, make<TFrmProductGL>},
        {QStringLiteral("TfrmCltMan"), WindowKind::Child, make<TfrmCltMan>},
        {QStringLiteral("TFrmSCJHbillGL"), WindowKind::Child, make<TFrmSCJHbillGL>},
        {QStringLiteral("TfrmInGoodDeptGL"), WindowKind::Child, make<TfrmInGoodDeptGL>},
        {QStringLiteral("TfrmOutGoodDeptGL"), WindowKind::Child, make<TfrmOutGoodDeptGL>},
        {QStringLiteral("TfrmInProductDeptGL"), WindowKind::Child, make<TfrmInProductDeptGL>},
        {QStringLiteral("TfrmOutProductDeptGL"), WindowKind::Child, make<TfrmOutProductDeptGL>},
        {QStringLiteral("TfrmInXiaoshouDeptGL"), WindowKind::Child, make<TfrmInXiaoshouDeptGL>},
        {QStringLiteral("TfrmOutXiaoshouDeptGL"), WindowKind::Child, make<TfrmOutXiaoshouDeptGL>},
        {QStringLiteral("TfrmOutGoodLYGL"), WindowKind::Child, make<TfrmOutGoodLYGL>},
        {QStringLiteral("TfrmInGoodLYgl"), WindowKind::Child, make<TfrmInGoodLYgl>},
        {QStringLiteral("TfrmModPass"), WindowKind::Modal, make<TfrmModPass>},
        {QStringLiteral("TFrmOperGl"), WindowKind::Modal, make<TFrmOperGl>},
        {QStringLiteral("TFrmUserInfo"), WindowKind::Modal, make<TFrmUserInfo>},
        {QStringLiteral("TfrmSysInfoGl"), WindowKind::Modal, make<TfrmSysInfoGl>},
        {QStringLiteral("TfrmProductTCgl"), WindowKind::Child, make<TfrmProductTCgl>},
        {QStringLiteral("TfrmGoodXuQiuList"), WindowKind::Child, make<TfrmGoodXuQiuList>},
        {QStringLiteral("TfrmSCJHbillCX"), WindowKind::Child, make<TfrmSCJHbillCX>},
        {QStringLiteral("TfrmSCjinduList"), WindowKind::Child, make<TfrmSCjinduList>},
        {QStringLiteral("TFrmDataBack"), WindowKind::Modal, make<TFrmDataBack>},
        {QStringLiteral("TFrmDataClear"), WindowKind::Modal, make<TFrmDataClear>},
        {QStringLiteral("TfrmExcelImport"), WindowKind::Modal,
         [](QWidget *owner, int action) -> QWidget * { return new TfrmExcelImport(owner, action); }},
        {QStringLiteral("TfrmPanDianGL"), WindowKind::Child, make<TfrmPanDianGL>},
        {QStringLiteral("TfrmGoodDeptCX"), WindowKind::Child, make<TfrmGoodDeptCX>},
        {QStringLiteral("TfrmProductDeptCX"), WindowKind::Child, make<TfrmProductDeptCX>},
        {QStringLiteral("TfrmXiaoshouDeptCX"), WindowKind::Child, make<TfrmXiaoshouDeptCX>},
        {QStringLiteral("TfrmLingYouDeptCX"), WindowKind::Child, make<TfrmLingYouDeptCX>},
        {QStringLiteral("TfrmCaiGouTotalTJ"), WindowKind::Child, make<TfrmCaiGouTotalTJ>},
        {QStringLiteral("TfrmLingyongTotalTJ"), WindowKind::Child, make<TfrmLingyongTotalTJ>},
        {QStringLiteral("TfrmShengchanTotalTJ"), WindowKind::Child, make<TfrmShengchanTotalTJ>},
        {QStringLiteral("TfrmXiaoShouTotalTJ"), WindowKind::Child, make<TfrmXiaoShouTotalTJ>},
        {QStringLiteral("TfrmCaiGouDetailTJ"), WindowKind::Child, make<TfrmCaiGouDetailTJ>},
        {QStringLiteral("TfrmLingyongDetailTJ"), WindowKind::Child, make<TfrmLingyongDetailTJ>},
        {QStringLiteral("TfrmShengChanDetailTJ"), WindowKind::Child, make<TfrmShengChanDetailTJ>},
        {QStringLiteral("TfrmXiaoshouDetailTJ"), WindowKind::Child, make<TfrmXiaoshouDetailTJ>},
        {QStringLiteral("TfrmGoodDetailTJ"), WindowKind::Child, make<TfrmGoodDetailTJ>},
        {QStringLiteral("TfrmProductDetailTJ"), WindowKind::Child, make<TfrmProductDetailTJ>},
        {QStringLiteral("TfrmGoodDeptTJ"), WindowKind::Child, make<TfrmGoodDeptTJ>},
        {QStringLiteral("TfrmProductDeptTJ"), WindowKind::Child, make<TfrmProductDeptTJ>},
        {QStringLiteral("TfrmGoodLiuTongLLfx"), WindowKind::Child, make<TfrmGoodLiuTongLLfx>},
        {QStringLiteral("TfrmShengChanNLfx"), WindowKind::Child, make<TfrmShengChanNLfx>},
    };
    return table;
}
} // namespace

// Replaces the first entry with the same class name and keeps its place in the list, or appends
// the entry when no name matches. Names are compared exactly, including case.
void registerWindow(const WindowEntry &entry)
{
    QList<WindowEntry> &table = windowTable();
    for (WindowEntry &e : table) {
        if (e.className == entry.className) {
            // Assigning over the existing element keeps the table free of duplicates, so
            // findWindow never returns an old entry for this name.
            e = entry;
            return;
        }
    }
    // Appending can move the list's storage, so a pointer obtained earlier from findWindow must
    // not be used after this.
    table.append(entry);
}

// Searches in table order and returns the address of the stored entry, or null when no entry has
// the name. For example, "TfrmPanDianGL" yields the Child entry built with make<TfrmPanDianGL>.
const WindowEntry *findWindow(const QString &className)
{
    for (const WindowEntry &e : windowTable())
        if (e.className == className)
            return &e;
    return nullptr;
}

} // namespace velmora::ui
