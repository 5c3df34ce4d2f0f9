#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace velmora::report {

// A value inside a report expression. Money travels as Decimal: a whole
// number of ten-thousandths (the database currency scale), so sums of money
// are integer additions and never drift like doubles do.
class Value
{
public:
    enum class Type { Null, Bool, Int, Decimal, Double, String, Date, DateTime, Error };
    static constexpr qint64 kScale = 10000;

    Value() = default;
    static Value fromBool(bool b);
    static Value fromInt(qint64 i);
    static Value fromUnits(qint64 units); // Decimal of units / kScale
    static Value fromDouble(double d);
    static Value fromString(const QString &s);
    static Value fromDate(QDate d);
    static Value fromDateTime(const QDateTime &dt);
    static Value error(const QString &text);
    // numericText: the column holds numbers even when the driver hands
    // them over as text (PostgreSQL NUMERIC).
    static Value fromVariant(const QVariant &v, bool numericText = false);
    // Decimal when the text has at most four decimals, else Double.
    static Value parseNumber(const QString &text, bool *ok = nullptr);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isError() const { return m_type == Type::Error; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Decimal || m_type == Type::Double; }
    bool isExact() const { return m_type == Type::Int || m_type == Type::Decimal; }
    bool isDate() const { return m_type == Type::Date || m_type == Type::DateTime; }

    // Numbers, and texts that read as numbers; 0 otherwise.
    bool toNumber(double *out) const;
    double toDouble() const;
    // The value in kScale units, rounded half away from zero.
    // False when the value does not fit (whole numbers beyond ~9×10^14).
    bool toUnits(qint64 *out) const;
    // The whole part, truncated; false when it does not fit in 64 bits.
    bool toInteger(qint64 *out) const;
    bool toBool() const;
    QDateTime toDateTime() const;
    QString errorText() const { return m_type == Type::Error ? m_text : QString(); }
    // Plain display form: numbers without trailing zeros, dates yyyy-MM-dd.
    QString toString() const;
    QVariant toVariant() const;

private:
    Type m_type = Type::Null;
    qint64 m_int = 0; // Bool, Int, Decimal units
    double m_double = 0;
    QString m_text;
    QDateTime m_dateTime;
};

// units rounded to decimals (0..4), half away from zero.
qint64 roundUnits(qint64 units, int decimals);

} // namespace velmora::report
