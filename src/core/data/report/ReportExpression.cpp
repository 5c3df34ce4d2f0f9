#include "ReportExpression.h"
#include "ReportFunctions.h"
#include "data/NumberFormat.h"
#include <cmath>

namespace velmora::report {

namespace {

struct Token
{
    enum class Kind { End, Number, String, QuotedName, Ident, Op, Bad };
    Kind kind = Kind::End;
    QString text;
    int pos = 0;
};

QList<Token> tokenize(const QString &s, QString *error)
{
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && s.at(j).isDigit())
                ++j;
            if (j < n && s.at(j) == u'.' && j + 1 < n && s.at(j + 1).isDigit()) {
                ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            t.kind = Token::Kind::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            // Doubled quotes stand for one, as in Pascal.
            int j = i + 1;
            QString text;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s.at(j++);
            }
            if (!closed) {
                *error = QStringLiteral("引号不配对");
                return {};
            }
            t.kind = c == u'"' ? Token::Kind::QuotedName : Token::Kind::String;
            t.text = text;
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
                ++j;
            if (j < n && s.at(j) == u'#') // Page#, TotalPages#, Line#
                ++j;
            t.kind = Token::Kind::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("&&"),
                                                QStringLiteral("||")};
            const QString two = s.mid(i, 2);
            t.kind = Token::Kind::Op;
            if (twoChar.contains(two)) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("+-*/()<>=,.!").contains(c)) {
                t.text = c;
                ++i;
            } else {
                *error = QStringLiteral("无法识别的字符 %1").arg(c);
                return {};
            }
        }
        out.append(t);
    }
    Token end;
    end.pos = n;
    out.append(end);
    return out;
}

using NodePtr = std::shared_ptr<ExprNode>;

class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        if (node && peek().kind != Token::Kind::End)
            fail(QStringLiteral("多余的内容 “%1”").arg(peek().text));
        return m_error.isEmpty() ? node : nullptr;
    }
    QString error() const { return m_error; }

private:
    const Token &peek(int ahead = 0) const
    {
        const int i = qMin(m_pos + ahead, int(m_tokens.size()) - 1);
        return m_tokens.at(i);
    }
    Token take() { return m_tokens.at(qMin(m_pos++, int(m_tokens.size()) - 1)); }
    bool isOp(const QString &op, int ahead = 0) const
    {
        return peek(ahead).kind == Token::Kind::Op && peek(ahead).text == op;
    }
    bool isWord(const char *word) const
    {
        return peek().kind == Token::Kind::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    NodePtr fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }
    static NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (left && (isWord("or") || isOp(QStringLiteral("||")))) {
            take();
            NodePtr right = parseAnd();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("OR"), left, right);
        }
        return left;
    }
    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && (isWord("and") || isOp(QStringLiteral("&&")))) {
            take();
            NodePtr right = parseNot();
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("AND"), left, right);
        }
        return left;
    }
    NodePtr parseNot()
    {
        if (isWord("not") || isOp(QStringLiteral("!"))) {
            take();
            NodePtr operand = parseNot();
            if (!operand)
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->op = QStringLiteral("NOT");
            n->args = {operand};
            return n;
        }
        return parseComparison();
    }
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"),
                                        QStringLiteral("!="), QStringLiteral("<"), QStringLiteral(">"),
                                        QStringLiteral("<="), QStringLiteral(">=")};
        if (left && peek().kind == Token::Kind::Op && ops.contains(peek().text)) {
            QString op = take().text;
            if (op == QLatin1String("=="))
                op = QStringLiteral("=");
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            NodePtr right = parseAdditive();
            if (!right)
                return nullptr;
            return binary(op, left, right);
        }
        return left;
    }
    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        while (left && (isOp(QStringLiteral("+")) || isOp(QStringLiteral("-")))) {
            const QString op = take().text;
            NodePtr right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }
    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        while (left && (isOp(QStringLiteral("*")) || isOp(QStringLiteral("/")) || isWord("div") || isWord("mod"))) {
            const QString op = take().text.toUpper();
            NodePtr right = parseUnary();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }
    NodePtr parseUnary()
    {
        if (isOp(QStringLiteral("-")) || isOp(QStringLiteral("+"))) {
            const QString op = take().text;
            NodePtr operand = parseUnary();
            if (!operand)
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->op = op;
            n->args = {operand};
            return n;
        }
        return parsePrimary();
    }
    NodePtr fieldAfterDot(const QString &dataSet)
    {
        const Token name = take();
        if (name.kind != Token::Kind::QuotedName && name.kind != Token::Kind::Ident)
            return fail(QStringLiteral("“%1.”后缺少字段名").arg(dataSet));
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Field;
        n->dataSet = dataSet;
        n->name = name.text;
        return n;
    }
    NodePtr parsePrimary()
    {
        const Token t = take();
        switch (t.kind) {
        case Token::Kind::Number: {
            auto n = std::make_shared<ExprNode>();
            n->literal = Value::parseNumber(t.text);
            return n;
        }
        case Token::Kind::String:
        case Token::Kind::QuotedName: {
            auto n = std::make_shared<ExprNode>();
            n->literal = Value::fromString(t.text);
            return n;
        }
        case Token::Kind::Ident: {
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                auto n = std::make_shared<ExprNode>();
                n->literal = Value::fromBool(t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                return n;
            }
            if (isOp(QStringLiteral("("))) {
                take();
                auto n = std::make_shared<ExprNode>();
                n->kind = ExprNode::Kind::Call;
                n->name = t.text.toUpper();
                if (!isOp(QStringLiteral(")"))) {
                    for (;;) {
                        NodePtr arg = parseOr();
                        if (!arg)
                            return nullptr;
                        n->args.push_back(arg);
                        if (isOp(QStringLiteral(","))) {
                            take();
                            continue;
                        }
                        break;
                    }
                }
                if (!isOp(QStringLiteral(")")))
                    return fail(QStringLiteral("函数 %1 缺少右括号").arg(t.text));
                take();
                return n;
            }
            if (isOp(QStringLiteral("."))) {
                take();
                return fieldAfterDot(t.text);
            }
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Variable;
            n->name = t.text.endsWith(u'#') ? t.text.chopped(1) : t.text;
            return n;
        }
        case Token::Kind::Op:
            if (t.text == QLatin1String("(")) {
                NodePtr inner = parseOr();
                if (!inner)
                    return nullptr;
                if (!isOp(QStringLiteral(")")))
                    return fail(QStringLiteral("缺少右括号"));
                take();
                return inner;
            }
            if (t.text == QLatin1String("<") && peek().kind == Token::Kind::Ident && isOp(QStringLiteral("."), 1)) {
                const QString dataSet = take().text;
                take();
                NodePtr field = fieldAfterDot(dataSet);
                if (!field)
                    return nullptr;
                if (!isOp(QStringLiteral(">")))
                    return fail(QStringLiteral("字段引用缺少“>”"));
                take();
                return field;
            }
            return fail(QStringLiteral("此处不应有“%1”").arg(t.text));
        case Token::Kind::End:
            return fail(QStringLiteral("表达式不完整"));
        default:
            return fail(QStringLiteral("语法错误"));
        }
    }

    QList<Token> m_tokens;
    int m_pos = 0;
    QString m_error;
};

void collectDataSets(const ExprNode *node, QStringList *out)
{
    if (!node)
        return;
    if (node->kind == ExprNode::Kind::Field && !out->contains(node->dataSet, Qt::CaseInsensitive))
        out->append(node->dataSet);
    for (const auto &a : node->args)
        collectDataSets(a.get(), out);
}

Value mismatch() { return Value::error(QStringLiteral("类型不匹配")); }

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

qint64 unitsOf(const Value &v)
{
    qint64 u = 0;
    v.toUnits(&u);
    return u;
}

Value arithmetic(const QString &op, const Value &a0, const Value &b0)
{
    const Value a = numeric(a0);
    const Value b = numeric(b0);
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    const bool ints = a.type() == Value::Type::Int && b.type() == Value::Type::Int;
    const bool exact = a.isExact() && b.isExact();
    if (op == QLatin1String("/") || op == QLatin1String("DIV") || op == QLatin1String("MOD")) {
        if (b.toDouble() == 0)
            return Value::error(QStringLiteral("除数为零"));
        if (op == QLatin1String("/"))
            return Value::fromDouble(a.toDouble() / b.toDouble());
        const qint64 x = qint64(std::trunc(a.toDouble()));
        const qint64 y = qint64(std::trunc(b.toDouble()));
        if (y == 0)
            return Value::error(QStringLiteral("除数为零"));
        return Value::fromInt(op == QLatin1String("DIV") ? x / y : x % y);
    }
    if (op == QLatin1String("*")) {
        if (ints) {
            qint64 r = 0;
            if (!qMulOverflow(unitsOf(a) / Value::kScale, unitsOf(b) / Value::kScale, &r))
                return Value::fromInt(r);
        } else if (exact && (a.type() == Value::Type::Int || b.type() == Value::Type::Int)) {
            const qint64 whole = a.type() == Value::Type::Int ? unitsOf(a) / Value::kScale : unitsOf(b) / Value::kScale;
            const qint64 units = a.type() == Value::Type::Int ? unitsOf(b) : unitsOf(a);
            qint64 r = 0;
            if (!qMulOverflow(whole, units, &r))
                return Value::fromUnits(r);
        }
        return Value::fromDouble(a.toDouble() * b.toDouble());
    }
    // + and -: exact values stay exact.
    if (exact) {
        qint64 r = 0;
        const qint64 ua = unitsOf(a);
        const qint64 ub = unitsOf(b);
        const bool overflow = op == QLatin1String("+") ? qAddOverflow(ua, ub, &r) : qSubOverflow(ua, ub, &r);
        if (!overflow)
            return ints ? Value::fromInt(r / Value::kScale) : Value::fromUnits(r);
    }
    return Value::fromDouble(op == QLatin1String("+") ? a.toDouble() + b.toDouble() : a.toDouble() - b.toDouble());
}

// -1, 0, 1; err set when the two cannot be compared.
int compareValues(const Value &a, const Value &b, bool *err)
{
    *err = false;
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
    if (x.isExact() && y.isExact()) {
        const qint64 ux = unitsOf(x);
        const qint64 uy = unitsOf(y);
        return ux < uy ? -1 : (ux > uy ? 1 : 0);
    }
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

    if (fn == QLatin1String("IIF")) {
        if (argc != 3)
            return argCountError(QStringLiteral("IIF"));
        const Value c = evaluate(args[0].get(), ctx);
        if (c.isError())
            return c;
        return evaluate(args[c.toBool() ? 1 : 2].get(), ctx);
    }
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
        const Value n = numeric(values[1]);
        if (n.isError())
            return n;
        return Value::fromString(data::formatNumber(n.toDouble(), ctx.picture(values[0].toString())));
    }
    if (fn == QLatin1String("FORMATDATETIME")) {
        if (argc != 2)
            return argCountError(QStringLiteral("FormatDateTime"));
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
        if (n.type() == Value::Type::Int)
            return Value::fromInt(qAbs(unitsOf(n) / Value::kScale));
        if (n.type() == Value::Type::Decimal)
            return Value::fromUnits(qAbs(unitsOf(n)));
        return Value::fromDouble(std::fabs(n.toDouble()));
    }
    if (fn == QLatin1String("ROUND")) {
        if (argc < 1 || argc > 2)
            return argCountError(QStringLiteral("Round"));
        const Value n = numeric(values[0]);
        if (n.isError())
            return n;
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
    return Value::error(QStringLiteral("未知函数 %1").arg(fn));
}

} // namespace

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    QString error;
    QList<Token> tokens = tokenize(text, &error);
    if (!error.isEmpty()) {
        e.m_error = error;
        return e;
    }
    Parser parser(std::move(tokens));
    NodePtr root = parser.parseAll();
    if (!root) {
        e.m_error = parser.error().isEmpty() ? QStringLiteral("语法错误") : parser.error();
        return e;
    }
    e.m_root = root;
    return e;
}

QStringList Expression::dataSets() const
{
    QStringList out;
    collectDataSets(m_root.get(), &out);
    return out;
}

Value evaluate(const Expression &expression, EvalContext &context)
{
    if (!expression.isValid())
        return Value::error(expression.error());
    return evaluate(expression.root(), context);
}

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
        if (node->op == QLatin1String("NOT"))
            return Value::fromBool(!v.toBool());
        const Value n = numeric(v);
        if (n.isError() || node->op == QLatin1String("+"))
            return n;
        if (n.type() == Value::Type::Int)
            return Value::fromInt(-(unitsOf(n) / Value::kScale));
        if (n.type() == Value::Type::Decimal)
            return Value::fromUnits(-unitsOf(n));
        return Value::fromDouble(-n.toDouble());
    }
    case ExprNode::Kind::Binary: {
        const QString &op = node->op;
        const Value a = evaluate(node->args[0].get(), ctx);
        if (a.isError())
            return a;
        if (op == QLatin1String("AND") && !a.toBool())
            return Value::fromBool(false);
        if (op == QLatin1String("OR") && a.toBool())
            return Value::fromBool(true);
        const Value b = evaluate(node->args[1].get(), ctx);
        if (b.isError())
            return b;
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return Value::fromBool(b.toBool());
        if (op == QLatin1String("+") && (a.type() == Value::Type::String || b.type() == Value::Type::String))
            return Value::fromString(a.toString() + b.toString());
        if ((op == QLatin1String("+") || op == QLatin1String("-")) && a.isDate() && b.isNumber()) {
            const qint64 days = qint64(std::trunc(b.toDouble())) * (op == QLatin1String("+") ? 1 : -1);
            return Value::fromDateTime(a.toDateTime().addDays(days));
        }
        if (op == QLatin1String("-") && a.isDate() && b.isDate())
            return Value::fromInt(b.toDateTime().date().daysTo(a.toDateTime().date()));
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")
            || op == QLatin1String("/") || op == QLatin1String("DIV") || op == QLatin1String("MOD"))
            return arithmetic(op, a, b);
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

QList<TextPart> splitTemplateText(const QString &text)
{
    QList<TextPart> parts;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' outside quotes; an unclosed '[' stays text.
        int j = i + 1;
        QChar quote;
        int depth = 1;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            parts.append({literal, false});
        literal.clear();
        parts.append({text.mid(i + 1, j - i - 1), true});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.append({literal, false});
    return parts;
}

QStringList reportFunctionNames()
{
    return {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("IIF"), QStringLiteral("FormatFloat"),
            QStringLiteral("FormatDateTime"), QStringLiteral("MoneyMinToBig"), QStringLiteral("Abs"),
            QStringLiteral("Round"), QStringLiteral("Trim")};
}

QString qtDatePattern(const QString &pattern)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        out += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
        literal.clear();
    };
    bool afterHour = false;
    int i = 0;
    const int n = int(pattern.size());
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n && pattern.at(j) != c)
                literal += pattern.at(j++);
            i = j + 1;
            continue;
        }
        if (QStringLiteral("ymdhnsz").contains(lower)) {
            int j = i;
            while (j < n && pattern.at(j).toLower() == lower)
                ++j;
            const int len = j - i;
            flushLiteral();
            switch (lower.unicode()) {
            case 'y':
                out += len <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                afterHour = false;
                break;
            case 'm':
                if (afterHour)
                    out += QString(qMin(len, 2), u'm');
                else
                    out += QString(qMin(len, 4), u'M');
                afterHour = false;
                break;
            case 'd':
                out += QString(qMin(len, 4), u'd');
                afterHour = false;
                break;
            case 'h':
                out += QString(qMin(len, 2), u'H');
                afterHour = true;
                break;
            case 'n':
                out += QString(qMin(len, 2), u'm');
                afterHour = false;
                break;
            case 's':
                out += QString(qMin(len, 2), u's');
                afterHour = false;
                break;
            case 'z':
                out += QStringLiteral("zzz");
                afterHour = false;
                break;
            }
            i = j;
            continue;
        }
        literal += c;
        ++i;
    }
    flushLiteral();
    return out;
}

} // namespace velmora::report
