/*
 * Draws a strip of per-column summary texts under the grid's table, lined up with the table's
 * columns. The texts come from the row set's footerText and are cached. invalidate marks the cache
 * stale and schedules a repaint, and refresh, called by both text and paintEvent, rebuilds the
 * cache once for each staleness. Column positions are read from the table's horizontal header
 * every time, so scrolled, resized, moved or hidden columns stay aligned without the strip storing
 * any geometry.
 */
#include "GridFooter.h"
#include "DataGrid.h"
#include <QHeaderView>
#include <QPainter>

namespace velmora::ui {

GridFooter::GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridFooter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

void GridFooter::invalidate()
{
    // Only marks the cache and repaints; the row set is read lazily, so several invalidations
    // before one paint cost a single rebuild.
    m_stale = true;
    update();
}

void GridFooter::refresh() const
{
    if (!m_stale)
        return;
    const data::RowSetModel *model = m_grid->rowSet();
    const int n = model->columnCount();
    // Sized to the model's column count, so the cache is indexed by logical column number and
    // shrinks when columns go away.
    m_texts.resize(n);
    for (int c = 0; c < n; ++c)
        m_texts[c] = model->footerText(c);
    m_stale = false;
}

QString GridFooter::text(int column) const
{
    refresh();
    // A column outside the cache answers an empty string.
    return column >= 0 && column < m_texts.size() ? m_texts.at(column) : QString();
}

QSize GridFooter::sizeHint() const
{
    // One text line plus 8 pixels of padding; the width is only a hint, because the expanding
    // policy stretches the strip.
    return {100, fontMetrics().height() + 8};
}

int GridFooter::originX() const
{
    // The table and the strip are siblings; cells start where the viewport does.
    const QTableView *view = m_grid->view();
    // Example: table at x 10 in its parent, viewport at x 2 inside the table, strip at x 0 gives
    // an origin of 12 in the strip's coordinates.
    return view->geometry().x() + view->viewport()->geometry().x() - geometry().x();
}

QRect GridFooter::cellRect(int column) const
{
    const QTableView *view = m_grid->view();
    const QHeaderView *header = view->horizontalHeader();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return {};
    const int left = originX();
    const int right = left + view->viewport()->width();
    const int x = left + header->sectionViewportPosition(column);
    const int w = header->sectionSize(column);
    // A column scrolled wholly out of the viewport gets an empty rect, so paint skips it; the top
    // of 1 keeps the separator line at y 0 visible.
    if (x + w <= left || x >= right)
        return {};
    return {x, 1, w, height() - 1};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    refresh();
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(rect().topLeft(), rect().topRight());

    const QTableView *view = m_grid->view();
    const QHeaderView *header = view->horizontalHeader();
    const data::RowSetModel *model = m_grid->rowSet();
    const int left = originX();
    // Clipping to the viewport's span keeps partly scrolled cells from drawing left of the first
    // cell or past the right edge.
    p.setClipRect(QRect(left, 0, view->viewport()->width(), height()));

    const QFontMetrics fm = fontMetrics();
    for (int logical = 0; logical < header->count() && logical < m_texts.size(); ++logical) {
        const QRect cell = cellRect(logical);
        if (cell.isEmpty())
            continue;
        const int w = cell.width();
        p.setPen(palette().mid().color());
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString &t = m_texts.at(logical);
        if (t.isEmpty())
            continue;
        const Qt::Alignment align = (model->alignment(logical) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        p.setPen(palette().buttonText().color());
        // The 3 and 4 pixel insets add up to the 7 pixels taken off the width for eliding, so the
        // elided text fits its inset rect.
        p.drawText(cell.adjusted(3, 0, -4, 0), int(align), fm.elidedText(t, Qt::ElideRight, w - 7));
    }
}

} // namespace velmora::ui
