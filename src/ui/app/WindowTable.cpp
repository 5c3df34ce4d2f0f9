#include "WindowTable.h"
#include "access/uFrmModPass.h"
#include "catalogue/uFrmCodeMan.h"
#include "catalogue/uFrmTreeCodeMan.h"
#include "catalogue/uFrmCltMan.h"
#include "catalogue/uFrmGoodGl.h"
#include "catalogue/uFrmProductGL.h"
#include "access/uFrmOperGl.h"
#include "maintenance/uFrmUserInfo.h"
#include "maintenance/ufrmSysInfoGL.h"
#include <QList>

namespace velmora::ui {

namespace {
template <typename T>
QWidget *make(QWidget *owner, int)
{
    return new T(owner);
}

QList<WindowEntry> &windowTable()
{
    static QList<WindowEntry> table = {
        {QStringLiteral("TFrmTreeCodeMan"), WindowKind::ModalPlain,
         [](QWidget *owner, int action) -> QWidget * {
             return new TFrmTreeCodeMan(owner, action == 204 ? TFrmTreeCodeMan::ManageProducts
                                                             : TFrmTreeCodeMan::ManageGoods);
         }},
        {QStringLiteral("TFrmCodeMan"), WindowKind::Modal, make<TFrmCodeMan>},
        {QStringLiteral("TFrmGoodGl"), WindowKind::Child, make<TFrmGoodGl>},
        {QStringLiteral("TFrmProductGL"), WindowKind::Child, make<TFrmProductGL>},
        {QStringLiteral("TfrmCltMan"), WindowKind::Child, make<TfrmCltMan>},
        {QStringLiteral("TfrmModPass"), WindowKind::Modal, make<TfrmModPass>},
        {QStringLiteral("TFrmOperGl"), WindowKind::Modal, make<TFrmOperGl>},
        {QStringLiteral("TFrmUserInfo"), WindowKind::Modal, make<TFrmUserInfo>},
        {QStringLiteral("TfrmSysInfoGl"), WindowKind::Modal, make<TfrmSysInfoGl>},
    };
    return table;
}
} // namespace

void registerWindow(const WindowEntry &entry)
{
    QList<WindowEntry> &table = windowTable();
    for (WindowEntry &e : table) {
        if (e.className == entry.className) {
            e = entry;
            return;
        }
    }
    table.append(entry);
}

const WindowEntry *findWindow(const QString &className)
{
    for (const WindowEntry &e : windowTable())
        if (e.className == className)
            return &e;
    return nullptr;
}

} // namespace velmora::ui
