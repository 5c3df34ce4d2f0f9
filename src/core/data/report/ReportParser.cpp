/*
 * Turns report expression text into a tree of ExprNode objects, and also provides two text
 * helpers. Expression::parse runs tokenize over the text, then hands the tokens to Parser, a
 * recursive-descent parser. Parser works down the precedence levels in this order: or, and, not,
 * comparison, additive, multiplicative, unary sign, primary. It keeps only the first error it
 * meets and caps both its own recursion and the depth of the finished tree. splitTemplateText cuts
 * a template text into literal runs and [bracketed] expressions, and qtDatePattern rewrites a
 * ymdhnsz date picture as a Qt date format string.
 */
#include "ReportExpression.h"

namespace velmora::report {

namespace {

struct Token
{
    // QuotedName is text in double quotes. It names a field after a dot and is read as a plain
    // string literal anywhere else.
    enum class Kind { End, Number, String, QuotedName, Ident, Op, Bad };
    Kind kind = Kind::End;
    QString text;
    int pos = 0;
};

// Returns the tokens followed by one End token whose pos is the text's length. On an unpaired
// quote or an unknown character it sets *error and returns an empty list.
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
        // A number may start with a dot when a digit follows, so ".5" is a Number. A fraction is
        // taken only when the dot has a digit after it, so "3." gives Number "3" then Op ".".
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
            // Single quotes make a String and double quotes a QuotedName. Either way the text
            // excludes the quotes and has doubled quotes already collapsed, so 'it''s' gives it's.
            t.kind = c == u'"' ? Token::Kind::QuotedName : Token::Kind::String;
            t.text = text;
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
                ++j;
            // One trailing '#' stays part of the identifier. Variable nodes later drop it.
            if (j < n && s.at(j) == u'#') // Page#, TotalPages#, Line#
                ++j;
            t.kind = Token::Kind::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("&&"),
                                                QStringLiteral("||")};
            // Two-character operators are tried first, so "<=" is not split into "<" and "=".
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

    // Requires the whole token list to be used. For "1 2" the parse stops at "2", which is then
    // reported as extra content.
    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        if (node && peek().kind != Token::Kind::End)
            fail(QStringLiteral("多余的内容 “%1”").arg(peek().text));
        return m_error.isEmpty() ? node : nullptr;
    }
    QString error() const { return m_error; }

private:
    // Indexes past the end are clamped to the last token, which is always End. Reading beyond the
    // input therefore keeps yielding End instead of going out of range.
    const Token &peek(int ahead = 0) const
    {
        const int i = qMin(m_pos + ahead, int(m_tokens.size()) - 1);
        return m_tokens.at(i);
    }
    // m_pos may run past the list. Only the index read is clamped.
    Token take() { return m_tokens.at(qMin(m_pos++, int(m_tokens.size()) - 1)); }
    bool isOp(const QString &op, int ahead = 0) const
    {
        return peek(ahead).kind == Token::Kind::Op && peek(ahead).text == op;
    }
    bool isWord(const char *word) const
    {
        return peek().kind == Token::Kind::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Keeps the first message, so later failures caused by the first one cannot overwrite it.
    NodePtr fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }
    NodePtr tooDeep() { return fail(QStringLiteral("表达式嵌套过深")); }
    // A node whose arguments are set; refused when the tree grows too deep
    // (long chains such as 1+1+…+1 deepen it without any recursion here).
    NodePtr finished(NodePtr n)
    {
        // A node is one level deeper than its deepest argument. Chains built left to right, such
        // as 1+1+1, grow one level per operator.
        for (const auto &a : n->args)
            n->depth = qMax(n->depth, a->depth + 1);
        return n->depth > kMaxExpressionDepth ? tooDeep() : n;
    }
    NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return finished(n);
    }
    NodePtr unary(const QString &op, NodePtr operand)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Unary;
        n->op = op;
        n->args = {std::move(operand)};
        return finished(n);
    }

    // Counts the parser's own recursion (brackets, signs, "not").
    struct Nesting
    {
        // Scope guard: it raises the shared counter for the lifetime of the calling frame and
        // lowers it on any return.
        explicit Nesting(int &depth) : m_depth(depth) { ++m_depth; }
        ~Nesting() { --m_depth; }
        bool tooDeep() const { return m_depth > kMaxExpressionDepth; }
        int &m_depth;
    };

    NodePtr parseOr()
    {
        // Every parseOr call counts, and that covers each bracket and each function argument,
        // because both recurse through parseOr.
        const Nesting nesting(m_nesting);
        if (nesting.tooDeep())
            return tooDeep();
        NodePtr left = parseAnd();
        while (left && (isWord("or") || isOp(QStringLiteral("||")))) {
            take();
            NodePtr right = parseAnd();
            if (!right)
                return nullptr;
            // "or" and "||" both become the single op "OR". Likewise "and" and "&&" become "AND",
            // and "not" and "!" become "NOT".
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
        // The counter rises only after the operator is taken. A plain operand therefore adds no
        // nesting here.
        if (isWord("not") || isOp(QStringLiteral("!"))) {
            take();
            const Nesting nesting(m_nesting);
            if (nesting.tooDeep())
                return tooDeep();
            NodePtr operand = parseNot();
            if (!operand)
                return nullptr;
            return unary(QStringLiteral("NOT"), operand);
        }
        return parseComparison();
    }
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"),
                                        QStringLiteral("!="), QStringLiteral("<"), QStringLiteral(">"),
                                        QStringLiteral("<="), QStringLiteral(">=")};
        // At most one comparison is taken, so comparisons do not chain. In "a<b<c" the second "<"
        // is left over and parseAll reports it as extra content.
        if (left && peek().kind == Token::Kind::Op && ops.contains(peek().text)) {
            QString op = take().text;
            // "==" is folded to "=" and "!=" to "<>". Nodes thus carry one spelling per
            // comparison.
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
            // div and mod match in any case and are stored upper-case, so "x Mod 3" becomes op
            // "MOD".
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
            const Nesting nesting(m_nesting);
            if (nesting.tooDeep())
                return tooDeep();
            NodePtr operand = parseUnary();
            if (!operand)
                return nullptr;
            return unary(op, operand);
        }
        return parsePrimary();
    }
    NodePtr fieldAfterDot(const QString &dataSet)
    {
        // Accepts an identifier or a double-quoted name, so a field name holding spaces can be
        // written as DS."Unit Price".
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
            // true and false are checked before the "(" test. "True(1)" is therefore the literal
            // true followed by an unexpected "(".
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
                // Call names are stored upper-case, so sum(x) and SUM(x) produce the same node. An
                // empty "()" gives a call with no arguments.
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
                return finished(n);
            }
            if (isOp(QStringLiteral("."))) {
                take();
                return fieldAfterDot(t.text);
            }
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Variable;
            // "Page#" becomes a Variable named "Page", so Page# and Page refer to the same name.
            n->name = t.text.endsWith(u'#') ? t.text.chopped(1) : t.text;
            return n;
        }
        case Token::Kind::Op:
            // A bracketed expression returns its inner node itself. Brackets add parser nesting
            // but no tree depth.
            if (t.text == QLatin1String("(")) {
                NodePtr inner = parseOr();
                if (!inner)
                    return nullptr;
                if (!isOp(QStringLiteral(")")))
                    return fail(QStringLiteral("缺少右括号"));
                take();
                return inner;
            }
            // A "<" in operand position, followed by an identifier and ".", opens the
            // <DataSet.Field> form. A "<" between two operands is taken earlier by
            // parseComparison, so "a < b" stays a comparison.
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
    int m_nesting = 0;
    QString m_error;
};

// Walks the tree in pre-order and appends each data set name once, comparing without regard to
// case. The spelling met first is kept.
void collectDataSets(const ExprNode *node, QStringList *out)
{
    if (!node)
        return;
    if (node->kind == ExprNode::Kind::Field && !out->contains(node->dataSet, Qt::CaseInsensitive))
        out->append(node->dataSet);
    for (const auto &a : node->args)
        collectDataSets(a.get(), out);
}

} // namespace

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    QString error;
    QList<Token> tokens = tokenize(text, &error);
    // Tokenizer errors end the parse before any parsing is attempted. The Expression then holds
    // the message and no root.
    if (!error.isEmpty()) {
        e.m_error = error;
        return e;
    }
    Parser parser(std::move(tokens));
    NodePtr root = parser.parseAll();
    if (!root) {
        // Falls back to a generic message when the parser returned no node yet recorded nothing.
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

// For example, "Sum: [SUM(x)] kg" gives the literal "Sum: ", the expression "SUM(x)" and the
// literal " kg". Adjacent literal characters are joined into one part, and "[]" yields an empty
// expression part.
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
        // Inner brackets nest, so "[a[1]]" yields the expression "a[1]". A ']' inside quotes does
        // not close the expression, so "['x]']" yields 'x]'.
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
        // No match was found. Everything from this '[' on is appended to the pending literal and
        // scanning stops, so "a [b" stays the single literal "a [b".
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

// Letters are matched in either case, and runs of any other character are wrapped in Qt quotes.
// For example, "yyyy-mm-dd hh:nn:ss" becomes yyyy'-'MM'-'dd' 'HH':'mm':'ss.
QString qtDatePattern(const QString &pattern)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Single quotes inside the literal are doubled because Qt reads '' inside a quoted run as
        // one quote.
        out += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
        literal.clear();
    };
    bool afterHour = false;
    int i = 0;
    const int n = int(pattern.size());
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        // Text between a pair of quotes in the picture is taken as literal without its quotes.
        // Doubled quotes get no special handling here.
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
                // Runs of one or two y give a two-digit year. Any longer run gives four digits, so
                // "yyy" becomes yyyy.
                out += len <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                afterHour = false;
                break;
            case 'm':
                // afterHour is set by an h run and cleared only by the next letter run, not by
                // literal characters. In "hh:mm" the m run therefore becomes minutes, while in
                // "dd/mm" it becomes the month.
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
                // Hours always map to 24-hour HH. Runs of n give minutes regardless of position.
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
                // Any run of z, whatever its length, becomes three-digit milliseconds.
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
