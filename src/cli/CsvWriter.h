#pragma once
#include "data/GridColumn.h"
#include <QList>
#include <QString>
#include <QVariant>

class QTextStream;

namespace velmora::data {
class RowSetModel;
}

namespace velmora::cli {

// One cell as the CSV output writes it: dates as yyyy-MM-dd, yes/no as 1/0,
// figures of numeric fields as their column shows them under picture (bare:
// no currency sign, no thousands separators), texts marked as text where a
// spreadsheet would take them for a formula.
QString csvCell(const QVariant &value, bool numeric, const QString &picture = {});
// A CSV field, quoted when it holds a separator, a quote or a line break, or
// is a text marked as text.
QString csvField(const QString &text);

// The header (field names, or the columns' captions) and a line per row.
bool writeCsv(QTextStream &to, const QList<data::GridColumn> &columns, const data::RowSetModel &rows, bool captions);

} // namespace velmora::cli
