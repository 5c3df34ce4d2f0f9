/*
 * Builds a report's own copy of field names, captions, numeric flags and rows from an SQL query,
 * an item model or a grid's row set, and answers lookups on it. The query and model factories fill
 * the three per-field lists in step, so index i names the same field in each. Every factory also
 * sets the current row within the rows it read.
 */
#include "ReportDataSet.h"
#include "data/RowSetModel.h"
#include <QAbstractItemModel>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora::report {

ReportDataSet::ReportDataSet(QStringList fields, QList<QVariantList> rows, QStringList captions)
    : m_fields(std::move(fields)), m_captions(std::move(captions)), m_rows(std::move(rows))
{
    // Numeric flags start false for every field; callers mark fields with setNumericField.
    m_numeric.fill(false, m_fields.size());
}

ReportDataSet ReportDataSet::fromQuery(QSqlQuery &query)
{
    ReportDataSet set;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        set.m_fields.append(record.fieldName(i));
        const int type = record.field(i).metaType().id();
        // Only floating-point columns count as numeric here; integer columns stay false.
        set.m_numeric.append(type == QMetaType::Double || type == QMetaType::Float);
    }
    // An inactive or non-SELECT query still yields its field names, but no rows.
    if (!query.isActive() || !query.isSelect())
        return set;
    const int at = query.at();
    if (query.isForwardOnly()) {
        // A forward-only query cannot go back: read from where it stands.
        if (at < 0 && !query.next())
            return set;
        // Rows before the query's position are not in the copy, so the row it stood on becomes row
        // 0.
        do {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row.append(query.value(i));
            set.m_rows.append(row);
        } while (query.next());
        set.m_current = 0;
        return set;
    }
    if (query.first()) {
        do {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row.append(query.value(i));
            set.m_rows.append(row);
        } while (query.next());
    }
    // A position outside the rows read, such as before the first row, falls back to row 0. seek
    // then puts the caller's query back where it stood.
    set.m_current = at >= 0 && at < set.m_rows.size() ? at : 0;
    query.seek(at);
    return set;
}

ReportDataSet ReportDataSet::fromModel(const QAbstractItemModel *model, int currentRow, int role)
{
    ReportDataSet set;
    if (!model)
        return set;
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QString name = model->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (name.isEmpty())
            name = caption;
        set.m_fields.append(name);
        set.m_captions.append(caption);
        set.m_numeric.append(false);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row.append(model->data(model->index(r, c), role));
        set.m_rows.append(row);
    }
    // Clamps the requested row into range: 7 on a three-row model gives 2, and any value on an
    // empty model gives 0.
    set.m_current = qBound(0, currentRow, qMax(0, int(set.m_rows.size()) - 1));
    return set;
}

ReportDataSet ReportDataSet::fromRowSet(const data::RowSetModel &model, int currentRow)
{
    ReportDataSet set;
    set.m_fields = model.fieldNames();
    for (int f = 0; f < set.m_fields.size(); ++f) {
        const int column = model.columnOfField(set.m_fields.at(f));
        // A field with no grid column gets an empty caption, which captions() later replaces with
        // the field name.
        set.m_captions.append(column >= 0 ? model.column(column).caption : QString());
        set.m_numeric.append(column >= 0 && model.isNumericColumn(column));
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < set.m_fields.size(); ++f)
            row.append(model.value(r, f));
        set.m_rows.append(row);
    }
    set.m_current = qBound(0, currentRow, qMax(0, int(set.m_rows.size()) - 1));
    return set;
}

QStringList ReportDataSet::captions() const
{
    QStringList out;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString c = m_captions.value(i);
        out.append(c.isEmpty() ? m_fields.at(i) : c);
    }
    return out;
}

int ReportDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // Linear search; the first field that matches without regard to case wins, and -1 means no
        // match.
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ReportDataSet::setNumericField(int index, bool numeric)
{
    if (index >= 0 && index < m_numeric.size())
        m_numeric[index] = numeric;
}

QVariant ReportDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0)
        return {};
    // A field index past the row's length also gives an invalid QVariant, through QList::value.
    return m_rows.at(row).value(field);
}

} // namespace velmora::report
