#pragma once
#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QPrinter;

namespace velmora::ui {

class DataGrid;

// One piece of text on a printed page, in the device's units.
struct PrintedText
{
    enum Kind { PageHeader, Title, ColumnTitle, Cell, FooterCell, PageFooter };
    Kind kind = Cell;
    QRectF rect;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor foreground;
    QColor background;
};

struct PrintedPage
{
    QList<PrintedText> items;
};

struct PrintLayout
{
    QList<PrintedPage> pages;
    QFont body;
    QFont bold;
    QFont title;
    bool wrap = false;
};

// A grid put on paper: the title lines on the first page, the column titles
// on every page, the rows, the grid's footer after the last row, and the
// header and footer texts on every page. Columns are scaled to the page width.
class GridPrintJob
{
public:
    // kind 0 lets rows grow to their text; any other kind keeps rows one line.
    GridPrintJob(const DataGrid *grid, const QString &title, int kind, const QString &footer, const QString &header);

    // Wider than a portrait page: print across.
    bool needsLandscape(const QPageLayout &portrait) const;
    PrintLayout layoutPages(QPaintDevice *device, const QSizeF &page) const;
    void print(QPrinter *printer) const;

    // The page footer's text; "date" stands for the day of printing.
    static QString footerLine(const QString &footer, const QDate &today = QDate::currentDate());

private:
    struct Column
    {
        int logical;
        QString caption;
        int width;
        Qt::Alignment alignment;
        QString footer;
    };
    void paintPage(QPainter &painter, const PrintLayout &layout, const PrintedPage &page) const;

    const DataGrid *m_grid;
    QString m_title;
    int m_kind;
    QString m_footer;
    QString m_header;
    QList<Column> m_columns;
    bool m_gridFooter;
    qreal m_screenDpi;
};

} // namespace velmora::ui
