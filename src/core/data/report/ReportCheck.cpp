/*
 * Gathers every expression a report template holds and reports those that fail. collect flattens
 * the bands and their items into a list, each entry with a location label. templateProblems parses
 * each entry, runs the parsable ones together against the input data through evaluateInBands, and
 * turns each failure into one line of text.
 */
#include "ReportCheck.h"
#include "ReportExpression.h"

namespace velmora::report {

namespace {

// One expression to check: its place as the message shows it, and the band kind it is evaluated
// under.
struct Checked
{
    QString where;
    BandKind band;
    QString expression;
};

void collect(const ReportTemplate &tpl, QList<Checked> *out)
{
    for (const ReportBand &band : tpl.bands) {
        const QString bandName = bandKindCaption(band.kind) + u' ' + band.name;
        // Blank or whitespace-only expressions are skipped, so an unset condition never shows up
        // as a parse error.
        auto add = [&](const QString &where, const QString &expression) {
            if (!expression.trimmed().isEmpty())
                out->append({where, band.kind, expression});
        };
        add(bandName + QStringLiteral(" 显示条件"), band.visible);
        if (band.kind == BandKind::GroupHeader)
            add(bandName + QStringLiteral(" 分组条件"), band.condition);
        if (band.fixedRows)
            add(bandName + QStringLiteral(" 行数"), band.rows);
        for (const ReportItem &item : band.items) {
            const QString where = bandName + QStringLiteral(" / ") + item.name;
            add(where + QStringLiteral(" 显示条件"), item.visible);
            if (item.kind != ReportItem::Kind::Text)
                continue;
            // Only the bracketed expression parts of a text item are checked; the literal text
            // between them is never parsed.
            for (const TextPart &part : splitTemplateText(item.text)) {
                if (part.isExpression)
                    add(where, part.literal);
            }
        }
    }
}

} // namespace

QStringList templateProblems(const ReportTemplate &tpl, const ReportInput &input)
{
    QList<Checked> checked;
    collect(tpl, &checked);
    // Parse first; what parses is then read on the data, all in one go.
    QStringList errors(checked.size());
    QList<QPair<BandKind, QString>> runnable;
    // For each entry of runnable, its index in checked, so the i-th evaluation result lands on the
    // error slot of the expression it came from.
    QList<qsizetype> runnableAt;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        const Expression e = Expression::parse(checked.at(i).expression);
        if (!e.isValid()) {
            errors[i] = e.error();
            continue;
        }
        runnable.append({checked.at(i).band, checked.at(i).expression});
        runnableAt.append(i);
    }
    const QList<Value> values = evaluateInBands(tpl, input, runnable);
    for (qsizetype i = 0; i < values.size(); ++i)
        errors[runnableAt.at(i)] = values.at(i).errorText();
    QStringList problems;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        if (errors.at(i).isEmpty())
            continue;
        const Checked &c = checked.at(i);
        const QString text = QStringLiteral("%1：[%2] %3").arg(c.where, c.expression.trimmed(), errors.at(i));
        // The same expression at the same place, such as one written twice in one text, gives one
        // message.
        if (!problems.contains(text))
            problems.append(text);
    }
    return problems;
}

} // namespace velmora::report
