#include "WindowTable.h"
#include "access/uFrmModPass.h"
#include <QList>

namespace velmora::ui {

namespace {
template <typename T>
QWidget *make(QWidget *owner, int)
{
    return new T(owner);
}

const QList<WindowEntry> &windowTable()
{
    static const QList<WindowEntry> table = {
        {QStringLiteral("TfrmModPass"), WindowKind::Modal, make<TfrmModPass>},
    };
    return table;
}
} // namespace

const WindowEntry *findWindow(const QString &className)
{
    for (const WindowEntry &e : windowTable())
        if (e.className == className)
            return &e;
    return nullptr;
}

} // namespace velmora::ui
