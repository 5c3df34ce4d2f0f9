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

QList<WindowEntry> &windowTable()
{
    static QList<WindowEntry> table = {
        {QStringLiteral("TfrmModPass"), WindowKind::Modal, make<TfrmModPass>},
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
