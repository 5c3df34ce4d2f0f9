#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::data {

// The delivered schema read as data, to compare with what a database holds.
struct ColumnDef
{
    QString name;
    QString definition;

    // Whether both engines add the column to a table in place: no key,
    // identity or reference, NOT NULL only with a default.
    bool addableInPlace() const;
};

struct TableDef
{
    QString name;
    QString statement;
    QList<ColumnDef> columns;
    QList<QSet<QString>> keys; // lower-case column sets that identify a row
};

struct IndexDef
{
    QString name;
    QString table;
    QString statement;
    bool unique = false;
    QString body; // "(columns) [WHERE ...]"
};

// A view, trigger or function: an object that holds statements, delivered
// whole and replaced whole when its delivered text changes.
struct ObjectDef
{
    QString kind; // "view", "trigger" or "function"
    QString name;
    QString table;     // a trigger's table
    QString statement;
    QString body;      // a function's text between its $$ marks
};

struct SchemaScript
{
    QList<TableDef> tables;
    QList<IndexDef> indexes;
    QList<ObjectDef> objects; // in the order they are created

    const TableDef *table(const QString &name) const;
    // True when the table has a key among columns, so a row given them can
    // be told apart from every other.
    bool identifiesRows(const QString &table, const QStringList &columns) const;
    // Whether this schema accounts for a database object: a delivered table
    // or index, an ix_/ux_ index an upgrade retires, or what an engine makes
    // for a delivered table by itself (SQLite's sqlite_* tables and automatic
    // indexes, PostgreSQL's key constraints and identity sequences), or a
    // delivered view, trigger or function (and the rule PostgreSQL keeps a
    // view's query in). kind is "table", "index", "constraint", "sequence",
    // "view", "trigger", "function" or "rule"; table, where known, the table
    // an index, constraint, trigger or rule belongs to.
    bool accounts(QStringView kind, const QString &name, const QString &table = {}) const;
    const ObjectDef *object(QStringView kind, const QString &name) const;
};

// CREATE TABLE, CREATE [UNIQUE] INDEX, CREATE VIEW, CREATE [CONSTRAINT]
// TRIGGER and CREATE FUNCTION statements; others are passed over.
SchemaScript parseSchema(const QStringList &statements);

// One delivered "INSERT INTO t (columns) VALUES ... | SELECT ..." statement.
struct SeedInsert
{
    QString table;
    QStringList columns;
    QString body; // from VALUES or SELECT on
    bool fromValues = false;
    QString text; // the whole statement, without comments
};
std::optional<SeedInsert> parseSeedInsert(const QString &statement);

// Splits at the commas outside parentheses and quotes.
QStringList splitTopLevel(const QString &text);

// Statement text as SQLite keeps it, reduced to what defines the object: no
// comments, no case outside quotes, one space where spacing matters.
QString normalisedSql(const QString &sql);

} // namespace velmora::data
