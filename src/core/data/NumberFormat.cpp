/*
 * Formats doubles under a picture language: '0' is a digit always shown, '#' a decimal shown only
 * when non-zero, ',' turns on grouping and '.' marks the decimals. Text around these characters
 * becomes the prefix and suffix. roundedDigits rounds the value's shortest decimal text, and
 * formatNumber and roundedUnits build on it. The picture builders turn configured decimal counts
 * into pictures, and numberFormatForField chooses one by the field name.
 */
#include "NumberFormat.h"
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace velmora::data {

QString roundedDigits(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qMax(0, decimals);
    char buffer[400];
    // With no precision given, fixed to_chars writes the shortest text that reads back as the same
    // double, so 2.675 appears as "2.675" and rounds to "2.68".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (error != std::errc())
        return {};
    const QByteArray text(buffer, int(end - buffer));
    const qsizetype point = text.indexOf('.');
    QByteArray digits = point < 0 ? text : text.left(point);
    QByteArray fraction = point < 0 ? QByteArray() : text.mid(point + 1);
    // Rounding looks at the one digit past the kept places; a shorter fraction is padded with
    // zeros.
    const bool up = fraction.size() > decimals && fraction.at(decimals) >= '5';
    fraction = fraction.left(decimals).leftJustified(decimals, '0');
    digits += fraction;
    if (up) {
        // The carry runs left through 9s: 9.995 at two decimals becomes "999", then "1000", then
        // "10.00".
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = char(digits.at(i) + 1);
    }
    const qsizetype whole = digits.size() - decimals;
    QString out = QString::fromLatin1(digits.left(whole));
    if (decimals > 0)
        out += u'.' + QString::fromLatin1(digits.mid(whole));
    return out;
}

bool roundedUnits(double value, int decimals, qint64 *units)
{
    // The rounded text without its point is a count of the smallest unit: 12.345 at two decimals
    // gives 1235; NaN, infinity and values too large for qint64 fail.
    QString digits = roundedDigits(value, decimals);
    digits.remove(u'.');
    bool ok = false;
    const qint64 magnitude = digits.toLongLong(&ok);
    if (!ok)
        return false;
    *units = value < 0 ? -magnitude : magnitude;
    return true;
}

QString formatNumber(double value, const QString &picture)
{
    if (picture.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);

    static const QRegularExpression placeholder(QStringLiteral("[0#.,]"));
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    const qsizetype first = picture.indexOf(placeholder);
    // A picture with no placeholder is shown as it stands, whatever the value.
    if (first < 0)
        return picture;
    qsizetype last = picture.size() - 1;
    while (last > first && !QStringLiteral("0#.,").contains(picture.at(last)))
        --last;
    const QString prefix = picture.left(first);
    const QString suffix = picture.mid(last + 1);
    const QString body = picture.mid(first, last - first + 1);

    const qsizetype dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minDec = int(decPart.count(u'0'));
    const int maxDec = int(decPart.count(u'0') + decPart.count(u'#'));

    const QString digits = roundedDigits(value, maxDec);
    QString whole = digits;
    QString frac;
    if (maxDec > 0) {
        whole = digits.section(u'.', 0, 0);
        frac = digits.section(u'.', 1);
        while (frac.size() > minDec && frac.endsWith(u'0'))
            frac.chop(1);
    }
    // With no '0' before the point, a zero whole part is dropped: 0.5 under "#.00" shows ".50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (grouping) {
        // Commas go every three digits from the right, so "1234567" becomes "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString number = whole;
    if (!frac.isEmpty())
        number += u'.' + frac;
    // The minus goes before the prefix and only when a nonzero digit is shown: -5 under "￥0" gives
    // "-￥5".
    const bool negative = value < 0 && number.contains(nonZeroDigit);
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString amountPicture(int decimals)
{
    // For example, 3 gives "0.###".
    return QStringLiteral("0.") + QString(qMax(0, decimals), u'#');
}

QString moneyPicture(int decimals)
{
    QString tail;
    // Money always shows up to two fixed decimals and any further ones as optional places: 4 gives
    // "￥,0.00##".
    for (int i = 0; i < decimals; ++i)
        tail += i < 2 ? u'0' : u'#';
    return QStringLiteral("￥,0.") + tail;
}

NumberFormats buildNumberFormats(int iAmount, int iPrice, int iTotal)
{
    return {amountPicture(iAmount), moneyPicture(iPrice), moneyPicture(iTotal)};
}

QString numberFormatForField(const QString &fieldName, int kind, const NumberFormats &f)
{
    const QString name = fieldName.toLower();
    QString picked;
    // Within a kind, later tests override earlier ones, so a name containing "amount" takes the
    // amount picture; any other kind, or a name matching none of the tests, gives an empty
    // picture.
    switch (kind) {
    case 1:
        if (name.contains(QLatin1String("_rate"))) picked = f.sAmountFormat;
        if (name.contains(QLatin1String("_price"))) picked = f.sPriceFormat;
        if (name.contains(QLatin1String("totalprice")) || name.contains(QLatin1String("cbprice"))) picked = f.sTotalFormat;
        if (name.contains(QLatin1String("amount"))) picked = f.sAmountFormat;
        break;
    case 2:
        if (name.contains(QLatin1String("amount"))) picked = f.sTotalFormat;
        break;
    case 3:
        if (name.contains(QLatin1String("price"))) picked = f.sTotalFormat;
        if (name.contains(QLatin1String("amount"))) picked = f.sAmountFormat;
        break;
    default:
        break;
    }
    return picked;
}

} // namespace velmora::data
