/*
 * Opens the outgoing bill window at a fixed size, waits until it is exposed, then times repeated
 * synchronous repaints of its line grid's viewport through medianMillis, giving -1 when exposure
 * fails.
 */
#include "GridRepaint.h"
#include "BillDataGenerator.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include <QTableView>
#include <QTest>

namespace velmora::bench {

double outgoingGridRepaintMillis(int runs, int *rowsShown)
{
    ui::TfrmOutGoodDeptGL w;
    w.resize(1000, 700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    QTableView *view = w.lineGrid()->view();
    if (rowsShown)
        *rowsShown = w.lineGrid()->rowSet()->rowCount();
    return medianMillis(runs, [&] { view->viewport()->repaint(); });
}

} // namespace velmora::bench
