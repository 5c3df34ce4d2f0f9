#pragma once
#include "ReportValue.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace velmora::report {

// Rows an aggregate runs over; Default lets the band decide (page footer:
// page, group footer: group, anything else: report).
enum class AggregateScope { Default, Page, Group, Report };

struct ExprNode
{
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    Value literal;
    QString dataSet; // Field
    QString name;    // Field, Variable; Call in upper case
    QString op;      // Unary, Binary in upper case ("+", "AND", "<>")
    std::vector<std::shared_ptr<const ExprNode>> args;
    int depth = 1; // levels of the tree below and including this node
};

// Deeper expressions are refused when parsed: evaluation recurses once per
// level, and a template must not be able to exhaust the stack.
inline constexpr int kMaxExpressionDepth = 200;

// One expression of the report language, parsed once:
//   fields      frxDM."F_Code", <frxDD."F_Amount">, frxDM.F_Code
//   variables   PageMaxRow, sCurKHname, memoDate, Page, TotalPages, Line, Date
//   operators   + - * / div mod, = <> < > <= >=, and or not, ( )
//   functions   SUM(x[, page|group|report]), COUNT([scope]), IIF(c, a, b),
//               FormatFloat(picture, x), FormatDateTime(pattern, d),
//               MoneyMinToBig(x), Abs(x), Round(x[, n]), Trim(s)
// Names of variables and functions match without regard to case.
class Expression
{
public:
    Expression() = default;
    static Expression parse(const QString &text);

    bool isValid() const { return m_root != nullptr; }
    QString error() const { return m_error; }
    QString source() const { return m_source; }
    const ExprNode *root() const { return m_root.get(); }
    // Data sets the expression reads fields of, as written, in order.
    QStringList dataSets() const;

private:
    QString m_source;
    QString m_error;
    std::shared_ptr<const ExprNode> m_root;
};

// What an expression reads while it is evaluated.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual Value field(const QString &dataSet, const QString &name) const = 0;
    virtual Value variable(const QString &name) const = 0;
    // fn is "SUM" or "COUNT"; expr is null for a plain row count.
    virtual Value aggregate(const QString &fn, const ExprNode *expr, AggregateScope scope) = 0;
    // Resolves picture aliases such as "@total"; the picture otherwise.
    virtual QString picture(const QString &picture) const { return picture; }
};

Value evaluate(const ExprNode *node, EvalContext &context);
Value evaluate(const Expression &expression, EvalContext &context);

// A text item's content: literal text with expressions in [ ].
struct TextPart
{
    QString literal;
    bool isExpression = false;
};
QList<TextPart> splitTemplateText(const QString &text);

// Function names the evaluator knows, as a template author writes them.
QStringList reportFunctionNames();

// Converts a Delphi-style date pattern (yyyy-mm-dd hh:nn:ss) to Qt's.
QString qtDatePattern(const QString &pattern);

} // namespace velmora::report
