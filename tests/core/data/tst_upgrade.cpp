/*
 * Tests the database upgrader and the schema-script helpers it relies on, each against a fresh
 * TestDb. The upgrade tests first "age" the database with statements that undo parts of the
 * delivered schema or seed rows. They then call upgradeDatabase and compare the snapshots from
 * schemaOf and dataOf with those taken before aging, along with the summary the result reports.
 * Further tests check that operator edits and deleted roles survive and that a failed upgrade
 * leaves the database as it was. The last group drives parseSchema, normalisedSql and
 * parseSeedInsert through table-driven rows, and undeliveredObjects through objects created on top
 * of a fresh install.
 */
#include "TestDb.h"
#include "access/PasswordHash.h"
#include "data/DatabaseInstaller.h"
#include "data/SchemaScript.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using velmora::test::TestDb;
using namespace velmora;

namespace {

// Values are bound; statements without values (DDL, which PostgreSQL does
// not prepare) run as they are.
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    // An empty value list takes the direct path, so a statement without placeholders is never
    // prepared; errors are not reported here, and callers read lastError() from the returned
    // query.
    if (values.isEmpty()) {
        q.exec(sql);
        return q;
    }
    q.prepare(sql);
    // Values bind positionally, in list order, to the ? placeholders.
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.exec();
    return q;
}

bool exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    const QSqlQuery q = run(db, sql, values);
    // The statement and the driver's message are logged on failure, so a failing QVERIFY around
    // this call shows which statement broke and why.
    if (!q.lastError().isValid())
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    // Gives the first column of the first row, or an invalid QVariant when the query fails or
    // returns no row; such a value converts to 0 with toInt() and to an empty string with
    // toString().
    return q.next() ? q.value(0) : QVariant();
}

QStringList rows(QSqlDatabase db, const QString &sql, const QStringList &skipColumns = {})
{
    QStringList out;
    QSqlQuery q(db);
    // A failed query yields a one-element list holding the error text, so the error appears in the
    // output being compared.
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            if (!skipColumns.contains(q.record().fieldName(i), Qt::CaseInsensitive))
                fields << q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
        out << fields.join(u'|');
    }
    // Sorting makes the snapshot independent of the order the engine returns rows in; both parts
    // of schemaOf are sorted separately before they are joined.
    out.sort();
    return out;
}

// Tables with their columns, and indexes with their definitions.
QStringList schemaOf(const TestDb &t)
{
    QSqlDatabase db = t.connection();
    // PostgreSQL: type, default and nullability of each column in the current schema, then the
    // full definition text of each index.
    if (t.engine() == data::Engine::PostgreSQL)
        return rows(db, QStringLiteral("select table_name, column_name, data_type, column_default, is_nullable "
                                       "from information_schema.columns where table_schema = current_schema()"))
               + rows(db, QStringLiteral("select indexname, indexdef from pg_indexes where schemaname = current_schema()"));
    return rows(db, QStringLiteral("select lower(m.name) as tbl, lower(p.name) as col, p.type, p.\"notnull\", p.dflt_value, p.pk "
                                   "from sqlite_master m join pragma_table_info(m.name) p where m.type = 'table'"))
           + rows(db, QStringLiteral("select name, tbl_name, sql from sqlite_master where type = 'index'"));
}

// Every row of the tables an upgrade may touch or must keep, without the
// generated ids and the password hash (salted, compared by verifying).
QStringList dataOf(const TestDb &t)
{
    QStringList out;
    // The table name goes in ahead of its rows, so each row in the comparison is tied to its
    // table; F_ID and F_PassWord are skipped in every table that has them.
    for (const char *table : {"t_goods", "depotM", "depotD", "Limits", "PartLimit", "PartList", "OperList", "SysInfo",
                              "t_code", "cfg_grid", "cfg_import"})
        out << QString::fromLatin1(table)
            << rows(t.connection(), QStringLiteral("select * from %1").arg(QLatin1String(table)),
                    {QStringLiteral("F_ID"), QStringLiteral("F_PassWord")});
    return out;
}

bool superUserPasswordIs(const TestDb &t, const QString &plain)
{
    // The stored hash of operator '000' is checked with verifyPassword rather than compared as
    // text.
    return access::verifyPassword(
        plain, scalar(t.connection(), QStringLiteral("select F_PassWord from OperList where F_Code = '000'")).toString());
}

// Rows an operator keeps: a material, a bill with its line, and the super
// user's own password.
void addOperatorData(TestDb &t)
{
    QSqlDatabase db = t.connection();
    // QVERIFY returns only from this helper when it fails; the calling test keeps running, but it
    // is already marked as failed.
    QVERIFY(exec(db, QStringLiteral("insert into t_goods (F_code, F_name, F_amount) values (?, ?, ?)"),
                 {QStringLiteral("G1"), QStringLiteral("钢板"), 12.5}));
    QVERIFY(exec(db, QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_CheckFlag) "
                                    "values (?, ?, ?, ?, ?)"),
                 {QStringLiteral("CR0001"), 1, 1, QDate(2026, 3, 1), true}));
    // The line shares F_Code with the bill above and F_GoodCode with the material, so the three
    // rows belong together.
    QVERIFY(exec(db, QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price) values (?, ?, ?, ?)"),
                 {QStringLiteral("CR0001"), QStringLiteral("G1"), 4.0, 2.25}));
    // The delivered super user's password is replaced with 'secret', so a test can tell whether an
    // upgrade kept this row or put back the delivered one.
    QVERIFY(exec(db, QStringLiteral("update OperList set F_PassWord = ? where F_Code = '000'"),
                 {access::hashPassword(QStringLiteral("secret"))}));
}

void age(TestDb &t, const QStringList &statements)
{
    // Statements run in list order, each checked; as in addOperatorData, a failure returns only
    // from this helper.
    for (const QString &sql : statements)
        QVERIFY(exec(t.connection(), sql));
}

// Dropping the table also costs an index, going by the expected summary "1 table added, 1 index
// added".
const QStringList kDropTable{QStringLiteral("DROP TABLE pdDepotD")};
// The index keeps its name but is rebuilt over F_Code alone, so its stored definition no longer
// matches the delivered one and the upgrade reports "1 index rebuilt".
const QStringList kChangeIndex{QStringLiteral("DROP INDEX ix_depotd_code"),
                               QStringLiteral("CREATE INDEX ix_depotd_code ON depotD (F_Code)")};
// An index the delivered schema does not hold; the upgrade drops it ("1 index dropped"), whereas
// operatorRowsKept shows that keep_depotd_mem on the same column stays.
const QStringList kRetiredIndex{QStringLiteral("CREATE INDEX ix_depotd_retired ON depotD (F_Mem)")};
// An older database: no stock counting permission, nor its grants.
const QStringList kDropPermission{QStringLiteral("DELETE FROM PartLimit WHERE F_LmtCode = '311'"),
                                  QStringLiteral("DELETE FROM Limits WHERE F_Code = '311'")};

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix,
// and QtTest runs that slot once for each row.
class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void upgradeMatchesFreshInstall_data();
    void upgradeMatchesFreshInstall();
    void operatorRowsKept();
    void deletedRoleStaysDeleted();
    void failedUpgradeChangesNothing_data();
    void failedUpgradeChangesNothing();
    void scriptShapes_data();
    void scriptShapes();
    void indexTextComparison_data();
    void indexTextComparison();
    void seedInsertShapes_data();
    void seedInsertShapes();
    void undeliveredObjectsNamed();
};

void TestUpgrade::upgradeMatchesFreshInstall_data()
{
    // aging is the list of statements that age the database, summary is the text upgradeDatabase
    // must report, and password is what the super user's stored hash must verify against
    // afterwards.
    QTest::addColumn<QStringList>("aging");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("password");

    const QString secret = QStringLiteral("secret");
    QTest::newRow("table dropped") << kDropTable << QStringLiteral("1 table added, 1 index added") << secret;
    QTest::newRow("index dropped") << QStringList{QStringLiteral("DROP INDEX ix_depotm_makedate")}
                                   << QStringLiteral("1 index added") << secret;
    QTest::newRow("index columns changed") << kChangeIndex << QStringLiteral("1 index rebuilt") << secret;
    QTest::newRow("unique index condition lost")
        << QStringList{QStringLiteral("DROP INDEX ux_t_goods_code"),
                       QStringLiteral("CREATE UNIQUE INDEX ux_t_goods_code ON t_goods (F_code)")}
        << QStringLiteral("1 index rebuilt") << secret;
    QTest::newRow("index no longer unique")
        << QStringList{QStringLiteral("DROP INDEX ux_partlist_code"),
                       QStringLiteral("CREATE INDEX ux_partlist_code ON PartList (F_Code)")}
        << QStringLiteral("1 index rebuilt") << secret;
    QTest::newRow("retired index") << kRetiredIndex << QStringLiteral("1 index dropped") << secret;
    QTest::newRow("column missing") << QStringList{QStringLiteral("ALTER TABLE pdDepotM DROP COLUMN F_Mem")}
                                    << QStringLiteral("1 column added") << secret;
    QTest::newRow("permission missing") << kDropPermission << QStringLiteral("2 delivered rows added") << secret;
    // Both price captions are set back to the text first delivered; the upgrade replaces it with
    // the current text and counts "2 delivered texts corrected".
    QTest::newRow("product prices captioned as first delivered")
        << QStringList{QStringLiteral("UPDATE cfg_grid SET F_Caption = '参考价格' WHERE F_name = 'ProcductInfo1' "
                                      "AND F_FieldName IN ('F_price1', 'F_price2')")}
        << QStringLiteral("2 delivered texts corrected") << secret;
    // With the row deleted, the upgrade adds the delivered super user again. dataOf still matches
    // because it skips F_PassWord, so the password column expects the delivered password rather
    // than the operator's 'secret'.
    QTest::newRow("super user missing") << QStringList{QStringLiteral("DELETE FROM OperList WHERE F_Code = '000'")}
                                        << QStringLiteral("1 delivered row added") << QString();
    // The summaries of the separate rows combine into one, with counts per kind and the parts in a
    // fixed order: tables, then indexes added, rebuilt and dropped, then rows.
    QTest::newRow("older version")
        << kDropTable + kChangeIndex + kRetiredIndex + kDropPermission
        << QStringLiteral("1 table added, 1 index added, 1 index rebuilt, 1 index dropped, 2 delivered rows added")
        << secret;
}

void TestUpgrade::upgradeMatchesFreshInstall()
{
    QFETCH(QStringList, aging);
    QFETCH(QString, summary);
    QFETCH(QString, password);
    TestDb t;
    addOperatorData(t);
    // Snapshots are taken before aging, so the upgrade must bring the database back to the state
    // of a fresh install that holds the operator's rows.
    const QStringList schema = schemaOf(t);
    const QStringList data = dataOf(t);
    age(t, aging);
    // Checks that the aging changed something, so the comparisons after the upgrade do not pass
    // trivially.
    QVERIFY(schemaOf(t) != schema || dataOf(t) != data);

    const data::UpgradeResult r = data::upgradeDatabase(t.connection());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.summary(), summary);
    // An upgrade that succeeds must have nothing to note in any of these rows.
    QCOMPARE(r.notes, QStringList());
    QCOMPARE(schemaOf(t), schema);
    QCOMPARE(dataOf(t), data);
    QVERIFY(superUserPasswordIs(t, password));

    // A second upgrade must find nothing to do and must leave schema, rows and password exactly as
    // the first one left them.
    const data::UpgradeResult again = data::upgradeDatabase(t.connection());
    QVERIFY2(again.ok, qPrintable(again.error));
    QVERIFY(again.upToDate());
    QCOMPARE(schemaOf(t), schema);
    QCOMPARE(dataOf(t), data);
    QVERIFY(superUserPasswordIs(t, password));
}

void TestUpgrade::operatorRowsKept()
{
    TestDb t;
    QSqlDatabase db = t.connection();
    const QString grants = QStringLiteral("select count(*) from PartLimit where F_PartCode = ? and F_LmtCode = ?");
    // The layout's row count is taken from the fresh install before it is deleted, so the later
    // comparison knows how many rows must come back.
    const int layoutRows = scalar(db, QStringLiteral("select count(*) from cfg_grid where F_name = 'OutGoodDeptGL'")).toInt();
    QVERIFY(layoutRows > 0);
    // Aging starts with kDropPermission, so the upgrade must add permission '311' and its grants
    // alongside the operator's changes below.
    age(t, kDropPermission
               + QStringList{
                   // The operator's own role, renamed and revoked rights, code lists, layouts and index.
                   QStringLiteral("UPDATE PartList SET F_Name = '老板' WHERE F_Code = '001'"),
                   QStringLiteral("DELETE FROM PartLimit WHERE F_PartCode = '001' AND F_LmtCode = '105'"),
                   QStringLiteral("INSERT INTO PartList (F_Code, F_Name) VALUES ('R1', '仓管')"),
                   QStringLiteral("INSERT INTO PartLimit (F_PartCode, F_LmtCode) VALUES ('R1', '303')"),
                   QStringLiteral("INSERT INTO PartList (F_Code, F_Name) VALUES ('R2', '设计')"),
                   QStringLiteral("INSERT INTO PartLimit (F_PartCode, F_LmtCode) VALUES ('R2', '201')"),
                   // A grant left behind by a role deleted long ago.
                   QStringLiteral("INSERT INTO PartLimit (F_PartCode, F_LmtCode) VALUES ('R9', '303')"),
                   QStringLiteral("DELETE FROM t_code WHERE F_type = 'unit' AND F_name = '米'"),
                   QStringLiteral("UPDATE cfg_grid SET F_Width = 200 WHERE F_name = 'inGoodDeptGL' AND F_FieldName = 'F_GoodName'"),
                   QStringLiteral("DELETE FROM cfg_grid WHERE F_name = 'OutGoodDeptGL'"),
                   QStringLiteral("UPDATE SysInfo SET F_Name = '甲厂'"),
                   // A caption of his own, and one still as first delivered.
                   QStringLiteral("UPDATE cfg_grid SET F_Caption = '批发价' WHERE F_name = 'ProcductInfo1' AND F_FieldName = 'F_price1'"),
                   QStringLiteral("UPDATE cfg_grid SET F_Caption = '参考价格', F_Width = 95 WHERE F_name = 'ProcductInfo1' "
                                  "AND F_FieldName = 'F_price2'"),
                   QStringLiteral("CREATE INDEX keep_depotd_mem ON depotD (F_Mem)"),
               });

    const data::UpgradeResult r = data::upgradeDatabase(db);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The new permission, held by the roles that receive goods, as delivered.
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from Limits where F_Code = '311'")).toInt(), 1);
    QCOMPARE(scalar(db, grants, {QStringLiteral("001"), QStringLiteral("311")}).toInt(), 1);
    QCOMPARE(scalar(db, grants, {QStringLiteral("R1"), QStringLiteral("311")}).toInt(), 1);
    QCOMPARE(scalar(db, grants, {QStringLiteral("R2"), QStringLiteral("311")}).toInt(), 0);
    // R9 holds the same grant as R1 but has no PartList row, so it receives nothing; R2 exists but
    // does not hold that grant.
    QCOMPARE(scalar(db, grants, {QStringLiteral("R9"), QStringLiteral("311")}).toInt(), 0);
    // A layout the database held no row of comes back whole.
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from cfg_grid where F_name = 'OutGoodDeptGL'")).toInt(), layoutRows);
    // One Limits row plus the grants for '001' and 'R1' make 3, plus the restored layout: with 10
    // layout rows, for example, rowsAdded would be 13.
    QCOMPARE(r.rowsAdded, 3 + layoutRows);
    // The operator's changes stay.
    QCOMPARE(scalar(db, QStringLiteral("select F_Name from PartList where F_Code = '001'")).toString(), QStringLiteral("老板"));
    QCOMPARE(scalar(db, grants, {QStringLiteral("001"), QStringLiteral("105")}).toInt(), 0);
    // The deleted unit stays deleted, unlike the OutGoodDeptGL layout above, which had no row
    // left.
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from t_code where F_name = '米'")).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("select F_Width from cfg_grid where F_name = 'inGoodDeptGL' and F_FieldName = 'F_GoodName'"))
                 .toInt(),
             200);
    QCOMPARE(scalar(db, QStringLiteral("select F_Name from SysInfo")).toString(), QStringLiteral("甲厂"));
    const QString caption = QStringLiteral("select F_Caption from cfg_grid where F_name = 'ProcductInfo1' and F_FieldName = ?");
    QCOMPARE(scalar(db, caption, {QStringLiteral("F_price1")}).toString(), QStringLiteral("批发价"));
    // F_price2 still held the first-delivered caption, so it was corrected; F_price1 held the
    // operator's own text and was left alone.
    QCOMPARE(scalar(db, caption, {QStringLiteral("F_price2")}).toString(), QStringLiteral("参考价二"));
    QCOMPARE(r.textsCorrected, 1);
    // Only the caption was corrected: the width of 95 set along with it stays.
    QCOMPARE(scalar(db, QStringLiteral("select F_Width from cfg_grid where F_name = 'ProcductInfo1' and F_FieldName = 'F_price2'"))
                 .toInt(),
             95);
    // Renaming the company does not lead the upgrade to add a second delivered SysInfo row.
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from SysInfo")).toInt(), 1);
    const QString index = t.engine() == data::Engine::PostgreSQL
                              ? QStringLiteral("select count(*) from pg_indexes where indexname = 'keep_depotd_mem'")
                              : QStringLiteral("select count(*) from sqlite_master where name = 'keep_depotd_mem'");
    QCOMPARE(scalar(db, index).toInt(), 1);
}

void TestUpgrade::deletedRoleStaysDeleted()
{
    // Without the '001' role or its grants, the upgrade must not recreate them when it adds the
    // new permission.
    TestDb t;
    QSqlDatabase db = t.connection();
    age(t, kDropPermission
               + QStringList{QStringLiteral("DELETE FROM PartList WHERE F_Code = '001'"),
                             QStringLiteral("DELETE FROM PartLimit WHERE F_PartCode = '001'")});
    const data::UpgradeResult r = data::upgradeDatabase(db);
    QVERIFY2(r.ok, qPrintable(r.error));
    // A second upgrade also finds nothing, so the role is not brought back on later runs.
    QCOMPARE(r.summary(), QStringLiteral("1 delivered row added")); // the permission alone
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from PartList where F_Code = '001'")).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from PartLimit where F_PartCode = '001'")).toInt(), 0);
    QVERIFY(data::upgradeDatabase(db).upToDate());
}

void TestUpgrade::failedUpgradeChangesNothing_data()
{
    QTest::addColumn<QStringList>("aging");
    // hashFails installs a password hasher that yields no hash, so the upgrade fails at the super
    // user step.
    QTest::addColumn<bool>("hashFails");
    // Two materials on one code: the delivered unique index cannot be rebuilt.
    QTest::newRow("index cannot be built")
        << kDropTable + kRetiredIndex + kDropPermission
               + QStringList{QStringLiteral("DROP INDEX ux_t_goods_code"),
                             QStringLiteral("INSERT INTO t_goods (F_code, F_name) VALUES ('G1', 'a')"),
                             QStringLiteral("INSERT INTO t_goods (F_code, F_name) VALUES ('G1', 'b')")}
        << false;
    // The last step fails, after tables, indexes and rows went in.
    QTest::newRow("super user password cannot be made")
        << kDropTable + kChangeIndex + kDropPermission
               + QStringList{QStringLiteral("DELETE FROM OperList WHERE F_Code = '000'")}
        << true;
}

void TestUpgrade::failedUpgradeChangesNothing()
{
    QFETCH(QStringList, aging);
    QFETCH(bool, hashFails);
    TestDb t;
    addOperatorData(t);
    age(t, aging);
    // Here the snapshots are taken after aging, because a failed upgrade must leave the aged
    // database exactly as it was.
    const QStringList schema = schemaOf(t);
    const QStringList data = dataOf(t);

    std::optional<access::ScopedPasswordHasher> failing;
    // The replacement hasher is held in `failing` for the rest of this test; the "index cannot be
    // built" row leaves it empty and fails through the duplicate codes instead.
    if (hashFails)
        failing.emplace([](const QString &) { return QString(); });
    const data::UpgradeResult r = data::upgradeDatabase(t.connection());
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.upToDate()); // nothing reported as done
    // In the second row, tables, indexes and rows had gone in before the hash failed, so equal
    // snapshots show that all of that was rolled back.
    QCOMPARE(schemaOf(t), schema);
    QCOMPARE(dataOf(t), data);
}

// Shapes the delivered scripts may take beyond today's one-line statements.
void TestUpgrade::scriptShapes_data()
{
    // Each row gives the script's statements, the column names expected for table t in order, a
    // set of columns to test identifiesRows with, whether that set identifies rows, and the last
    // index as "name table", or an empty string when there is none.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("columns");    // of table t
    QTest::addColumn<QStringList>("given");  // columns an insert gives
    QTest::addColumn<bool>("identifies");
    QTest::addColumn<QString>("index");      // "name table" of the last index

    // The "--" comment and the line breaks inside the column list must not produce a column.
    QTest::newRow("comments between columns")
        << QStringList{QStringLiteral("CREATE TABLE t (\n  a TEXT, -- the code, never empty\n  b REAL DEFAULT 0\n)")}
        << QStringLiteral("a,b") << QStringList{QStringLiteral("a")} << false << QString();
    // A table-level PRIMARY KEY identifies rows; the given columns are in a different order and
    // case ("B", "A") and still match.
    QTest::newRow("table primary key")
        << QStringList{QStringLiteral("CREATE TABLE t (a TEXT, b TEXT, c TEXT, PRIMARY KEY (a, b))")}
        << QStringLiteral("a,b,c") << QStringList{QStringLiteral("B"), QStringLiteral("A")} << true << QString();
    // The identity key is the only key, and without it column a alone identifies nothing.
    QTest::newRow("identity key not given")
        << QStringList{QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT)")}
        << QStringLiteral("id,a") << QStringList{QStringLiteral("a")} << false << QString();
    // The index spans lines and holds a comment between its columns, yet still parses with both
    // columns and identifies rows by (a, b).
    QTest::newRow("unique index over several lines")
        << QStringList{QStringLiteral("CREATE TABLE t (id INTEGER, a TEXT, b TEXT)"),
                       QStringLiteral("CREATE UNIQUE INDEX ux_t_ab\n  ON t (a, -- first\n      b)")}
        << QStringLiteral("id,a,b") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << true
        << QStringLiteral("ux_t_ab t");
    // A unique index with a WHERE condition is parsed, but it does not identify rows by a.
    QTest::newRow("partial unique index")
        << QStringList{QStringLiteral("CREATE TABLE t (id INTEGER, a TEXT)"),
                       QStringLiteral("CREATE UNIQUE INDEX ux_t_a ON t (a) WHERE a <> ''")}
        << QStringLiteral("id,a") << QStringList{QStringLiteral("a")} << false << QStringLiteral("ux_t_a t");
    // Uniqueness over lower(a) does not count as uniqueness over a itself.
    QTest::newRow("unique expression")
        << QStringList{QStringLiteral("CREATE TABLE t (id INTEGER, a TEXT)"),
                       QStringLiteral("CREATE UNIQUE INDEX ux_t_a ON t (lower(a))")}
        << QStringLiteral("id,a") << QStringList{QStringLiteral("a")} << false << QStringLiteral("ux_t_a t");
}

void TestUpgrade::scriptShapes()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, columns);
    QFETCH(QStringList, given);
    QFETCH(bool, identifies);
    QFETCH(QString, index);
    const data::SchemaScript script = data::parseSchema(statements);
    // The lookup by "T" succeeds for a table created as t, so table names are matched regardless
    // of case.
    QVERIFY(script.table(QStringLiteral("T")));
    QStringList names;
    for (const data::ColumnDef &c : script.table(QStringLiteral("t"))->columns)
        names << c.name;
    QCOMPARE(names.join(u','), columns);
    QCOMPARE(script.identifiesRows(QStringLiteral("t"), given), identifies);
    QCOMPARE(script.indexes.isEmpty() ? QString() : script.indexes.last().name + u' ' + script.indexes.last().table, index);
}

void TestUpgrade::indexTextComparison_data()
{
    // stored is index text as a database might report it, and same says whether normalisedSql must
    // treat it as equal to the delivered text.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("same");
    // Against: CREATE UNIQUE INDEX ux_a ON t (a, lower(b)) WHERE a <> 'X'
    QTest::newRow("as written") << QStringLiteral("CREATE UNIQUE INDEX ux_a ON t (a, lower(b)) WHERE a <> 'X'") << true;
    // Keyword and identifier case, spacing around parentheses, and a line break all normalise
    // away.
    QTest::newRow("spacing and case")
        << QStringLiteral("create unique index UX_A on T(a,LOWER( b ))\n  where a<>'X'") << true;
    // Case inside a quoted literal is kept, so 'x' and 'X' differ.
    QTest::newRow("literal case") << QStringLiteral("CREATE UNIQUE INDEX ux_a ON t (a, lower(b)) WHERE a <> 'x'") << false;
    // Column order matters, as do the UNIQUE keyword and the WHERE condition in the two rows
    // below.
    QTest::newRow("column order") << QStringLiteral("CREATE UNIQUE INDEX ux_a ON t (lower(b), a) WHERE a <> 'X'") << false;
    QTest::newRow("not unique") << QStringLiteral("CREATE INDEX ux_a ON t (a, lower(b)) WHERE a <> 'X'") << false;
    QTest::newRow("no condition") << QStringLiteral("CREATE UNIQUE INDEX ux_a ON t (a, lower(b))") << false;
}

void TestUpgrade::indexTextComparison()
{
    QFETCH(QString, stored);
    QFETCH(bool, same);
    const QString delivered = QStringLiteral("CREATE UNIQUE INDEX ux_a ON t (a, lower(b)) WHERE a <> 'X'");
    QCOMPARE(data::normalisedSql(stored) == data::normalisedSql(delivered), same);
}

void TestUpgrade::seedInsertShapes_data()
{
    QTest::addColumn<QString>("statement");
    // The parsed text holds table, column list, the source kind and the statement text, joined by
    // '|'.
    QTest::addColumn<QString>("parsed"); // table|columns|VALUES or SELECT|text; empty: not an insert it handles
    // The parentheses and comma inside the quoted literal must not split the column list, and the
    // trailing "--" comment is cut from the text while the inner line break stays.
    QTest::newRow("values with a comment")
        << QStringLiteral("INSERT INTO Limits (F_Code, F_Name)\n  VALUES ('901', 'a (b), c') -- why")
        << QStringLiteral("Limits|F_Code,F_Name|VALUES|INSERT INTO Limits (F_Code, F_Name)\n  VALUES ('901', 'a (b), c')");
    // Lower-case keywords and no space before the column list still parse, here as an INSERT ...
    // SELECT.
    QTest::newRow("select")
        << QStringLiteral("insert into PartLimit(F_PartCode,F_LmtCode) select distinct F_PartCode, '311' from PartLimit")
        << QStringLiteral("PartLimit|F_PartCode,F_LmtCode|SELECT|insert into PartLimit(F_PartCode,F_LmtCode) select distinct "
                          "F_PartCode, '311' from PartLimit");
    // Without a column list the statement is not one parseSeedInsert handles, and neither is an
    // UPDATE.
    QTest::newRow("no column list") << QStringLiteral("INSERT INTO Limits VALUES ('901', 'a', TRUE)") << QString();
    QTest::newRow("update") << QStringLiteral("UPDATE Limits SET F_Flag = TRUE") << QString();
}

void TestUpgrade::seedInsertShapes()
{
    QFETCH(QString, statement);
    QFETCH(QString, parsed);
    const std::optional<data::SeedInsert> insert = data::parseSeedInsert(statement);
    // The parsed insert is rebuilt into the same '|' form as the expected column; a statement that
    // does not parse gives an empty string.
    const QString read = insert ? QStringList{insert->table, insert->columns.join(u','),
                                              insert->fromValues ? QStringLiteral("VALUES") : QStringLiteral("SELECT"),
                                              insert->text}
                                      .join(u'|')
                                : QString();
    QCOMPARE(read, parsed);
}

void TestUpgrade::undeliveredObjectsNamed()
{
    TestDb t;
    // A fresh install must report no undelivered objects at all.
    data::UndeliveredObjects found = data::undeliveredObjects(t.connection());
    QVERIFY2(found.ok, qPrintable(found.error));
    QCOMPARE(found.objects, QStringList());
    const bool pg = t.engine() == data::Engine::PostgreSQL;
    // PostgreSQL needs a trigger function before the trigger; SQLite triggers carry their own
    // body, so only PostgreSQL also lists a function.
    const QStringList statements =
        pg ? QStringList{QStringLiteral("create function wipe() returns trigger language plpgsql as "
                                        "$$ begin delete from depotD; return new; end $$"),
                         QStringLiteral("create trigger wipe_lines after insert on depotM for each row execute function wipe()"),
                         QStringLiteral("create view v_goods as select * from t_goods"),
                         QStringLiteral("create index my_index on t_goods (F_name)")}
           : QStringList{QStringLiteral("create trigger wipe_lines after insert on depotM begin delete from depotD; end"),
                         QStringLiteral("create view v_goods as select * from t_goods"),
                         QStringLiteral("create index my_index on t_goods (F_name)")};
    for (const QString &sql : statements)
        QVERIFY(exec(t.connection(), sql));
    found = data::undeliveredObjects(t.connection());
    QVERIFY2(found.ok, qPrintable(found.error));
    // Each object is named by kind and name, with the table for indexes and triggers; the
    // comparison is case-insensitive.
    QStringList expected{QStringLiteral("index my_index on t_goods"), QStringLiteral("trigger wipe_lines on depotm"),
                         QStringLiteral("view v_goods")};
    if (pg)
        expected << QStringLiteral("function wipe");
    // Only the expected list is sorted, so undeliveredObjects must also return its objects in that
    // order once lower-cased.
    expected.sort();
    QStringList named;
    for (const QString &o : std::as_const(found.objects))
        named << o.toLower();
    QCOMPARE(named, expected);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
