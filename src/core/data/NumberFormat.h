#pragma once
#include <QString>

namespace velmora::data {

// The picture language of grids, reports and export: "0" a digit always
// shown, "#" a decimal shown unless it is a trailing zero, "." the decimal
// point, "," in the integer part asks for thousands separators, anything
// else is literal ("￥,0.00##", "0.##", "￥,0.").
QString formatNumber(double value, const QString &picture);

// The magnitude of value with exactly decimals digits after the point,
// rounded half away from zero on its shortest decimal form, so 2.675 and
// 1.5 × 1.45 round as typed ("2.68", "2.18") rather than as their binary
// approximations. Empty for NaN and infinity.
QString roundedDigits(double value, int decimals);

// value rounded as above, in whole 10^-decimals; false when it does not
// fit in 64 bits.
bool roundedUnits(double value, int decimals, qint64 *units);

// Formats built from the decimals settings.
QString amountPicture(int decimals); // "0." + decimals × "#"
QString moneyPicture(int decimals);  // "￥,0." + two "0" then "#"

struct NumberFormats
{
    QString sAmountFormat;
    QString sPriceFormat;
    QString sTotalFormat;
};

NumberFormats buildNumberFormats(int iAmount, int iPrice, int iTotal);

// Picture a column gets from its field name under kind 1, 2 or 3; empty
// when the column keeps its own format.
QString numberFormatForField(const QString &fieldName, int kind, const NumberFormats &formats);

} // namespace velmora::data
