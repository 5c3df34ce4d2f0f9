/*
 * Turns evaluated values into the text a report cell prints, and sizes cells to fit that text.
 * formatItemValue applies hidden zeros, number pictures (with aliases expanded by resolvePicture)
 * and date patterns. fittedTextHeight measures wrapped text in points, using Qt font metrics when
 * a GUI application exists and an estimate otherwise, then converts the result to 0.1 mm.
 * grownBottom and stretchToBand build on that height to lengthen growing text items and keep the
 * other cells and rules meeting the band's foot.
 */
#include "ReportItemText.h"
#include "ReportExpression.h"
#include "ReportLayout.h"
#include "data/GridColumn.h"
#include "data/NumberFormat.h"
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <cmath>

namespace velmora::report {

QString resolvePicture(const QString &p, const data::NumberFormats &formats)
{
    // Trimmed and lower-cased, so " @Total " matches the same alias as "@total".
    const QString key = p.trimmed().toLower();
    const data::NumberFormats defaults = data::buildNumberFormats(2, 2, 2);
    auto pick = [](const QString &set, const QString &fallback) { return set.isEmpty() ? fallback : set; };
    if (key == QLatin1String("@amount"))
        return pick(formats.sAmountFormat, defaults.sAmountFormat);
    if (key == QLatin1String("@price"))
        return pick(formats.sPriceFormat, defaults.sPriceFormat);
    if (key == QLatin1String("@total"))
        return pick(formats.sTotalFormat, defaults.sTotalFormat);
    return p;
}

QString formatItemValue(const Value &v, const ReportItem &item, const QString &pic)
{
    if (v.isError())
        return v.toString();
    // A number, or a string that parses as one, equal to zero prints as nothing; a string such as
    // "0.00" is hidden too.
    if (item.hideZeros) {
        double d = 0;
        if ((v.isNumber() || v.type() == Value::Type::String) && v.toNumber(&d) && d == 0)
            return {};
    }
    if (item.format.kind == ReportFormat::Kind::Number) {
        Value n = v;
        if (n.type() == Value::Type::String) {
            bool ok = false;
            n = Value::parseNumber(v.toString(), &ok);
            // A string that does not parse as a number is printed unchanged rather than formatted.
            if (!ok)
                return v.toString();
        }
        if (n.isNumber()) {
            const int decimals = data::parsePicture(pic).maxDec;
            qint64 units = 0;
            double d = n.toDouble();
            // Rounding is done on the exact fixed-point units, the same way the SUM aggregate
            // rounds each summand, so a printed figure and a total over such figures agree.
            // Pictures with four or more decimals use the double as it is.
            if (decimals < 4 && n.toUnits(&units))
                d = double(roundUnits(units, decimals)) / double(Value::kScale);
            return data::formatNumber(d, pic);
        }
    }
    if (item.format.kind == ReportFormat::Kind::Date && !v.isNull()) {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            // An empty picture prints ISO dates; an invalid date falls through to the value's
            // plain text.
            const QString pattern =
                item.format.picture.isEmpty() ? QStringLiteral("yyyy-MM-dd") : qtDatePattern(item.format.picture);
            return dt.toString(pattern);
        }
    }
    return v.toString();
}

namespace {

constexpr double kUnitsPerPoint = 254.0 / 72.0;

// Without a font database: a Chinese character is as wide as the font is
// tall, anything else a little over half of that; lines 1.3 × the size.
double estimatedLines(const QString &text, double pointSize, double widthPt)
{
    double lines = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        double width = 0;
        for (const QChar c : paragraph)
            width += (c.unicode() >= 0x2E80 ? 1.0 : 0.55) * pointSize;
        // Every paragraph, even an empty one, takes at least one line. The width is kept at 1 or
        // more so the division cannot be by zero.
        lines += qMax(1.0, std::ceil(width / qMax(1.0, widthPt)));
    }
    return lines;
}

} // namespace

int fittedTextHeight(const QString &text, const ReportFont &font, int width)
{
    // Inner width in points. For example, a 300-unit cell gives (300 − 16) / 3.53 ≈ 80.5 pt.
    const double widthPt = qMax(1.0, (width - 2 * kTextPadX) / kUnitsPerPoint);
    double heightPt = 0;
    // Font metrics need a GUI application; a core-only program takes the estimate branch instead.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Measured in points: an image of 72 dots per inch has one dot per point.
        QImage device(1, 1, QImage::Format_RGB32);
        // 2835 dots per metre is 2835 × 0.0254 ≈ 72 dots per inch.
        device.setDotsPerMeterX(2835);
        device.setDotsPerMeterY(2835);
        QFont f(font.family);
        f.setPointSizeF(font.size);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(f, &device);
        // A practically unbounded height lets the text wrap freely, so only the width constrains
        // it.
        heightPt = metrics.boundingRect(QRectF(0, 0, widthPt, 1e6), Qt::TextWordWrap, text).height();
    } else {
        heightPt = estimatedLines(text, font.size, widthPt) * font.size * 1.3;
    }
    // Rounded up to whole 0.1 mm, then top and bottom padding is added. For example, 12.6 pt →
    // ceil(44.45) = 45, plus 8 = 53.
    return int(std::ceil(heightPt * kUnitsPerPoint)) + 2 * kTextPadY;
}

int grownBottom(const ReportItem &item, const QString &text)
{
    // Empty text needs no height, so the item keeps its designed size; the result is measured from
    // the band's top.
    const int needed = text.isEmpty() ? 0 : fittedTextHeight(text, item.font, item.geometry.width());
    return item.geometry.y() + qMax(item.geometry.height(), needed);
}

void stretchToBand(ReportPrimitive *p, const ReportItem &item, int bandHeight, int height)
{
    const QRect &g = item.geometry;
    if (item.kind == ReportItem::Kind::Line) {
        // A vertical rule (width 0) that reaches the foot is lengthened by the growth. A
        // horizontal rule (height 0) lying at or below the foot moves down with it. Other lines
        // are left unchanged.
        if (g.width() == 0 && g.y() + g.height() >= bandHeight)
            p->line.setP2(p->line.p2() + QPoint(0, height - bandHeight));
        else if (g.height() == 0 && g.y() >= bandHeight)
            p->line.translate(0, height - bandHeight);
        return;
    }
    // A cell reaching the old foot is extended to the new one and never shrunk. For example, y 20
    // and height 30 in a 50 band that grows to 80 becomes height 60.
    if (g.y() + g.height() >= bandHeight)
        p->rect.setHeight(qMax(p->rect.height(), height - g.y()));
}

} // namespace velmora::report
