/*
 * Turns a RowSetModel into CSV. csvCell renders one value, textCell marks text that a spreadsheet
 * would read as a formula, and csvField quotes. writeCsv writes a header and then each row in
 * column order.
 */
#include "CsvWriter.h"
#include "data/RowSetModel.h"
#include <QDate>
#include <QDateTime>
#include <QTextStream>

namespace velmora::cli {

namespace {

// Spreadsheets read a cell starting with one of these as a formula (or, for
// tab and carriage return, strip them and read on); a leading apostrophe
// keeps the text a text.
QString textCell(const QString &text)
{
    // Figures of numeric fields skip this step in csvCell, so -5 in a numeric field stays a number
    // while the text "-5" becomes '-5.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return u'\'' + text;
    return text;
}

} // namespace

QString csvField(const QString &text)
{
    // A marked text is always quoted: =SUM(A1) becomes '=SUM(A1) and then "'=SUM(A1)".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')
        && !text.startsWith(u'\''))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString csvCell(const QVariant &value, bool numeric, const QString &picture)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        break;
    }
    double number = 0;
    // A numeric field whose value is not a number falls through to text.
    if (numeric && data::numericValue(value, &number))
        return data::plainFigure(number, picture);
    return textCell(value.toString());
}

bool writeCsv(QTextStream &to, const QList<data::GridColumn> &columns, const data::RowSetModel &rows, bool captions)
{
    QStringList line;
    for (const data::GridColumn &c : columns)
        line << csvField(textCell(captions ? c.caption : c.fieldName));
    to << line.join(u',') << "\n";
    QList<int> fields;
    for (const data::GridColumn &c : columns)
        fields << rows.fieldIndex(c.fieldName);
    for (int r = 0; r < rows.rowCount(); ++r) {
        line.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const int f = fields.at(i);
            line << (f < 0 ? QString()
                           : csvField(csvCell(rows.value(r, f), rows.isNumericField(f), columns.at(i).displayFormat)));
        }
        to << line.join(u',') << "\n";
    }
    to.flush();
    // Failure is judged only from the stream's status after the flush.
    return to.status() == QTextStream::Ok;
}

} // namespace velmora::cli
