/*
 * Turns a grid into printed pages in two steps. layoutPages computes every piece of text with its
 * rectangle, colours and fonts into a PrintLayout, and paintPage draws one page of that layout;
 * print ties both to a QPrinter. The constructor snapshots the visible columns in shown order,
 * with screen widths, alignments and footer texts, while row data is read from the live row set at
 * layout time. Widths are converted from screen pixels to device units by the DPI ratio, then
 * scaled by one factor to fill the page width.
 */
#include "GridPrinter.h"
#include "DataGrid.h"
#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace velmora::ui {

GridPrintJob::GridPrintJob(const DataGrid *grid, const QString &title, int kind, const QString &footer,
                           const QString &header)
    : m_grid(grid),
      m_title(title),
      m_kind(kind),
      m_footer(footerLine(footer)),
      m_header(header.trimmed().isEmpty() ? QString() : header),
      m_gridFooter(grid->isFooterVisible()),
      m_screenDpi(grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96)
{
    const QList<data::GridColumn> columns = grid->currentColumns();
    for (int v = 0; v < columns.size(); ++v) {
        const data::GridColumn &c = columns.at(v);
        if (!c.visible)
            continue;
        const int logical = grid->logicalColumn(v);
        // Widths are kept at 1 pixel or more; the logical index is kept so model data is read in
        // shown order.
        m_columns << Column{logical, c.caption, qMax(1, c.width),
                            grid->rowSet()->alignment(logical) & Qt::AlignHorizontal_Mask, grid->footerText(logical)};
    }
}

QString GridPrintJob::footerLine(const QString &footer, const QDate &today)
{
    const QString t = footer.trimmed();
    if (t.isEmpty())
        return {};
    // Only an exact "date", after trimming, is replaced; any other text is returned as given,
    // untrimmed.
    if (t == QLatin1String("date"))
        return QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy-MM-dd"));
    return footer;
}

bool GridPrintJob::needsLandscape(const QPageLayout &portrait) const
{
    qreal totalPx = 0;
    for (const Column &c : m_columns)
        totalPx += c.width;
    QPageLayout upright = portrait;
    // Measured on an upright copy, so the answer does not depend on the orientation the passed
    // layout already has.
    upright.setOrientation(QPageLayout::Portrait);
    const qreal widthMm = upright.paintRect(QPageLayout::Millimeter).width();
    // Example: columns totalling 960 px at 96 dpi are 254 mm wide; on a portrait paint width of
    // 190 mm that answers landscape.
    return totalPx * 25.4 / m_screenDpi > widthMm;
}

PrintLayout GridPrintJob::layoutPages(QPaintDevice *device, const QSizeF &page) const
{
    PrintLayout out;
    out.wrap = m_kind == 0;
    const qreal ratio = device->logicalDpiX() / m_screenDpi;
    qreal totalPx = 0;
    for (const Column &c : m_columns)
        totalPx += c.width;
    // fit can exceed 1 and stretch narrow grids to the page width. Example: 1000 px at ratio 6.25
    // (600/96) is 6250 device units; on a 4800-unit page fit is 0.768.
    const qreal fit = totalPx > 0 ? page.width() / (totalPx * ratio) : 1.0;

    QFont base = m_grid->font();
    // A font sized in pixels reports a negative point size, so 9 pt is used as the base.
    if (base.pointSizeF() <= 0)
        base.setPointSizeF(9);
    out.body = base;
    // The body font only shrinks, never grows, and has a floor of 4 pt: with a fit of 0.768, a 9
    // pt body becomes about 6.9 pt.
    out.body.setPointSizeF(qMax<qreal>(4.0, base.pointSizeF() * qMin<qreal>(1.0, fit)));
    out.bold = out.body;
    out.bold.setBold(true);
    out.title = base;
    out.title.setBold(true);
    out.title.setPointSizeF(base.pointSizeF() * 1.6);
    const QFontMetricsF fm(out.body, device);
    const QFontMetricsF titleFm(out.title, device);
    const qreal lineH = fm.height() * 1.5;
    // The half-character pad is the same one paintPage insets boxed cells by, so measured and
    // drawn text widths agree.
    const qreal pad = fm.averageCharWidth() * 0.5;

    QList<qreal> xs;
    QList<qreal> ws;
    qreal x = 0;
    for (const Column &c : m_columns) {
        const qreal w = c.width * ratio * fit;
        xs << x;
        ws << w;
        x += w;
    }

    // Room is reserved at the bottom for the page footer line when there is one.
    const qreal bottom = page.height() - (m_footer.isEmpty() ? 0 : lineH);
    const data::RowSetModel *model = m_grid->rowSet();
    qreal y = 0;
    int rowsOnPage = 0;

    // Each new page resets the row position and count and repeats the page header when one is set.
    auto newPage = [&] {
        out.pages.append(PrintedPage());
        y = 0;
        rowsOnPage = 0;
        if (!m_header.isEmpty()) {
            out.pages.last().items << PrintedText{PrintedText::PageHeader, QRectF(0, 0, page.width(), lineH), m_header,
                                                  Qt::AlignLeft | Qt::AlignVCenter, {}, {}};
            y += lineH;
        }
    };
    auto columnTitles = [&] {
        for (int i = 0; i < m_columns.size(); ++i)
            out.pages.last().items << PrintedText{PrintedText::ColumnTitle, QRectF(xs.at(i), y, ws.at(i), lineH),
                                                  m_columns.at(i).caption, Qt::AlignCenter, {}, QColor(230, 230, 230)};
        y += lineH;
    };

    newPage();
    // The first page gets a blank line, the title, another blank line, and then the column titles.
    y += lineH;
    const qreal titleH = titleFm.height() * 1.4;
    out.pages.last().items << PrintedText{PrintedText::Title, QRectF(0, y, page.width(), titleH), m_title,
                                          Qt::AlignCenter, {}, {}};
    y += titleH + lineH;
    columnTitles();

    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        qreal h = lineH;
        for (int i = 0; i < m_columns.size(); ++i) {
            texts << model->index(r, m_columns.at(i).logical).data(Qt::DisplayRole).toString();
            if (out.wrap && !texts.last().isEmpty()) {
                // Measured at the cell's width less both pads; the row grows to the text height
                // plus the same spacing a single line gets above its font height.
                const QRectF need = fm.boundingRect(QRectF(0, 0, qMax<qreal>(1, ws.at(i) - 2 * pad), 1e6),
                                                    Qt::TextWordWrap, texts.last());
                h = qMax(h, need.height() + lineH - fm.height());
            }
        }
        // The rowsOnPage check stops endless page breaks: a row taller than a whole page is placed
        // on its own page and runs past the bottom.
        if (y + h > bottom && rowsOnPage > 0) {
            newPage();
            columnTitles();
        }
        for (int i = 0; i < m_columns.size(); ++i) {
            const QModelIndex index = model->index(r, m_columns.at(i).logical);
            const QVariant fg = index.data(Qt::ForegroundRole);
            const QVariant bg = index.data(Qt::BackgroundRole);
            // Colours come from the model's foreground and background roles; an invalid QColor
            // means the default, which paintPage treats as black text and no fill.
            out.pages.last().items << PrintedText{PrintedText::Cell, QRectF(xs.at(i), y, ws.at(i), h), texts.at(i),
                                                  m_columns.at(i).alignment | Qt::AlignVCenter,
                                                  fg.isValid() ? fg.value<QBrush>().color() : QColor(),
                                                  bg.isValid() ? bg.value<QBrush>().color() : QColor()};
        }
        y += h;
        ++rowsOnPage;
    }

    if (m_gridFooter) {
        // The footer row moves to a new page, with the column titles again, when it would not fit
        // under the last row.
        if (y + lineH > bottom && rowsOnPage > 0) {
            newPage();
            columnTitles();
        }
        for (int i = 0; i < m_columns.size(); ++i)
            out.pages.last().items << PrintedText{PrintedText::FooterCell, QRectF(xs.at(i), y, ws.at(i), lineH),
                                                  m_columns.at(i).footer, m_columns.at(i).alignment | Qt::AlignVCenter,
                                                  {}, QColor(240, 240, 240)};
        y += lineH;
    }

    if (!m_footer.isEmpty()) {
        // Page footers are added after all pages exist, so every page gets one, at its bottom
        // edge.
        for (PrintedPage &p : out.pages)
            p.items << PrintedText{PrintedText::PageFooter, QRectF(0, page.height() - lineH, page.width(), lineH),
                                   m_footer, Qt::AlignRight | Qt::AlignVCenter, {}, {}};
    }
    return out;
}

void GridPrintJob::paintPage(QPainter &painter, const PrintLayout &layout, const PrintedPage &page) const
{
    const qreal dpi = painter.device()->logicalDpiX();
    // The grid pen is 1/150 inch wide in device units, so line weight does not depend on printer
    // resolution.
    const QPen grid(QColor(96, 96, 96), dpi / 150.0);
    const qreal pad = QFontMetricsF(layout.body, painter.device()).averageCharWidth() * 0.5;
    for (const PrintedText &t : page.items) {
        const bool boxed = t.kind == PrintedText::ColumnTitle || t.kind == PrintedText::Cell
                           || t.kind == PrintedText::FooterCell;
        if (t.background.isValid())
            painter.fillRect(t.rect, t.background);
        if (boxed) {
            painter.setPen(grid);
            painter.drawRect(t.rect);
        }
        switch (t.kind) {
        case PrintedText::Title:
            painter.setFont(layout.title);
            break;
        case PrintedText::ColumnTitle:
        case PrintedText::FooterCell:
            painter.setFont(layout.bold);
            break;
        default:
            painter.setFont(layout.body);
            break;
        }
        painter.setPen(t.foreground.isValid() ? t.foreground : QColor(Qt::black));
        // Only boxed pieces are inset by the pad; the title, page header and page footer use their
        // full rect.
        const QRectF inner = boxed ? t.rect.adjusted(pad, 0, -pad, 0) : t.rect;
        if (t.kind == PrintedText::Cell && layout.wrap) {
            painter.drawText(inner, int(t.alignment) | Qt::TextWordWrap, t.text);
        } else {
            // Text that is not wrapped is elided to the inner width, so it ends in an ellipsis
            // instead of being cut off at the box.
            const QString shown = QFontMetricsF(painter.font(), painter.device())
                                      .elidedText(t.text, Qt::ElideRight, inner.width());
            painter.drawText(inner, int(t.alignment), shown);
        }
    }
}

void GridPrintJob::print(QPrinter *printer) const
{
    QPainter painter(printer);
    // The page size is the paint rect in printer pixels, which matches the device units the layout
    // is built in.
    const QSizeF page = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    const PrintLayout layout = layoutPages(printer, page);
    for (int i = 0; i < layout.pages.size(); ++i) {
        // A new page is started before each page after the first, because the printer begins with
        // one page open.
        if (i > 0)
            printer->newPage();
        paintPage(painter, layout, layout.pages.at(i));
    }
}

} // namespace velmora::ui
