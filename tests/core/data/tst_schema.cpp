/*
 * Checks the database that TestDb sets up. Every expected table must accept its full column list,
 * and the seeded permissions, super operator, company record, codes and import mapping must be
 * present. Unique-code constraints must refuse duplicates yet allow empty or missing codes, and
 * booleans, column defaults, dates and money must read back as written. Each test constructs its
 * own TestDb and runs statements through its connection. Two local helpers run prepared statements
 * with positional bind values: exec reports success plus the driver's error text, and scalar
 * returns the first column of the first row.
 */
#include "TestDb.h"
#include "access/PasswordHash.h"
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using velmora::test::TestDb;

namespace {

// Binds values to the ? placeholders in list order. If prepare fails, exec also fails, so a bad
// statement simply returns false.
bool exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {}, QString *error = nullptr)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    const bool ok = q.exec();
    // The error text is written whenever a pointer is given, even after success. Callers read it
    // only when a check fails.
    if (error)
        *error = q.lastError().text();
    return ok;
}

// Returns an invalid QVariant both when the statement fails and when it yields no row. Callers
// cannot tell the two apart, and toInt() on it gives 0.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

} // namespace

// Test slots are only declared here and defined below. Each data-driven test has a matching _data
// slot that supplies its rows.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void tableHasColumns_data();
    void tableHasColumns();
    void seedHasEveryPermission();
    void seedHasSuperUser();
    void seedHasCompanyCodesAndImportMapping();
    void uniqueCodes_data();
    void uniqueCodes();
    void booleansRoundTrip();
    void columnDefaults_data();
    void columnDefaults();
    void datesAndMoneyRoundTrip();
};

// Each row lists every column the application expects for that table. A single missing or
// misspelled column makes the select in tableHasColumns fail.
void TestSchema::tableHasColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::newRow("t_goods") << QStringLiteral("t_goods")
                         << QStringLiteral("F_ID,F_code,F_name,F_PYcode,F_type,F_spec,F_address,F_Hdepot,F_Ddepot,F_price1,F_price2,F_amount,F_unit,F_price,F_totalprice,F_Memo1,F_Flag,F_curPrice");
    QTest::newRow("Product") << QStringLiteral("Product")
                         << QStringLiteral("F_ID,F_PYcode,F_code,F_name,F_type,F_spec,F_unit,F_price1,F_price2,F_deptUp,F_deptDown,F_Memo1,F_amount,F_price,F_totalprice,F_other1,F_other2,F_other3,F_other4,F_flag,F_curAount,F_curPrice,F_curHZprice");
    QTest::newRow("ProductDetail") << QStringLiteral("ProductDetail")
                         << QStringLiteral("F_ID,F_mainCode,F_goodCode,F_goodName,F_Type,F_Spec,F_Unit,F_Price,F_amount,F_totalprice,F_Depot,F_Memo1,F_Flag,F_address");
    QTest::newRow("t_client") << QStringLiteral("t_client")
                         << QStringLiteral("F_ID,F_Code,F_Name,F_Type,F_LinkMan,F_Phone,F_Address,F_Postcode,F_fax,F_handPhone,F_Mem,F_useFlag,F_bank,F_account,F_ratecode,F_homepage,F_Email,F_Enrol,F_empName,F_operFlag");
    QTest::newRow("t_code") << QStringLiteral("t_code")
                         << QStringLiteral("F_ID,F_type,F_name");
    QTest::newRow("t_treecode") << QStringLiteral("t_treecode")
                         << QStringLiteral("F_ID,F_code,F_name,F_likecode,F_flag");
    QTest::newRow("depotM") << QStringLiteral("depotM")
                         << QStringLiteral("F_ID,F_Code,F_Flag,F_OperFlag,F_MakeDate,F_date,F_EmpName,F_client,F_depot,F_CLtype,F_OLDcode,F_SCcode,F_Mem,F_amount,F_TotalPrice,F_Maker,F_Auditer,F_CheckFlag");
    QTest::newRow("depotD") << QStringLiteral("depotD")
                         << QStringLiteral("F_ID,F_Code,F_GoodCode,F_GoodName,F_Type,F_Spec,F_Unit,F_Address,F_Amount,F_Price,F_TotalPrice,F_CBprice,F_Mem,F_flag");
    QTest::newRow("jhDepotM") << QStringLiteral("jhDepotM")
                         << QStringLiteral("F_ID,F_code,F_makeDate,F_date,F_empName,F_oldcode,F_depot,F_client,F_Memo1,F_maker,F_Auditer,F_checkFlag,F_Flag,F_ZXflag");
    QTest::newRow("jhDepotD") << QStringLiteral("jhDepotD")
                         << QStringLiteral("F_ID,F_Code,F_GoodCode,F_GoodName,F_Type,F_Spec,F_Unit,F_Amount,F_Price,F_TotalPrice,F_Memo1");
    QTest::newRow("ProductTC") << QStringLiteral("ProductTC")
                         << QStringLiteral("F_ID,F_JHcode,F_code,F_name,F_type,F_spec,F_unit,F_Memo1,F_TCamount,F_WGamount,F_TCdate,F_TCflag");
    QTest::newRow("OperList") << QStringLiteral("OperList")
                         << QStringLiteral("F_ID,F_Code,F_Name,F_PassWord,F_PartCode,F_Mem,F_Flag,F_new,F_edit,F_del,F_check,F_set");
    QTest::newRow("PartList") << QStringLiteral("PartList")
                         << QStringLiteral("F_ID,F_Code,F_Name,F_Mem,F_Flag");
    QTest::newRow("PartLimit") << QStringLiteral("PartLimit")
                         << QStringLiteral("F_ID,F_PartCode,F_LmtCode");
    QTest::newRow("Limits") << QStringLiteral("Limits")
                         << QStringLiteral("F_Code,F_Name,F_Flag");
    QTest::newRow("SysInfo") << QStringLiteral("SysInfo")
                         << QStringLiteral("F_ID,F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem,F_BakPath");
    QTest::newRow("cfg_grid") << QStringLiteral("cfg_grid")
                         << QStringLiteral("F_ID,F_name,F_FieldName,F_Caption,F_Width,F_Visible,F_ReadOnly,F_DisplayFormat,F_FooterValue,F_FooterType,F_Alignment,F_Order");
    QTest::newRow("cfg_import") << QStringLiteral("cfg_import")
                         << QStringLiteral("F_ID,F_tablename,S_Field,F_FieldName,F_Field,F_iFlag");
    QTest::newRow("tempCode") << QStringLiteral("tempCode")
                         << QStringLiteral("F_ID,F_code,F_Session");
    QTest::newRow("tempJHproduct") << QStringLiteral("tempJHproduct")
                         << QStringLiteral("F_ID,F_JHcode,F_code,F_name,F_type,F_spec,F_unit,F_JHamount,F_TCamount,F_amount,F_flag,F_Session");
    QTest::newRow("tempXQgood") << QStringLiteral("tempXQgood")
                         << QStringLiteral("F_ID,F_code,F_name,F_type,F_spec,F_unit,F_address,F_XQamount,F_KCamount,F_LYamount,F_amount,F_price,F_totalPrice,F_flag,F_Session");
    QTest::newRow("tempJDgood") << QStringLiteral("tempJDgood")
                         << QStringLiteral("F_ID,F_SCcode,F_code,F_name,F_type,F_spec,F_unit,F_TCamount,F_RKamount,F_THamount,F_amount,F_WGrate,F_price,F_totalPrice,F_flag,F_Session");
    QTest::newRow("tempHZgood") << QStringLiteral("tempHZgood")
                         << QStringLiteral("F_ID,F_SCcode,F_OLDcode,F_EmpName,F_code,F_name,F_type,F_spec,F_unit,F_beginAmount,F_beginPrice,F_enterAmount,F_enterPrice,F_outAmount,F_outPrice,F_endAmount,F_endPrice,F_amount,F_WGrate,F_flag,F_price,F_totalPrice,F_address,F_Session");
    QTest::newRow("tempDepot") << QStringLiteral("tempDepot")
                         << QStringLiteral("F_ID,F_goodCode,F_code,F_makeDate,F_type,F_amount,F_price,F_totalPrice,F_flag,F_date,F_Session");
    QTest::newRow("tempNLfx") << QStringLiteral("tempNLfx")
                         << QStringLiteral("F_ID,F_MakeDate,F_TempDate,F_GoodCode,F_Amount,F_totalPrice,F_Flag,F_Session");
    QTest::newRow("pdDepotM") << QStringLiteral("pdDepotM")
                         << QStringLiteral("F_ID,F_Code,F_Class,F_CountDate,F_Category,F_State,F_date,F_Maker,F_InCode,F_OutCode,F_Mem");
    QTest::newRow("pdDepotD") << QStringLiteral("pdDepotD")
                         << QStringLiteral("F_ID,F_Code,F_GoodCode,F_GoodName,F_Type,F_Spec,F_Unit,F_Address,F_BookAmount,F_Price,F_CountAmount,F_Mem");
}

void TestSchema::tableHasColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    TestDb db;
    QSqlQuery q(db.connection());
    // "limit 0" returns no rows, so the statement only proves that the table and each named column
    // exist. The driver's error is shown if it fails.
    QVERIFY2(q.exec(QStringLiteral("select %1 from %2 limit 0").arg(columns, table)), qPrintable(q.lastError().text()));
    // The column count must equal the number of names. For example, "F_ID,F_type,F_name" has two
    // commas and therefore three columns.
    QCOMPARE(q.record().count(), int(columns.count(u',') + 1));
}

void TestSchema::seedHasEveryPermission()
{
    TestDb db;
    QSqlDatabase c = db.connection();
    QStringList expected;
    // The expected codes are 101–112, 201–207, 301–311, 401–412 and 501–509, 51 in all. Every code
    // has three digits, so text ordering by F_Code matches this numeric order.
    for (const auto &[first, last] : {std::pair{101, 112}, {201, 207}, {301, 311}, {401, 412}, {501, 509}})
        for (int code = first; code <= last; ++code)
            expected << QString::number(code);

    QSqlQuery q(c);
    QVERIFY(q.exec(QStringLiteral("select F_Code, F_Name, F_Flag from Limits order by F_Code")));
    QStringList codes;
    QSet<QString> names;
    while (q.next()) {
        codes << q.value(0).toString();
        names << q.value(1).toString();
        // An empty or blank permission name fails and shows the code it belongs to.
        QVERIFY2(!q.value(1).toString().trimmed().isEmpty(), qPrintable(q.value(0).toString()));
        QVERIFY(q.value(2).toBool());
    }
    // One row per main-menu action; the role editor maps names back to codes.
    QCOMPARE(codes, expected);
    // Collecting the names in a set and comparing its size with the code count proves no two
    // permissions share a name.
    QCOMPARE(names.size(), expected.size());
    // Looking a permission up by its name must give code 112, the last code of the first group.
    QCOMPARE(scalar(c, QStringLiteral("select F_Code from Limits where F_Name = ?"), {QStringLiteral("导入供应厂商")}).toString(),
             QStringLiteral("112"));
}

void TestSchema::seedHasSuperUser()
{
    TestDb db;
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    q.prepare(QStringLiteral("select F_Name, F_PassWord, F_PartCode, F_Flag, F_new, F_edit, F_del, F_check, F_set "
                             "from OperList where F_Code = ?"));
    q.addBindValue(QStringLiteral("000"));
    QVERIFY(q.exec());
    QVERIFY(q.next());
    QVERIFY(!q.value(0).toString().isEmpty());
    // The stored hash must verify against the empty password.
    QVERIFY(velmora::access::verifyPassword(QString(), q.value(1).toString()));
    QVERIFY(!q.value(3).toBool());
    // Columns 4 to 8 are F_new, F_edit, F_del, F_check and F_set, and each must be granted.
    for (int i = 4; i <= 8; ++i)
        QVERIFY(q.value(i).toBool());
    const QString role = q.value(2).toString();
    QVERIFY(!role.isEmpty());
    // The operator's role must exist exactly once, with F_Flag false.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from PartList where F_Code = ? and F_Flag = ?"), {role, false}).toInt(), 1);
    // Only the counts are compared: the role holds as many PartLimit rows as Limits has
    // permissions.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from PartLimit where F_PartCode = ?"), {role}).toInt(),
             scalar(c, QStringLiteral("select count(*) from Limits")).toInt());
    // The seed contains no operator besides this one.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from OperList")).toInt(), 1);
}

void TestSchema::seedHasCompanyCodesAndImportMapping()
{
    TestDb db;
    QSqlDatabase c = db.connection();
    // Exactly one company record is seeded, and it has a non-empty code.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from SysInfo")).toInt(), 1);
    QVERIFY(!scalar(c, QStringLiteral("select F_Code from SysInfo")).toString().isEmpty());

    // Each of these code kinds must have at least one entry to choose from.
    for (const char *kind : {"empname", "unit", "depot", "clrk", "clck", "cprk", "cpck"})
        QVERIFY2(scalar(c, QStringLiteral("select count(*) from t_code where F_type = ?"), {QString::fromLatin1(kind)}).toInt() > 0,
                 kind);

    for (const char *table : {"t_goods", "Product", "t_client"}) {
        QSqlQuery q(c);
        // Only mapped fields (F_iFlag = 1) are read, in F_ID order.
        q.prepare(QStringLiteral("select S_Field from cfg_import where F_tablename = ? and F_iFlag = 1 order by F_ID"));
        q.addBindValue(QString::fromLatin1(table));
        QVERIFY(q.exec());
        QStringList fields;
        while (q.next())
            fields << q.value(0).toString();
        QVERIFY2(fields.size() > 5, table);
        // Every mapped field must exist in its table, or the import's empty preview fails.
        QSqlQuery probe(c);
        // The mapped fields are joined into one select with "limit 0". Any field missing from its
        // table makes the statement fail.
        QVERIFY2(probe.exec(QStringLiteral("select %1 from %2 limit 0").arg(fields.join(u','), QString::fromLatin1(table))),
                 qPrintable(probe.lastError().text()));
    }
    // Screens deliver their own layouts; each row names a layout and a field.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from cfg_grid where F_name = '' or F_FieldName = ''")).toInt(), 0);
}

void TestSchema::uniqueCodes_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<QVariantList>("second");
    QTest::addColumn<bool>("accepted");

    const QString goods = QStringLiteral("insert into t_goods(F_code, F_name) values(?, ?)");
    const QString product = QStringLiteral("insert into Product(F_code, F_name) values(?, ?)");
    // The client table holds both clients and suppliers, told apart by F_operFlag as the rows
    // below show.
    const QString client = QStringLiteral("insert into t_client(F_Code, F_Name, F_operFlag) values(?, ?, ?)");
    QTest::newRow("material code twice") << goods << QVariantList{QStringLiteral("M01"), QStringLiteral("a")}
                                         << QVariantList{QStringLiteral("M01"), QStringLiteral("b")} << false;
    // Empty codes are not held unique, so two items may leave the code empty.
    QTest::newRow("two empty material codes") << goods << QVariantList{QString(""), QStringLiteral("a")}
                                              << QVariantList{QString(""), QStringLiteral("b")} << true;
    // NULL codes are also allowed twice.
    QTest::newRow("two missing material codes") << goods << QVariantList{QVariant(), QStringLiteral("a")}
                                                << QVariantList{QVariant(), QStringLiteral("b")} << true;
    // Codes differing only in case are distinct, so the uniqueness comparison is case-sensitive.
    QTest::newRow("material codes differing in case") << goods << QVariantList{QStringLiteral("m01"), QStringLiteral("a")}
                                                      << QVariantList{QStringLiteral("M01"), QStringLiteral("b")} << true;
    QTest::newRow("product code twice") << product << QVariantList{QStringLiteral("P01"), QStringLiteral("a")}
                                        << QVariantList{QStringLiteral("P01"), QStringLiteral("b")} << false;
    QTest::newRow("two empty product codes") << product << QVariantList{QString(""), QStringLiteral("a")}
                                             << QVariantList{QString(""), QStringLiteral("b")} << true;
    QTest::newRow("two clients, one code") << client << QVariantList{QStringLiteral("001"), QStringLiteral("a"), 1}
                                           << QVariantList{QStringLiteral("001"), QStringLiteral("b"), 1} << false;
    // Uniqueness is per F_operFlag value, so one code may belong to one client (1) and one
    // supplier (0).
    QTest::newRow("client and supplier, one code") << client << QVariantList{QStringLiteral("001"), QStringLiteral("a"), 1}
                                                   << QVariantList{QStringLiteral("001"), QStringLiteral("b"), 0} << true;
    // Empty codes are allowed twice for suppliers as well.
    QTest::newRow("two empty supplier codes") << client << QVariantList{QString(""), QStringLiteral("a"), 0}
                                              << QVariantList{QString(""), QStringLiteral("b"), 0} << true;
    QTest::newRow("operator code twice")
        << QStringLiteral("insert into OperList(F_Code, F_Name) values(?, ?)")
        << QVariantList{QStringLiteral("007"), QStringLiteral("a")} << QVariantList{QStringLiteral("007"), QStringLiteral("b")}
        << false;
    QTest::newRow("role code twice")
        << QStringLiteral("insert into PartList(F_Code, F_Name) values(?, ?)")
        << QVariantList{QStringLiteral("R1"), QStringLiteral("a")} << QVariantList{QStringLiteral("R1"), QStringLiteral("b")}
        << false;
    // Two workstations numbering a bill at the same moment must not merge their lines.
    QTest::newRow("bill number twice")
        << QStringLiteral("insert into depotM(F_Code, F_Flag, F_OperFlag) values(?, ?, ?)")
        << QVariantList{QStringLiteral("CJD20240315001"), 1, 1} << QVariantList{QStringLiteral("CJD20240315001"), 1, 1}
        << false;
    QTest::newRow("plan number twice")
        << QStringLiteral("insert into jhDepotM(F_code, F_Flag) values(?, ?)")
        << QVariantList{QStringLiteral("JH-1"), 1} << QVariantList{QStringLiteral("JH-1"), 1} << false;
}

void TestSchema::uniqueCodes()
{
    QFETCH(QString, insert);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QFETCH(bool, accepted);
    TestDb db;
    QString error;
    // The first insert must succeed; otherwise its error text explains why.
    QVERIFY2(exec(db.connection(), insert, first, &error), qPrintable(error));
    // Only the second insert's outcome is compared with the expected acceptance.
    QCOMPARE(exec(db.connection(), insert, second, &error), accepted);
}

void TestSchema::booleansRoundTrip()
{
    TestDb db;
    QSqlDatabase c = db.connection();
    QVERIFY(exec(c, QStringLiteral("insert into t_goods(F_code, F_Flag) values(?, ?)"), {QStringLiteral("on"), true}));
    QVERIFY(exec(c, QStringLiteral("insert into t_goods(F_code, F_Flag) values(?, ?)"), {QStringLiteral("off"), false}));
    // This row omits F_Flag, so it takes the column default.
    QVERIFY(exec(c, QStringLiteral("insert into t_goods(F_code) values(?)"), {QStringLiteral("new")}));

    QCOMPARE(scalar(c, QStringLiteral("select F_Flag from t_goods where F_code = ?"), {QStringLiteral("on")}).toBool(), true);
    QCOMPARE(scalar(c, QStringLiteral("select F_Flag from t_goods where F_code = ?"), {QStringLiteral("off")}).toBool(), false);
    // Binding true as a parameter finds the row written with true.
    QCOMPARE(scalar(c, QStringLiteral("select F_code from t_goods where F_Flag = ?"), {true}).toString(), QStringLiteral("on"));
    // Statements also compare with the literals; a new row counts as in use.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from t_goods where F_Flag = false")).toInt(), 2);
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from t_goods where F_Flag = true")).toInt(), 1);
}

void TestSchema::columnDefaults_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QVariant>("expected");

    // Each row inserts only the columns it must, then reads back a column it left out, so the
    // value seen is the column's default.
    QTest::newRow("bill line is an ordinary line")
        << QStringLiteral("insert into depotD(F_Code) values('B1')") << QStringLiteral("select F_flag from depotD") << QVariant(0);
    QTest::newRow("bill starts unaudited")
        << QStringLiteral("insert into depotM(F_Code) values('B1')") << QStringLiteral("select F_CheckFlag from depotM") << QVariant(false);
    QTest::newRow("plan starts unaudited")
        << QStringLiteral("insert into jhDepotM(F_code) values('J1')") << QStringLiteral("select F_checkFlag from jhDepotM") << QVariant(false);
    QTest::newRow("launch starts pending")
        << QStringLiteral("insert into ProductTC(F_JHcode) values('J1')") << QStringLiteral("select F_TCflag from ProductTC") << QVariant(0);
    QTest::newRow("launch has nothing completed")
        << QStringLiteral("insert into ProductTC(F_JHcode) values('J1')") << QStringLiteral("select F_WGamount from ProductTC") << QVariant(0.0);
    QTest::newRow("unfilled scratch price")
        << QStringLiteral("insert into tempXQgood(F_code) values('M1')") << QStringLiteral("select F_price from tempXQgood") << QVariant(0.0);
    QTest::newRow("scratch row without session")
        << QStringLiteral("insert into tempHZgood(F_code) values('M1')") << QStringLiteral("select F_Session from tempHZgood") << QVariant(QString());
}

void TestSchema::columnDefaults()
{
    QFETCH(QString, insert);
    QFETCH(QString, select);
    QFETCH(QVariant, expected);
    TestDb db;
    QString error;
    QVERIFY2(exec(db.connection(), insert, {}, &error), qPrintable(error));
    const QVariant value = scalar(db.connection(), select);
    // A NULL here means the column has no default. An invalid result from a failed select is also
    // null and fails the same way.
    QVERIFY(!value.isNull());
    // The fetched value is converted to the expected value's type before comparing. Only the
    // stored value is checked, not the type the driver returns for the column.
    switch (expected.typeId()) {
    case QMetaType::Bool: QCOMPARE(value.toBool(), expected.toBool()); break;
    case QMetaType::Int: QCOMPARE(value.toInt(), expected.toInt()); break;
    case QMetaType::Double: QCOMPARE(value.toDouble(), expected.toDouble()); break;
    default: QCOMPARE(value.toString(), expected.toString()); break;
    }
}

void TestSchema::datesAndMoneyRoundTrip()
{
    TestDb db;
    QSqlDatabase c = db.connection();
    const QDate day(2024, 3, 15);
    QVERIFY(exec(c, QStringLiteral("insert into depotM(F_Code, F_MakeDate, F_date, F_TotalPrice) values(?, ?, ?, ?)"),
                 {QStringLiteral("B1"), day, day, 1234.5678}));
    QCOMPARE(scalar(c, QStringLiteral("select F_MakeDate from depotM")).toDate(), day);
    // An inclusive range from that day to that same day must find the row, so the stored date
    // compares equal to a bound date.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from depotM where F_MakeDate >= ? and F_MakeDate <= ?"),
                    {day, day}).toInt(), 1);
    // A strict less-than on the same day must exclude it.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from depotM where F_date < ?"), {day}).toInt(), 0);
    // The exact comparison requires all four decimals of 1234.5678 to survive storage.
    QCOMPARE(scalar(c, QStringLiteral("select F_TotalPrice from depotM")).toDouble(), 1234.5678);
}

// QTEST_GUILESS_MAIN runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
