/*
 * Shows an in-memory RowSet as a Qt table model for grids, with editing, filtering, sorting,
 * per-column formats and footers. Cells stay in one flat array of stored rows, fieldCount cells
 * each, and m_order lists which stored rows are shown and in what order, so sorting and filtering
 * only rearrange indices while removed rows keep their values. Each stored row has a RowState that
 * edits, inserts and removals advance and acceptChanges settles. Columns are GridColumn settings
 * mapped to field indices through a lower-cased name index, so rebuildFieldIndex must run before
 * resolveColumns whenever the fields change.
 */
#include "RowSetModel.h"
#include "RowReader.h"
#include "DataModule.h"
#include "MetaTypes.h"
#include "NumberFormat.h"
#include <QBrush>
#include <QCollator>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace velmora::data {

QVariant RowView::value(const QString &field) const
{
    // m_values points at the first cell of one stored row, so the field index found by name is an
    // offset into that row.
    const int f = m_model->fieldIndex(field);
    return f < 0 ? QVariant() : m_values[f];
}

RowSetModel::RowSetModel(QObject *parent) : QAbstractTableModel(parent) {}

bool RowSetModel::open(DataModule &dm, const QString &sql, const QVariantList &binds)
{
    RowSet set;
    // On failure the rows go but the fields and columns stay, because clearRows hands the current
    // fields back.
    if (!dm.OpenRows(sql, set, binds)) {
        clearRows();
        return false;
    }
    setDataset(std::move(set));
    return true;
}

void RowSetModel::setDataset(RowSet &&set)
{
    replaceDataset(set.fields, set.types, std::move(set.cells));
}

// Short rows are padded with invalid values and null values become invalid, so every row has
// exactly fieldCount cells. For fields a and b, a row holding only 1 is stored as 1 and an invalid
// value.
void RowSetModel::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    RowSet set;
    set.fields = fields;
    const int n = int(fields.size());
    set.cells.reserve(rows.size() * n);
    for (const QVariantList &row : rows) {
        for (int i = 0; i < n; ++i)
            set.cells.append(i < row.size() && !row.at(i).isNull() ? row.at(i) : QVariant());
    }
    // Types start unknown so refineTypes takes each field's type from its first non-null value.
    set.types = QVector<int>(n, int(QMetaType::UnknownType));
    refineTypes(set);
    setDataset(std::move(set));
}

void RowSetModel::clearRows()
{
    // Passing the current fields makes replaceDataset see the same fields and take the path that
    // keeps the header as it is.
    replaceDataset(m_fields, m_fieldTypes, {});
}

void RowSetModel::replaceDataset(const QStringList &fields, const QVector<int> &types, QVector<QVariant> &&cells)
{
    // Field names are compared without regard to case, so "ID" after "id" counts as the same
    // field.
    bool sameFields = fields.size() == m_fields.size();
    for (qsizetype i = 0; sameFields && i < fields.size(); ++i)
        sameFields = fields.at(i).compare(m_fields.at(i), Qt::CaseInsensitive) == 0;
    // Integer division; with no fields there are no rows whatever cells holds.
    const int stored = fields.isEmpty() ? 0 : int(cells.size() / fields.size());

    // New rows arrive in stored order, so any earlier sort no longer holds.
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    // Only columns derived automatically, meeting new field names, are rebuilt with a full reset.
    // Columns the caller set stay and are re-resolved, and a column whose field is gone maps to -1
    // and shows nothing.
    if (m_autoColumns && !sameFields) {
        beginResetModel();
        m_fields = fields;
        m_fieldTypes = types;
        m_cells = std::move(cells);
        m_state = QVector<RowState>(stored, RowState::Clean);
        rebuildFieldIndex();
        m_columns = defaultColumns();
        resolveColumns();
        m_order = filteredRows();
        endResetModel();
    } else {
        // The columns stay as they are, so the header keeps widths, order and
        // hidden columns: only the rows go and come.
        replaceShown({});
        // The old rows are removed from the views before the cells change, so views never read new
        // cells through old row positions.
        m_fields = fields;
        m_fieldTypes = types;
        m_cells = std::move(cells);
        m_state = QVector<RowState>(stored, RowState::Clean);
        rebuildFieldIndex();
        resolveColumns();
        replaceShown(filteredRows());
    }
    emit loaded();
}

// Announced as a removal of every shown row and an insertion of the new ones rather than a reset,
// so the header sections survive.
void RowSetModel::replaceShown(QVector<int> &&order)
{
    if (!m_order.isEmpty()) {
        beginRemoveRows({}, 0, int(m_order.size()) - 1);
        m_order.clear();
        endRemoveRows();
    }
    if (!order.isEmpty()) {
        beginInsertRows({}, 0, int(order.size()) - 1);
        m_order = std::move(order);
        endInsertRows();
    }
}

// The result is in stored order. Removed and Dropped rows are never shown, and the filter sees
// each remaining stored row through a RowView over its cells.
QVector<int> RowSetModel::filteredRows() const
{
    QVector<int> rows;
    rows.reserve(m_state.size());
    const int n = fieldCount();
    for (int s = 0; s < m_state.size(); ++s) {
        const RowState st = m_state.at(s);
        if (st == RowState::Removed || st == RowState::Dropped)
            continue;
        if (m_filter && !m_filter(RowView(this, m_cells.constData() + qsizetype(s) * n)))
            continue;
        rows.append(s);
    }
    return rows;
}

// With names that differ only in case the first field wins: for "Id" then "ID", "id" maps to 0.
void RowSetModel::rebuildFieldIndex()
{
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields.at(i).toLower();
        if (!m_fieldIndex.contains(key))
            m_fieldIndex.insert(key, i);
    }
}

QList<GridColumn> RowSetModel::defaultColumns() const
{
    QList<GridColumn> columns;
    for (const QString &f : m_fields)
        columns << GridColumn::make(f, f);
    return columns;
}

// Must follow rebuildFieldIndex; a column naming no field resolves to -1.
void RowSetModel::resolveColumns()
{
    m_columnField.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnField[c] = fieldIndex(m_columns.at(c).fieldName);
}

int RowSetModel::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

// row is a shown row and field a field index, not a column.
QVariant RowSetModel::value(int row, int field) const
{
    if (row < 0 || row >= m_order.size() || field < 0 || field >= m_fields.size())
        return {};
    return cell(m_order.at(row), field);
}

QVariant RowSetModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

bool RowSetModel::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= m_order.size() || field < 0 || field >= m_fields.size())
        return false;
    const int s = m_order.at(row);
    QVariant &slot = cell(s, field);
    // Null values are stored as an invalid QVariant, as everywhere else in the cells.
    const QVariant v = value.isNull() ? QVariant() : value;
    // The type check makes replacing an int 1 with a double 1.0 a change even though the two
    // compare equal.
    if (slot == v && slot.typeId() == v.typeId())
        return true;
    slot = v;
    // Inserted rows stay Inserted, so a new row edited before saving is still saved as an insert.
    if (m_state.at(s) == RowState::Clean)
        m_state[s] = RowState::Modified;
    // The whole row is announced because several columns may show the same field.
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    return true;
}

bool RowSetModel::setValue(int row, const QString &field, const QVariant &value)
{
    return setValue(row, fieldIndex(field), value);
}

void RowSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    // An empty list switches back to columns derived from the fields, which replaceDataset
    // rebuilds when the fields change.
    m_autoColumns = columns.isEmpty();
    m_columns = m_autoColumns ? defaultColumns() : columns;
    resolveColumns();
    m_sortColumn = -1;
    endResetModel();
}

void RowSetModel::updateColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Once one column is changed the set no longer counts as derived, so a later dataset with
    // other fields keeps these columns.
    m_autoColumns = false;
    m_columns[column] = settings;
    m_columnField[column] = fieldIndex(settings.fieldName);
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (!m_order.isEmpty())
        emit dataChanged(index(0, column), index(int(m_order.size()) - 1, column));
}

int RowSetModel::columnOfField(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int RowSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columnField.size() ? m_columnField.at(column) : -1;
}

bool RowSetModel::isNumericColumn(int column) const
{
    return isNumericField(fieldOfColumn(column));
}

bool RowSetModel::isNumericField(int field) const
{
    return field >= 0 && field < m_fieldTypes.size() && isNumericType(m_fieldTypes.at(field));
}

Qt::Alignment RowSetModel::alignment(int column) const
{
    // Called only for valid columns; data reaches it after isShown.
    switch (m_columns.at(column).alignment) {
    case ColumnAlignment::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case ColumnAlignment::Center:
        return Qt::AlignCenter;
    case ColumnAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlignment::Default:
        break;
    }
    // Default alignment puts numbers to the right and everything else to the left.
    return (isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void RowSetModel::sortRows(QVector<int> &order, int field, Qt::SortOrder direction) const
{
    const qsizetype n = order.size();
    // Any non-null cell that is neither a number, a bool nor a date makes the sort textual;
    // otherwise dates, if seen, and numbers share one numeric key.
    enum class Kind { Number, Date, Text } kind = Kind::Number;
    bool sawDate = false;
    for (qsizetype i = 0; i < n && kind != Kind::Text; ++i) {
        const QVariant &v = cell(order.at(i), field);
        if (v.isNull())
            continue;
        const int t = v.typeId();
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            sawDate = true;
        else if (!isNumericType(t) && t != QMetaType::Bool)
            kind = Kind::Text;
    }
    if (kind == Kind::Number && sawDate)
        kind = Kind::Date;

    // Keys are computed once per row and positions are sorted, then mapped back to stored rows.
    // Stable sorting keeps rows with equal keys in their previous order, in both directions.
    QVector<int> pos(n);
    std::iota(pos.begin(), pos.end(), 0);
    const bool ascending = direction == Qt::AscendingOrder;

    if (kind == Kind::Text) {
        // Chinese collation whatever the desktop's locale: hanzi by pinyin,
        // letters without regard to case, digits first.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            keys.push_back(collator.sortKey(cell(order.at(i), field).toString()));
        if (ascending)
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        else
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return keys[b].compare(keys[a]) < 0; });
    } else {
        // Empty cells sort before every value.
        constexpr double kEmpty = -std::numeric_limits<double>::infinity();
        // Dates become milliseconds from the Julian day: day 2 gives 172800000, and a date-time
        // adds its milliseconds within the day.
        QVector<double> keys(n);
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant &v = cell(order.at(i), field);
            if (v.isNull())
                keys[i] = kEmpty;
            else if (v.typeId() == QMetaType::QDate)
                keys[i] = double(v.toDate().toJulianDay()) * 86400000.0;
            else if (v.typeId() == QMetaType::QDateTime)
                keys[i] = double(v.toDateTime().date().toJulianDay()) * 86400000.0
                          + v.toDateTime().time().msecsSinceStartOfDay();
            else
                keys[i] = v.toDouble();
        }
        if (ascending)
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        else
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return keys[b] < keys[a]; });
    }

    QVector<int> sorted(n);
    for (qsizetype i = 0; i < n; ++i)
        sorted[i] = order.at(pos.at(i));
    order = std::move(sorted);
}

void RowSetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldOfColumn(column);
    if (f < 0)
        return;
    // Each persistent index's stored row is recorded before the sort so selections and the current
    // cell can follow their rows afterwards.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> storedOf;
    storedOf.reserve(before.size());
    for (const QModelIndex &i : before)
        storedOf << m_order.at(i.row());

    sortRows(m_order, f, order);
    m_sortColumn = column;
    m_sortOrder = order;

    if (!before.isEmpty()) {
        // Sized by all stored rows because stored indices run over removed rows too; rows not
        // shown stay -1.
        QVector<int> shownOf(m_state.size(), -1);
        for (int r = 0; r < m_order.size(); ++r)
            shownOf[m_order.at(r)] = r;
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype k = 0; k < before.size(); ++k)
            after << index(shownOf.at(storedOf.at(k)), before.at(k).column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowSetModel::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    QVector<int> rows = filteredRows();
    // The current sort is applied again if its column still has a field. Rows are removed and
    // reinserted rather than moved, so persistent indexes on old rows do not follow them.
    const int f = fieldOfColumn(m_sortColumn);
    if (f >= 0)
        sortRows(rows, f, m_sortOrder);
    replaceShown(std::move(rows));
}

// Values past fieldCount are ignored and missing ones stay invalid. The row is set directly, not
// through setValue, so it stays Inserted.
int RowSetModel::appendRow(const QVariantList &values)
{
    const int row = rowCount();
    insertRows(row, 1);
    for (int f = 0; f < values.size() && f < fieldCount(); ++f)
        cell(m_order.at(row), f) = values.at(f).isNull() ? QVariant() : values.at(f);
    if (!values.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    return row;
}

bool RowSetModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row > m_order.size() || count <= 0)
        return false;
    beginInsertRows({}, row, row + count - 1);
    // New rows are always appended to storage, whatever their shown position. With 10 stored rows,
    // insertRows(1, 2) adds stored rows 10 and 11 and shows them at rows 1 and 2.
    const int firstStored = int(m_state.size());
    m_cells.resize(m_cells.size() + qsizetype(count) * m_fields.size());
    m_state.insert(m_state.size(), count, RowState::Inserted);
    QVector<int> added(count);
    std::iota(added.begin(), added.end(), firstStored);
    m_order.insert(row, count, 0);
    std::copy(added.cbegin(), added.cend(), m_order.begin() + row);
    endInsertRows();
    return true;
}

bool RowSetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_order.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    for (int i = row; i < row + count; ++i) {
        RowState &st = m_state[m_order.at(i)];
        // An inserted row that was never saved has nothing to delete, so it becomes Dropped. Other
        // rows become Removed and keep their cells for removedValues.
        st = st == RowState::Inserted ? RowState::Dropped : RowState::Removed;
    }
    m_order.remove(row, count);
    endRemoveRows();
    return true;
}

RowSetModel::RowState RowSetModel::rowState(int row) const
{
    // A row outside the shown range reports Dropped.
    return row >= 0 && row < m_order.size() ? m_state.at(m_order.at(row)) : RowState::Dropped;
}

bool RowSetModel::isDirty() const
{
    return std::any_of(m_state.cbegin(), m_state.cend(), [](RowState s) {
        // Dropped rows need no saving and do not count.
        return s == RowState::Modified || s == RowState::Inserted || s == RowState::Removed;
    });
}

// Lists the given field from every Removed row, whether shown or not, such as the keys to delete
// when saving.
QVariantList RowSetModel::removedValues(const QString &field) const
{
    QVariantList values;
    const int f = fieldIndex(field);
    if (f < 0)
        return values;
    for (int s = 0; s < m_state.size(); ++s) {
        if (m_state.at(s) == RowState::Removed)
            values << cell(s, f);
    }
    return values;
}

// After a save, Removed becomes Dropped so the same rows are not listed again. No signal is sent
// because the shown rows do not change.
void RowSetModel::acceptChanges()
{
    for (RowState &s : m_state) {
        if (s == RowState::Modified || s == RowState::Inserted)
            s = RowState::Clean;
        else if (s == RowState::Removed)
            s = RowState::Dropped;
    }
}

void RowSetModel::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    // Only the colour roles are announced, since the styler affects nothing else.
    if (!m_order.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

double RowSetModel::columnTotal(int column) const
{
    const int f = fieldOfColumn(column);
    if (f < 0)
        return 0;
    // Only shown rows are summed, so a filter changes the total.
    const PictureParts picture = parsePicture(m_columns.at(column).displayFormat);
    long double plain = 0;
    if (!picture.numeric) {
        for (int s : m_order) {
            double d = 0;
            if (numericValue(cell(s, f), &d))
                plain += d;
        }
        return double(plain);
    }
    // Each value counts as shown: rounded to the column's decimals, summed in
    // whole units so money adds up to the cent.
    const double scale = std::pow(10.0, picture.maxDec);
    qint64 units = 0;
    bool overflow = false;
    for (int s : m_order) {
        double d = 0;
        if (!numericValue(cell(s, f), &d))
            continue;
        plain += d;
        qint64 u = 0;
        // Past 9e15 units a double no longer holds every whole number, so any unit overflow falls
        // back to the plain sum.
        if (overflow || !roundedUnits(d, picture.maxDec, &u) || std::fabs(double(u)) > 9.0e15
            || __builtin_add_overflow(units, u, &units))
            overflow = true;
    }
    return overflow ? double(plain) : double(units) / scale;
}

QString RowSetModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(column);
    switch (c.footerType) {
    case FooterType::Text:
        return c.footerValue;
    case FooterType::Sum:
        return formatNumber(columnTotal(column), c.displayFormat);
    case FooterType::None:
        break;
    }
    return {};
}

bool RowSetModel::isShown(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_order.size()
           && index.column() < m_columns.size();
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Colours come from the styler on every request, so it should be cheap.
QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!isShown(index))
        return {};
    const int row = index.row();
    const int column = index.column();
    const int f = m_columnField.at(column);
    switch (role) {
    case Qt::DisplayRole:
        return f < 0 ? QString() : displayText(cell(m_order.at(row), f), m_columns.at(column).displayFormat);
    case Qt::EditRole: {
        if (f < 0)
            return {};
        const QVariant &v = cell(m_order.at(row), f);
        if (v.isNull())
            return QString();
        // Fifteen significant digits show 0.1 as "0.1" in the editor rather than its full binary
        // expansion.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        // A bool is left as a bool so the editor can offer a check box.
        if (v.typeId() == QMetaType::Bool)
            return v;
        return displayText(v, QString());
    }
    case RawValueRole:
        return f < 0 ? QVariant() : cell(m_order.at(row), f);
    case Qt::TextAlignmentRole:
        return int(alignment(column));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!m_styler)
            return {};
        const CellStyle style = m_styler(*this, row, column);
        const QColor &colour = role == Qt::ForegroundRole ? style.foreground : style.background;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

// Turns an editor's value into a cell value for the field's type; false rejects the edit. Non-text
// values pass through unchanged.
bool RowSetModel::fromEditor(int field, const QVariant &value, QVariant *out) const
{
    const int type = m_fieldTypes.at(field);
    if (value.typeId() != QMetaType::QString) {
        *out = value.isNull() ? QVariant() : value;
        return true;
    }
    const QString text = value.toString();
    if (isNumericType(type)) {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            *out = QVariant();
            return true;
        }
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return false;
        // In an integer field "12" becomes qint64 12, while "12.5" stays a double.
        if (isIntegerType(type) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            *out = qint64(d);
        else
            *out = d;
        return true;
    }
    if (type == QMetaType::QDate) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        *out = d.isValid() ? QVariant(d) : QVariant(text);
        return true;
    }
    *out = text;
    return true;
}

bool RowSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isShown(index))
        return false;
    const int f = m_columnField.at(index.column());
    // Read-only columns and columns without a field refuse edits, matching the editable flag in
    // flags.
    if (f < 0 || m_columns.at(index.column()).readOnly)
        return false;
    QVariant v;
    if (!fromEditor(f, value, &v))
        return false;
    return setValue(index.row(), f, v);
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex &index) const
{
    if (!isShown(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_columnField.at(index.column()) >= 0 && !m_columns.at(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    // Vertical headers fall back to the base class, which shows row numbers.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace velmora::data
