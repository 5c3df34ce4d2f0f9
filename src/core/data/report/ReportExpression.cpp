/*
 * Evaluates a parsed expression tree against an EvalContext, which supplies fields, variables,
 * aggregates and number pictures. evaluate() dispatches on the node kind. Binary nodes
 * short-circuit AND and OR, join strings with +, shift dates by days, pass arithmetic to
 * arithmetic() and send the rest to compareValues(). Whole numbers and exact decimal units stay
 * integral with overflow checked, and fall back to doubles only when a side is inexact. Errors are
 * Values returned as soon as any operand yields one, so they pass up the tree unchanged.
 */
#include "ReportExpression.h"
#include "ReportFunctions.h"
#include "data/NumberFormat.h"
#include <cmath>
#include <limits>

namespace velmora::report {

namespace {

Value mismatch() { return Value::error(QStringLiteral("类型不匹配")); }

// Coerces an operand for arithmetic. Null counts as 0, a boolean as 1 or 0, and a string must
// parse as a number; anything else that is not numeric becomes a type-mismatch error. For example,
// the string 12.5 becomes a number, while abc becomes the error.
Value numeric(const Value &v)
{
    if (v.isNull())
        return Value::fromInt(0);
    if (v.type() == Value::Type::Bool)
        return Value::fromInt(v.toBool() ? 1 : 0);
    if (v.type() == Value::Type::String) {
        bool ok = false;
        const Value n = Value::parseNumber(v.toString(), &ok);
        return ok ? n : mismatch();
    }
    return v.isNumber() ? v : mismatch();
}

Value outOfRange() { return Value::error(QStringLiteral("数值超出范围")); }

// Exact values only; numeric() and isExact() were checked before.
qint64 unitsOf(const Value &v)
{
    qint64 u = 0;
    v.toUnits(&u);
    return u;
}

qint64 integerOf(const Value &v)
{
    qint64 i = 0;
    v.toInteger(&i);
    return i;
}

// Whole-number DIV and MOD on qint64. An operand that cannot convert is reported as out of range.
// C++ division truncates toward zero, so -7 DIV 2 gives -3 and -7 MOD 2 gives -1.
Value integerDivision(const QString &op, const Value &a, const Value &b)
{
    qint64 x = 0;
    qint64 y = 0;
    if (!a.toInteger(&x) || !b.toInteger(&y))
        return outOfRange();
    if (y == 0)
        return Value::error(QStringLiteral("除数为零"));
    // The one quotient that does not fit traps the processor.
    if (y == -1) {
        // x MOD -1 is always 0 and x DIV -1 is -x, so both are answered without dividing. Only
        // min() has no positive counterpart.
        if (op == QLatin1String("MOD"))
            return Value::fromInt(0);
        if (x == std::numeric_limits<qint64>::min())
            return outOfRange();
        return Value::fromInt(-x);
    }
    return Value::fromInt(op == QLatin1String("DIV") ? x / y : x % y);
}

Value arithmetic(const QString &op, const Value &a0, const Value &b0)
{
    const Value a = numeric(a0);
    const Value b = numeric(b0);
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    // ints means both sides are Int, handled in qint64. exact means both are exact (Int or
    // decimal), handled in units. Any other mix is done in doubles.
    const bool ints = a.type() == Value::Type::Int && b.type() == Value::Type::Int;
    const bool exact = a.isExact() && b.isExact();
    if (op == QLatin1String("/") || op == QLatin1String("DIV") || op == QLatin1String("MOD")) {
        // A zero divisor is caught before branching, so / never yields infinity. A null divisor
        // also lands here, because numeric() turned it into 0.
        if (b.toDouble() == 0)
            return Value::error(QStringLiteral("除数为零"));
        if (op == QLatin1String("/"))
            return Value::fromDouble(a.toDouble() / b.toDouble());
        return integerDivision(op, a, b);
    }
    const bool multiply = op == QLatin1String("*");
    // Whole numbers and money stay exact; a result they cannot hold is an
    // error rather than a wrapped figure.
    if (ints) {
        const qint64 x = integerOf(a);
        const qint64 y = integerOf(b);
        qint64 r = 0;
        // Only *, + and - reach this point, so anything that is not * or + is subtraction. The
        // overflow helpers flag a result that would not fit, so max() + 1 becomes an error instead
        // of wrapping to min().
        const bool overflow = multiply ? qMulOverflow(x, y, &r)
                              : op == QLatin1String("+") ? qAddOverflow(x, y, &r)
                                                         : qSubOverflow(x, y, &r);
        return overflow ? outOfRange() : Value::fromInt(r);
    }
    if (exact) {
        qint64 ua = 0;
        qint64 ub = 0;
        if (!a.toUnits(&ua) || !b.toUnits(&ub))
            return outOfRange();
        qint64 r = 0;
        if (multiply) {
            // Multiplying two decimals would need the units rescaled, so it falls back to a
            // double. An Int times a decimal instead multiplies the decimal's units by the whole
            // number, which keeps the result exact.
            if (a.type() != Value::Type::Int && b.type() != Value::Type::Int)
                return Value::fromDouble(a.toDouble() * b.toDouble());
            const qint64 whole = a.type() == Value::Type::Int ? integerOf(a) : integerOf(b);
            return qMulOverflow(whole, a.type() == Value::Type::Int ? ub : ua, &r) ? outOfRange() : Value::fromUnits(r);
        }
        // Both sides are in the same units here, so adding or subtracting them directly stays
        // exact.
        const bool overflow = op == QLatin1String("+") ? qAddOverflow(ua, ub, &r) : qSubOverflow(ua, ub, &r);
        return overflow ? outOfRange() : Value::fromUnits(r);
    }
    // At least one side is inexact, so the result is a plain double.
    if (multiply)
        return Value::fromDouble(a.toDouble() * b.toDouble());
    return Value::fromDouble(op == QLatin1String("+") ? a.toDouble() + b.toDouble() : a.toDouble() - b.toDouble());
}

// The number with its sign turned (negate) or made positive.
Value withSign(const Value &n, bool negate)
{
    if (n.type() == Value::Type::Int || n.type() == Value::Type::Decimal) {
        const qint64 i = n.type() == Value::Type::Int ? integerOf(n) : unitsOf(n);
        if (i == std::numeric_limits<qint64>::min())
            return outOfRange();
        const qint64 r = negate ? -i : qAbs(i);
        return n.type() == Value::Type::Int ? Value::fromInt(r) : Value::fromUnits(r);
    }
    return Value::fromDouble(negate ? -n.toDouble() : std::fabs(n.toDouble()));
}

// -1, 0, 1; err set when the two cannot be compared.
int compareValues(const Value &a, const Value &b, bool *err)
{
    *err = false;
    // If either side is a date, both are compared as date-times. Null sorts before any date and
    // two nulls are equal. A non-null side that does not convert sets err.
    if (a.isDate() || b.isDate()) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        if (!x.isValid() || !y.isValid()) {
            *err = true;
            return 0;
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool aText = a.type() == Value::Type::String;
    const bool bText = b.type() == Value::Type::String;
    // Text against text, or text against null, compares the toString() forms with
    // QString::compare. That comparison is case-sensitive and runs by code unit.
    if ((aText && (bText || b.isNull())) || (bText && a.isNull())) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const Value x = numeric(a);
    const Value y = numeric(b);
    if (x.isError() || y.isError()) {
        // A number against a text that is no number: compare as texts.
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    qint64 ux = 0;
    qint64 uy = 0;
    // Two Ints compare directly. Two exact values that convert to units compare by units, so Int 1
    // equals decimal 1.00. Any other pair compares as doubles.
    if (x.type() == Value::Type::Int && y.type() == Value::Type::Int) {
        ux = integerOf(x);
        uy = integerOf(y);
        return ux < uy ? -1 : (ux > uy ? 1 : 0);
    }
    if (x.isExact() && y.isExact() && x.toUnits(&ux) && y.toUnits(&uy))
        return ux < uy ? -1 : (ux > uy ? 1 : 0);
    const double dx = x.toDouble();
    const double dy = y.toDouble();
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

bool scopeOf(const ExprNode *node, AggregateScope *scope)
{
    QString word;
    if (node->kind == ExprNode::Kind::Variable)
        word = node->name;
    else if (node->kind == ExprNode::Kind::Literal && node->literal.type() == Value::Type::String)
        word = node->literal.toString();
    else
        return false;
    word = word.trimmed().toLower();
    if (word == QLatin1String("page"))
        *scope = AggregateScope::Page;
    else if (word == QLatin1String("group"))
        *scope = AggregateScope::Group;
    else if (word == QLatin1String("report"))
        *scope = AggregateScope::Report;
    else
        return false;
    return true;
}

Value argCountError(const QString &fn) { return Value::error(QStringLiteral("函数 %1 的参数个数不对").arg(fn)); }

Value callFunction(const ExprNode *node, EvalContext &ctx)
{
    const QString &fn = node->name;
    const auto &args = node->args;
    const int argc = int(args.size());

    // Only the chosen branch is evaluated, so an error in the other branch has no effect.
    if (fn == QLatin1String("IIF")) {
        if (argc != 3)
            return argCountError(QStringLiteral("IIF"));
        const Value c = evaluate(args[0].get(), ctx);
        if (c.isError())
            return c;
        return evaluate(args[c.toBool() ? 1 : 2].get(), ctx);
    }
    // Aggregates hand their argument expression to ctx.aggregate unevaluated, together with the
    // scope; Default is used when no scope is given.
    if (fn == QLatin1String("SUM") || fn == QLatin1String("COUNT")) {
        AggregateScope scope = AggregateScope::Default;
        const ExprNode *expr = nullptr;
        if (fn == QLatin1String("SUM")) {
            if (argc < 1 || argc > 2)
                return argCountError(fn);
            expr = args[0].get();
            if (argc == 2 && !scopeOf(args[1].get(), &scope))
                return Value::error(QStringLiteral("汇总范围只能是 page、group 或 report"));
        } else {
            // COUNT takes zero to two arguments. With none, it passes no expression. With one, the
            // argument is a scope if it reads as one, and otherwise it is the counted expression.
            // With two, the first is the expression and the second must be a scope. For example,
            // COUNT(page) passes a null expression with Page scope.
            if (argc > 2)
                return argCountError(fn);
            if (argc >= 1 && !scopeOf(args[argc - 1].get(), &scope)) {
                if (argc == 2)
                    return Value::error(QStringLiteral("汇总范围只能是 page、group 或 report"));
                expr = args[0].get();
            } else if (argc == 2) {
                expr = args[0].get();
            }
        }
        return ctx.aggregate(fn, expr, scope);
    }

    // Every other function evaluates all its arguments first and stops at the first error.
    QList<Value> values;
    for (const auto &a : args) {
        Value v = evaluate(a.get(), ctx);
        if (v.isError())
            return v;
        values.append(v);
    }
    if (fn == QLatin1String("MONEYMINTOBIG")) {
        if (argc != 1)
            return argCountError(QStringLiteral("MoneyMinToBig"));
        const Value n = numeric(values[0]);
        if (n.isError())
            return n;
        return Value::fromString(moneyMinToBig(n.toDouble()));
    }
    if (fn == QLatin1String("FORMATFLOAT")) {
        if (argc != 2)
            return argCountError(QStringLiteral("FormatFloat"));
        // The picture comes first and the number second. The picture text is resolved through
        // ctx.picture before formatting.
        const Value n = numeric(values[1]);
        if (n.isError())
            return n;
        return Value::fromString(data::formatNumber(n.toDouble(), ctx.picture(values[0].toString())));
    }
    if (fn == QLatin1String("FORMATDATETIME")) {
        if (argc != 2)
            return argCountError(QStringLiteral("FormatDateTime"));
        // A null date formats to an empty string. A non-null value that does not convert to a date
        // is a mismatch.
        if (values[1].isNull())
            return Value::fromString(QString());
        const QDateTime dt = values[1].toDateTime();
        if (!dt.isValid())
            return mismatch();
        return Value::fromString(dt.toString(qtDatePattern(values[0].toString())));
    }
    if (fn == QLatin1String("ABS")) {
        if (argc != 1)
            return argCountError(QStringLiteral("Abs"));
        const Value n = numeric(values[0]);
        if (n.isError())
            return n;
        return withSign(n, false);
    }
    if (fn == QLatin1String("ROUND")) {
        if (argc < 1 || argc > 2)
            return argCountError(QStringLiteral("Round"));
        const Value n = numeric(values[0]);
        if (n.isError())
            return n;
        // The digit count is truncated to int. For 0 to 4 digits on a value that converts to
        // units, rounding goes through roundUnits and stays exact. Other counts, including
        // negative ones, use doubles: Round(1234, -2) scales by 0.01, rounds 12.34 to 12 and gives
        // 1200.
        const int decimals = argc == 2 ? int(values[1].toDouble()) : 0;
        qint64 units = 0;
        if (decimals >= 0 && decimals <= 4 && n.toUnits(&units))
            return Value::fromUnits(roundUnits(units, decimals));
        const double scale = std::pow(10.0, decimals);
        return Value::fromDouble(std::round(n.toDouble() * scale) / scale);
    }
    if (fn == QLatin1String("TRIM")) {
        if (argc != 1)
            return argCountError(QStringLiteral("Trim"));
        return Value::fromString(values[0].toString().trimmed());
    }
    // A name not matched above becomes an error that names the function.
    return Value::error(QStringLiteral("未知函数 %1").arg(fn));
}

} // namespace

Value evaluate(const Expression &expression, EvalContext &context)
{
    if (!expression.isValid())
        return Value::error(expression.error());
    return evaluate(expression.root(), context);
}

// A null node is returned as an error value instead of being dereferenced.
Value evaluate(const ExprNode *node, EvalContext &ctx)
{
    if (!node)
        return Value::error(QStringLiteral("表达式为空"));
    switch (node->kind) {
    case ExprNode::Kind::Literal:
        return node->literal;
    case ExprNode::Kind::Field:
        return ctx.field(node->dataSet, node->name);
    case ExprNode::Kind::Variable:
        return ctx.variable(node->name);
    case ExprNode::Kind::Call:
        return callFunction(node, ctx);
    case ExprNode::Kind::Unary: {
        const Value v = evaluate(node->args[0].get(), ctx);
        if (v.isError())
            return v;
        // NOT works on the truth of any value. Unary + only coerces the operand, so +'5' gives 5
        // and +'x' gives a mismatch.
        if (node->op == QLatin1String("NOT"))
            return Value::fromBool(!v.toBool());
        const Value n = numeric(v);
        if (n.isError() || node->op == QLatin1String("+"))
            return n;
        return withSign(n, true);
    }
    case ExprNode::Kind::Binary: {
        const QString &op = node->op;
        const Value a = evaluate(node->args[0].get(), ctx);
        if (a.isError())
            return a;
        // AND and OR short-circuit: when the left side decides, the right side is never evaluated,
        // so its errors never surface.
        if (op == QLatin1String("AND") && !a.toBool())
            return Value::fromBool(false);
        if (op == QLatin1String("OR") && a.toBool())
            return Value::fromBool(true);
        const Value b = evaluate(node->args[1].get(), ctx);
        if (b.isError())
            return b;
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return Value::fromBool(b.toBool());
        // + with a string on either side concatenates instead of adding. So '1' + 2 gives the text
        // 12, not 3.
        if (op == QLatin1String("+") && (a.type() == Value::Type::String || b.type() == Value::Type::String))
            return Value::fromString(a.toString() + b.toString());
        if ((op == QLatin1String("+") || op == QLatin1String("-")) && a.isDate() && b.isNumber()) {
            // Adding or subtracting a number moves a date by whole days, with the fraction
            // truncated toward zero. So d + 2.7 adds 2 days and d - 2.7 takes off 2.
            const qint64 days = qint64(std::trunc(b.toDouble())) * (op == QLatin1String("+") ? 1 : -1);
            return Value::fromDateTime(a.toDateTime().addDays(days));
        }
        if (op == QLatin1String("-") && a.isDate() && b.isDate())
            return Value::fromInt(b.toDateTime().date().daysTo(a.toDateTime().date()));
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")
            || op == QLatin1String("/") || op == QLatin1String("DIV") || op == QLatin1String("MOD"))
            return arithmetic(op, a, b);
        // Every remaining operator is a comparison, and a pair that cannot be compared yields a
        // mismatch.
        bool err = false;
        const int c = compareValues(a, b, &err);
        if (err)
            return mismatch();
        if (op == QLatin1String("="))
            return Value::fromBool(c == 0);
        if (op == QLatin1String("<>"))
            return Value::fromBool(c != 0);
        if (op == QLatin1String("<"))
            return Value::fromBool(c < 0);
        if (op == QLatin1String(">"))
            return Value::fromBool(c > 0);
        if (op == QLatin1String("<="))
            return Value::fromBool(c <= 0);
        if (op == QLatin1String(">="))
            return Value::fromBool(c >= 0);
        return Value::error(QStringLiteral("未知运算符 %1").arg(op));
    }
    }
    return {};
}

// Display-case names of the callable functions. callFunction matches them by their upper-case
// forms.
QStringList reportFunctionNames()
{
    return {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("IIF"), QStringLiteral("FormatFloat"),
            QStringLiteral("FormatDateTime"), QStringLiteral("MoneyMinToBig"), QStringLiteral("Abs"),
            QStringLiteral("Round"), QStringLiteral("Trim")};
}

} // namespace velmora::report
