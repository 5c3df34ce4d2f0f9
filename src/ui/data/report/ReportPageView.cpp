/*
 * Paints one page of a laid-out report as a white sheet with a drop shadow, at a zoom factor. The
 * paper size in 0.1 mm is converted to pixels through the logical dpi. Rendering the page is
 * expensive, so the rendered image is cached by page index and by zoom times device pixel ratio.
 * The document is held by a const pointer and is not owned here.
 */
#include "ReportPageView.h"
#include "data/report/ReportRenderer.h"
#include <QPainter>
#include <QtMath>

namespace velmora::ui {

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    // Marked opaque because paintEvent fills the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setDocument(const report::ReportDocument *doc)
{
    m_doc = doc;
    // Setting a new document invalidates the cached image.
    m_cachePage = -1;
    updateGeometry();
    // Resizing to the size hint lets an enclosing scroll area follow the paper size.
    resize(sizeHint());
    update();
}

void ReportPageView::setPage(int page)
{
    if (page == m_page)
        return;
    // The cache is not cleared here; paintEvent notices that the page differs from m_cachePage.
    m_page = page;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    // The zoom is clamped to the range 0.1 to 8; unchanged values return early.
    zoom = qBound(0.1, zoom, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

QSizeF ReportPageView::paperPixels() const
{
    if (!m_doc)
        return {595, 842};
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // A width of 2100 units at 96 dpi gives 2100 × 96 / 254 ≈ 793.7 pixels.
    return {m_doc->page.width * dpi / 254.0, m_doc->page.height * dpi / 254.0};
}

QSize ReportPageView::sizeHint() const
{
    const QSizeF paper = paperPixels() * m_zoom;
    // Rounded up, plus kMargin on each side.
    return QSize(qCeil(paper.width()) + 2 * kMargin, qCeil(paper.height()) + 2 * kMargin);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QSizeF paper = paperPixels() * m_zoom;
    const QRectF sheet(kMargin, kMargin, paper.width(), paper.height());
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 90));
    // An out-of-range page or a missing document shows a blank sheet.
    if (!m_doc || m_page < 0 || m_page >= m_doc->pageCount()) {
        painter.fillRect(sheet, Qt::white);
        return;
    }
    // Rendering a page is the slow part: keep the last one.
    const double dpr = devicePixelRatioF();
    if (m_cachePage != m_page || !qFuzzyCompare(m_cacheZoom, m_zoom * dpr)) {
        // The render dpi includes the device pixel ratio, so the image has one pixel per physical
        // pixel; setDevicePixelRatio then makes drawImage place it at its logical size.
        const double dpi = (logicalDpiX() > 0 ? logicalDpiX() : 96) * m_zoom * dpr;
        m_cache = report::renderPageImage(*m_doc, m_page, dpi);
        m_cache.setDevicePixelRatio(dpr);
        m_cachePage = m_page;
        m_cacheZoom = m_zoom * dpr;
    }
    painter.drawImage(sheet.topLeft(), m_cache);
}

} // namespace velmora::ui
