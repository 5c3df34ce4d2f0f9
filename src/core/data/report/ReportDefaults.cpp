/*
 * Builds report templates in code, both from the delivered catalogue of bill and list outlines and
 * from a grid's columns. An outline lists captions, field expressions and column kinds. makeBill
 * lays out a page header, ruled detail rows and a footer with page totals, bill totals and
 * signatures. makeList lays out a page header, a column header, data rows, an optional summary and
 * a page number footer. Both fit column widths to the printable width and set each cell's format
 * from its column kind; the catalogue is built once and served by name.
 */
#include "ReportDefaults.h"
#include "ReportFunctions.h"
#include "data/GridColumn.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace velmora::report {

namespace {

using K = ReportColumn::Kind;

// Height of a ruled detail row, and of each total row in the bill footer, in the 0.1 mm units the
// page sizes use.
constexpr int kLineHeight = 70;

// Quotes a field of a data set: field("frxDM", "F_Code") gives frxDM."F_Code", the form columnKey
// takes apart again.
QString field(const char *dataSet, const char *name)
{
    return QStringLiteral("%1.\"%2\"").arg(QLatin1String(dataSet), QLatin1String(name));
}

// M and D build a column on a field of frxDM or frxDD with width 0, so defaultWidth picks the
// width from the kind. E takes a ready expression and an optional fixed width.
ReportColumn M(const char *caption, const char *name, K kind = K::Text, bool total = false)
{
    return {QString::fromUtf8(caption), field("frxDM", name), kind, total, 0, {}};
}

ReportColumn D(const char *caption, const char *name, K kind = K::Text, bool total = false)
{
    return {QString::fromUtf8(caption), field("frxDD", name), kind, total, 0, {}};
}

ReportColumn E(const char *caption, const QString &expression, K kind = K::Text, int width = 0)
{
    return {QString::fromUtf8(caption), expression, kind, false, width, {}};
}

// A header field on frxDM; span is how many of the three slots in a header row it takes.
HeaderField H(const char *caption, const char *name, bool date = false, int span = 1)
{
    return {QString::fromUtf8(caption), field("frxDM", name), date, span};
}

// Width before fitting: an explicit width wins, otherwise one per kind, with 220 for Text and
// anything unlisted.
int defaultWidth(const ReportColumn &c)
{
    if (c.width > 0)
        return c.width;
    switch (c.kind) {
    case K::Code:
        return 240;
    case K::Name:
        return 340;
    case K::Date:
        return 220;
    case K::Quantity:
        return 200;
    case K::Price:
        return 200;
    case K::Money:
        return 240;
    case K::Check:
        return 100;
    case K::Memo:
        return 280;
    case K::Number:
        return 180;
    case K::Text:
        break;
    }
    return 220;
}

// Widths scaled so the columns fill the printable width exactly.
QList<int> fitWidths(const QList<ReportColumn> &columns, int total, double *scale = nullptr)
{
    QList<int> widths;
    int sum = 0;
    for (const ReportColumn &c : columns) {
        widths.append(defaultWidth(c));
        sum += widths.last();
    }
    // Factor that maps the summed default widths onto total. With no columns the sum is 0 and the
    // factor stays 1. It is handed out through scale so that makeList can shrink the font when
    // columns are squeezed.
    const double factor = sum > 0 ? double(total) / sum : 1.0;
    if (scale)
        *scale = factor;
    int used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // Each width is floored and the last column takes what is left, so the widths add up to
        // total exactly. For example, defaults 240, 340 and 220 into 1800 give a factor of 2.25,
        // widths 540 and 765, and 1800 - 1305 = 495 for the last.
        widths[i] = i + 1 == widths.size() ? total - used : int(std::floor(widths[i] * factor));
        used += widths[i];
    }
    return widths;
}

// A text item with the given font size, weight and horizontal alignment; every other item setting
// keeps its default.
ReportItem text(const QString &name, QRect geometry, const QString &content, double size = 10, bool bold = false,
                HAlign align = HAlign::Left)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.name = name;
    item.geometry = geometry;
    item.text = content;
    item.font.size = size;
    item.font.bold = bold;
    item.hAlign = align;
    return item;
}

// A line item; the bill draws its title rules with zero-height geometry and uses width as the
// stroke.
ReportItem line(const QString &name, QRect geometry, int width)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    item.name = name;
    item.geometry = geometry;
    item.lineWidth = width;
    return item;
}

// The cell's text: the column expression in brackets, or for a Check column an IIF that prints a
// check mark when the value is true and nothing otherwise.
QString cellText(const ReportColumn &c)
{
    if (c.kind == K::Check)
        return QStringLiteral("[IIF(%1, '√', '')]").arg(c.expression);
    return u'[' + c.expression + u']';
}

// The short name a cell item gets from its column: the field, or the position.
QString columnKey(const ReportColumn &c, int index)
{
    // Only an expression of the form set."name" qualifies: exactly two double quotes, with the
    // last one ending it. For frxDM."F_Code" the first quote is at 6 and mid(7, 14 - 6 - 2) gives
    // F_Code. An IIF or a single-quoted literal gets Col plus its 1-based position instead, e.g.
    // Col7.
    const qsizetype quote = c.expression.indexOf(u'"');
    if (quote >= 0 && c.expression.endsWith(u'"') && c.expression.count(u'"') == 2)
        return c.expression.mid(quote + 1, c.expression.size() - quote - 2);
    return QStringLiteral("Col%1").arg(index + 1);
}

void applyColumnFormat(ReportItem *item, const ReportColumn &c)
{
    // Quantity, Price and Money use their named pictures, and Number uses the column's own picture
    // or 0.## when it has none. These four kinds align right, Date prints centred as yyyy-MM-dd,
    // and Check is only centred.
    switch (c.kind) {
    case K::Quantity:
        item->format = {ReportFormat::Kind::Number, QStringLiteral("@amount")};
        item->hAlign = HAlign::Right;
        break;
    case K::Price:
        item->format = {ReportFormat::Kind::Number, QStringLiteral("@price")};
        item->hAlign = HAlign::Right;
        break;
    case K::Money:
        item->format = {ReportFormat::Kind::Number, QStringLiteral("@total")};
        item->hAlign = HAlign::Right;
        break;
    case K::Number:
        item->format = {ReportFormat::Kind::Number, c.picture.isEmpty() ? QStringLiteral("0.##") : c.picture};
        item->hAlign = HAlign::Right;
        break;
    case K::Date:
        item->format = {ReportFormat::Kind::Date, QStringLiteral("yyyy-MM-dd")};
        item->hAlign = HAlign::Center;
        break;
    case K::Check:
        item->hAlign = HAlign::Center;
        break;
    case K::Name:
    case K::Memo:
        // Long names and memos wrap and deepen their row instead of being cut.
        item->growToFit = true;
        break;
    default:
        break;
    }
}

// Puts a space between every two characters of the bill title, so a three-character title becomes
// five characters, letter-spaced across the page.
QString spaced(const QString &title)
{
    QString out;
    for (const QChar c : title) {
        if (!out.isEmpty())
            out += u' ';
        out += c;
    }
    return out;
}

// Header fields three to a row; answers the height they take.
int placeHeaderFields(ReportBand *band, const QList<HeaderField> &fields, int top, int width, double size)
{
    // Each field sits in one of three equal slots, and a field whose span no longer fits in the
    // current row opens a new row, leaving the rest empty. For example, six one-slot fields fill
    // two rows, a seventh opens row 3 at slot 0, and an eighth with span 2 fits beside it at slot
    // 1, giving 3 * 60 = 180.
    const int third = width / 3;
    const int rowHeight = 60;
    int slot = 0;
    int rows = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const HeaderField &f = fields.at(i);
        // Spans outside 1..3 are clamped, so every field takes at least one slot and at most a
        // whole row.
        const int span = qBound(1, f.span, 3);
        if (slot + span > 3)
            slot = 0;
        if (slot == 0)
            ++rows;
        const int y = top + (rows - 1) * rowHeight;
        ReportItem item = text(QStringLiteral("Head_%1").arg(i + 1), QRect(slot * third, y, span * third, rowHeight),
                               f.caption + u'[' + f.expression + u']', size);
        if (f.date)
            item.format = {ReportFormat::Kind::Date, QStringLiteral("yyyy-MM-dd")};
        // The item grows to fit its content when GridColumn::isMemoField accepts the field
        // expression.
        item.growToFit = data::GridColumn::isMemoField(f.expression);
        band->items.append(item);
        // After the third slot the slot wraps to 0, so the next field opens a new row.
        slot = (slot + span) % 3;
    }
    return rows * rowHeight;
}

ReportBand band(BandKind kind, const QString &name, int height)
{
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    return b;
}

// A box frame of width 2, given to every caption, cell, total and label of the ruled layout.
ReportItem boxed(ReportItem item)
{
    item.frame = ReportFrame::box(2);
    return item;
}

// Lays out a bill from top to bottom. It starts with the company, the letter-spaced title with a
// double underline, the page numbers and the header fields. Then come ruled columns led by a
// line-number column, and a footer of page totals, bill totals and signatures. Each band's height
// is computed from what was placed in it.
ReportTemplate makeBill(const TemplateOutline &outline)
{
    ReportTemplate t;
    t.name = outline.name;
    // Sizes are in 0.1 mm: 2100 x 2970 is A4 portrait, 2410 x 1400 the continuous form noted
    // below.
    if (outline.a4)
        t.page = {2100, 2970, 150, 120, 150, 120};
    else
        t.page = {2410, 1400, 120, 80, 120, 80}; // continuous bill form, 241 x 140 mm
    t.setVariables(kVariableCategory, billVariables());
    const int w = t.page.printableWidth();

    QList<ReportColumn> columns = outline.columns;
    // The line-number column goes first with a fixed width of 100 and the expression Line. Its
    // kind is reset to Text right after, so it prints the value itself with no check mark and no
    // Check formatting.
    columns.prepend(E("序号", QStringLiteral("Line"), K::Check, 100));
    columns.first().kind = K::Text;
    double scale = 1;
    const QList<int> widths = fitWidths(columns, w, &scale);
    QList<int> xs;
    // Left edge of each column as the running sum of the widths before it; widths 100, 540 and 765
    // give 0, 100 and 640.
    for (int i = 0, x = 0; i < widths.size(); x += widths.at(i), ++i)
        xs.append(x);

    ReportBand header = band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 0);
    header.items.append(text(QStringLiteral("Company"), QRect(0, 0, w, 80), QStringLiteral("[sCurKHname]"), 14, true,
                             HAlign::Center));
    header.items.append(text(QStringLiteral("Title"), QRect(0, 80, w, 90), spaced(outline.title), 17, true, HAlign::Center));
    // The underline grows with the title's unspaced length, at 95 per character plus 120, capped
    // at the printable width; a four-character title gets 500. Both rules are centred under it, 10
    // apart.
    const int underline = qMin(w, int(outline.title.size()) * 95 + 120);
    header.items.append(line(QStringLiteral("TitleLine1"), QRect((w - underline) / 2, 170, underline, 0), 5));
    header.items.append(line(QStringLiteral("TitleLine2"), QRect((w - underline) / 2, 180, underline, 0), 2));
    header.items.append(text(QStringLiteral("PageNo"), QRect(w - 500, 110, 500, 60),
                             QStringLiteral("第[Page]页 共[TotalPages]页"), 9, false, HAlign::Right));
    // Height is the 200 taken by company, title and rules, plus the header field rows, plus 15.
    // Seven fields ending in a three-slot remark give 200 + 180 + 15 = 395.
    header.height = 200 + placeHeaderFields(&header, outline.header, 200, w, 10) + 15;
    t.bands.append(header);

    ReportBand columnHeader = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 75);
    ReportBand detail = band(BandKind::DetailData, QStringLiteral("DetailData1"), kLineHeight);
    detail.dataSet = QStringLiteral("frxDD");
    // True for every outline that reaches makeBill, since generateTemplate sends only Bill
    // outlines here.
    detail.fixedRows = outline.kind == TemplateKind::Bill;
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn &c = columns.at(i);
        const QString key = columnKey(c, i);
        columnHeader.items.append(boxed(text(QStringLiteral("Caption_") + key, QRect(xs.at(i), 0, widths.at(i), 75),
                                             c.caption, 10, true, HAlign::Center)));
        ReportItem cell = boxed(text(QStringLiteral("Cell_") + key, QRect(xs.at(i), 0, widths.at(i), kLineHeight),
                                     cellText(c), 10));
        // The line-number cell is centred; captions are centred for every column.
        if (i == 0)
            cell.hAlign = HAlign::Center;
        // Applied after the centring, so a formatted kind's alignment wins; the line-number column
        // is Text and stays centred.
        applyColumnFormat(&cell, c);
        detail.items.append(cell);
    }
    t.bands.append(columnHeader);
    t.bands.append(detail);

    // The footer follows the ruled rows: page totals, then on the last page the
    // bill totals (and the amount in words), then the signatures.
    int firstTotal = -1;
    // The first column with a total; the label cells to its left are merged into one.
    for (int i = 0; i < columns.size() && firstTotal < 0; ++i) {
        if (columns.at(i).total)
            firstTotal = i;
    }
    // The labels reach from the left edge to that column's x. With no total column they take the
    // whole width, and no total cells are made.
    const int mergedWidth = firstTotal < 0 ? w : xs.at(firstTotal);
    ReportBand footer = band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 0);
    footer.followContent = true;
    // Visibility that holds only on the last page. The grand total label and cells use it, while
    // Continued shows on earlier pages in the same row.
    const QString last = QStringLiteral("Page = TotalPages");
    ReportItem pageLabel = boxed(text(QStringLiteral("PageTotalLabel"), QRect(0, 0, mergedWidth, kLineHeight),
                                      QStringLiteral("本页小计"), 10, true, HAlign::Center));
    footer.items.append(pageLabel);
    QString words;
    // The grand total label then shows the report-wide sum of that expression, rounded to 2
    // decimals per row, rendered by MoneyMinToBig, and aligned left instead of centred.
    if (!outline.amountInWords.isEmpty())
        words = QStringLiteral("合计金额(大写)：[MoneyMinToBig(SUM(Round(%1, 2), report))]").arg(outline.amountInWords);
    ReportItem grandLabel = boxed(text(QStringLiteral("GrandTotalLabel"), QRect(0, kLineHeight, mergedWidth, kLineHeight),
                                       words.isEmpty() ? QStringLiteral("合    计") : words, 10, true,
                                       words.isEmpty() ? HAlign::Center : HAlign::Left));
    grandLabel.visible = last;
    footer.items.append(grandLabel);
    ReportItem more = boxed(text(QStringLiteral("Continued"), QRect(0, kLineHeight, w, kLineHeight),
                                 QStringLiteral("（接下页）"), 10, false, HAlign::Center));
    more.visible = QStringLiteral("Page < TotalPages");
    footer.items.append(more);
    // Runs only when some column totals, from the first total column to the last column. Columns
    // without a total still get empty boxed cells, so the ruled rows continue across. Page cells
    // sum over the page, grand cells over the whole report.
    for (int i = qMax(0, firstTotal); firstTotal >= 0 && i < columns.size(); ++i) {
        const ReportColumn &c = columns.at(i);
        const QString key = columnKey(c, i);
        ReportItem pageCell = boxed(text(QStringLiteral("PageTotal_") + key, QRect(xs.at(i), 0, widths.at(i), kLineHeight),
                                         c.total ? QStringLiteral("[SUM(%1, page)]").arg(c.expression) : QString(), 10));
        ReportItem grandCell = boxed(text(QStringLiteral("GrandTotal_") + key,
                                          QRect(xs.at(i), kLineHeight, widths.at(i), kLineHeight),
                                          c.total ? QStringLiteral("[SUM(%1, report)]").arg(c.expression) : QString(), 10,
                                          true));
        // Only total cells take the column's format; the blank cells stay plain text.
        if (c.total) {
            applyColumnFormat(&pageCell, c);
            applyColumnFormat(&grandCell, c);
        }
        grandCell.visible = last;
        footer.items.append(pageCell);
        footer.items.append(grandCell);
    }
    const int signTop = kLineHeight * 2 + 15;
    // At least one slot, so an empty signature list never divides by zero. Each signature gets an
    // equal share of the width; four on 1800 get 450 each.
    const int slotCount = qMax(1, int(outline.signatures.size()));
    for (int i = 0; i < outline.signatures.size(); ++i) {
        const HeaderField &s = outline.signatures.at(i);
        footer.items.append(text(QStringLiteral("Sign_%1").arg(i + 1), QRect(i * (w / slotCount), signTop, w / slotCount, 60),
                                 s.caption + (s.expression.isEmpty() ? QString() : u'[' + s.expression + u']'), 10));
    }
    // Two total rows of 70, 15 of spacing and 60 for the signatures: 215 in all.
    footer.height = signTop + 60;
    t.bands.append(footer);
    t.sortBands();
    return t;
}

// Lays out a list or a card. A card prints its header fields from frxDM and its rows from frxDD in
// a DetailData band. A plain list prints frxDM rows in a MasterData band.
ReportTemplate makeList(const TemplateOutline &outline)
{
    ReportTemplate t;
    t.name = outline.name;
    t.setVariables(kVariableCategory, listVariables());
    int sum = 0;
    for (const ReportColumn &c : outline.columns)
        sum += defaultWidth(c);
    // Landscape when the default widths add up to more than 1900; frGoodGl's columns add up to
    // 2960 and print landscape.
    const bool landscape = sum > 1900;
    t.page = landscape ? ReportPageSetup{2970, 2100, 120, 120, 120, 120} : ReportPageSetup{2100, 2970, 150, 120, 150, 120};
    const int w = t.page.printableWidth();
    double scale = 1;
    const QList<int> widths = fitWidths(outline.columns, w, &scale);
    // Font size follows the fitting factor: below 0.7 it is 7.5, below 0.85 it is 8, otherwise 9.
    // A factor of 0.8 gives 8.
    const double size = scale < 0.7 ? 7.5 : scale < 0.85 ? 8 : 9;
    QList<int> xs;
    for (int i = 0, x = 0; i < widths.size(); x += widths.at(i), ++i)
        xs.append(x);

    ReportBand header = band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 0);
    header.items.append(text(QStringLiteral("Company"), QRect(0, 0, w, 70), QStringLiteral("[sCurKHname]"), 12, true,
                             HAlign::Center));
    header.items.append(text(QStringLiteral("Title"), QRect(0, 70, w, 90), outline.title, 16, true, HAlign::Center));
    // Header fields start at 170, under the company line (70) and the title (90). The period and
    // print date row follows them, and the band ends 70 below that row's top.
    int y = 170;
    y += placeHeaderFields(&header, outline.header, y, w, 10);
    header.items.append(text(QStringLiteral("Period"), QRect(0, y, w * 6 / 10, 60), QStringLiteral("[memoDate]"), 9));
    header.items.append(text(QStringLiteral("PrintDate"), QRect(w * 6 / 10, y, w - w * 6 / 10, 60),
                             QStringLiteral("打印日期：[FormatDateTime('yyyy-mm-dd', Date)]"), 9, false, HAlign::Right));
    header.height = y + 70;
    t.bands.append(header);

    const bool card = outline.kind == TemplateKind::Card;
    ReportBand columnHeader = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 70);
    ReportBand data = band(card ? BandKind::DetailData : BandKind::MasterData,
                           card ? QStringLiteral("DetailData1") : QStringLiteral("MasterData1"), 60);
    data.dataSet = card ? QStringLiteral("frxDD") : QStringLiteral("frxDM");
    int firstTotal = -1;
    for (int i = 0; i < outline.columns.size(); ++i) {
        const ReportColumn &c = outline.columns.at(i);
        const QString key = columnKey(c, i);
        ReportItem caption = boxed(text(QStringLiteral("Caption_") + key, QRect(xs.at(i), 0, widths.at(i), 70), c.caption,
                                        size, true, HAlign::Center));
        // List captions get a light grey fill; the bill's captions have none.
        caption.fill = QColor(0xee, 0xee, 0xee);
        columnHeader.items.append(caption);
        ReportItem cell = boxed(text(QStringLiteral("Cell_") + key, QRect(xs.at(i), 0, widths.at(i), 60), cellText(c), size));
        applyColumnFormat(&cell, c);
        data.items.append(cell);
        if (c.total && firstTotal < 0)
            firstTotal = i;
    }
    t.bands.append(columnHeader);
    t.bands.append(data);

    if (firstTotal >= 0) {
        ReportBand summary = band(BandKind::Summary, QStringLiteral("Summary1"), 65);
        // A card counts rows through its first column's frxDD field, e.g.
        // COUNT(<frxDD."F_goodCode">); a list uses COUNT() over its master rows.
        const QString count = card ? QStringLiteral("COUNT(<frxDD.\"%1\">)").arg(columnKey(outline.columns.first(), 0))
                                   : QStringLiteral("COUNT()");
        // The label takes the width left of the first total column. If that column is the first
        // one, its x is 0 and the width is held at 1.
        summary.items.append(boxed(text(QStringLiteral("TotalLabel"), QRect(0, 0, qMax(xs.at(firstTotal), 1), 65),
                                        QStringLiteral("合计（共[%1]条）").arg(count), size, true, HAlign::Center)));
        // As in the bill, columns without a total after the first total column get blank boxed
        // cells.
        for (int i = firstTotal; i < outline.columns.size(); ++i) {
            const ReportColumn &c = outline.columns.at(i);
            ReportItem cell = boxed(text(QStringLiteral("Total_") + columnKey(c, i), QRect(xs.at(i), 0, widths.at(i), 65),
                                         c.total ? QStringLiteral("[SUM(%1, report)]").arg(c.expression) : QString(), size,
                                         true));
            if (c.total)
                applyColumnFormat(&cell, c);
            summary.items.append(cell);
        }
        t.bands.append(summary);
    }

    ReportBand footer = band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 60);
    footer.items.append(text(QStringLiteral("PageNo"), QRect(0, 0, w, 60), QStringLiteral("第 [Page] 页  共 [TotalPages] 页"),
                             9, false, HAlign::Center));
    t.bands.append(footer);
    t.sortBands();
    return t;
}

// ---- the screens' templates ------------------------------------------------

QList<ReportColumn> materialLines(bool prices)
{
    // Detail columns of a material bill on frxDD: code, name, type, spec, unit and a totalled
    // quantity. prices adds a price and a totalled amount, and a memo column ends the list in both
    // cases.
    QList<ReportColumn> c = {D("原料编码", "F_GoodCode", K::Code), D("原料名称", "F_GoodName", K::Name),
                             D("类型", "F_Type"),                  D("规格", "F_Spec"),
                             D("单位", "F_Unit", K::Text),         D("数量", "F_Amount", K::Quantity, true)};
    // Index 4 is the unit column, narrowed to a fixed 120.
    c[4].width = 120;
    if (prices)
        c << D("单价", "F_Price", K::Price) << D("金额", "F_TotalPrice", K::Money, true);
    c << D("备注", "F_Mem", K::Memo);
    return c;
}

// Product bills reuse the material columns with product captions on the first two. The memo
// column, last in both price variants, reads the given field.
QList<ReportColumn> productLines(bool prices, const char *memo = "F_Mem")
{
    QList<ReportColumn> c = materialLines(prices);
    c[0].caption = QStringLiteral("货号");
    c[1].caption = QStringLiteral("品名");
    c.last().expression = field("frxDD", memo);
    return c;
}

QList<HeaderField> billSignatures()
{
    // The last signature has no field, so only its caption prints.
    return {H("制 单 人：", "F_Maker"), H("审 核 人：", "F_Auditer"), H("经 手 人：", "F_EmpName"),
            {QStringLiteral("签    收："), QString(), false, 1}};
}

void addBill(QList<TemplateOutline> *out, const char *name, const char *title, const QList<HeaderField> &header,
             bool materials, const char *memo = "F_Mem")
{
    const QString base = QString::fromLatin1(name);
    // Three variants per bill: the base name on the continuous form with prices, base1 on A4 with
    // prices, and base2 on the continuous form without prices. For example, frInGoodDeptGL,
    // frInGoodDeptGL1 and frInGoodDeptGL2.
    for (int variant = 0; variant < 3; ++variant) {
        TemplateOutline s;
        s.name = variant == 0 ? base : base + QString::number(variant);
        s.kind = TemplateKind::Bill;
        s.title = QString::fromUtf8(title);
        s.header = header;
        const bool prices = variant != 2;
        s.columns = materials ? materialLines(prices) : productLines(prices, memo);
        s.signatures = billSignatures();
        s.a4 = variant == 1;
        // The amount in words sums frxDD F_TotalPrice, so it is set only where the price columns
        // exist.
        if (prices)
            s.amountInWords = QStringLiteral("<frxDD.\"F_TotalPrice\">");
        out->append(s);
    }
}

void addList(QList<TemplateOutline> *out, const char *name, const char *title, const QList<ReportColumn> &columns)
{
    TemplateOutline s;
    s.name = QString::fromLatin1(name);
    s.kind = TemplateKind::List;
    s.title = QString::fromUtf8(title);
    s.columns = columns;
    out->append(s);
}

// Builds a chain of IIF tests that maps numeric codes of a frxDM field to texts, with empty text
// for any other code. Walking the pairs backwards nests each earlier pair outside the later ones,
// so they are tested in the order given. {1, A}, {-1, B} on F_flag give IIF(frxDM."F_flag" = 1,
// 'A', IIF(frxDM."F_flag" = -1, 'B', '')).
QString kindText(const char *fieldName, const QList<QPair<int, const char *>> &texts)
{
    QString expr = QStringLiteral("''");
    for (auto it = texts.crbegin(); it != texts.crend(); ++it)
        expr = QStringLiteral("IIF(%1 = %2, '%3', %4)")
                   .arg(field("frxDM", fieldName))
                   .arg(it->first)
                   .arg(QString::fromUtf8(it->second), expr);
    return expr;
}

QString launchState(const char *dataSet)
{
    // Maps F_TCflag codes 0 to 3 of the given data set to four state texts, and any other code to
    // an empty cell.
    const QString f = field(dataSet, "F_TCflag");
    return QStringLiteral("IIF(%1 = 0, '待定', IIF(%1 = 1, '执行', IIF(%1 = 2, '暂停', IIF(%1 = 3, '完工', ''))))").arg(f);
}

// Columns shared by the client and supplier lists, which differ only in name and title.
QList<ReportColumn> clientColumns()
{
    return {M("编号", "F_Code", K::Code),     M("名称", "F_Name", K::Name),   M("业务员", "F_empName"),
            M("联系人", "F_LinkMan"),         M("电话", "F_Phone"),           M("手机", "F_HandPhone"),
            M("传真", "F_Fax"),               M("地址", "F_Address", K::Name), M("类型", "F_type"),
            M("开户银行", "F_Bank"),          M("银行帐号", "F_Account"),     M("纳税号", "F_Ratecode"),
            M("备注", "F_Mem", K::Memo)};
}

// Columns of an in/out summary: six descriptive columns, seven with address, then six totalled
// columns. The first caption is the [memoCaption] expression, not fixed text.
QList<ReportColumn> summaryColumns(bool address, const char *in, const char *out, const char *net, bool product)
{
    QList<ReportColumn> c = {M("[memoCaption]", "F_OLDcode"), M(product ? "货号" : "原料编码", "F_code", K::Code),
                             M(product ? "品名" : "原料名称", "F_name", K::Name), M("类型", "F_type"),
                             M("规格", "F_spec"), M("单位", "F_unit")};
    c.last().width = 120;
    if (address)
        c << M("产地", "F_address");
    // Each totalled column starts with its direction as caption; the suffix loop below completes
    // it.
    auto money = [](const char *what, const char *f, K kind) {
        ReportColumn col = M("", f, kind, true);
        col.caption = QString::fromUtf8(what);
        return col;
    };
    // The pairs come as in, out and net, each quantity before its amount. The suffix loop relies
    // on this: even offsets get the quantity suffix and odd ones the amount suffix, so in = 入库
    // yields 入库数量 and 入库金额.
    c << money(in, "F_enterAmount", K::Quantity) << money(in, "F_enterPrice", K::Money)
      << money(out, "F_outAmount", K::Quantity) << money(out, "F_outPrice", K::Money)
      << money(net, "F_endAmount", K::Quantity) << money(net, "F_endPrice", K::Money);
    // The captions pair a direction with 数量 / 金额.
    for (int i = c.size() - 6; i < c.size(); ++i)
        c[i].caption += (i - (c.size() - 6)) % 2 == 0 ? QStringLiteral("数量") : QStringLiteral("金额");
    return c;
}

// Builds every delivered outline in catalogue order; deliveredOutline returns the first whose name
// matches without regard to case.
QList<TemplateOutline> buildCatalogue()
{
    QList<TemplateOutline> out;

    // Bills: print, (A4), (without prices).
    addBill(&out, "frInGoodDeptGL", "原材料入库单",
            {H("单据编号：", "F_Code"), H("入库日期：", "F_MakeDate", true), H("入库类型：", "F_CLtype"),
             H("供 应 商：", "F_client"), H("部    门：", "F_depot"), H("生产单号：", "F_OLDcode"),
             H("备    注：", "F_Mem", false, 3)},
            true);
    addBill(&out, "frOutGoodDeptGL", "原材料出库单",
            {H("单据编号：", "F_Code"), H("出库日期：", "F_MakeDate", true), H("出库类型：", "F_CLtype"),
             H("供 应 商：", "F_client"), H("相关部门：", "F_depot"), H("生产单号：", "F_OLDcode"),
             H("备    注：", "F_Mem", false, 3)},
            true);
    addBill(&out, "frOutGoodLYgl", "材料生产领用单",
            {H("单据编号：", "F_Code"), H("领用日期：", "F_MakeDate", true), H("生产单号：", "F_OLDcode"),
             H("部    门：", "F_depot"), H("产品货号：", "F_goodcode"), H("产品名称：", "F_goodname"),
             H("产品数量：", "d_amount"), H("备    注：", "F_Mem", false, 2)},
            true);
    addBill(&out, "frInGoodLYgl", "领用退料单",
            {H("单据编号：", "F_Code"), H("退料日期：", "F_MakeDate", true), H("生产单号：", "F_OLDcode"),
             H("部    门：", "F_depot"), H("产品货号：", "F_goodcode"), H("产品名称：", "F_goodname"),
             H("产品数量：", "d_amount"), H("备    注：", "F_Mem", false, 2)},
            true);
    // Product receipt and issue share their header fields; the issue copy only renames the
    // captions at indexes 1 and 2.
    const QList<HeaderField> productReceipt = {H("单据编号：", "F_Code"), H("入库日期：", "F_MakeDate", true),
                                               H("入库类型：", "F_CLtype"), H("部    门：", "F_depot"),
                                               H("生产单号：", "F_SCcode"), H("原始单号：", "F_OLDcode"),
                                               H("备    注：", "F_Mem", false, 3)};
    addBill(&out, "frInProductDeptGL", "产成品入库单", productReceipt, false);
    QList<HeaderField> productIssue = productReceipt;
    productIssue[1].caption = QStringLiteral("出库日期：");
    productIssue[2].caption = QStringLiteral("出库类型：");
    addBill(&out, "frOutProductDeptGL", "产成品出库单", productIssue, false);
    addBill(&out, "frInXiaoshouDeptGL", "成品销售退货单",
            {H("单据编号：", "F_Code"), H("退货日期：", "F_MakeDate", true), H("客    户：", "F_client"),
             H("部    门：", "F_depot"), H("生产单号：", "F_SCcode"), H("原始单号：", "F_OLDcode"),
             H("备    注：", "F_Mem", false, 3)},
            false);
    addBill(&out, "frOutXiaoshouDeptGL", "成品销售出库单",
            {H("单据编号：", "F_Code"), H("出库日期：", "F_MakeDate", true), H("客    户：", "F_client"),
             H("部    门：", "F_depot"), H("生产单号：", "F_SCcode"), H("原始单号：", "F_OLDcode"),
             H("备    注：", "F_Mem", false, 3)},
            false);
    {
        TemplateOutline plan;
        plan.name = QStringLiteral("frSCJHbillGL");
        plan.kind = TemplateKind::Bill;
        plan.title = QStringLiteral("生产计划单");
        plan.header = {H("计划单号：", "F_code"), H("开单日期：", "F_makeDate", true), H("客    户：", "F_client"),
                       H("部    门：", "F_depot"), H("原始单号：", "F_oldcode"), H("经 手 人：", "F_empName"),
                       H("备    注：", "F_Memo1", false, 3)};
        // The production plan is a single Bill outline rather than addBill's three variants, and
        // reads its memo from F_Memo1 in both header and lines.
        plan.columns = productLines(true, "F_Memo1");
        plan.signatures = {H("制 单 人：", "F_maker"), H("审 核 人：", "F_Auditer"),
                           {QStringLiteral("生产负责人："), QString(), false, 1}};
        plan.amountInWords = QStringLiteral("<frxDD.\"F_TotalPrice\">");
        out.append(plan);
    }

    // Catalogue lists.
    addList(&out, "frGoodGl", "原材料资料列表",
            {M("原料编码", "F_code", K::Code), M("原料名称", "F_name", K::Name), M("拼音编码", "F_PYcode"),
             M("类型", "F_type"), M("规格", "F_spec"), M("最高库存", "F_Hdepot", K::Quantity),
             M("最低库存", "F_Ddepot", K::Quantity), M("参考单价1", "F_price1", K::Price),
             M("参考单价2", "F_price2", K::Price), M("数量", "F_amount", K::Quantity, true),
             M("单价", "F_price", K::Price), M("金额", "F_totalprice", K::Money, true), M("备注", "F_Memo1", K::Memo)});
    addList(&out, "frProductGL", "产成品(BOM)资料",
            {M("货号", "F_code", K::Code), M("品名", "F_name", K::Name), M("类型", "F_type"), M("规格", "F_spec"),
             M("单位", "F_unit"), M("参考价一", "F_price1", K::Price), M("参考价二", "F_price2", K::Price),
             M("库存上限", "F_deptUp", K::Quantity), M("库存下限", "F_deptDown", K::Quantity),
             M("期初数量", "F_amount", K::Quantity, true), M("单价", "F_price", K::Price),
             M("金额", "F_totalprice", K::Money, true), M("备注", "F_Memo1", K::Memo)});
    {
        TemplateOutline s;
        s.name = QStringLiteral("frProductGL1");
        // A card: header fields from the product on frxDM, lines from frxDD.
        s.kind = TemplateKind::Card;
        s.title = QStringLiteral("产成品明细列表");
        s.header = {H("货    号：", "F_code"), H("品    名：", "F_name"), H("规    格：", "F_spec"),
                    H("类    型：", "F_type"), H("单    位：", "F_unit")};
        s.columns = {D("原料编码", "F_goodCode", K::Code), D("原料名称", "F_goodName", K::Name), D("类型", "F_Type"),
                     D("规格", "F_Spec"), D("单位", "F_Unit"), D("单价", "F_Price", K::Price),
                     D("数量", "F_amount", K::Quantity, true), D("金额", "F_totalprice", K::Money, true),
                     D("备注", "F_Memo1", K::Memo)};
        out.append(s);
    }
    addList(&out, "frcltMan", "客户资料列表", clientColumns());
    addList(&out, "frSupMan", "供应商资料列表", clientColumns());
    // Count sheet: the counted and remark cells stay empty to be written in.
    addList(&out, "frPanDianGL", "库存盘点表",
            {M("编码", "F_GoodCode", K::Code), M("名称", "F_GoodName", K::Name), M("类别", "F_Type"),
             M("规格", "F_Spec"), M("单位", "F_Unit"), M("账存数量", "F_BookAmount", K::Quantity, true),
             E("实盘数量", QStringLiteral("''"), K::Text, 300), E("备注", QStringLiteral("''"), K::Text, 500)});

    // Production.
    addList(&out, "frProductTCgl", "货品投产统计列表",
            {M("生产单号", "F_JHcode", K::Code), M("货号", "F_code", K::Code), M("品名", "F_name", K::Name),
             M("类型", "F_type"), M("规格", "F_spec"), M("单位", "F_unit"), M("投产日期", "F_TCdate", K::Date),
             M("投产数量", "F_TCamount", K::Quantity, true), M("完成数量", "F_WGamount", K::Quantity, true),
             E("状态", launchState("frxDM"), K::Text, 120), M("备注", "F_Memo1", K::Memo)});
    {
        TemplateOutline s;
        s.name = QStringLiteral("frGoodXuQiuList");
        s.kind = TemplateKind::Card;
        s.title = QStringLiteral("物料需求详细");
        s.header = {H("原料编码：", "F_code"), H("原料名称：", "F_name"), H("规    格：", "F_spec"),
                    H("需求数量：", "F_XQamount"), H("库存数量：", "F_KCamount"), H("领用数量：", "F_LYamount"),
                    H("短缺数量：", "F_amount"), H("单    位：", "F_unit")};
        // The state column reads F_TCflag from frxDD, the data set the card's lines come from.
        ReportColumn state = E("状态", launchState("frxDD"), K::Text, 120);
        s.columns = {D("投产日期", "F_TCdate", K::Date), D("生产单号", "F_JHcode", K::Code), D("货号", "F_code", K::Code),
                     D("品名", "F_name", K::Name), D("类型", "F_type"), D("规格", "F_spec"), D("单位", "F_unit"),
                     D("投产数量", "F_TCamount", K::Quantity, true), D("完工数量", "F_WGamount", K::Quantity, true),
                     state, D("备注", "F_memo1", K::Memo)};
        out.append(s);
    }
    addList(&out, "frGoodXuQiuList1", "物料需求查询统计列表",
            {M("原料编码", "F_code", K::Code), M("原料名称", "F_name", K::Name), M("类型", "F_type"),
             M("规格", "F_spec"), M("单位", "F_unit"), M("需求数量", "F_XQamount", K::Quantity, true),
             M("库存数量", "F_KCamount", K::Quantity), M("领用数量", "F_LYamount", K::Quantity, true),
             M("短缺数量", "F_amount", K::Quantity, true)});
    addList(&out, "frSCJHbillCX", "生产计划查询统计列表",
            {M("审核", "F_checkFlag", K::Check), M("单据编号", "F_code", K::Code), M("开单日期", "F_makeDate", K::Date),
             M("制单日期", "F_date", K::Date), M("业务员", "F_empName"), M("部门", "F_depot"),
             M("原始单号", "F_OLDcode", K::Code), M("备注", "F_memo1", K::Memo), M("制单人", "F_maker")});
    {
        // A Number column with its own picture, which applyColumnFormat uses instead of 0.##.
        ReportColumn rate = M("进度(%)", "F_WGrate", K::Number);
        rate.picture = QStringLiteral(",0.####");
        addList(&out, "frSCjinduList", "生产进度查询统计",
                {M("生产单号", "F_SCcode", K::Code), M("货号", "F_code", K::Code), M("品名", "F_name", K::Name),
                 M("类型", "F_type"), M("规格", "F_spec"), M("单位", "F_unit"),
                 M("投产数量", "F_TCamount", K::Quantity, true), M("完工数量", "F_RKamount", K::Quantity, true),
                 M("退货数量", "F_THamount", K::Quantity, true), M("未完数量", "F_amount", K::Quantity, true), rate});
    }

    // Bill queries.
    addList(&out, "frGoodDeptCX", "材料出入库查询统计列表",
            {M("审核", "F_checkFlag", K::Check), M("单据编号", "F_code", K::Code), M("单据类型", "F_CLtype"),
             M("供应商", "F_client", K::Name), M("部门", "F_depot"), M("开单日期", "F_makeDate", K::Date),
             M("制单日期", "F_date", K::Date), M("经手人", "F_empName"), M("原始单号", "F_OLDcode"),
             M("备注", "F_mem", K::Memo), M("制单人", "F_maker"), M("数量", "F_amount", K::Quantity, true),
             M("金额", "F_totalprice", K::Money, true)});
    addList(&out, "frProductDeptCX", "成品出入库查询统计列表",
            {M("审核", "F_checkFlag", K::Check), M("单据编号", "F_code", K::Code), M("部门", "F_depot"),
             M("单据类型", "F_CLtype"), M("开单日期", "F_makeDate", K::Date), M("制单日期", "F_date", K::Date),
             M("生产单号", "F_SCcode"), M("经手人", "F_empName"), M("原始单号", "F_OLDcode"),
             M("数量", "F_amount", K::Quantity, true), M("金额", "F_totalprice", K::Money, true),
             M("备注", "F_mem", K::Memo), M("制单人", "F_maker")});
    addList(&out, "frXiaoshouDeptCX", "产成品销售查询统计列表",
            {M("审核", "F_checkFlag", K::Check), M("客    户", "F_client", K::Name), M("部门", "F_depot"),
             M("单据编号", "F_code", K::Code), M("开单日期", "F_makeDate", K::Date), M("制单日期", "F_date", K::Date),
             M("生产单号", "F_SCcode"), M("经手人", "F_empName"), M("原始单号", "F_OLDcode"),
             M("数量", "F_amount", K::Quantity, true), M("金额", "F_totalprice", K::Money, true),
             M("备注", "F_mem", K::Memo), M("制单人", "F_maker")});
    addList(&out, "frLingYouDeptCX", "材料领用查询统计列表",
            {M("审核", "F_checkFlag", K::Check), M("单据编号", "F_code", K::Code), M("部门", "F_depot"),
             M("开单日期", "F_makeDate", K::Date), M("制单日期", "F_date", K::Date), M("经手人", "F_empName"),
             M("原始单号", "F_OLDcode"), M("备注", "F_mem", K::Memo), M("制单人", "F_maker"),
             M("数量", "F_amount", K::Quantity, true), M("金额", "F_totalprice", K::Money, true)});

    // Summaries.
    addList(&out, "frCaigouTotalTJ", "原材料出入库汇总统计", summaryColumns(true, "入库", "出库", "实入", false));
    {
        // The issue summary adds product columns on MD_ fields after its totals.
        QList<ReportColumn> c = summaryColumns(false, "领出", "领退", "实领", false);
        c << M("货号", "MD_GoodCode", K::Code) << M("品名", "MD_goodName", K::Name) << M("类型", "MD_type")
          << M("规格", "MD_spec");
        addList(&out, "frLingyongTotalTJ", "生产领用出入库汇总统计", c);
    }
    addList(&out, "frShengChanTotalTJ", "产成品出入库汇总统计", summaryColumns(false, "入库", "出库", "实入", true));
    {
        // Without address the totals sit at 6 to 11: the 退库 pair, the 销售 pair, then the net pair.
        // The two swaps move the 销售 pair to 6 and 7 and the 退库 pair to 8 and 9.
        QList<ReportColumn> c = summaryColumns(false, "退库", "销售", "实售", true);
        // Sales first, as the screen shows them.
        c.swapItemsAt(6, 8);
        c.swapItemsAt(7, 9);
        // Prepended after the swaps, so the indexes above refer to the list before the customer
        // column shifted it by one.
        c.prepend(M("客    户", "F_empName", K::Name));
        addList(&out, "frXiaoshouTotalTJ", "产成品销售出库汇总统计", c);
    }

    // Details.
    addList(&out, "frCaigouDetailTJ", "原材料出入库明细统计",
            {M("单据编号", "F_code", K::Code), M("发生日期", "F_makeDate", K::Date), M("部门", "F_depot"),
             M("供应商", "F_client", K::Name), M("经手人", "F_empName"), M("原始单号", "F_OLDcode"),
             E("单据类型", kindText("F_flag", {{1, "原材料入库"}, {-1, "原材料出库"}})), M("制单日期", "F_date", K::Date),
             M("原料编码", "F_GoodCode", K::Code), M("原料名称", "F_GoodName", K::Name), M("规格", "F_spec"),
             M("单位", "F_unit"), M("数量", "F_amount", K::Quantity, true), M("单价", "F_price", K::Price),
             M("金额", "F_totalPrice", K::Money, true), M("备注", "F_mem", K::Memo)});
    addList(&out, "frLingyongDetailTJ", "生产领料出入库明细统计",
            {M("单据编号", "F_code", K::Code), M("领用日期", "F_makeDate", K::Date), M("部门", "F_depot"),
             M("经手人", "F_empName"), M("原始单号", "F_OLDcode"),
             E("单据类型", kindText("F_flag", {{-2, "生产领料出库"}, {2, "领料退回入库"}})),
             M("原料编码", "F_GoodCode", K::Code), M("原料名称", "F_GoodName", K::Name), M("规格", "F_spec"),
             M("单位", "F_unit"), M("数量", "F_amount", K::Quantity, true), M("单价", "F_price", K::Price),
             M("金额", "F_totalPrice", K::Money, true), M("货号", "MD_GoodCode", K::Code),
             M("品名", "MD_goodName", K::Name), M("货品数量", "MD_amount", K::Quantity)});
    addList(&out, "frShengchanDetailTJ", "产成品出入库明细统计",
            {M("单据编号", "F_code", K::Code), M("发生日期", "F_makeDate", K::Date), M("经手人", "F_empName"),
             M("生产单号", "F_SCcode"), M("原始单号", "F_OLDcode"),
             E("单据类型", kindText("F_flag", {{3, "产成品入库"}, {-3, "产成品出库"}})), M("制单日期", "F_date", K::Date),
             M("货号", "F_GoodCode", K::Code), M("品名", "F_GoodName", K::Name), M("类型", "F_type"),
             M("规格", "F_spec"), M("单位", "F_unit"), M("数量", "F_amount", K::Quantity, true),
             M("单价", "F_price", K::Price), M("金额", "F_totalPrice", K::Money, true), M("备注", "F_mem", K::Memo)});
    addList(&out, "frXiaoshouDetailTJ", "产成品销售出库明细统计",
            {M("单据编号", "F_code", K::Code), M("发生日期", "F_makeDate", K::Date), M("客户", "F_client", K::Name),
             M("部门", "F_depot"), M("经手人", "F_empName"), M("生产单号", "F_SCcode"), M("原始单号", "F_OLDcode"),
             E("单据类型", kindText("F_flag", {{-5, "产成品出库"}, {5, "产成品入库"}})), M("货号", "F_GoodCode", K::Code),
             M("品名", "F_GoodName", K::Name), M("规格", "F_spec"), M("单位", "F_unit"),
             M("数量", "F_amount", K::Quantity, true), M("单价", "F_price", K::Price),
             M("金额", "F_totalPrice", K::Money, true), M("备注", "F_mem", K::Memo)});

    // Ledgers: balance rows show no dates and no catalogue details.
    const QString balance = QStringLiteral("(frxDM.\"F_type\" = -100 or frxDM.\"F_type\" >= 100)");
    // Builds a ledger list. The balance texts for -100 and 100 come before the given business
    // codes. Catalogue columns and dates print empty on balance rows, meaning F_type of -100 or of
    // 100 and above.
    auto ledger = [&](const char *name, const char *title, bool product,
                      const QList<QPair<int, const char *>> &kinds) {
        QList<QPair<int, const char *>> texts = {{-100, "期初结存"}, {100, "期末结存"}};
        texts << kinds;
        auto unlessBalance = [&](const char *f) {
            return QStringLiteral("IIF(%1, '', %2)").arg(balance, field("frxDM", f));
        };
        // The date is formatted inside the expression so balance rows can print an empty string.
        // The kind is then changed to Text so no date format is applied on top of that string; the
        // width is 220 for either kind.
        ReportColumn made = E("发生日期", QStringLiteral("IIF(%1, '', FormatDateTime('yyyy-mm-dd', frxDM.\"F_makeDate\"))")
                                              .arg(balance),
                              K::Date);
        made.kind = K::Text;
        ReportColumn dated = E("制单日期", QStringLiteral("IIF(%1, '', FormatDateTime('yyyy-mm-dd', frxDM.\"F_date\"))")
                                               .arg(balance),
                               K::Date);
        dated.kind = K::Text;
        addList(&out, name, title,
                {M(product ? "货号" : "原料编码", "F_goodCode", K::Code), M(product ? "品名" : "原料名称", "F_name", K::Name),
                 E("类型", unlessBalance("g_type")), E("规格", unlessBalance("F_spec")),
                 E("单位", unlessBalance("F_unit"), K::Text, 120), E("业务类型", kindText("F_type", texts)), made,
                 M("单据编号", "F_code", K::Code), M("数量", "F_amount", K::Quantity), M("单价", "F_price", K::Price),
                 M("金额", "F_totalPrice", K::Money), dated});
    };
    ledger("frGoodDetailTJ", "原材料发生明细对帐统计", false,
           {{1, "原料入库"}, {-1, "原料出库"}, {-2, "生产领用"}, {2, "领用退料"}});
    ledger("frProductDetailTJ", "产成品发生明细对帐统计", true,
           {{3, "产成品入库"}, {-3, "产成品出库"}, {5, "成品销售退货"}, {-5, "成品销售出库"}});

    // Current stock.
    addList(&out, "frGoodDeptTJ", "当前原材料库存列表",
            {M("原料编码", "F_code", K::Code), M("原料名称", "F_name", K::Name), M("类型", "F_type"),
             M("规格", "F_spec"), M("单位", "F_unit"), M("单价", "F_price", K::Price),
             M("库存数量", "F_amount", K::Quantity, true), M("金额", "F_totalPrice", K::Money, true),
             M("库存上限", "F_XQamount", K::Quantity), M("库存下限", "F_KCamount", K::Quantity)});
    addList(&out, "frProductDeptTJ", "当前产成品库存列表",
            {M("货号", "F_code", K::Code), M("品名", "F_name", K::Name), M("类型", "F_type"), M("规格", "F_spec"),
             M("单位", "F_unit"), M("单价", "F_price", K::Price), M("库存数量", "F_amount", K::Quantity, true),
             M("金额", "F_totalPrice", K::Money, true), M("库存上限", "F_RKamount", K::Quantity),
             M("库存下限", "F_THamount", K::Quantity)});

    // Period analyses.
    const QList<ReportColumn> period = {M("日    期", "F_MakeDate", K::Date), M("数量", "F_Amount", K::Quantity, true),
                                        M("金额", "F_totalPrice", K::Money, true)};
    // Both period analyses use the same three columns; only name and title differ.
    addList(&out, "frGoodLiuTongLLfx", "日旬月原材料流通分析", period);
    addList(&out, "frShengChanNLfx", "日旬月产成品生产能力分析", period);
    return out;
}

} // namespace

ReportTemplate generateTemplate(const TemplateOutline &outline)
{
    // Bill outlines become bills; List and Card outlines both go to makeList, which tells them
    // apart by kind.
    return outline.kind == TemplateKind::Bill ? makeBill(outline) : makeList(outline);
}

// Turns a grid's visible columns, in grid order, into a list template on frxDM.
ReportTemplate listTemplateFromGrid(const QString &name, const QString &title, const QList<data::GridColumn> &columns)
{
    TemplateOutline outline;
    outline.name = name;
    outline.title = title;
    for (const data::GridColumn &g : columns) {
        if (!g.visible)
            continue;
        ReportColumn c;
        c.caption = g.caption.isEmpty() ? g.fieldName : g.caption;
        c.expression = QStringLiteral("frxDM.\"%1\"").arg(g.fieldName);
        // An 80 px column gives 208, a 20 px one is raised to 100, and a 300 px one is held at
        // 600.
        c.width = qBound(100, int(g.width * 2.6), 600); // screen pixels to 0.1 mm at 96 dpi
        // Only a Sum footer gives a report total; any other footer type prints nothing in the
        // summary.
        c.total = g.footerType == data::FooterType::Sum;
        // A display format makes the column a Number that uses this picture.
        if (!g.displayFormat.isEmpty()) {
            c.kind = K::Number;
            c.picture = g.displayFormat;
        }
        outline.columns.append(c);
    }
    return makeList(outline);
}

const QList<TemplateOutline> &deliveredOutlines()
{
    // Built on first use and kept for the rest of the run; C++ initialises a function-local static
    // once, even when the first calls come at the same time.
    static const QList<TemplateOutline> outlines = buildCatalogue();
    return outlines;
}

bool deliveredOutline(const QString &name, TemplateOutline *out)
{
    for (const TemplateOutline &s : deliveredOutlines()) {
        // First match without regard to case; out may be null to test for existence only.
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (out)
                *out = s;
            return true;
        }
    }
    return false;
}

QStringList deliveredTemplateNames()
{
    QStringList names;
    for (const TemplateOutline &s : deliveredOutlines())
        names.append(s.name);
    return names;
}

QList<ReportVariable> billVariables()
{
    // Bill templates declare kPageMaxRow with the value 5 and an empty company caption.
    return {{kPageMaxRow, kVariableCategory, QStringLiteral("5")}, {kCompanyCaption, kVariableCategory, QString()}};
}

QList<ReportVariable> listVariables()
{
    // List templates declare the company and period captions, both empty.
    return {{kCompanyCaption, kVariableCategory, QString()}, {kPeriodCaption, kVariableCategory, QString()}};
}

int writeMissingTemplates(const QString &dir, QStringList *written, QString *error)
{
    int count = 0;
    for (const TemplateOutline &s : deliveredOutlines()) {
        const QString path = QDir(dir).filePath(s.name + QStringLiteral(".json"));
        // A file already at the path is skipped and never replaced.
        if (QFileInfo::exists(path))
            continue;
        // On the first failed save it stops and returns how many files were written before it,
        // with error as save left it.
        if (!generateTemplate(s).save(path, error))
            return count;
        ++count;
        // written receives the names of the saved templates, in catalogue order.
        if (written)
            written->append(s.name);
    }
    return count;
}

} // namespace velmora::report
