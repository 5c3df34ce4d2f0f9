/*
 * Evaluates a JavaScript-style arithmetic expression by recursive descent over one text, with one
 * method per precedence level: additive calls multiplicative, which calls unary, which calls
 * primary for brackets, quoted texts, numbers and Math members. Each level fills an Operand
 * holding a number or a text. Only + with a text on either side joins texts; every other operator
 * converts both sides to numbers. All levels share one read position and one nesting count. Any
 * failure returns false up the chain, so GetExpressionValue shows an error and answers 0.
 */
#include "Ostrakon.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// JavaScript-style arithmetic, read as data: numbers, quoted texts, + - * / %,
// brackets, and the Math constants and functions below. Nothing is executed,
// so no loop, call or assignment can be written, and no script host (nor a
// Qt application object) is needed.
constexpr int kMaxDepth = 200;

// One value during evaluation: number counts when isText is false, text otherwise.
struct Operand
{
    double number = 0;
    bool isText = false;
    std::string text;
};

// Writes the shortest digits that read back to the same double, e.g. 0.1 gives "0.1" and 3.0 gives
// "3"; NaN and the infinities are spelled out.
std::string numberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Number(text): blanks around a decimal literal; an empty text is 0.
double textNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    std::string_view body = text;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading '+'; a second
    // sign, as in "+-3", or a lone sign gives NaN.
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || body.front() == '+' || body.front() == '-')
        return NAN;
    double value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The whole trimmed text must be the literal: "12px" gives NaN, " 12 " gives 12.
    if (error != std::errc() || end != body.data() + body.size())
        return NAN;
    return negative ? -value : value;
}

double toNumber(const Operand &o) { return o.isText ? textNumber(o.text) : o.number; }

class Evaluator
{
public:
    explicit Evaluator(std::string_view text) : m_text(text) {}

    // Succeeds only when one expression covers the whole text and its number is finite, so "1/0",
    // "'a'*2" (NaN) and "1 2" all fail.
    bool run(double *value)
    {
        Operand result;
        if (!additive(&result))
            return false;
        skipBlanks();
        if (m_pos != m_text.size())
            return false;
        *value = toNumber(result);
        return std::isfinite(*value);
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }
    // take and peekIs skip blanks before looking, so after a successful peekIs the caller steps
    // over the operator with ++m_pos.
    bool take(char c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool peekIs(char c)
    {
        skipBlanks();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }

    // Works left to right, so '1'+2+3 gives the text "123" while 1+2+'3' gives "33"; minus always
    // works on numbers, so '5'-2 is 3.
    bool additive(Operand *out)
    {
        if (!multiplicative(out))
            return false;
        for (;;) {
            const bool plus = peekIs('+');
            if (!plus && !peekIs('-'))
                return true;
            ++m_pos;
            Operand right;
            if (!multiplicative(&right))
                return false;
            if (plus && (out->isText || right.isText)) {
                out->text = (out->isText ? out->text : numberText(out->number))
                            + (right.isText ? right.text : numberText(right.number));
                out->isText = true;
            } else {
                const double a = toNumber(*out);
                const double b = toNumber(right);
                *out = Operand{plus ? a + b : a - b, false, {}};
            }
        }
    }

    // % is fmod, whose sign follows the left side: -7 % 3 gives -1.
    bool multiplicative(Operand *out)
    {
        if (!unary(out))
            return false;
        for (;;) {
            char op = 0;
            for (const char c : {'*', '/', '%'})
                if (peekIs(c))
                    op = c;
            if (!op)
                return true;
            ++m_pos;
            Operand right;
            if (!unary(&right))
                return false;
            const double a = toNumber(*out);
            const double b = toNumber(right);
            *out = Operand{op == '*' ? a * b : op == '/' ? a / b : std::fmod(a, b), false, {}};
        }
    }

    // Signs nest by recursion, counted against kMaxDepth so a long run of signs fails instead of
    // exhausting the stack; the result is always a number, so +'4' gives 4.
    bool unary(Operand *out)
    {
        const bool minus = peekIs('-');
        if (!minus && !peekIs('+'))
            return primary(out);
        ++m_pos;
        if (++m_depth > kMaxDepth)
            return false;
        const bool ok = unary(out);
        --m_depth;
        if (ok)
            *out = Operand{minus ? -toNumber(*out) : toNumber(*out), false, {}};
        return ok;
    }

    bool primary(Operand *out)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '(') {
            ++m_pos;
            if (++m_depth > kMaxDepth)
                return false;
            const bool ok = additive(out) && take(')');
            --m_depth;
            return ok;
        }
        if (c == '\'' || c == '"')
            return quoted(out);
        // A digit or a leading point starts a number; anything else that is not a bracket or a
        // quote must be a Math member.
        if ((c >= '0' && c <= '9') || c == '.')
            return number(out);
        return math(out);
    }

    // A backslash keeps the next character as it is, without translating it: the escape \n yields
    // the letter n. A text with no closing quote fails.
    bool quoted(Operand *out)
    {
        const char quote = m_text[m_pos++];
        std::string text;
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size())
                ++m_pos;
            text += m_text[m_pos++];
        }
        if (m_pos >= m_text.size())
            return false;
        ++m_pos;
        *out = Operand{0, true, std::move(text)};
        return true;
    }

    bool number(Operand *out)
    {
        const std::string_view rest = m_text.substr(m_pos);
        // 0x needs at least one hex digit after it; a hex literal too large for 64 bits fails.
        if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
            unsigned long long hex = 0;
            const auto [end, error] = std::from_chars(rest.data() + 2, rest.data() + rest.size(), hex, 16);
            if (error != std::errc() || end == rest.data() + 2)
                return false;
            m_pos += std::size_t(end - rest.data());
            *out = Operand{double(hex), false, {}};
            return true;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // An out-of-range literal such as 1e400 becomes HUGE_VAL, which run later rejects as not
        // finite.
        if (error != std::errc() && error != std::errc::result_out_of_range)
            return false;
        m_pos += std::size_t(end - rest.data());
        // A letter or underscore straight after the digits fails the parse, so "12abc" is not read
        // as 12 followed by a name.
        if (m_pos < m_text.size() && (std::isalpha(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            return false;
        *out = Operand{error == std::errc::result_out_of_range ? HUGE_VAL : value, false, {}};
        return true;
    }

    std::string_view name()
    {
        skipBlanks();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()
               && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // Accepts only Math.PI, Math.E and calls with up to two arguments; a third argument, a missing
    // bracket or any other prefix fails.
    bool math(Operand *out)
    {
        if (name() != "Math" || !take('.'))
            return false;
        const std::string_view member = name();
        if (member == "PI" || member == "E") {
            *out = Operand{member == "PI" ? std::numbers::pi : std::numbers::e, false, {}};
            return true;
        }
        double args[2] = {0, 0};
        int count = 0;
        if (!take('('))
            return false;
        if (++m_depth > kMaxDepth)
            return false;
        if (!take(')')) {
            do {
                Operand arg;
                if (count == 2 || !additive(&arg))
                    return false;
                args[count++] = toNumber(arg);
            } while (take(','));
            if (!take(')'))
                return false;
        }
        --m_depth;
        return apply(member, args, count, out);
    }

    // Each one-argument function needs exactly one argument, pow exactly two, and min or max one
    // or two, a single one being compared with itself.
    static bool apply(std::string_view fn, const double *a, int count, Operand *out)
    {
        struct One
        {
            const char *name;
            double (*f)(double);
        };
        // round is floor(x + 0.5), so halves go up: 2.5 gives 3 and -2.5 gives -2; sign returns
        // zero and NaN unchanged.
        static const One ones[] = {
            {"abs", [](double x) { return std::fabs(x); }},
            {"ceil", [](double x) { return std::ceil(x); }},
            {"floor", [](double x) { return std::floor(x); }},
            {"round", [](double x) { return std::floor(x + 0.5); }},
            {"trunc", [](double x) { return std::trunc(x); }},
            {"sign", [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : x; }},
            {"sqrt", [](double x) { return std::sqrt(x); }},
            {"exp", [](double x) { return std::exp(x); }},
            {"log", [](double x) { return std::log(x); }},
        };
        for (const One &one : ones) {
            if (fn == one.name) {
                if (count != 1)
                    return false;
                *out = Operand{one.f(a[0]), false, {}};
                return true;
            }
        }
        if (count == 2 && fn == "pow") {
            *out = Operand{std::pow(a[0], a[1]), false, {}};
            return true;
        }
        if (count >= 1 && (fn == "min" || fn == "max")) {
            const double b = count == 2 ? a[1] : a[0];
            *out = Operand{fn == "min" ? std::fmin(a[0], b) : std::fmax(a[0], b), false, {}};
            return true;
        }
        return false;
    }

    // The caller's text, not copied: it must outlive the Evaluator.
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

// A null expression, like any text that fails to evaluate, shows the error box and gives 0.
extern "C" OSTRAKON_API double GetExpressionValue(const char *expression)
{
    double value = 0;
    if (expression && Evaluator(std::string_view(expression, std::strlen(expression))).run(&value))
        return value;
    ShowMess("错误的数据表达式！", OSTRAKON_MSG_ERROR);
    return 0;
}
