#pragma once
#include "GridColumn.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSqlQuery>
#include <QVector>
#include <functional>

namespace velmora::data {

class DataModule;
struct RowSet;

// Colours a screen gives one cell; an invalid colour keeps the grid's own.
struct CellStyle
{
    QColor foreground;
    QColor background;
};

class RowSetModel;

// One row of the dataset as filters see it, whether shown or not.
class RowView
{
public:
    RowView(const RowSetModel *model, const QVariant *values) : m_model(model), m_values(values) {}
    QVariant value(int field) const { return m_values[field]; }
    QVariant value(const QString &field) const;

private:
    const RowSetModel *m_model;
    const QVariant *m_values;
};

// A result read wholly into memory, shown through grid columns. Columns name
// dataset fields; every field stays readable whether a column shows it or not.
// Sorting, filtering and footers work on the memory copy; edits mark rows so a
// bill can write back only what changed.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { RawValueRole = Qt::UserRole + 1 };
    enum class RowState : quint8 { Clean, Modified, Inserted, Removed, Dropped };
    using CellStyler = std::function<CellStyle(const RowSetModel &model, int row, int column)>;
    using RowFilter = std::function<bool(const RowView &row)>;

    explicit RowSetModel(QObject *parent = nullptr);

    // Dataset. open() shows the data module's message on failure and leaves
    // the model empty.
    bool open(DataModule &dm, const QString &sql, const QVariantList &binds = {});
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    void setDataset(RowSet &&set);
    void clearRows();

    QStringList fieldNames() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // any letter case; -1 when absent
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &field) const;
    bool setValue(int row, int field, const QVariant &value);
    bool setValue(int row, const QString &field, const QVariant &value);

    // Columns. Until a screen sets its own, every field is a column.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    void updateColumn(int column, const GridColumn &settings);
    int columnOfField(const QString &field) const;
    int fieldOfColumn(int column) const;
    bool isNumericColumn(int column) const;
    bool isNumericField(int field) const;
    Qt::Alignment alignment(int column) const;

    // Order and filter of the rows shown.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setRowFilter(RowFilter filter);

    // Editing (bill lines).
    int appendRow(const QVariantList &values = {});
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    RowState rowState(int row) const;
    bool isDirty() const;
    // A field of every loaded row removed since the last acceptChanges().
    QVariantList removedValues(const QString &field) const;
    void acceptChanges();

    void setCellStyler(CellStyler styler);

    // Footer over the rows shown; sums are exact at the column's decimals.
    double columnTotal(int column) const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A new dataset replaced the rows (the sort order is gone).
    void loaded();

private:
    const QVariant &cell(int storageRow, int field) const { return m_cells[qsizetype(storageRow) * m_fields.size() + field]; }
    QVariant &cell(int storageRow, int field) { return m_cells[qsizetype(storageRow) * m_fields.size() + field]; }
    bool isShown(const QModelIndex &index) const;
    void replaceDataset(const QStringList &fields, const QVector<int> &types, QVector<QVariant> &&cells);
    void replaceShown(QVector<int> &&order);
    QVector<int> filteredRows() const;
    void sortRows(QVector<int> &order, int field, Qt::SortOrder order_) const;
    void resolveColumns();
    void rebuildFieldIndex();
    QList<GridColumn> defaultColumns() const;
    bool fromEditor(int field, const QVariant &value, QVariant *out) const;

    QStringList m_fields;
    QVector<int> m_fieldTypes;
    QHash<QString, int> m_fieldIndex;
    QVector<QVariant> m_cells;     // row-major, every row ever read or added
    QVector<RowState> m_state;     // per stored row
    QVector<int> m_order;          // stored row of each shown row
    QList<GridColumn> m_columns;
    QVector<int> m_columnField;
    bool m_autoColumns = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    RowFilter m_filter;
    CellStyler m_styler;
};

} // namespace velmora::data
