/*
 * Lays a report template out as pages of positioned primitives, and evaluates lone expressions
 * against the same context. Layout is both the page builder and the EvalContext. Each band it
 * places sets m_context and the data-set cursors, which field, variable and aggregate then read.
 * Printing walks the primary band's rows, closes and opens group bands when group keys change, and
 * prints the linked detail rows under each master row. Along the way it records printed rows per
 * page, group and report for aggregates. buildReport runs a layout twice so that TotalPages is
 * known in the second pass.
 */
#include "ReportLayout.h"
#include "ReportExpression.h"
#include "ReportItemText.h"
#include "data/GridColumn.h"
#include <QHash>
#include <QMap>

namespace velmora::report {

namespace {

class Layout : public EvalContext
{
public:
    // tpl and input are held by reference and must outlive the Layout. Data sets are keyed by
    // lower-cased name, and each cursor starts at the set's currentRow.
    Layout(const ReportTemplate &tpl, const ReportInput &input, int totalPages)
        : m_tpl(tpl), m_in(input), m_totalPages(totalPages)
    {
        m_doc.page = tpl.page;
        for (auto it = input.dataSets.cbegin(); it != input.dataSets.cend(); ++it)
            m_sets.insert(it.key().toLower(), {&it.value(), it.value().currentRow()});
        // The last title, page header, column header, summary and page footer in the template win.
        // Only the first master and first detail band are kept. Group headers and footers keep
        // their template order.
        for (const ReportBand &b : tpl.bands) {
            switch (b.kind) {
            case BandKind::ReportTitle:
                m_title = &b;
                break;
            case BandKind::PageHeader:
                m_pageHeader = &b;
                break;
            case BandKind::ColumnHeader:
                m_columnHeader = &b;
                break;
            case BandKind::GroupHeader:
                m_groupHeaders.append(&b);
                break;
            case BandKind::MasterData:
                if (!m_master)
                    m_master = &b;
                break;
            case BandKind::DetailData:
                if (!m_detail)
                    m_detail = &b;
                break;
            case BandKind::GroupFooter:
                m_groupFooters.append(&b);
                break;
            case BandKind::Summary:
                m_summary = &b;
                break;
            case BandKind::PageFooter:
                m_pageFooter = &b;
                break;
            }
        }
    }

    // Outside any band, as on the first page of a report being printed.
    Value evaluateAlone(const QString &text)
    {
        // Page 1 with the Summary context, so an aggregate without a scope runs over the whole
        // report.
        m_pageNo = 1;
        m_context = BandKind::Summary;
        return eval(text);
    }

    Value evaluateIn(BandKind band, const QString &text)
    {
        m_pageNo = 1;
        // The band kind picks the default aggregate scope. For example, SUM(x) in GroupFooter uses
        // group rows, which are empty here because nothing has been printed.
        m_context = band;
        return eval(text);
    }

    QString expandAlone(const QString &text)
    {
        m_pageNo = 1;
        m_context = BandKind::Summary;
        // A blank item has no Number format, so its sums are not rounded to printed decimals.
        ReportItem item;
        item.text = text;
        return expandText(item);
    }

    ReportDocument run()
    {
        // startPage places the title and headers first. The summary follows the data rows, and
        // endPage then closes the last page with its footer.
        startPage();
        const ReportBand *primary = m_master ? m_master : m_detail;
        if (primary)
            printData(primary);
        if (m_summary) {
            m_context = BandKind::Summary;
            placeBand(*m_summary, -1, false);
        }
        endPage();
        return m_doc;
    }

    // EvalContext
    Value field(const QString &dataSet, const QString &name) const override
    {
        // Data-set lookup ignores case. An unknown or unbound set yields an error value that is
        // printed and noted, not thrown.
        const auto it = m_sets.constFind(dataSet.toLower());
        if (it == m_sets.cend() || !it->set->isBound())
            return Value::error(QStringLiteral("未知数据集 %1").arg(dataSet));
        const int index = it->set->fieldIndex(name);
        if (index < 0)
            return Value::error(QStringLiteral("未知字段 %1.\"%2\"").arg(dataSet, name));
        // Read at the set's current cursor, which printRow and aggregate move row by row.
        return Value::fromVariant(it->set->value(it->current, index), it->set->numericField(index));
    }

    Value variable(const QString &name) const override
    {
        // Lookup order: the built-in names, then the input's variables, then the template's
        // variables. All matching ignores case.
        const QString key = name.toLower();
        if (key == QLatin1String("page"))
            return Value::fromInt(m_pageNo);
        // In buildReport's first pass this is 0; the second pass answers the page count found by
        // the first.
        if (key == QLatin1String("totalpages"))
            return Value::fromInt(m_totalPages);
        if (key == QLatin1String("line"))
            return Value::fromInt(m_line);
        if (key == QLatin1String("date"))
            return Value::fromDate(m_in.now.date());
        if (key == QLatin1String("time"))
            return Value::fromString(m_in.now.time().toString(QStringLiteral("hh:mm:ss")));
        for (auto it = m_in.variables.cbegin(); it != m_in.variables.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return Value::fromVariant(it.value());
        }
        for (const ReportVariable &v : m_tpl.variables) {
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const Value n = Value::parseNumber(v.value, &ok);
                // A template variable whose text parses as a number is a number; otherwise it is a
                // string.
                return ok ? n : Value::fromString(v.value);
            }
        }
        return Value::error(QStringLiteral("未知变量 %1").arg(name));
    }

    Value aggregate(const QString &fn, const ExprNode *expr, AggregateScope scope) override
    {
        // For example, SUM(x) with no scope sums page rows in a page footer, group rows in a group
        // footer, and report rows in data bands and the summary.
        if (scope == AggregateScope::Default) {
            switch (m_context) {
            case BandKind::PageHeader:
            case BandKind::PageFooter:
            case BandKind::ColumnHeader:
                scope = AggregateScope::Page;
                break;
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                scope = AggregateScope::Group;
                break;
            default:
                scope = AggregateScope::Report;
                break;
            }
        }
        // Rows come from the first data set the expression reads outside nested aggregates.
        // COUNT() with no expression counts the primary set.
        QString dataSet = primaryDataSet();
        if (expr) {
            QStringList sets;
            collect(expr, &sets);
            if (!sets.isEmpty())
                dataSet = sets.first();
        }
        const QString key = dataSet.toLower();
        auto it = m_sets.find(key);
        if (it == m_sets.end() || !it->set->isBound())
            return Value::error(QStringLiteral("未知数据集 %1").arg(dataSet));

        // A report-wide figure over a whole data set is the same on every row
        // that prints it: computed once per item precision.
        const bool wholeSet = scope == AggregateScope::Report && !isLinkedDetail(key);
        // Item decimals are part of the key because summands are rounded to them: one SUM shown at
        // 2 and at 0 decimals has two totals. Node pointers stay valid because parsed expressions
        // live in m_exprCache for the layout's lifetime.
        const auto cacheKey = std::make_tuple(expr, fn, m_itemDecimals);
        if (wholeSet) {
            const auto c = m_reportCache.constFind(cacheKey);
            if (c != m_reportCache.cend())
                return *c;
        }

        QList<int> rows;
        if (wholeSet) {
            rows = printedRows(key);
        } else if (scope == AggregateScope::Report) {
            rows = m_reportRows.value(key);
        } else if (scope == AggregateScope::Page) {
            rows = m_pageRows.value(key);
        } else {
            // m_groupLevel is set only while a group band is placed. Elsewhere the innermost open
            // group is used, and with no group open the report rows so far are used.
            const int level = m_groupLevel >= 0 ? m_groupLevel : int(m_groupRows.size()) - 1;
            rows = level >= 0 && level < m_groupRows.size() ? m_groupRows.at(level).value(key) : m_reportRows.value(key);
        }

        Value result;
        // The cursor is restored after the loop so the row being printed is not moved by the
        // aggregate.
        const int saved = it->current;
        if (fn == QLatin1String("COUNT")) {
            qint64 n = 0;
            for (int r : rows) {
                if (!expr) {
                    ++n;
                    continue;
                }
                it->current = r;
                const Value v = evaluate(expr, *this);
                if (v.isError()) {
                    result = v;
                    break;
                }
                // COUNT(expr) skips rows where expr is null or an empty string. The first error
                // stops the loop and becomes the result.
                if (!v.isNull() && !(v.type() == Value::Type::String && v.toString().isEmpty()))
                    ++n;
            }
            if (!result.isError())
                result = Value::fromInt(n);
        } else {
            // Money is summed as whole ten-thousandths; each summand is first rounded
            // to the decimals the item prints, so a total equals the printed figures.
            qint64 total = 0;
            bool overflow = false;
            for (int r : rows) {
                it->current = r;
                const Value v = evaluate(expr, *this);
                if (v.isError()) {
                    result = v;
                    break;
                }
                qint64 units = 0;
                if (!v.toUnits(&units)) {
                    // An out-of-range number and a non-number give different errors; the second
                    // names the offending value.
                    result = v.isNumber() ? Value::error(QStringLiteral("数值超出范围"))
                                          : Value::error(QStringLiteral("SUM 的值不是数字：%1").arg(v.toString()));
                    break;
                }
                // m_itemDecimals is −1 outside a Number item, and then summands are summed
                // unrounded.
                if (m_itemDecimals >= 0)
                    units = roundUnits(units, m_itemDecimals);
                // Overflow is sticky: later rows are still read for errors, but the result becomes
                // the overflow error.
                overflow = overflow || qAddOverflow(total, units, &total);
            }
            if (!result.isError())
                result = overflow ? Value::error(QStringLiteral("数值溢出")) : Value::fromUnits(total);
        }
        it->current = saved;
        // Error results are cached too, so a failing whole-set total is not recomputed for every
        // row.
        if (wholeSet)
            m_reportCache.insert(cacheKey, result);
        return result;
    }

    QString picture(const QString &p) const override { return resolvePicture(p, m_in.formats); }

private:
    struct SetState
    {
        // The data set and the row its fields are read at.
        const ReportDataSet *set = nullptr;
        int current = 0;
    };

    // Gathers distinct data-set names, ignoring case, in the order first seen.
    static void collect(const ExprNode *node, QStringList *out)
    {
        if (!node)
            return;
        if (node->kind == ExprNode::Kind::Field && !out->contains(node->dataSet, Qt::CaseInsensitive))
            out->append(node->dataSet);
        // Rows of a nested aggregate are its own business.
        if (node->kind == ExprNode::Kind::Call
            && (node->name == QLatin1String("SUM") || node->name == QLatin1String("COUNT")))
            return;
        for (const auto &a : node->args)
            collect(a.get(), out);
    }

    QString primaryDataSet() const
    {
        // The detail band's set is preferred over the master's; with neither set, "frxDM".
        if (m_detail && !m_detail->dataSet.isEmpty())
            return m_detail->dataSet;
        if (m_master && !m_master->dataSet.isEmpty())
            return m_master->dataSet;
        return QStringLiteral("frxDM");
    }

    // Rows of a data set its data band prints (its visibility condition
    // holds), so report totals agree with the page totals.
    QList<int> printedRows(const QString &key)
    {
        const auto cached = m_printedRows.constFind(key);
        if (cached != m_printedRows.cend())
            return *cached;
        auto it = m_sets.find(key);
        QList<int> all;
        for (int r = 0; r < it->set->rowCount(); ++r)
            all.append(r);
        const ReportBand *band = nullptr;
        // The first of master and detail whose data set is this one decides visibility.
        for (const ReportBand *b : {m_master, m_detail}) {
            if (b && !band && b->dataSet.toLower() == key)
                band = b;
        }
        // A condition that itself asks for a report total sees every row.
        m_printedRows.insert(key, all);
        if (!band || band->visible.trimmed().isEmpty())
            return all;
        QList<int> rows;
        const int saved = it->current;
        const BandKind savedContext = m_context;
        // Visibility is tested in the band's own context with the cursor on each row; both are
        // restored afterwards.
        m_context = band->kind;
        for (int r : all) {
            it->current = r;
            if (shown(band->visible))
                rows.append(r);
        }
        it->current = saved;
        m_context = savedContext;
        m_printedRows.insert(key, rows);
        return rows;
    }

    bool isLinkedDetail(const QString &key) const
    {
        // Only a detail tied to its master by a link field counts, and only when both bands exist.
        return m_master && m_detail && m_detail->dataSet.toLower() == key && !m_detail->linkMaster.isEmpty();
    }

    const Expression &parsed(const QString &text)
    {
        // Keyed by source text, so each distinct expression is parsed once per layout; a failed
        // parse is cached as well.
        auto it = m_exprCache.find(text);
        if (it == m_exprCache.end())
            it = m_exprCache.insert(text, Expression::parse(text));
        return *it;
    }

    Value eval(const QString &text) { return evaluate(parsed(text), *this); }

    // Each error once, with the item it printed in when there is one.
    void noteError(const Value &v, const QString &where = {})
    {
        // Errors are deduplicated by their full text, item name included.
        const QString text = where.isEmpty() ? v.errorText() : where + QStringLiteral("：") + v.errorText();
        if (!m_doc.errors.contains(text))
            m_doc.errors.append(text);
    }

    QString formatValue(const Value &v, const ReportItem &item)
    {
        if (v.isError())
            noteError(v, item.name);
        return formatItemValue(v, item, picture(item.format.picture));
    }

    QString expandText(const ReportItem &item)
    {
        // The literal/expression split is cached by text.
        auto it = m_textCache.find(item.text);
        if (it == m_textCache.end())
            it = m_textCache.insert(item.text, splitTemplateText(item.text));
        m_itemDecimals = -1;
        // While this item's expressions run, SUM rounds each summand to the decimals the item
        // prints, capped at 4. The value is reset afterwards so other items are unaffected.
        if (item.format.kind == ReportFormat::Kind::Number)
            m_itemDecimals = qMin(4, data::parsePicture(picture(item.format.picture)).maxDec);
        QString out;
        for (const TextPart &part : *it)
            out += part.isExpression ? formatValue(eval(part.literal), item) : part.literal;
        m_itemDecimals = -1;
        return out;
    }

    bool shown(const QString &condition)
    {
        // An empty condition shows the item. An erroneous one is noted and the item still shows,
        // so a bad condition does not silently drop content.
        if (condition.trimmed().isEmpty())
            return true;
        const Value v = eval(condition);
        if (v.isError()) {
            noteError(v);
            return true;
        }
        return v.toBool();
    }

    // The height the band will take on the current row, before it is placed.
    int heightNeeded(const ReportBand &band)
    {
        // Growing items' text is expanded at the current row only to learn the height for
        // makeRoom; emitBand expands it again when placing.
        if (!band.grows())
            return band.height;
        const BandKind savedContext = m_context;
        m_context = band.kind;
        int height = band.height;
        for (const ReportItem &item : band.items) {
            if (growsToFit(item) && shown(item.visible))
                height = qMax(height, grownBottom(item, expandText(item)));
        }
        m_context = savedContext;
        return height;
    }

    // Places the band's items at top; answers the height the band took.
    int emitBand(const ReportBand &band, int top, int row, bool padding)
    {
        const BandKind savedContext = m_context;
        m_context = band.kind;
        ReportPage &page = m_doc.pages.last();
        const qsizetype first = page.primitives.size();
        QList<const ReportItem *> placed;
        int height = band.height;
        for (const ReportItem &item : band.items) {
            // Padding rows leave out images, skip visibility tests, carry no text and use row −1.
            if (padding && item.kind == ReportItem::Kind::Image)
                continue;
            if (!padding && !shown(item.visible))
                continue;
            ReportPrimitive p;
            p.kind = item.kind;
            // Items are offset by the page's left margin and by the band's top on the page.
            p.rect = QRect(m_tpl.page.left + item.geometry.x(), top + item.geometry.y(), item.geometry.width(),
                           item.geometry.height());
            if (item.kind == ReportItem::Kind::Line)
                p.line = QLine(p.rect.x(), p.rect.y(), p.rect.x() + item.geometry.width(),
                               p.rect.y() + item.geometry.height());
            if (item.kind == ReportItem::Kind::Text && !padding)
                p.text = expandText(item);
            p.font = item.font;
            p.hAlign = item.hAlign;
            p.vAlign = item.vAlign;
            p.wordWrap = item.wordWrap;
            p.frame = item.frame;
            p.color = item.color;
            p.fill = item.fill;
            p.lineWidth = item.lineWidth;
            p.image = item.image;
            p.band = band.kind;
            p.bandTop = top;
            p.itemName = item.name;
            p.row = padding ? -1 : row;
            p.padding = padding;
            // A growing item always word-wraps, and its height runs from its own top to the grown
            // bottom.
            if (growsToFit(item) && !padding) {
                p.wordWrap = true;
                const int bottom = grownBottom(item, p.text);
                p.rect.setHeight(bottom - item.geometry.y());
                height = qMax(height, bottom);
            }
            page.primitives.append(p);
            placed.append(&item);
        }
        // first indexes this band's primitives on the page, so each is stretched alongside the
        // item that produced it.
        if (height > band.height) {
            for (qsizetype i = 0; i < placed.size(); ++i)
                stretchToBand(&page.primitives[first + i], *placed.at(i), band.height, height);
        }
        m_context = savedContext;
        return height;
    }

    void startPage()
    {
        m_doc.pages.append(ReportPage());
        // m_pageNo starts at 0, so the first page is page 1.
        ++m_pageNo;
        m_pageRows.clear();
        m_rowsOnPage.clear();
        m_y = m_tpl.page.top;
        // Footer top is the page height less the bottom margin and the page footer's height. Body
        // rows must end above it.
        m_footerTop = m_tpl.page.height - m_tpl.page.bottom - (m_pageFooter ? m_pageFooter->height : 0);
        if (m_pageNo == 1 && m_title)
            placeStatic(*m_title);
        if (m_pageHeader)
            placeStatic(*m_pageHeader);
        // The column header is placed only when the template has a data band.
        if (m_columnHeader && (m_master || m_detail))
            placeStatic(*m_columnHeader);
        // Data starts here; makeRoom never breaks a page while nothing has been placed below this
        // point.
        m_bodyTop = m_y;
    }

    void endPage()
    {
        if (m_pageFooter) {
            m_context = BandKind::PageFooter;
            if (shown(m_pageFooter->visible))
                emitBand(*m_pageFooter, m_pageFooter->followContent ? m_y : m_footerTop, -1, false);
        }
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    void placeStatic(const ReportBand &band)
    {
        m_context = band.kind;
        if (!shown(band.visible))
            return;
        m_y += emitBand(band, m_y, -1, false);
    }

    // Makes room for a band of height h; a band taller than an empty page is
    // printed there anyway rather than pushed on for ever.
    void makeRoom(int h)
    {
        // For example, footer top 2700, m_y 2650 and h 100 start a new page unless m_y is still at
        // the body top.
        if (m_y + h > m_footerTop && m_y > m_bodyTop)
            newPage();
    }

    void placeBand(const ReportBand &band, int row, bool padding)
    {
        m_context = band.kind;
        if (!padding && !shown(band.visible))
            return;
        // Padding rows use the designed height, since they have no text to grow.
        makeRoom(padding ? band.height : heightNeeded(band));
        m_y += emitBand(band, m_y, row, padding);
    }

    int fixedRowCount(const ReportBand &band)
    {
        if (!band.fixedRows)
            return 0;
        const auto cached = m_fixedRows.constFind(&band);
        if (cached != m_fixedRows.cend())
            return *cached;
        m_context = band.kind;
        // An empty rows expression falls back to the program variable PageMaxRow. The count is
        // evaluated once, at the band's first use, and cached for the whole layout.
        const Value v = eval(band.rows.trimmed().isEmpty() ? QStringLiteral("PageMaxRow") : band.rows);
        if (v.isError())
            noteError(v);
        // Clamped: a band without height or a count beyond reason would pad
        // a page for ever.
        const double wanted = v.isError() || band.height <= 0 ? 0 : v.toDouble();
        // Fractions are cut: 5.7 gives 5 rows, while 0.5, zero, negatives and errors give no fixed
        // rows.
        const int n = wanted >= 1 ? int(qMin(wanted, double(kMaxFixedRows))) : 0;
        m_fixedRows.insert(&band, n);
        return n;
    }

    void printRow(const ReportBand &band, int row)
    {
        const QString key = band.dataSet.toLower();
        auto it = m_sets.find(key);
        // A band whose data set is not in the input prints nothing.
        if (it == m_sets.end())
            return;
        it->current = row;
        m_context = band.kind;
        // The cursor is set before the visibility test, so the condition reads this row. Hidden
        // rows enter no row list and no page count.
        if (!shown(band.visible))
            return;
        const int fixed = fixedRowCount(band);
        // Once this band has printed its fixed number of rows on the page, a new page starts.
        if (fixed > 0 && m_rowsOnPage.value(&band) >= fixed)
            newPage();
        makeRoom(heightNeeded(band));
        // Rows are recorded before the band is placed, so an aggregate in the row itself includes
        // that row.
        m_pageRows[key].append(row);
        m_reportRows[key].append(row);
        for (auto &level : m_groupRows)
            level[key].append(row);
        m_y += emitBand(band, m_y, row, false);
        m_rowsOnPage[&band] += 1;
    }

    void pad(const ReportBand &band)
    {
        const int fixed = fixedRowCount(band);
        // Blank rows fill the page up to the fixed count, but only while they still fit above the
        // footer.
        while (m_rowsOnPage.value(&band) < fixed && m_y + band.height <= m_footerTop) {
            m_y += emitBand(band, m_y, -1, true);
            m_rowsOnPage[&band] += 1;
        }
    }

    const ReportBand *footerFor(int level) const
    {
        // Footers pair with headers from the inside out. With two headers and two footers, level 0
        // takes footer 1 and level 1 takes footer 0. With only one footer, level 0 has none.
        const int index = int(m_groupHeaders.size()) - 1 - level;
        return index >= 0 && index < m_groupFooters.size() ? m_groupFooters.at(index) : nullptr;
    }

    void closeGroups(int downTo)
    {
        // Closes from the innermost group down to downTo. Each footer sees its own level's rows
        // before that level's list is dropped.
        for (int level = int(m_groupRows.size()) - 1; level >= downTo; --level) {
            if (const ReportBand *footer = footerFor(level)) {
                m_groupLevel = level;
                placeBand(*footer, -1, false);
                m_groupLevel = -1;
            }
            m_groupRows.removeLast();
        }
    }

    void openGroups(int from)
    {
        for (int level = from; level < m_groupHeaders.size(); ++level) {
            // A level's row list is pushed before its header, so group aggregates in the header
            // see no rows yet.
            m_groupRows.append(QHash<QString, QList<int>>());
            m_groupLevel = level;
            placeBand(*m_groupHeaders.at(level), -1, false);
            m_groupLevel = -1;
        }
    }

    QList<int> detailRowsFor(int masterRow)
    {
        QList<int> rows;
        const auto detail = m_sets.constFind(m_detail->dataSet.toLower());
        if (detail == m_sets.cend())
            return rows;
        const ReportDataSet &set = *detail->set;
        // A detail is linked only when both link fields are set; otherwise every detail row prints
        // under every master row.
        const bool linked = !m_detail->linkMaster.isEmpty() && !m_detail->linkDetail.isEmpty();
        const auto master = m_sets.constFind(m_master->dataSet.toLower());
        QString key;
        if (linked && master != m_sets.cend())
            key = master->set->value(masterRow, m_detail->linkMaster).toString();
        for (int r = 0; r < set.rowCount(); ++r) {
            // Link values are compared as text. If the master set is missing, the key stays empty.
            if (!linked || set.value(r, m_detail->linkDetail).toString() == key)
                rows.append(r);
        }
        return rows;
    }

    void printData(const ReportBand *primary)
    {
        const auto it = m_sets.constFind(primary->dataSet.toLower());
        const int count = it == m_sets.cend() ? 0 : it->set->rowCount();
        QList<Value> previous;
        for (int r = 0; r < count; ++r) {
            // The group keys below read this row.
            m_sets[primary->dataSet.toLower()].current = r;
            if (!m_groupHeaders.isEmpty()) {
                QList<Value> keys;
                m_context = BandKind::GroupHeader;
                for (const ReportBand *g : m_groupHeaders)
                    keys.append(eval(g->condition));
                // The first row opens every level. After that, the first level whose key text or
                // type differs is reopened, together with all levels inside it. For example, keys
                // (A,1) then (A,2) close and reopen level 1 only.
                int changed = previous.isEmpty() ? 0 : -1;
                for (int k = 0; changed < 0 && k < keys.size(); ++k) {
                    if (keys.at(k).toString() != previous.at(k).toString() || keys.at(k).type() != previous.at(k).type())
                        changed = k;
                }
                if (changed >= 0) {
                    if (!previous.isEmpty())
                        closeGroups(changed);
                    openGroups(changed);
                }
                previous = keys;
            }
            // Line counts master rows from 1. For detail rows it restarts at 1 under each master
            // row.
            m_line = r + 1;
            printRow(*primary, r);
            if (primary == m_master && m_detail) {
                const QList<int> rows = detailRowsFor(r);
                for (int i = 0; i < rows.size(); ++i) {
                    m_line = i + 1;
                    printRow(*m_detail, rows.at(i));
                }
            }
        }
        // After the last row, all open groups are closed and the last page is padded to its fixed
        // rows.
        if (!previous.isEmpty())
            closeGroups(0);
        m_line = 0;
        if (primary->fixedRows)
            pad(*primary);
        if (primary == m_master && m_detail && m_detail->fixedRows)
            pad(*m_detail);
    }

    const ReportTemplate &m_tpl;
    const ReportInput &m_in;
    int m_totalPages = 0;
    ReportDocument m_doc;
    QHash<QString, SetState> m_sets;

    const ReportBand *m_title = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_columnHeader = nullptr;
    const ReportBand *m_master = nullptr;
    const ReportBand *m_detail = nullptr;
    const ReportBand *m_summary = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    QList<const ReportBand *> m_groupHeaders;
    QList<const ReportBand *> m_groupFooters;

    int m_pageNo = 0;
    // Vertical print position on the current page, in 0.1 mm; each placed band advances it.
    int m_y = 0;
    int m_bodyTop = 0;
    int m_footerTop = 0;
    int m_line = 0;
    BandKind m_context = BandKind::PageHeader;
    // −1 outside a Number item; otherwise the decimals SUM rounds summands to.
    int m_itemDecimals = -1;
    // −1 except while a group band is placed; then it is that band's level.
    int m_groupLevel = -1;
    QHash<QString, QList<int>> m_pageRows;
    QHash<QString, QList<int>> m_reportRows;
    QList<QHash<QString, QList<int>>> m_groupRows;
    QHash<const ReportBand *, int> m_rowsOnPage;
    QHash<const ReportBand *, int> m_fixedRows;
    QHash<QString, Expression> m_exprCache;
    QHash<QString, QList<TextPart>> m_textCache;
    QMap<std::tuple<const ExprNode *, QString, int>, Value> m_reportCache;
    QHash<QString, QList<int>> m_printedRows;
};

} // namespace

Value evaluateExpression(const QString &expression, const ReportInput &input)
{
    // With no bands, aggregates fall back to "frxDM" and TotalPages answers 1.
    const ReportTemplate none;
    return Layout(none, input, 1).evaluateAlone(expression);
}

QString expandText(const QString &text, const ReportInput &input)
{
    const ReportTemplate none;
    return Layout(none, input, 1).expandAlone(text);
}

QList<Value> evaluateInBands(const ReportTemplate &tpl, const ReportInput &input,
                             const QList<QPair<BandKind, QString>> &expressions)
{
    // One layout serves every expression, so parses are shared. No rows are printed, so page and
    // group aggregates run over no rows.
    Layout layout(tpl, input, 1);
    QList<Value> values;
    for (const auto &e : expressions)
        values.append(layout.evaluateIn(e.first, e.second));
    return values;
}

ReportDocument buildReport(const ReportTemplate &tpl, const ReportInput &input)
{
    // An empty template yields a single blank page with the template's page setup.
    if (tpl.isEmpty()) {
        ReportDocument empty;
        empty.page = tpl.page;
        empty.pages.append(ReportPage());
        return empty;
    }
    // The first pass counts the pages that TotalPages answers in the second.
    const int pages = Layout(tpl, input, 0).run().pageCount();
    return Layout(tpl, input, pages).run();
}

} // namespace velmora::report
