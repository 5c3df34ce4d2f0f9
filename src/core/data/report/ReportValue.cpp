/*
 * Implements Value, a tagged value for report expressions. Each factory sets one type tag and
 * fills the matching field: m_int for Bool, Int and Decimal units, m_double for Double, m_text for
 * String and Error, m_dateTime for both date types. Each conversion method switches on that tag.
 * Text becomes a number through parseNumber, which prefers an exact Int or Decimal and falls back
 * to a double. roundUnits rounds a count of units to fewer decimals.
 */
#include "ReportValue.h"
#include "data/MetaTypes.h"
#include "data/NumberFormat.h"
#include <QRegularExpression>
#include <cmath>

namespace velmora::report {

Value Value::fromBool(bool b)
{
    Value v;
    v.m_type = Type::Bool;
    v.m_int = b ? 1 : 0;
    return v;
}

Value Value::fromInt(qint64 i)
{
    Value v;
    v.m_type = Type::Int;
    v.m_int = i;
    return v;
}

Value Value::fromUnits(qint64 units)
{
    Value v;
    v.m_type = Type::Decimal;
    v.m_int = units;
    return v;
}

Value Value::fromDouble(double d)
{
    // NaN or infinity becomes an Error value, never a Double, so later arithmetic never meets a
    // non-finite number.
    if (!std::isfinite(d))
        return error(QStringLiteral("数值溢出"));
    Value v;
    v.m_type = Type::Double;
    v.m_double = d;
    return v;
}

Value Value::fromString(const QString &s)
{
    Value v;
    v.m_type = Type::String;
    v.m_text = s;
    return v;
}

Value Value::fromDate(QDate d)
{
    // An invalid date gives Null, not a Date.
    if (!d.isValid())
        return {};
    Value v;
    v.m_type = Type::Date;
    // A Date is stored as midnight of its day, so toDateTime on it returns the start of that day.
    v.m_dateTime = d.startOfDay();
    return v;
}

Value Value::fromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    Value v;
    v.m_type = Type::DateTime;
    v.m_dateTime = dt;
    return v;
}

Value Value::error(const QString &text)
{
    Value v;
    v.m_type = Type::Error;
    v.m_text = text;
    return v;
}

Value Value::parseNumber(const QString &raw, bool *ok)
{
    // The pattern takes an optional sign, digits and up to four decimals. The 14-digit limit below
    // keeps whole * kScale + fraction inside qint64 (about 10^18 at most, against a maximum near
    // 9.2 × 10^18).
    static const QRegularExpression exact(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d{0,4}))?$"));
    const QString text = raw.trimmed();
    if (ok)
        *ok = true;
    const auto m = exact.match(text);
    if (m.hasMatch() && m.capturedLength(2) <= 14) {
        const bool negative = m.captured(1) == QLatin1String("-");
        const qint64 whole = m.captured(2).toLongLong();
        // Without a dot the text is an Int: "7" gives Int 7, while "7." and "7.0" give Decimal
        // 70000. For "-12.5" the fraction "5" is padded to "5000", giving 125000 units, which are
        // then negated.
        if (!m.capturedView(0).contains(u'.'))
            return fromInt(negative ? -whole : whole);
        QString frac = m.captured(3);
        while (frac.size() < 4)
            frac += u'0';
        const qint64 units = whole * kScale + frac.toLongLong();
        return fromUnits(negative ? -units : units);
    }
    // More than four decimals, an exponent or more than 14 whole digits land here, and the double
    // goes through fromDouble.
    bool good = false;
    const double d = text.toDouble(&good);
    if (good)
        return fromDouble(d);
    // Null with ok false when the text is no number at all; empty text too, since the pattern
    // needs a digit.
    if (ok)
        *ok = false;
    return {};
}

Value Value::fromVariant(const QVariant &v, bool numericText)
{
    if (!v.isValid() || v.isNull())
        return {};
    const int type = v.typeId();
    // char types count as integers, not as one-character text.
    if (data::isIntegerType(type) || type == QMetaType::Char || type == QMetaType::UChar)
        return fromInt(v.toLongLong());
    if (data::isNumericType(type))
        return fromDouble(v.toDouble());
    switch (type) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::QDate:
        return fromDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A timestamp at exactly midnight is treated as a plain Date, so it prints without a time.
        if (dt.time() == QTime(0, 0))
            return fromDate(dt.date());
        return fromDateTime(dt);
    }
    case QMetaType::QString:
        // Text that fails to parse stays text even for numeric columns.
        if (numericText) {
            bool ok = false;
            const Value n = parseNumber(v.toString(), &ok);
            if (ok)
                return n;
        }
        return fromString(v.toString());
    default:
        return fromString(v.toString());
    }
}

bool Value::toNumber(double *out) const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Int:
        *out = double(m_int);
        return true;
    case Type::Decimal:
        *out = double(m_int) / double(kScale);
        return true;
    case Type::Double:
        *out = m_double;
        return true;
    case Type::String: {
        bool ok = false;
        const double d = m_text.trimmed().toDouble(&ok);
        *out = ok ? d : 0;
        return ok;
    }
    default:
        *out = 0;
        return false;
    }
}

double Value::toDouble() const
{
    double d = 0;
    toNumber(&d);
    return d;
}

bool Value::toUnits(qint64 *out) const
{
    switch (m_type) {
    // Null counts as zero units and succeeds, so empty fields add as zero.
    case Type::Null:
        *out = 0;
        return true;
    case Type::Bool:
    case Type::Int:
        // Int 3 becomes 30000 units; false when the product overflows qint64.
        return !qMulOverflow(m_int, kScale, out);
    case Type::Decimal:
        *out = m_int;
        return true;
    case Type::String: {
        bool ok = false;
        const Value n = parseNumber(m_text, &ok);
        if (!ok)
            return false;
        return n.toUnits(out);
    }
    case Type::Double:
        // 9e14 times kScale is 9 × 10^18, which stays under the qint64 maximum after rounding.
        if (std::fabs(m_double) > 9e14)
            return false;
        return data::roundedUnits(m_double, 4, out);
    default:
        return false;
    }
}

bool Value::toInteger(qint64 *out) const
{
    switch (m_type) {
    case Type::Null:
        *out = 0;
        return true;
    case Type::Bool:
    case Type::Int:
        *out = m_int;
        return true;
    case Type::Decimal:
        *out = m_int / kScale;
        return true;
    case Type::String: {
        bool ok = false;
        const Value n = parseNumber(m_text, &ok);
        return ok && n.toInteger(out);
    }
    case Type::Double: {
        // 2^63 itself is out: it converts to no qint64.
        const double t = std::trunc(m_double);
        // The negated form also rejects NaN, because every comparison with NaN is false.
        if (!(std::fabs(t) < 9223372036854775808.0))
            return false;
        *out = qint64(t);
        return true;
    }
    default:
        return false;
    }
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Int:
    case Type::Decimal:
        return m_int != 0;
    case Type::Double:
        return m_double != 0;
    case Type::String: {
        const QString t = m_text.trimmed().toLower();
        // Only empty text, "0" and "false" (any case, trimmed) are false; "no" is true.
        return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false");
    }
    case Type::Date:
    case Type::DateTime:
        return true;
    default:
        return false;
    }
}

QDateTime Value::toDateTime() const
{
    if (isDate())
        return m_dateTime;
    if (m_type == Type::String) {
        // Tries an ISO date-time first, then an ISO date at the start of its day; anything else
        // gives an invalid QDateTime.
        QDateTime dt = QDateTime::fromString(m_text.trimmed(), Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(m_text.trimmed(), Qt::ISODate).startOfDay();
        return dt;
    }
    return {};
}

static QString trimDecimal(qint64 units)
{
    const bool negative = units < 0;
    // Gets the magnitude without negating the minimum qint64, which has no positive counterpart:
    // -(units + 1) always fits, and the 1 is added back as unsigned.
    const quint64 mag = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    QString text = QString::number(mag / Value::kScale);
    // The fraction is padded to four digits and its trailing zeros dropped: 125000 gives "12.5",
    // 120000 gives "12".
    QString frac = QStringLiteral("%1").arg(mag % Value::kScale, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        text += u'.' + frac;
    return negative ? u'-' + text : text;
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Bool:
        return m_int ? QStringLiteral("是") : QStringLiteral("否");
    case Type::Int:
        return QString::number(m_int);
    case Type::Decimal:
        return trimDecimal(m_int);
    case Type::Double:
        return QString::number(m_double, 'g', 15);
    case Type::String:
        return m_text;
    case Type::Date:
        return m_dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Type::DateTime:
        return m_dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Type::Error:
        return QStringLiteral("#ERR: ") + m_text;
    }
    return {};
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Bool:
        return bool(m_int);
    case Type::Int:
        return m_int;
    case Type::Decimal:
        // Decimal leaves as a double, so the exact units are lost here.
        return double(m_int) / double(kScale);
    case Type::Double:
        return m_double;
    case Type::String:
    case Type::Error:
        return toString();
    case Type::Date:
        return m_dateTime.date();
    case Type::DateTime:
        return m_dateTime;
    default:
        return {};
    }
}

qint64 roundUnits(qint64 units, int decimals)
{
    // Four or more decimals is the full scale already, so nothing is rounded.
    if (decimals >= 4)
        return units;
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const qint64 half = step / 2;
    const qint64 mag = units < 0 ? -units : units;
    // Rounding the magnitude makes halves go away from zero: 12345 units at 2 decimals uses step
    // 100, giving (12345 + 50) / 100 * 100 = 12300; -12350 gives -12400.
    const qint64 rounded = (mag + half) / step * step;
    return units < 0 ? -rounded : rounded;
}

} // namespace velmora::report
