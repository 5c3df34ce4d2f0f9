// Upgrade of a database made by an earlier version: the delivered schema and
// rows are read as data and compared with what the database holds.
#include "DatabaseInstaller.h"
#include "Dialect.h"
#include "SchemaScript.h"
#include "Transaction.h"
#include "stock/StockJournal.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace velmora::data {

namespace {

// PostgreSQL's own text of an index from "USING" on, with its uniqueness:
// equal for two indexes that index the same way, whatever their name or table.
QString postgresShape(const QString &indexdef)
{
    // Example: 'CREATE UNIQUE INDEX ux_a ON public.t1 USING btree (f_code)' gives 'unique USING
    // btree (f_code)'. A unique index of that shape gives the same text under any name on any
    // table.
    const qsizetype using_ = indexdef.indexOf(QLatin1String(" USING "));
    return (indexdef.startsWith(QLatin1String("CREATE UNIQUE")) ? QStringLiteral("unique") : QString())
           + indexdef.mid(using_);
}

// name keeps the database's own letter case, since it is what DROP INDEX is given. The map holding
// these is keyed by the lower-case name.
struct DbIndex
{
    QString name;
    QString table;
    QString definition; // SQLite: the CREATE text; PostgreSQL: pg_indexes.indexdef
};

// Rows of a table without a key of their own cannot be told apart from an
// operator's rows, so delivered ones go in only where they belong to
// something the database did not have: a grant for a permission this upgrade
// adds (to a role that still exists), a layout, import mapping or code-list
// kind it holds no row of.
struct RowScope
{
    QLatin1StringView table;
    QLatin1StringView column;
    QLatin1StringView parentTable; // empty: the groups of the table itself
    QLatin1StringView parentKey;
    QLatin1StringView ownerColumn; // when set, rows go in only for an owner that exists
    QLatin1StringView ownerTable;
    QLatin1StringView ownerKey;
};

// PartLimit rows are grouped by their F_LmtCode value, matched against Limits.F_Code. They go in
// only when F_PartCode names a row of PartList. The other three tables are grouped by a column of
// their own and have no owner check.
constexpr RowScope kRowScopes[] = {
    {QLatin1StringView("PartLimit"), QLatin1StringView("F_LmtCode"), QLatin1StringView("Limits"), QLatin1StringView("F_Code"),
     QLatin1StringView("F_PartCode"), QLatin1StringView("PartList"), QLatin1StringView("F_Code")},
    {QLatin1StringView("cfg_grid"), QLatin1StringView("F_name"), {}, {}, {}, {}, {}},
    {QLatin1StringView("cfg_import"), QLatin1StringView("F_tablename"), {}, {}, {}, {}, {}},
    {QLatin1StringView("t_code"), QLatin1StringView("F_type"), {}, {}, {}, {}, {}},
};

// Delivered texts mended since: a row that still holds the text as
// delivered gets the mended one; a text the operator changed stays his.
struct TextCorrection
{
    QStringView table;
    QStringView column;
    QStringView was;
    QStringView now;
    QStringView keyColumns[2];
    QStringView keys[2];
};

// Each entry changes column from was to now only in the row whose two key columns hold the two
// keys. So the two entries, which share one old text, mend two different rows.
const TextCorrection kTextCorrections[] = {
    // The product list's two reference prices were both "参考价格".
    {u"cfg_grid", u"F_Caption", u"参考价格", u"参考价一", {u"F_name", u"F_FieldName"}, {u"ProcductInfo1", u"F_price1"}},
    {u"cfg_grid", u"F_Caption", u"参考价格", u"参考价二", {u"F_name", u"F_FieldName"}, {u"ProcductInfo1", u"F_price2"}},
};

// Tables whose delivered rows an operator may delete (the administrators'
// role): they go in with the table only, a deletion stays a deletion.
constexpr QLatin1StringView kOperatorDeletable[] = {QLatin1StringView("PartList")};

// Letter case is ignored. The answer is -1 when the name is absent, which is also the answer for
// an empty name, as the scopes without an owner column give.
qsizetype columnIndex(const QStringList &columns, QLatin1StringView name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// n = 3 gives '?,?,?', one mark for each value bound in order.
QString placeholders(qsizetype n)
{
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(u',');
}

// Used once per upgrade. apply fills the catalogue sets, the created-table set and m_result as it
// goes, and later steps read what earlier ones recorded.
class Upgrade
{
public:
    explicit Upgrade(QSqlDatabase db) : m_db(std::move(db)), m_engine(engineOf(m_db)) {}

    // A failed upgrade reports only the error, because the lists filled before the failure
    // describe changes that the rollback undid.
    UpgradeResult run()
    {
        if (!apply()) {
            UpgradeResult failure; // rolled back: nothing was added or dropped
            failure.error = m_result.error;
            return failure;
        }
        m_result.ok = true;
        return m_result;
    }

private:
    // The steps run in a fixed order, each depending on the ones before. New tables are skipped by
    // the column check, indexes may name columns just added, and scratch tables are gone before
    // rows go in. The stock rebuild reads which tables were created and which objects were added
    // or replaced. The first failing step ends the upgrade before the commit.
    bool apply()
    {
        m_schema = parseSchema(schemaStatements(m_engine));
        if (m_schema.tables.isEmpty())
            return fail(QStringLiteral("the delivered schema is missing"));
        Transaction tx(m_db);
        if (!tx.isActive())
            return fail(tx.lastError());
        // Two workstations starting at once: the second reads the catalogue
        // after the first has committed.
        const QString lock = transactionLockStatement(m_engine);
        // An engine whose lock statement is empty takes no lock here.
        if (!lock.isEmpty() && !exec(lock, {transactionLockKey(QStringLiteral("schema upgrade"))}))
            return false;
        if (!readCatalogue() || !addTables() || !addColumns() || !updateIndexes() || !updateObjects() || !dropScratchCopies() || !addRows()
            || !correctTexts() || !refillStock())
            return false;
        // Notes alone do not count as a change, so an upgrade that only left things out is rolled
        // back like one that had nothing to do.
        if (m_result.upToDate()) {
            tx.rollback(); // undoes the comparison's scratch tables, nothing else
            return true;
        }
        // fail returns false, so a failed commit both records its error and fails the upgrade.
        return tx.commit() || fail(tx.lastError());
    }

    bool fail(const QString &error)
    {
        m_result.error = error;
        return false;
    }

    // On failure the error holds the driver's text followed by the statement. On success the same
    // QSqlQuery keeps the result for the caller to read.
    bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values = {})
    {
        // PostgreSQL prepares no DDL: statements without values run as they are.
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (ok)
            return true;
        return fail(q.lastError().text() + QStringLiteral("\n") + sql);
    }

    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        return exec(q, sql, values);
    }

    // Both lookups lower-case the name, because the catalogue and the script may spell a table in
    // different letter case.
    bool hasTable(const QString &name) const { return m_tables.contains(name.toLower()); }
    bool created(const QString &table) const { return m_created.contains(table.toLower()); }

    // On PostgreSQL only the current schema is read. On SQLite, indexes without SQL text are the
    // ones the engine makes itself for key and unique constraints, so only declared indexes are
    // compared.
    bool readCatalogue()
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const bool postgres = m_engine == Engine::PostgreSQL;
        if (!exec(q, postgres ? QStringLiteral("select tablename from pg_tables where schemaname = current_schema()")
                              : QStringLiteral("select name from sqlite_master where type = 'table'")))
            return false;
        while (q.next())
            m_tables << q.value(0).toString().toLower();
        if (!exec(q, postgres ? QStringLiteral("select indexname, tablename, indexdef from pg_indexes "
                                               "where schemaname = current_schema()")
                              : QStringLiteral("select name, tbl_name, sql from sqlite_master "
                                               "where type = 'index' and sql is not null")))
            return false;
        while (q.next())
            m_indexes.insert(q.value(0).toString().toLower(),
                             DbIndex{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        q.finish();
        return true;
    }

    // A table created here is recorded in m_created. The column check then skips it, its delivered
    // rows go in unfiltered, and the text corrections leave it alone.
    bool addTables()
    {
        for (const TableDef &t : std::as_const(m_schema.tables)) {
            if (hasTable(t.name))
                continue;
            if (!exec(t.statement))
                return false;
            m_created << t.name.toLower();
            m_result.tablesAdded << t.name;
        }
        return true;
    }

    // The limit 0 query reads the table's columns without reading any rows. A missing column whose
    // definition cannot be added by ALTER TABLE is noted and skipped, and the upgrade goes on
    // without it.
    bool addColumns()
    {
        for (const TableDef &t : std::as_const(m_schema.tables)) {
            if (created(t.name))
                continue;
            QSqlQuery q(m_db);
            if (!exec(q, QStringLiteral("select * from %1 limit 0").arg(t.name)))
                return false;
            const QSqlRecord present = q.record();
            q.finish(); // SQLite alters no table a statement still reads
            for (const ColumnDef &c : t.columns) {
                if (present.contains(c.name))
                    continue;
                if (!c.addableInPlace()) {
                    m_result.notes << QStringLiteral("column %1.%2 is missing and cannot be added in place: %3")
                                          .arg(t.name, c.name, c.definition);
                    continue;
                }
                if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, c.definition)))
                    return false;
                m_result.columnsAdded << t.name + u'.' + c.name;
            }
        }
        return true;
    }

    // An empty temporary copy of table to build delivered objects on; empty
    // on failure. Dropped at the end of the index update or the transaction.
    QString scratchCopy(const QString &table)
    {
        const QString scratch = QStringLiteral("velmora_cmp_") + table.toLower();
        if (!m_scratchTables.contains(scratch)) {
            if (!exec(QStringLiteral("CREATE TEMP TABLE %1 (LIKE %2)").arg(scratch, table)))
                return {};
            m_scratchTables << scratch;
        }
        return scratch;
    }

    // The server's text for the delivered definition, from an index built on
    // an empty scratch copy of the table.
    bool postgresReferenceShape(const IndexDef &index, QString *shape)
    {
        const QString scratch = scratchCopy(index.table);
        if (scratch.isEmpty())
            return false;
        const QString name = QStringLiteral("velmora_cmp_%1").arg(++m_scratchIndexes);
        QSqlQuery q(m_db);
        if (!exec(q, QStringLiteral("CREATE %1INDEX %2 ON pg_temp.%3 %4")
                         .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), name, scratch, index.body))
            || !exec(q, QStringLiteral("select pg_get_indexdef(to_regclass(?))"), {QStringLiteral("pg_temp.") + name})
            || !q.next())
            return false;
        *shape = postgresShape(q.value(0).toString());
        return true;
    }

    // The return value reports a failed query, and the comparison itself is written to same. An
    // index with the delivered name on another table is never the same, so it is dropped and
    // rebuilt on the delivered table.
    bool sameIndex(const IndexDef &index, const DbIndex &present, bool *same)
    {
        *same = false;
        if (index.table.compare(present.table, Qt::CaseInsensitive) != 0)
            return true;
        if (m_engine == Engine::SQLite) {
            *same = normalisedSql(index.statement) == normalisedSql(present.definition);
            return true;
        }
        QString reference;
        if (!postgresReferenceShape(index, &reference))
            return false;
        *same = reference == postgresShape(present.definition);
        return true;
    }

    // Only ix_ and ux_ indexes on the program's own tables are retired; any other index the schema
    // does not name stays in place. Drops run in name order, so indexesDropped reads the same on
    // every run. A delivered index that differs is dropped under its present name and created
    // again from the delivered statement, and a missing one is simply created.
    bool updateIndexes()
    {
        QSet<QString> delivered;
        QSet<QString> ourTables;
        for (const IndexDef &index : std::as_const(m_schema.indexes))
            delivered << index.name.toLower();
        for (const TableDef &t : std::as_const(m_schema.tables))
            ourTables << t.name.toLower();

        QList<DbIndex> retired;
        for (const DbIndex &present : std::as_const(m_indexes)) {
            const QString name = present.name.toLower();
            if ((name.startsWith(QLatin1String("ix_")) || name.startsWith(QLatin1String("ux_")))
                && ourTables.contains(present.table.toLower()) && !delivered.contains(name))
                retired << present;
        }
        std::sort(retired.begin(), retired.end(), [](const DbIndex &a, const DbIndex &b) { return a.name < b.name; });
        for (const DbIndex &present : std::as_const(retired)) {
            if (!exec(QStringLiteral("DROP INDEX %1").arg(present.name)))
                return false;
            m_result.indexesDropped << present.name;
        }

        for (const IndexDef &index : std::as_const(m_schema.indexes)) {
            const auto it = m_indexes.constFind(index.name.toLower());
            if (it != m_indexes.cend()) {
                bool same = false;
                if (!sameIndex(index, *it, &same))
                    return false;
                if (same)
                    continue;
                if (!exec(QStringLiteral("DROP INDEX %1").arg(it->name)))
                    return false;
                m_result.indexesRecreated << index.name;
            } else {
                m_result.indexesAdded << index.name;
            }
            if (!exec(index.statement))
                return false;
        }
        return true;
    }

    // Only PostgreSQL comparisons make scratch tables, so on SQLite the list is empty and nothing
    // runs. Scratch views and triggers are already dropped where they were built.
    bool dropScratchCopies()
    {
        for (const QString &scratch : std::as_const(m_scratchTables))
            if (!exec(QStringLiteral("DROP TABLE pg_temp.%1").arg(scratch)))
                return false;
        m_scratchTables.clear();
        return true;
    }

    // The definition of a delivered object as the database holds it, in the
    // engine's own words; empty when it is missing.
    bool presentDefinition(const ObjectDef &o, const QString &table, QString *definition)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        definition->clear();
        bool ok = false;
        if (m_engine == Engine::SQLite)
            ok = exec(q, QStringLiteral("select sql from sqlite_master where type = ? and lower(name) = lower(?)"),
                      {o.kind, o.name});
        else if (o.kind == QLatin1String("function"))
            ok = exec(q, QStringLiteral("select prosrc || '(' || pg_get_function_identity_arguments(p.oid) from pg_proc p "
                                        "where p.pronamespace = current_schema()::regnamespace and p.proname = lower(?)"),
                      {o.name});
        else if (o.kind == QLatin1String("view"))
            ok = exec(q, QStringLiteral("select pg_get_viewdef(c.oid) from pg_class c where c.relkind = 'v' "
                                        "and c.relnamespace = current_schema()::regnamespace and c.relname = lower(?)"),
                      {o.name});
        else
            ok = exec(q, QStringLiteral("select pg_get_triggerdef(t.oid) from pg_trigger t join pg_class c on c.oid = t.tgrelid "
                                        "where not t.tgisinternal and t.tgname = lower(?) and c.relname = lower(?) "
                                        "and c.relnamespace = (select relnamespace from pg_class where oid = to_regclass(?))"),
                      {o.name, table, table});
        if (!ok)
            return false;
        if (q.next())
            *definition = q.value(0).toString();
        return true;
    }

    // Whether the database holds o as delivered. PostgreSQL keeps a view's
    // and a trigger's text in its own words: the delivered one is built on
    // scratch objects to compare like with like.
    bool sameObject(const ObjectDef &o, const QString &present, bool *same)
    {
        static const QRegularExpression viewQuery(QStringLiteral("^CREATE\\s+VIEW\\s+\\w+\\s+AS\\s+(.*)$"),
                                                  QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression onTable(QStringLiteral("\\sON\\s+\\S+\\s"));
        if (m_engine == Engine::SQLite) {
            *same = normalisedSql(present) == normalisedSql(o.statement);
            return true;
        }
        if (o.kind == QLatin1String("function")) {
            *same = present.section(u'(', 0, -2) == o.body;
            return true;
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        QString reference;
        if (o.kind == QLatin1String("view")) {
            const QString name = QStringLiteral("velmora_cmp_view_%1").arg(++m_scratchIndexes);
            if (!exec(q, QStringLiteral("CREATE TEMP VIEW %1 AS %2").arg(name, viewQuery.match(o.statement).captured(1)))
                || !exec(q, QStringLiteral("select pg_get_viewdef(to_regclass(?))"), {QStringLiteral("pg_temp.") + name})
                || !q.next())
                return false;
            // The scratch view is dropped at once; only its text is kept for the comparison.
            reference = q.value(0).toString();
            q.finish();
            if (!exec(q, QStringLiteral("DROP VIEW pg_temp.%1").arg(name)))
                return false;
            *same = reference == present;
            return true;
        }
        const QString scratch = scratchCopy(o.table);
        if (scratch.isEmpty())
            return false;
        QString statement = o.statement;
        // Example: '... AFTER INSERT ON T1 FOR EACH ROW ...' becomes '... AFTER INSERT ON
        // pg_temp.velmora_cmp_t1 FOR EACH ROW ...', so the comparison trigger never lands on the
        // real table.
        statement.replace(onTable, QStringLiteral(" ON pg_temp.%1 ").arg(scratch));
        if (!exec(q, statement)
            || !exec(q, QStringLiteral("select pg_get_triggerdef(t.oid) from pg_trigger t "
                                       "where t.tgname = lower(?) and t.tgrelid = to_regclass(?)"),
                     {o.name, QStringLiteral("pg_temp.") + scratch})
            || !q.next())
            return false;
        reference = q.value(0).toString();
        q.finish();
        if (!exec(q, QStringLiteral("DROP TRIGGER %1 ON pg_temp.%2").arg(o.name, scratch)))
            return false;
        *same = QString(reference).replace(onTable, QStringLiteral(" ON t ")) == QString(present).replace(onTable, QStringLiteral(" ON t "));
        return true;
    }

    // Delivered objects are handled in the schema's order. An unchanged object is skipped, a
    // differing one is dropped and created again, and a missing one is created. A trigger that a
    // function's CASCADE dropped earlier in the loop reads as missing when its turn comes, so it
    // is counted as added.
    bool updateObjects()
    {
        for (const ObjectDef &o : std::as_const(m_schema.objects)) {
            QString present;
            if (!presentDefinition(o, o.table, &present))
                return false;
            if (!present.isEmpty()) {
                bool same = false;
                if (!sameObject(o, present, &same))
                    return false;
                if (same)
                    continue;
                // A function goes with the triggers that call it; they come back after it.
                const QString drop =
                    o.kind == QLatin1String("trigger")
                        ? QStringLiteral("DROP TRIGGER %1%2").arg(o.name, m_engine == Engine::PostgreSQL ? QStringLiteral(" ON ") + o.table : QString())
                    : o.kind == QLatin1String("function")
                        ? QStringLiteral("DROP FUNCTION %1(%2) CASCADE").arg(o.name, present.section(u'(', -1))
                        : QStringLiteral("DROP VIEW %1").arg(o.name);
                // On PostgreSQL only, the trigger drop names its table. The function drop names
                // its present argument types, taken after the last '(', so a function without
                // arguments gives 'name()'.
                if (!exec(drop))
                    return false;
                m_result.objectsReplaced << o.kind + u' ' + o.name;
            } else {
                m_result.objectsAdded << o.kind + u' ' + o.name;
            }
            if (!exec(o.statement))
                return false;
        }
        return true;
    }

    // A journal missing, or kept by other upkeep than the delivered one, is
    // rebuilt from the bills.
    bool refillStock()
    {
        const bool tablesAdded = std::any_of(m_created.cbegin(), m_created.cend(),
                                             [](const QString &t) { return t.startsWith(QLatin1String("stock")); });
        if (!tablesAdded && m_result.objectsAdded.isEmpty() && m_result.objectsReplaced.isEmpty())
            return true;
        QString error;
        if (!stock::rebuildStock(m_db, &error))
            return fail(error);
        m_result.stockRebuilt = true;
        return true;
    }

    // Lower-case values of table.column now in the database.
    bool values(QLatin1StringView table, QLatin1StringView column, QSet<QString> *out)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!exec(q, QStringLiteral("select distinct lower(%1) from %2").arg(column, table)))
            return false;
        out->clear();
        while (q.next())
            *out << q.value(0).toString();
        return true;
    }

    // The lookup ignores letter case. The pointer is into the static table, so it stays valid.
    static const RowScope *rowScope(const QString &table)
    {
        for (const RowScope &scope : kRowScopes)
            if (table.compare(scope.table, Qt::CaseInsensitive) == 0)
                return &scope;
        return nullptr;
    }

    // The before sets are taken once, ahead of every insert, and only for scoped tables that
    // existed and whose source table exists. A created or sourceless table leaves its set empty.
    // Each delivered statement then takes one path: into a created table as delivered, never into
    // an operator-deletable table that already existed, with ON CONFLICT DO NOTHING into a table
    // whose columns identify its rows, filtered by scope, or not at all.
    bool addRows()
    {
        // What the scoped tables held before any delivered row went in.
        QHash<QString, QSet<QString>> before;
        for (const RowScope &scope : kRowScopes) {
            // For PartLimit the snapshot is of Limits.F_Code, the permissions present before any
            // delivered row went in. For the others it is the table's own grouping column.
            const QLatin1StringView source = scope.parentTable.isEmpty() ? scope.table : scope.parentTable;
            const QLatin1StringView column = scope.parentTable.isEmpty() ? scope.column : scope.parentKey;
            if (!created(scope.table) && hasTable(source) && !values(source, column, &before[scope.table.toString()]))
                return false;
        }
        QSqlQuery q(m_db);
        if (!exec(q, QStringLiteral("select count(*) from OperList where F_Code = ?"), {QStringLiteral("000")}) || !q.next())
            return false;
        // Read before the inserts, so a super user row that the seed adds now also gets the hashed
        // empty password at the end.
        const bool superUserMissing = q.value(0).toInt() == 0;

        for (const QString &statement : seedStatements()) {
            const std::optional<SeedInsert> insert = parseSeedInsert(statement);
            if (!insert) {
                m_result.notes << QStringLiteral("delivered statement of an unknown shape left out: ")
                                      + statement.simplified().left(80);
                continue;
            }
            const QString &table = insert->table;
            const QStringList &columns = insert->columns;
            const QString &body = insert->body;
            QString sql;
            QVariantList bound;
            // A created table holds no rows yet, so its delivered statement runs unchanged.
            if (created(table)) {
                sql = statement;
            } else if (std::any_of(std::begin(kOperatorDeletable), std::end(kOperatorDeletable),
                                   [&](QLatin1StringView t) { return table.compare(t, Qt::CaseInsensitive) == 0; })) {
                continue;
            } else if (m_schema.identifiesRows(table, columns)) {
                // The VALUES form stays as delivered, so PostgreSQL types its literals by the columns.
                sql = (insert->fromValues ? insert->text : seedSelect(table, columns, body, QStringLiteral("true")))
                      + QStringLiteral(" ON CONFLICT DO NOTHING");
            } else if (const RowScope *scope = rowScope(table)) {
                const qsizetype column = columnIndex(columns, scope->column);
                // Without the grouping column the rows cannot be matched to a group, so they are
                // noted and skipped.
                if (column < 0) {
                    m_result.notes << QStringLiteral("delivered rows of %1 without %2 left out: ").arg(table, scope->column)
                                          + statement.simplified().left(80);
                    continue;
                }
                if (!scopedInsert(*scope, before.value(scope->table.toString()), table, columns, body, column, &sql, &bound))
                    return false;
                // An empty sql after success means no group is new, so nothing goes in.
                if (sql.isEmpty())
                    continue;
            } else {
                continue; // the operator's rows, kept as they are
            }
            if (!exec(q, sql, bound))
                return false;
            // A driver that cannot tell the count answers -1, which is counted as 0.
            m_result.rowsAdded += std::max(0, q.numRowsAffected());
        }

        if (superUserMissing) {
            QString error;
            if (!setSuperUserEmptyPassword(m_db, &error))
                return fail(error);
        }
        return true;
    }

    // Tables created in this upgrade already hold the delivered rows as they are now, so they are
    // skipped. For the first entry, a cfg_grid row with F_name 'procductinfo1' and F_FieldName
    // 'F_PRICE1' whose caption is still the old text gets the new one. A caption the operator
    // changed matches no row and stays as it is.
    bool correctTexts()
    {
        QSqlQuery q(m_db);
        for (const TextCorrection &c : kTextCorrections) {
            if (created(c.table.toString()))
                continue;
            // Layout and field names match in any letter case, as the screens read them.
            const QString sql = QStringLiteral("update %1 set %2 = ? where %2 = ? and lower(%3) = lower(?) and lower(%4) = lower(?)")
                                    .arg(c.table, c.column, c.keyColumns[0], c.keyColumns[1]);
            if (!exec(q, sql, {c.now.toString(), c.was.toString(), c.keys[0].toString(), c.keys[1].toString()}))
                return false;
            m_result.textsCorrected += std::max(0, q.numRowsAffected());
        }
        return true;
    }

    // The delivered rows as a named set "seed(c0, c1, ...)", inserted where condition holds.
    static QString seedSelect(const QString &table, const QStringList &columns, const QString &body,
                              const QString &condition)
    {
        QStringList names;
        for (qsizetype i = 0; i < columns.size(); ++i)
            names << QStringLiteral("c%1").arg(i);
        return QStringLiteral("WITH seed(%1) AS (%2) INSERT INTO %3 (%4) SELECT %1 FROM seed WHERE %5")
            .arg(names.join(u','), body, table, columns.join(u','), condition);
    }

    // Without a parent, the groups present before the upgrade are excluded with 'not in', and when
    // there were none every delivered group goes in. With a parent, only parent keys added during
    // this upgrade qualify. For example, Limits holding a and b before and a, b and c now leaves
    // c, giving 'lower(cN) in (?)' bound to 'c'; when no key is new, sql is cleared. Keys are
    // bound in sorted order, one to each mark.
    bool scopedInsert(const RowScope &scope, const QSet<QString> &before, const QString &table,
                      const QStringList &columns, const QString &body, qsizetype column, QString *sql,
                      QVariantList *bound)
    {
        QStringList conditions;
        QSet<QString> keys;
        if (scope.parentTable.isEmpty()) {
            keys = before;
            if (!keys.isEmpty())
                conditions << QStringLiteral("lower(c%1) not in (%2)").arg(column).arg(placeholders(keys.size()));
        } else {
            if (!values(scope.parentTable, scope.parentKey, &keys))
                return false;
            keys.subtract(before);
            if (keys.isEmpty()) {
                sql->clear();
                return true;
            }
            conditions << QStringLiteral("lower(c%1) in (%2)").arg(column).arg(placeholders(keys.size()));
        }
        QStringList sorted(keys.cbegin(), keys.cend());
        sorted.sort();
        for (const QString &key : std::as_const(sorted))
            *bound << key;
        if (const qsizetype owner = columnIndex(columns, scope.ownerColumn); owner >= 0)
            conditions << QStringLiteral("exists (select 1 from %1 o where o.%2 = c%3)")
                              .arg(scope.ownerTable, scope.ownerKey)
                              .arg(owner);
        // A row equal to one already there is not added twice.
        QStringList same;
        for (qsizetype i = 0; i < columns.size(); ++i)
            same << QStringLiteral("t.%1 = c%2").arg(columns.at(i)).arg(i);
        conditions << QStringLiteral("not exists (select 1 from %1 t where %2)").arg(table, same.join(QLatin1String(" and ")));
        *sql = seedSelect(table, columns, body, conditions.join(QLatin1String(" and ")));
        return true;
    }

    // m_scratchIndexes numbers both scratch indexes and scratch views, so no two of them share a
    // name within one upgrade.
    QSqlDatabase m_db;
    Engine m_engine;
    SchemaScript m_schema;
    UpgradeResult m_result;
    QSet<QString> m_tables;           // lower case, as found
    QHash<QString, DbIndex> m_indexes; // by lower-case name, as found
    QSet<QString> m_created;          // lower case
    QStringList m_scratchTables;
    int m_scratchIndexes = 0;
};

// counted(1, ...) gives '1 index added', and counted(3, ...) gives '3 indexes added'.
QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// Notes are not a change, so a database whose only difference was left out still counts as up to
// date.
bool UpgradeResult::upToDate() const
{
    return tablesAdded.isEmpty() && columnsAdded.isEmpty() && indexesAdded.isEmpty() && indexesRecreated.isEmpty()
           && indexesDropped.isEmpty() && rowsAdded == 0 && textsCorrected == 0 && objectsAdded.isEmpty()
           && objectsReplaced.isEmpty() && !stockRebuilt;
}

// Parts appear in a fixed order, only when non-zero, joined by commas. When nothing changed the
// text is empty.
QString UpgradeResult::summary() const
{
    QStringList parts;
    if (!tablesAdded.isEmpty())
        parts << counted(tablesAdded.size(), "table added", "tables added");
    if (!columnsAdded.isEmpty())
        parts << counted(columnsAdded.size(), "column added", "columns added");
    if (!indexesAdded.isEmpty())
        parts << counted(indexesAdded.size(), "index added", "indexes added");
    if (!indexesRecreated.isEmpty())
        parts << counted(indexesRecreated.size(), "index rebuilt", "indexes rebuilt");
    if (!indexesDropped.isEmpty())
        parts << counted(indexesDropped.size(), "index dropped", "indexes dropped");
    if (rowsAdded > 0)
        parts << counted(rowsAdded, "delivered row added", "delivered rows added");
    if (textsCorrected > 0)
        parts << counted(textsCorrected, "delivered text corrected", "delivered texts corrected");
    if (!objectsAdded.isEmpty())
        parts << counted(objectsAdded.size(), "view, trigger or function added", "views, triggers and functions added");
    if (!objectsReplaced.isEmpty())
        parts << counted(objectsReplaced.size(), "view, trigger or function replaced",
                         "views, triggers and functions replaced");
    if (stockRebuilt)
        parts << QStringLiteral("stock journal rebuilt");
    return parts.join(QLatin1String(", "));
}

// A fresh Upgrade is made for each call, so no catalogue or result carries over between databases.
UpgradeResult upgradeDatabase(QSqlDatabase db)
{
    return Upgrade(std::move(db)).run();
}

// The catalogue rows come as kind, name and owning table, and the owning table is passed to
// accounts only for kinds that live on a table. On PostgreSQL, objects are limited to the current
// schema except extensions, event triggers and other schemas. plpgsql, public, information_schema
// and the pg_ schemas are left out, and array types and the row types of relations are not listed
// as types. A failed query leaves ok false with the driver's error; otherwise the names are
// sorted.
UndeliveredObjects undeliveredObjects(QSqlDatabase db)
{
    // kind, name, the table it belongs to
    static const QString sqlite = QStringLiteral("select type, name, tbl_name from sqlite_master");
    static const QString postgres = QStringLiteral(
        "with s as (select oid from pg_namespace where nspname = current_schema()) "
        "select case c.relkind when 'r' then 'table' when 'p' then 'table' when 'v' then 'view' "
        "  when 'm' then 'materialized view' when 'f' then 'foreign table' when 'S' then 'sequence' "
        "  when 'c' then 'type' else 'index' end, c.relname, coalesce(t.relname, '') "
        "from pg_class c left join pg_index x on x.indexrelid = c.oid left join pg_class t on t.oid = x.indrelid "
        "where c.relnamespace = (select oid from s) and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S', 'c', 'i', 'I') "
        "union all select case p.prokind when 'p' then 'procedure' when 'a' then 'aggregate' else 'function' end, "
        "  p.proname, '' from pg_proc p where p.pronamespace = (select oid from s) "
        "union all select 'trigger', g.tgname, c.relname from pg_trigger g join pg_class c on c.oid = g.tgrelid "
        "  where not g.tgisinternal and c.relnamespace = (select oid from s) "
        "union all select 'rule', r.rulename, c.relname from pg_rewrite r join pg_class c on c.oid = r.ev_class "
        "  where r.rulename <> '_RETURN' and c.relnamespace = (select oid from s) "
        "union all select 'policy', p.polname, c.relname from pg_policy p join pg_class c on c.oid = p.polrelid "
        "  where c.relnamespace = (select oid from s) "
        "union all select 'type', t.typname, '' from pg_type t where t.typnamespace = (select oid from s) "
        "  and t.typrelid = 0 and t.typcategory <> 'A' "
        "union all select 'extension', e.extname, '' from pg_extension e where e.extname <> 'plpgsql' "
        "union all select 'event trigger', e.evtname, '' from pg_event_trigger e "
        "union all select 'schema', n.nspname, '' from pg_namespace n where n.nspname <> current_schema() "
        "  and n.nspname not in ('public', 'information_schema') and n.nspname not like 'pg\\_%'");
    UndeliveredObjects result;
    const Engine engine = engineOf(db);
    const SchemaScript schema = parseSchema(schemaStatements(engine));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(engine == Engine::PostgreSQL ? postgres : sqlite)) {
        result.error = q.lastError().text();
        return result;
    }
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString table = q.value(2).toString();
        const bool onTable = kind == QLatin1String("index") || kind == QLatin1String("trigger")
                             || kind == QLatin1String("rule") || kind == QLatin1String("policy");
        // An object on a table is shown as 'kind name on table', e.g. 'index ix_x on t1'; others
        // are shown as 'kind name'.
        if (!schema.accounts(kind, name, onTable ? table : QString()))
            result.objects << (onTable && !table.isEmpty() ? QStringLiteral("%1 %2 on %3").arg(kind, name, table)
                                                           : kind + u' ' + name);
    }
    result.objects.sort();
    result.ok = true;
    return result;
}

bool isInstalled(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The where 1 = 0 returns no rows, so success only proves that SysInfo exists. Any error, a
    // closed connection included, reads as not installed.
    return q.exec(QStringLiteral("select 1 from SysInfo where 1 = 0"));
}

} // namespace velmora::data
