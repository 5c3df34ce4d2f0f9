/*
 * Turns column settings and picture strings into what grid cells show. parsePicture splits a
 * picture such as "￥,0.00#" into prefix, digit body and suffix and counts its '0' and '#' places.
 * shownDecimals uses those counts with roundedDigits, and plainFigure builds on both to give bare
 * figures. displayText picks a form by the variant's type and sends numbers through formatNumber.
 */
#include "GridColumn.h"
#include "MetaTypes.h"
#include "NumberFormat.h"
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace velmora::data {

namespace {
// The placeholder characters of a picture; every other character belongs to the prefix or the
// suffix.
bool isPictureChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}
} // namespace

bool GridColumn::isMemoField(const QString &fieldName)
{
    return fieldName.contains(QLatin1String("mem"), Qt::CaseInsensitive);
}

GridColumn GridColumn::make(const QString &fieldName, const QString &caption, int width)
{
    GridColumn c;
    c.fieldName = fieldName;
    c.caption = caption;
    c.width = width;
    c.sortable = !isMemoField(fieldName);
    return c;
}

PictureParts parsePicture(const QString &picture)
{
    PictureParts p;
    // Scan to the first placeholder; a picture without one, such as "kg", is all prefix and
    // numeric stays false.
    qsizetype first = 0;
    while (first < picture.size() && !isPictureChar(picture.at(first)))
        ++first;
    if (first == picture.size()) {
        p.prefix = picture;
        return p;
    }
    // Scan back to the last placeholder: for "￥,0.00元" the prefix is "￥", the body ",0.00" and the
    // suffix "元".
    qsizetype last = picture.size() - 1;
    while (last > first && !isPictureChar(picture.at(last)))
        --last;
    p.numeric = true;
    p.prefix = picture.left(first);
    p.suffix = picture.mid(last + 1);
    const QString body = picture.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    // Zeros are places always shown and hashes are decimals shown only when non-zero, so "0.0##"
    // gives minInt 1, minDec 1 and maxDec 3.
    p.grouping = intPart.contains(u',');
    p.minInt = int(intPart.count(u'0'));
    p.minDec = int(decPart.count(u'0'));
    p.maxDec = p.minDec + int(decPart.count(u'#'));
    return p;
}

int shownDecimals(double value, const PictureParts &parts)
{
    if (parts.maxDec == parts.minDec)
        return parts.maxDec;
    const QString digits = roundedDigits(value, parts.maxDec);
    if (digits.isEmpty()) // NaN, infinity
        return parts.minDec;
    // Drop trailing zeros but keep at least minDec: 2.5 under "0.0##" rounds to "2.500", so n
    // falls from 3 to 1.
    int n = parts.maxDec;
    qsizetype i = digits.size() - 1;
    while (n > parts.minDec && digits.at(i) == u'0') {
        --n;
        --i;
    }
    return n;
}

bool numericValue(const QVariant &value, double *out)
{
    if (isNumericType(value.typeId())) {
        *out = value.toDouble();
        return true;
    }
    // Only a string is parsed beyond the driver number types; text that does not read fully as a
    // number leaves *out untouched.
    if (value.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

QString displayText(const QVariant &value, const QString &picture)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("√") : QString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows as the day alone, like a QDate cell.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QString:
        // Text is formatted only when a picture is set and the text reads as a number; otherwise
        // it shows as stored.
        if (!picture.isEmpty()) {
            double d = 0;
            if (numericValue(value, &d))
                return formatNumber(d, picture);
        }
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // With an empty picture, formatNumber falls back to 15 significant digits.
        return formatNumber(value.toDouble(), picture);
    default:
        break;
    }
    double d = 0;
    if (!picture.isEmpty() && numericValue(value, &d))
        return formatNumber(d, picture);
    return value.toString();
}

QString plainFigure(double value, const QString &picture)
{
    if (!std::isfinite(value))
        return {};
    // A minus is added only when a nonzero digit survives rounding, so -0.004 at two decimals
    // gives "0.00".
    const auto signedDigits = [value](const QString &digits) {
        const bool negative =
            value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
        return negative ? u'-' + digits : digits;
    };
    // A second section is the negative form; its decimals are the first's.
    const PictureParts parts = parsePicture(picture.section(u';', 0, 0));
    if (parts.numeric)
        return signedDigits(roundedDigits(value, shownDecimals(value, parts)));
    // Sums carry errors of a few units in the last binary place; far fewer
    // than the significant digits anyone types.
    const double tolerance = std::fabs(value) * 1e-13;
    // The first decimal count whose rounding lies within the tolerance wins: 0.1+0.2 stops at one
    // decimal with "0.3".
    for (int decimals = 0; decimals <= 15; ++decimals) {
        const QString digits = roundedDigits(value, decimals);
        if (std::fabs(digits.toDouble() - std::fabs(value)) <= tolerance)
            return signedDigits(digits);
    }
    // Reached only when no count up to 15 came close enough, as for 1e-20; 17 significant digits
    // give back the same double.
    return QString::number(value, 'g', 17);
}

} // namespace velmora::data
