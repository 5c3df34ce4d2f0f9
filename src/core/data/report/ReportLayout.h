#pragma once
#include "ReportDataSet.h"
#include "ReportTemplate.h"
#include "ReportValue.h"
#include "data/NumberFormat.h"
#include <QDateTime>
#include <QLine>
#include <QMap>
#include <QVariantMap>

namespace velmora::report {

// One thing to draw on a printed page, already placed and filled in.
struct ReportPrimitive
{
    using Kind = ReportItem::Kind;
    Kind kind = Kind::Text;
    QRect rect; // 0.1 mm from the paper's top-left corner
    QLine line; // Line only
    QString text;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wordWrap = false;
    ReportFrame frame;
    QColor color = Qt::black;
    QColor fill;
    int lineWidth = 2;
    QByteArray image;
    // Where it came from.
    BandKind band = BandKind::PageHeader;
    int bandTop = 0; // top of the band's printed instance
    QString itemName;
    int row = -1;        // data row of its data set, -1 outside data bands
    bool padding = false; // a blank ruled row that fills a fixed-rows page
};

struct ReportPage
{
    QList<ReportPrimitive> primitives;
};

struct ReportDocument
{
    ReportPageSetup page;
    QList<ReportPage> pages;
    QStringList errors; // expression errors met, each once, after the item name

    int pageCount() const { return int(pages.size()); }
    // Texts of the item named itemName on a page, in print order.
    QStringList texts(int page, const QString &itemName) const;
    // Data rows and blank padding rows of a data band on a page.
    int dataRows(int page, BandKind band = BandKind::DetailData) const;
    int paddingRows(int page, BandKind band = BandKind::DetailData) const;
};

struct ReportInput
{
    QMap<QString, ReportDataSet> dataSets; // "frxDM", "frxDD"
    QVariantMap variables;                 // answers, matched without regard to case
    data::NumberFormats formats;           // for the "@amount", "@price", "@total" pictures
    QDateTime now = QDateTime::currentDateTime();
};

// Lays the template out over the data: pure computation, nothing is painted.
ReportDocument buildReport(const ReportTemplate &tpl, const ReportInput &input);

// One expression, or a text with [expressions], read against the input's
// current rows outside any band (aggregates cover the whole data set).

Value evaluateExpression(const QString &expression, const ReportInput &input);
QString expandText(const QString &text, const ReportInput &input);

// Expressions of tpl, each read as in a band of its kind on the input's
// current rows (first page), sharing one evaluation.
QList<Value> evaluateInBands(const ReportTemplate &tpl, const ReportInput &input,
                             const QList<QPair<BandKind, QString>> &expressions);

} // namespace velmora::report
