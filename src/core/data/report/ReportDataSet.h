#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QAbstractItemModel;

namespace velmora::data {
class RowSetModel;
}

namespace velmora::report {

// The rows a report reads through frxDM or frxDD: a copy taken when the
// print starts, so the screen's own query may move on. Field names match
// without regard to case (PostgreSQL answers them in lower case).
class ReportDataSet
{
public:
    ReportDataSet() = default;
    ReportDataSet(QStringList fields, QList<QVariantList> rows, QStringList captions = {});

    // All rows of an active query; the row it stands on becomes the current
    // row (a bill list is passed positioned on the bill shown).
    static ReportDataSet fromQuery(QSqlQuery &query);
    // Rows of a model. Field names come from the header's Qt::UserRole when
    // set there, else from the header text; captions from the header text.
    static ReportDataSet fromModel(const QAbstractItemModel *model, int currentRow = 0,
                                   int role = Qt::EditRole);
    // Every field of a grid's rows, in the order and filter the grid shows;
    // captions from the grid's columns.
    static ReportDataSet fromRowSet(const data::RowSetModel &model, int currentRow = 0);

    bool isBound() const { return !m_fields.isEmpty(); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QStringList fields() const { return m_fields; }
    // Column titles as the screen shows them; the field name where none.
    QStringList captions() const;
    int fieldIndex(const QString &name) const;
    bool numericField(int index) const { return m_numeric.value(index, false); }
    void setNumericField(int index, bool numeric);
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    void appendRow(QVariantList row) { m_rows.append(std::move(row)); }

private:
    QStringList m_fields;
    QStringList m_captions;
    QList<bool> m_numeric;
    QList<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace velmora::report
