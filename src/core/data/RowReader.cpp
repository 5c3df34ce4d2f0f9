#include "RowReader.h"
#include "DataModule.h"
#include "MetaTypes.h"
#include "SqliteHandle.h"
#include <QDate>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sqlite3.h>

namespace velmora::data {

int RowSet::field(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

// Drivers hand over yes/no and NUMERIC in their own ways; one shape per kind
// keeps display, sort and sums the same on every engine.
QVariant normalised(QVariant v, int fieldType)
{
    if (v.isNull())
        return {};
    if (fieldType == QMetaType::Bool && v.typeId() != QMetaType::Bool)
        return v.toBool();
    if (fieldType == QMetaType::Double && v.typeId() == QMetaType::QString)
        return v.toDouble();
    return v;
}

// The type a field's values actually have when the driver reports only text
// (SQLite for NUMERIC and friends).
int refinedType(int declared, const QVector<QVariant> &cells, int field, int fieldCount)
{
    if (declared != QMetaType::QString && declared != QMetaType::UnknownType)
        return declared;
    for (qsizetype i = field; i < cells.size(); i += fieldCount) {
        const QVariant &v = cells.at(i);
        if (v.isNull())
            continue;
        const int t = v.typeId();
        if (isNumericType(t) || t == QMetaType::Bool || t == QMetaType::QDate || t == QMetaType::QDateTime)
            return t;
        return declared == QMetaType::UnknownType ? t : declared;
    }
    return declared;
}

// A bound value is null the way the SQL module sees it: a null string or date
// binds NULL as well.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    default: return false;
    }
}

// Binds as the SQLite driver binds; false for a value it would treat in a way
// not repeated here, so the caller goes the driver's own way.
bool bindSqlite(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, index, v.toInt()) == SQLITE_OK;
    case QMetaType::Double: return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QString:
    case QMetaType::QDate: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: return false;
    }
}

// The field type the SQLite driver reports: from the declared column type,
// else from the first row's value.
int sqliteFieldType(sqlite3_stmt *stmt, int column, bool haveRow)
{
    const char *declared = sqlite3_column_decltype(stmt, column);
    if (declared && *declared) {
        const QString name = QString::fromUtf8(declared).toLower();
        if (name == QLatin1String("integer") || name == QLatin1String("int"))
            return QMetaType::Int;
        if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real")
            || name.startsWith(QLatin1String("numeric")))
            return QMetaType::Double;
        if (name == QLatin1String("blob"))
            return QMetaType::QByteArray;
        if (name == QLatin1String("boolean") || name == QLatin1String("bool"))
            return QMetaType::Bool;
        return QMetaType::QString;
    }
    switch (haveRow ? sqlite3_column_type(stmt, column) : SQLITE_NULL) {
    case SQLITE_INTEGER: return QMetaType::Int;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    case SQLITE_TEXT: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

// Sorted results repeat a text down a column (an item's name on each of its
// rows, a bill's date on each of its lines): such a cell shares the string
// above it instead of decoding and allocating its own.
struct TextAbove
{
    std::string bytes;
    QVariant value;
};

QVariant sqliteValue(sqlite3_stmt *stmt, int column, int fieldType, TextAbove &above)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(stmt, column);
        return fieldType == QMetaType::Bool ? QVariant(n != 0) : QVariant(n);
    }
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const size_t size = size_t(sqlite3_column_bytes(stmt, column));
        if (!above.value.isValid() || above.bytes.size() != size || std::memcmp(above.bytes.data(), text, size) != 0) {
            above.bytes.assign(text, size);
            above.value = normalised(QString::fromUtf8(text, qsizetype(size)), fieldType);
        }
        return above.value;
    }
    }
}

enum class Outcome { Read, Failed, NotHandled };

struct StatementFree
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};

Outcome readSqlite(sqlite3 *handle, const QString &sql, const QVariantList &binds, RowSet &out, QString *error,
                   const std::function<void()> &computed)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    // Statements the engine refuses go the driver's way, so the message is the
    // one every other statement gives.
    const int prepared = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, StatementFree> stmt(raw);
    if (prepared != SQLITE_OK || !raw)
        return Outcome::NotHandled;
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        return Outcome::NotHandled;
    if (sqlite3_bind_parameter_count(raw) != binds.size())
        return Outcome::NotHandled;
    for (int i = 0; i < binds.size(); ++i) {
        if (!bindSqlite(raw, i + 1, binds.at(i)))
            return Outcome::NotHandled;
    }
    const int n = sqlite3_column_count(raw);
    out = RowSet{};
    int rc = sqlite3_step(raw);
    if (computed)
        computed();
    for (int i = 0; i < n; ++i) {
        out.fields << QString::fromUtf8(sqlite3_column_name(raw, i)).remove(u'"');
        out.types << sqliteFieldType(raw, i, rc == SQLITE_ROW);
    }
    const int *types = out.types.constData();
    std::vector<TextAbove> above(size_t(qMax(n, 0)));
    while (rc == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            out.cells.append(sqliteValue(raw, i, types[i], above[size_t(i)]));
        rc = sqlite3_step(raw);
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle)) + QStringLiteral(" Unable to fetch row");
        out = RowSet{};
        return Outcome::Failed;
    }
    refineTypes(out);
    return Outcome::Read;
}

} // namespace

void refineTypes(RowSet &out)
{
    for (int i = 0; i < out.fieldCount(); ++i)
        out.types[i] = refinedType(out.types.at(i), out.cells, i, out.fieldCount());
}

void readRows(QSqlQuery &query, RowSet &out)
{
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    out = RowSet{};
    for (int i = 0; i < n; ++i) {
        out.fields << rec.fieldName(i);
        out.types << rec.field(i).metaType().id();
    }
    if (query.size() > 0)
        out.cells.reserve(qsizetype(query.size()) * n);
    auto readRow = [&] {
        for (int i = 0; i < n; ++i)
            out.cells.append(normalised(query.value(i), out.types.at(i)));
    };
    if (n > 0 && query.isActive()) {
        if (query.isValid())
            readRow();
        while (query.next())
            readRow();
    }
    refineTypes(out);
}

bool readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, RowSet &out, QString *error,
              const std::function<void()> &computed)
{
    if (sqlite3 *handle = sqliteHandle(db)) {
        switch (readSqlite(handle, sql, binds, out, error, computed)) {
        case Outcome::Read: return true;
        case Outcome::Failed: return false;
        case Outcome::NotHandled: break;
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DataModule::run(q, sql, binds, error)) {
        out = RowSet{};
        return false;
    }
    if (computed)
        computed();
    readRows(q, out);
    return true;
}

} // namespace velmora::data
