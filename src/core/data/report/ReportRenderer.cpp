/*
 * Paints laid-out report pages, whose coordinates are tenths of a millimetre, onto a QPainter: the
 * designer and previews use paintPrimitive and paintPage, while images, printers and PDF files go
 * through paintPageScaled. paintPageScaled scales device dots to 0.1 mm units, then paintPage
 * paints the page's primitives in list order, so later ones cover earlier ones. printDocument
 * begins and ends its own painter and pages through the device. exportPdf sets up a QPdfWriter
 * with the template's paper size and hands it to printDocument.
 */
#include "ReportRenderer.h"
#include "ReportItemText.h"
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velmora::report {

namespace {

// Tenths of a millimetre per inch: 25.4 mm is 254 units.
constexpr double kUnitsPerInch = 254.0;
constexpr int kPadX = kTextPadX;
constexpr int kPadY = kTextPadY;

QFont fontFor(const ReportFont &f, const QPaintDevice *device)
{
    QFont font(f.family);
    // Glyphs must come out f.size points tall in a coordinate system of 0.1 mm.
    const double dpi = device ? qMax(1, device->logicalDpiY()) : 72.0;
    // Qt turns a point size into logical units using the device dpi, and the painter's scale then
    // maps units to dots, so the size is pre-divided. Example: 10 pt at 600 dpi gives 4.23. Qt
    // makes that 35.3 units (3.53 mm, 10/72 inch), and the scale of 600/254 turns it into 83.3
    // dots, which is 10 pt at 600 dpi.
    font.setPointSizeF(f.size * kUnitsPerInch / dpi);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPen penFor(const QColor &color, int width)
{
    QPen pen(color);
    // Widths are in 0.1 mm units and never drop below one, so a zero width still draws a visible
    // line.
    pen.setWidthF(qMax(1, width));
    // Square caps and mitre joins make the separately drawn frame sides meet fully at the corners.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter *p, const QRect &r, const ReportFrame &frame, const QColor &color)
{
    if (!frame.any())
        return;
    p->setPen(penFor(color, frame.width));
    const int x1 = r.x();
    const int y1 = r.y();
    // The far edges use x + width rather than QRect::right(), which is one unit short, so frames
    // of touching boxes share one border line.
    const int x2 = r.x() + r.width();
    const int y2 = r.y() + r.height();
    if (frame.top)
        p->drawLine(x1, y1, x2, y1);
    if (frame.bottom)
        p->drawLine(x1, y2, x2, y2);
    if (frame.left)
        p->drawLine(x1, y1, x1, y2);
    if (frame.right)
        p->drawLine(x2, y1, x2, y2);
}

int alignmentFlags(const ReportPrimitive &prim)
{
    int flags = 0;
    switch (prim.hAlign) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (prim.vAlign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (prim.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

void paintPrimitive(QPainter *p, const ReportPrimitive &prim)
{
    switch (prim.kind) {
    case ReportPrimitive::Kind::Text: {
        if (prim.fill.isValid())
            p->fillRect(prim.rect, prim.fill);
        if (!prim.text.isEmpty()) {
            // save/restore keeps the clip, font and pen from leaking into later primitives. The
            // clip stops long text from spilling out of its box.
            p->save();
            p->setClipRect(prim.rect, Qt::IntersectClip);
            p->setFont(fontFor(prim.font, p->device()));
            p->setPen(prim.color);
            const QRectF inner = QRectF(prim.rect).adjusted(kPadX, kPadY, -kPadX, -kPadY);
            p->drawText(inner, alignmentFlags(prim), prim.text);
            p->restore();
        }
        // The frame is painted last, so it lies over both the fill and the text.
        paintFrame(p, prim.rect, prim.frame, Qt::black);
        break;
    }
    case ReportPrimitive::Kind::Line:
        // Pen and brush are set without a save; paintPage restores the painter once the whole page
        // is done.
        p->setPen(penFor(prim.color, prim.lineWidth));
        p->drawLine(prim.line);
        break;
    case ReportPrimitive::Kind::Rect:
        p->setPen(penFor(prim.color, prim.lineWidth));
        p->setBrush(prim.fill.isValid() ? QBrush(prim.fill) : Qt::NoBrush);
        p->drawRect(prim.rect);
        // Clears the brush so it does not stay set for whatever is painted next.
        p->setBrush(Qt::NoBrush);
        break;
    case ReportPrimitive::Kind::Image: {
        // The bytes are decoded on every paint. Data that does not decode draws only the frame.
        const QImage image = QImage::fromData(prim.image);
        if (!image.isNull()) {
            // Example: a 400×200 image in a 100×100 rect scales to 100×50 and is placed 25 units
            // down, centred.
            QSizeF size = QSizeF(image.size()).scaled(QSizeF(prim.rect.size()), Qt::KeepAspectRatio);
            const QPointF at(prim.rect.x() + (prim.rect.width() - size.width()) / 2,
                             prim.rect.y() + (prim.rect.height() - size.height()) / 2);
            p->drawImage(QRectF(at, size), image);
        }
        paintFrame(p, prim.rect, prim.frame, Qt::black);
        break;
    }
    }
}

void paintPage(QPainter *p, const ReportDocument &doc, int pageIndex)
{
    // An out-of-range page index paints nothing.
    if (pageIndex < 0 || pageIndex >= doc.pages.size())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const ReportPrimitive &prim : doc.pages.at(pageIndex).primitives)
        paintPrimitive(p, prim);
    p->restore();
}

void paintPageScaled(QPainter *painter, const ReportDocument &doc, int page, double dpiX, double dpiY)
{
    painter->save();
    // One unit is dpi/254 dots. At 300 dpi, a 2100-unit width spans about 2480 dots.
    painter->scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    paintPage(painter, doc, page);
    painter->restore();
}

QImage renderPageImage(const ReportDocument &doc, int page, double dpi)
{
    // Example: a 2100×2970 page at 96 dpi gives 794×1123 pixels.
    const QSize size(qRound(doc.page.width * dpi / kUnitsPerInch), qRound(doc.page.height * dpi / kUnitsPerInch));
    // The size is at least 1×1, so a zero-sized page still yields a valid image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage buffer is uninitialized, so it is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPageScaled(&painter, doc, page, dpi, dpi);
    return image;
}

bool printDocument(QPagedPaintDevice *device, const ReportDocument &doc, int fromPage, int toPage)
{
    // Page numbers are 1-based. Zero or less means the first page or the last page, and toPage is
    // clamped to the page count. If first ends up past last, nothing is printed and the painter is
    // just ended.
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, doc.pageCount()) : doc.pageCount();
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // The device's printable area may start inside the paper: move back to the corner.
    const QPageLayout layout = device->pageLayout();
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device->newPage();
        painter.save();
        // The paint rect is in millimetres, and multiplying by dpi/25.4 gives dots. Example: a 5
        // mm margin at 600 dpi moves the origin back 118.1 dots.
        painter.translate(-paint.left() * device->logicalDpiX() / 25.4, -paint.top() * device->logicalDpiY() / 25.4);
        // page - 1 because paintPage counts pages from zero.
        paintPageScaled(&painter, doc, page - 1, device->logicalDpiX(), device->logicalDpiY());
        painter.restore();
    }
    return painter.end();
}

bool exportPdf(const ReportDocument &doc, const QString &path, const QString &title, QString *error)
{
    // Creates the target folder first so the writer can create the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("VelmoraGL"));
    writer.setTitle(title);
    // The template's 0.1 mm sizes become millimetres. ExactMatch keeps a custom size instead of
    // snapping to the nearest standard paper.
    const QPageSize size(QSizeF(doc.page.width / 10.0, doc.page.height / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Zero margins make the paint rect the whole page, so printDocument's origin shift is zero
    // here.
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const bool ok = printDocument(&writer, doc);
    if (!ok && error)
        *error = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path));
    return ok;
}

} // namespace velmora::report
