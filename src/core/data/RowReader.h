#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace velmora::data {

// A result read wholly into memory: field names, one type per field, and the
// cells row after row (fields.size() cells per row). Cells are in the shape
// the grids expect on every engine: no value is an invalid QVariant, yes/no
// fields hold bool, numeric fields hold numbers.
struct RowSet
{
    QStringList fields;
    QVector<int> types;
    QVector<QVariant> cells;

    int fieldCount() const { return int(fields.size()); }
    int rowCount() const { return fields.isEmpty() ? 0 : int(cells.size() / fields.size()); }
    const QVariant &at(int row, int field) const { return cells.at(cellIndex(row, field)); }
    void setValue(int row, int field, const QVariant &v) { cells[cellIndex(row, field)] = v; }
    qsizetype cellIndex(int row, int field) const { return qsizetype(row) * fields.size() + field; }
    int field(const QString &name) const; // any letter case; -1 when absent
};

// Runs one select with its bound values and reads every row. Lists and
// statistics hand hundreds of thousands of rows to the grid, so on SQLite the
// rows are stepped through the engine directly instead of a cached row per
// step; values, types and field names are those QSqlQuery gives. On failure
// out is empty and error says why. computed, when given, is called once the
// engine has its first row (or knows there is none), before the reading.
bool readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, RowSet &out,
              QString *error = nullptr, const std::function<void()> &computed = {});

// Gives fields the driver reports as text, or not at all, the type their
// values have.
void refineTypes(RowSet &set);

// The same through a query already executed: every row it still holds, the
// current one included.
void readRows(class QSqlQuery &query, RowSet &out);

} // namespace velmora::data
