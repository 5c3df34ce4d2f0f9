/*
 * Qt Test cases for the material catalogue: listing and searching, saves whose code or name
 * changes spread into bill-of-materials lines and bill lines, refused saves and saves that race
 * with other connections, bulk category changes, picker sessions and last-price lookup. Each test
 * builds a fresh test::TestDb. It seeds rows through the helpers below or with raw SQL, calls one
 * catalogue function and reads the tables back with plain queries. Several tests open a second
 * connection with openSecond to act as another workstation on the same database. This checks saves
 * against rows they did not write themselves.
 */
#include "TestDb.h"
#include "catalogue/Materials.h"
#include "catalogue/PickerScratch.h"
#include "catalogue/PriceLookup.h"
#include "data/Messages.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace velmora;
using namespace velmora::catalogue;

namespace {
// Fills only what the tests need, deriving the rest from the code. For "M1" with no name this
// gives name 材料M1, spec 规格M1 and unit kg. pyCode and type pass through as given, so by default
// they stay empty.
MaterialRecord material(const QString &code, const QString &name = {}, const QString &py = {},
                        const QString &type = {})
{
    MaterialRecord m;
    m.code = code;
    m.name = name.isEmpty() ? QStringLiteral("材料") + code : name;
    m.pyCode = py;
    m.type = type;
    m.spec = QStringLiteral("规格") + code;
    m.unit = QStringLiteral("kg");
    return m;
}

// Saves as a new row, since no key is passed. On a refused save the message is only logged and the
// result's id is returned anyway, so the test fails later at its own checks rather than here.
qint64 addMaterial(data::DataModule &dm, const MaterialRecord &m)
{
    const SaveResult r = saveMaterial(dm, m);
    if (!r.ok)
        qWarning() << r.message;
    return r.id;
}

// Writes a bill header in depotM and one line in depotD under the same bill code. F_OperFlag
// follows the sign of kind: kind 2 gives 1, while kind -3 (and also 0) gives -1. The line carries
// the fixed name 旧名, amount 1 and the given price and line flag. A failing QVERIFY here marks the
// test failed but returns only from this helper.
void addBill(data::DataModule &dm, const QString &bill, int kind, const QString &goodCode, double price = 0,
             int lineFlag = 0)
{
    QVERIFY(dm.ExecSql("insert into depotM(F_Code, F_Flag, F_OperFlag) values(?, ?, ?)",
                       {bill, kind, kind > 0 ? 1 : -1}));
    QVERIFY(dm.ExecSql("insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Price, F_Amount, F_flag) "
                       "values(?, ?, ?, ?, ?, ?)",
                       {bill, goodCode, QStringLiteral("旧名"), price, 1.0, lineFlag}));
}

// A query that fails to open yields the single entry "<failed>" rather than an empty list. That
// way it cannot pass for an expected empty result such as the wildcard rows of listSearch.
QStringList codes(data::DataModule &dm, const ListQuery &lq)
{
    QSqlQuery q(dm.db());
    QStringList out;
    if (!lq.open(dm, q))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out << q.record().value(q.record().indexOf("F_code")).toString();
    return out;
}

// The bill code is bound as a parameter. The table and column names are pasted into the text
// because SQL cannot bind identifiers, so callers pass only fixed names.
QString lineText(data::DataModule &dm, const QString &table, const QString &column, const QString &bill)
{
    return dm.QueryText(QStringLiteral("select %1 from %2 where F_Code = ?").arg(column, table), {bill});
}

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}
} // namespace

class TstMaterials : public QObject
{
    Q_OBJECT
private slots:
    void listSearch_data();
    void listSearch();
    void codeChangeReachesBomAndMaterialBillsOnly();
    void renameKeepsPlanLinesAndSetsBomTotals();
    void productLineOfRequisitionKeepsItsCopy_data();
    void productLineOfRequisitionKeepsItsCopy();
    void saveWithUnchangedCodeIsNoDuplicate();
    void openingValueFollowsAmountAndPrice();
    void editKeepsStoredOpeningValue_data();
    void editKeepsStoredOpeningValue();
    void refusedSaves_data();
    void refusedSaves();
    void codeStoredByAnotherWorkstation();
    void codeStoredByAnotherWorkstationMidSave();
    void editOfRowDeletedElsewhere();
    void bulkCategoryChange();
    void pickerSessionsKeepTheirOwnRows();
    void pickerSearch();
    void lastMaterialPrice_data();
    void lastMaterialPrice();
};

// Each row seeds the same five materials in listSearch. The expected list names the codes that the
// query should return.
void TstMaterials::listSearch_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("expected");
    // The fields travel as int because QTest columns need a registered type. listSearch casts them
    // back with MaterialField(field).
    const int py = int(MaterialField::PYcode), code = int(MaterialField::Code), name = int(MaterialField::Name);
    // A code search matches from the start. "0201" contains 01 but not as a prefix, and "0102" is
    // stopped, so only "0101" is returned.
    QTest::newRow("code 01 is a prefix") << code << "01" << "" << false << QStringList{"0101"};
    // The surrounding spaces are trimmed, and asking for stopped rows adds "0102".
    QTest::newRow("code 01 with stopped rows") << code << " 01 " << "" << true << QStringList{"0101", "0102"};
    // Pinyin matches anywhere, so both GB01 and A01B hit.
    QTest::newRow("pinyin 01 anywhere") << py << "01" << "" << false << QStringList{"0101", "0201"};
    QTest::newRow("pinyin ignores letter case") << py << "gb" << "" << false << QStringList{"0101"};
    QTest::newRow("name anywhere") << name << "铝" << "" << false << QStringList{"0201"};
    // The % sign and the quote are searched for literally: no name contains them, and the quote
    // must not break the statement.
    QTest::newRow("wildcards are plain text") << name << "%" << "" << false << QStringList{};
    QTest::newRow("quote is plain text") << name << "' or '1'='1" << "" << false << QStringList{};
    // In the C++ literal, "\\\\原料" is two backslashes then 原料. It matches 原料 and 原料\钢 but not 原料2
    // (code 1010), so a sub-category is one below a backslash, not any text that starts with the
    // same name.
    QTest::newRow("category holds its sub-categories") << int(MaterialField::None) << "" << "\\\\原料" << false
                                                       << QStringList{"0101", "0201"};
    QTest::newRow("sub-category") << int(MaterialField::None) << "" << "\\\\原料\\钢" << false
                                  << QStringList{"0101"};
    // An empty category applies no category filter, so 9999 with an empty type is listed too.
    // Stopped 0102 is still left out.
    QTest::newRow("root lists all, empty category too") << int(MaterialField::None) << "" << "" << false
                                                         << QStringList{"0101", "0201", "1010", "9999"};
}

void TstMaterials::listSearch()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(bool, stopped);
    QFETCH(QStringList, expected);
    test::TestDb db;
    auto &dm = db.dm();
    // Five materials over nested categories. 0102 is the only stopped one, and it shares its
    // category with 0101.
    addMaterial(dm, material("0101", "钢板", "GB01", "\\\\原料\\钢"));
    addMaterial(dm, material("0201", "铝板", "A01B", "\\\\原料"));
    addMaterial(dm, material("1010", "铜管", "TG", "\\\\原料2"));
    addMaterial(dm, material("9999", "杂项", "ZX", ""));
    MaterialRecord stoppedOne = material("0102", "钢条", "GT", "\\\\原料\\钢");
    stoppedOne.stopped = true;
    addMaterial(dm, stoppedOne);
    const ListQuery q = materialListQuery(db.engine(), {MaterialField(field), text, category, stopped});
    QCOMPARE(codes(dm, q), expected);
}

void TstMaterials::codeChangeReachesBomAndMaterialBillsOnly()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addMaterial(dm, material("M1"));
    QVERIFY(dm.ExecSql("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount) values('P1', 'M1', "
                       "'旧名', 2)"));
    // The tests expect lines of materialKinds bills to follow a code change, while bills of
    // otherKinds keep both the old code and the old name.
    const QList<int> materialKinds{1, -1, -2, 2};
    const QList<int> otherKinds{3, -3, 5, -5};
    // Each kind gets its own bill, named from the kind, for example B-2 for kind -2.
    for (int k : materialKinds + otherKinds)
        addBill(dm, QStringLiteral("B%1").arg(k), k, "M1");

    MaterialRecord m = loadMaterial(dm, id);
    // The spaces are trimmed on save, so the stored and returned code is "M9".
    m.code = " M9 ";
    const SaveResult r = saveMaterial(dm, m, id);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.code, QString("M9"));
    QCOMPARE(dm.QueryText("select F_goodCode from ProductDetail where F_mainCode = 'P1'"), QString("M9"));
    for (int k : materialKinds)
        QCOMPARE(lineText(dm, "depotD", "F_GoodCode", QStringLiteral("B%1").arg(k)), QString("M9"));
    for (int k : otherKinds) {
        QCOMPARE(lineText(dm, "depotD", "F_GoodCode", QStringLiteral("B%1").arg(k)), QString("M1"));
        QCOMPARE(lineText(dm, "depotD", "F_GoodName", QStringLiteral("B%1").arg(k)), QString("旧名"));
    }
    // The copies of the renamed lines now carry the catalogue's values.
    QCOMPARE(lineText(dm, "depotD", "F_GoodName", "B1"), m.name);
    // The spec is still 规格M1, derived from the original code, because only the code was edited.
    // The line now matches the catalogue.
    QCOMPARE(lineText(dm, "depotD", "F_Spec", "B-2"), m.spec);
}

void TstMaterials::renameKeepsPlanLinesAndSetsBomTotals()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addMaterial(dm, material("M1"));
    QVERIFY(dm.ExecSql("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount, F_Price, "
                       "F_totalprice) values('P1', 'M1', '旧名', 2, 1, 2)"));
    // A jhDepotD line with the same code is expected to keep its old name after the rename.
    QVERIFY(dm.ExecSql("insert into jhDepotD(F_Code, F_GoodCode, F_GoodName) values('J1', 'M1', '旧名')"));
    addBill(dm, "B1", 1, "M1");
    MaterialRecord m = loadMaterial(dm, id);
    m.name = "新名";
    m.price = 2.5;
    // The bill-of-materials line takes the new price. Its total is recomputed from its own amount:
    // 2 × 2.5 = 5.0.
    QVERIFY(saveMaterial(dm, m, id).ok);
    QCOMPARE(lineText(dm, "depotD", "F_GoodName", "B1"), QString("新名"));
    QCOMPARE(lineText(dm, "jhDepotD", "F_GoodName", "J1"), QString("旧名"));
    QCOMPARE(dm.QueryText("select F_goodName from ProductDetail"), QString("新名"));
    QCOMPARE(dm.QueryNumber("select F_Price from ProductDetail"), 2.5);
    QCOMPARE(dm.QueryNumber("select F_totalprice from ProductDetail"), 5.0);
}

void TstMaterials::productLineOfRequisitionKeepsItsCopy_data()
{
    QTest::addColumn<QString>("newCode");
    // With the code left at "001", the product line still keeps its copy, so lines are told apart
    // by F_flag and not by code alone.
    QTest::newRow("rename") << "001";
    QTest::newRow("new code") << "M9";
}

void TstMaterials::productLineOfRequisitionKeepsItsCopy()
{
    QFETCH(QString, newCode);
    test::TestDb db;
    auto &dm = db.dm();
    // Material and product codes are separate spaces: "001" in both.
    const qint64 id = addMaterial(dm, material("001"));
    // Two bills of kinds -2 and 2. Each gets a flag-1 line holding a product's name and spec and a
    // flag-0 material line, both under code 001.
    for (const auto &[bill, kind] : {std::pair{"LY1", -2}, std::pair{"TL1", 2}}) {
        QVERIFY(dm.ExecSql("insert into depotM(F_Code, F_Flag, F_OperFlag) values(?, ?, ?)",
                           {bill, kind, kind > 0 ? 1 : -1}));
        for (int lineFlag : {1, 0})
            QVERIFY(dm.ExecSql("insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Spec, F_flag) "
                               "values(?, '001', ?, ?, ?)",
                               {bill, lineFlag == 1 ? "产品名" : "旧名", lineFlag == 1 ? "产品规格" : "旧规格",
                                lineFlag}));
    }
    MaterialRecord m = loadMaterial(dm, id);
    m.code = newCode;
    m.name = "新名";
    QVERIFY(saveMaterial(dm, m, id).ok);
    for (const char *bill : {"LY1", "TL1"}) {
        QSqlQuery q(dm.db());
        // Ordering by F_flag puts the material line first, matching the order of the expected
        // rows.
        QVERIFY(q.exec(QStringLiteral("select F_flag, F_GoodCode, F_GoodName, F_Spec from depotD "
                                      "where F_Code = '%1' order by F_flag").arg(bill)));
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}.join('|');
        // Only the flag-0 line takes the new code, name and spec. The flag-1 line keeps 001 and
        // its own text.
        QCOMPARE(rows, (QStringList{"0|" + newCode + "|新名|" + m.spec, "1|001|产品名|产品规格"}));
    }
}

// Saving a row under its own unchanged code must not count the row as its own duplicate, and the
// same key must come back.
void TstMaterials::saveWithUnchangedCodeIsNoDuplicate()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addMaterial(dm, material("M1"));
    MaterialRecord m = loadMaterial(dm, id);
    m.memo = "备注";
    const SaveResult r = saveMaterial(dm, m, id);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.id, id);
    QCOMPARE(dm.QueryText("select F_Memo1 from t_goods where F_ID = ?", {id}), QString("备注"));
}

void TstMaterials::openingValueFollowsAmountAndPrice()
{
    test::TestDb db;
    auto &dm = db.dm();
    MaterialRecord m = material("M1");
    m.amount = 4;
    m.price = 2.5;
    // On a new save the total is recomputed as 4 × 2.5 = 10. The stale 99 is dropped.
    m.totalPrice = 99; // stale value from the dialog
    const qint64 id = addMaterial(dm, m);
    QCOMPARE(loadMaterial(dm, id).totalPrice, 10.0);
}

void TstMaterials::editKeepsStoredOpeningValue_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("total");
    // Stored: 1.23456 × 2.345678 with an opening value of 5.55555 (imported).
    QTest::newRow("rename only") << 1.23456 << 2.345678 << 5.55555;
    QTest::newRow("amount changed") << 2.0 << 2.345678 << 2 * 2.345678;
    QTest::newRow("price changed") << 1.23456 << 3.0 << 1.23456 * 3.0;
}

void TstMaterials::editKeepsStoredOpeningValue()
{
    QFETCH(double, amount);
    QFETCH(double, price);
    QFETCH(double, total);
    test::TestDb db;
    auto &dm = db.dm();
    // The raw insert bypasses saveMaterial, which is the only way to store a total that does not
    // match amount × price.
    QVERIFY(dm.ExecSql("insert into t_goods(F_code, F_name, F_amount, F_price, F_totalprice, F_price1, F_Flag) "
                       "values('M1', '旧名', 1.23456, 2.345678, 5.55555, 1.23456, ?)",
                       {false}));
    // t_goods holds just this row, so the single F_ID is its key.
    const qint64 id = dm.QueryInteger("select F_ID from t_goods");
    MaterialRecord m = loadMaterial(dm, id);
    m.name = "新名";
    m.amount = amount;
    m.price = price;
    QVERIFY(saveMaterial(dm, m, id).ok);
    const MaterialRecord stored = loadMaterial(dm, id);
    QCOMPARE(stored.amount, amount);
    QCOMPARE(stored.price, price);
    QCOMPARE(stored.totalPrice, total);
    // F_price1 is not touched by the edit in any row.
    QCOMPARE(stored.price1, 1.23456);
}

void TstMaterials::refusedSaves_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("editSecond");
    QTest::addColumn<QString>("message");
    // A code made only of spaces is empty after trimming.
    QTest::newRow("empty code") << "   " << false << "当前材料编号不能为空！";
    // " M1 " matches the stored M1 once trimmed.
    QTest::newRow("new with a stored code") << " M1 " << false << "材料编号重复，请重新输入！";
    QTest::newRow("edit to another's code") << "M1" << true << "材料编号重复，请重新输入！";
}

void TstMaterials::refusedSaves()
{
    QFETCH(QString, code);
    QFETCH(bool, editSecond);
    QFETCH(QString, message);
    test::TestDb db;
    auto &dm = db.dm();
    addMaterial(dm, material("M1"));
    const qint64 second = addMaterial(dm, material("M2"));
    QVERIFY(dm.ExecSql("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName) values('P1', 'M2', '旧名')"));
    // A new save uses a throwaway record whose code is overwritten, and an edit reloads M2 so that
    // the duplicate check must exclude the row's own key.
    MaterialRecord m = editSecond ? loadMaterial(dm, second) : material("x", "新名");
    m.code = code;
    m.name = "新名";
    const SaveResult r = editSecond ? saveMaterial(dm, m, second) : saveMaterial(dm, m);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(r.focus, QString("edtCode"));
    // A refusal writes nothing. There are still two rows, none is named 新名, and M2's
    // bill-of-materials line still carries M2, so the refused code change did not spread.
    QCOMPARE(count(dm, "select count(*) from t_goods"), 2);
    QCOMPARE(count(dm, "select count(*) from t_goods where F_name = '新名'"), 0);
    QCOMPARE(dm.QueryText("select F_goodCode from ProductDetail"), QString("M2"));
}

void TstMaterials::codeStoredByAnotherWorkstation()
{
    test::TestDb db;
    auto &dm = db.dm();
    // The row is written by another connection and not through saveMaterial, yet the duplicate
    // check still sees it.
    QSqlDatabase other = db.openSecond("ws2");
    QVERIFY(other.isOpen());
    QSqlQuery q(other);
    QVERIFY(q.exec("insert into t_goods(F_code, F_name) values('M1', '别处')"));
    const SaveResult r = saveMaterial(dm, material("M1"));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("材料编号重复，请重新输入！"));
    QCOMPARE(count(dm, "select count(*) from t_goods where F_code = 'M1'"), 1);
}

// The other workstation holds its insert uncommitted while this save checks,
// then commits: the save must still refuse and write nothing.
void TstMaterials::codeStoredByAnotherWorkstationMidSave()
{
    test::TestDb db;
    auto &dm = db.dm();
    // stage is atomic because the main thread polls it while the worker sets it. threadError is
    // written only by the worker and read after join, which orders the two.
    std::atomic<int> stage{0};
    QString threadError;
    // removeDatabase runs with this name outside the inner block, after c and q are destroyed,
    // because Qt expects no live handles when a connection is removed.
    const QString raceName = db.connection().connectionName() + "-race";
    std::thread other([&] {
        {
            QSqlDatabase c = db.openSecond("race");
            QSqlQuery q(c);
            // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so the insert blocks other
            // writers until COMMIT.
            const QString begin = db.engine() == data::Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
            if (!q.exec(begin) || !q.exec("insert into t_goods(F_code, F_name) values('M1', '别处')"))
                threadError = q.lastError().text();
            stage = 1;
            // The 700 ms hold keeps the insert uncommitted while the main thread's save runs its
            // check.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (!q.exec("COMMIT"))
                threadError = q.lastError().text();
            q.finish();
            c.close();
        }
        QSqlDatabase::removeDatabase(raceName);
    });
    // Waits until the worker holds its uncommitted insert before saving.
    while (stage == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const SaveResult r = saveMaterial(dm, material("M1"));
    other.join();
    // An empty error shows the worker's insert and commit really happened, so the refusal below is
    // not due to a missing row.
    QVERIFY2(threadError.isEmpty(), qPrintable(threadError));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("材料编号重复，请重新输入！"));
    QCOMPARE(count(dm, "select count(*) from t_goods where F_code = 'M1'"), 1);
    // The surviving row is named 别处, so it is the other connection's and not this save's.
    QCOMPARE(dm.QueryText("select F_name from t_goods where F_code = 'M1'"), QString("别处"));
}

void TstMaterials::editOfRowDeletedElsewhere()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addMaterial(dm, material("M1"));
    QVERIFY(dm.ExecSql("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName) values('P1', 'M1', '旧名')"));
    MaterialRecord m = loadMaterial(dm, id);
    QSqlQuery q(db.openSecond("ws2"));
    // The row is removed by another connection after it was loaded here.
    QVERIFY(q.exec("delete from t_goods"));
    m.name = "新名";
    const SaveResult r = saveMaterial(dm, m, id);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("保存失败，请检测数据库连接！"));
    // The bill-of-materials line keeps its old name, so nothing was written after the update of
    // the missing row failed.
    QCOMPARE(dm.QueryText("select F_goodName from ProductDetail"), QString("旧名"));
}

void TstMaterials::bulkCategoryChange()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 a = addMaterial(dm, material("M1", {}, {}, "\\\\旧"));
    const qint64 b = addMaterial(dm, material("M2", {}, {}, "\\\\旧"));
    addMaterial(dm, material("M3", {}, {}, "\\\\旧"));
    addBill(dm, "B1", 1, "M1");
    // An empty key list changes nothing and returns 0.
    QCOMPARE(changeMaterialTypes(dm, {}, "\\\\新"), 0);
    QCOMPARE(count(dm, "select count(*) from t_goods where F_type = ?", {"\\\\新"}), 0);
    QCOMPARE(changeMaterialTypes(dm, {a, b}, "\\\\新"), 2);
    QCOMPARE(codes(dm, materialListQuery(db.engine(), {MaterialField::None, {}, "\\\\新", false})),
             QStringList({"M1", "M2"}));
    // The type is set only in t_goods. M1's bill line gets no category copy.
    QVERIFY(dm.QueryText("select F_Type from depotD").isEmpty());
    // A row deleted meanwhile is not counted, and the rest is said.
    QVERIFY(dm.ExecSql("delete from t_goods where F_ID = ?", {b}));
    // After b is deleted, only a is changed, so asking for two rows yields 1.
    QCOMPARE(changeMaterialTypes(dm, {a, b}, "\\再"), 1);
    // The shortfall is the requested count minus the changed count, here 2 − 1 = 1. Equal counts
    // give an empty text.
    QCOMPARE(categoryChangeShortfall(2, 1), QString("有 1 条资料的类型未能更改，可能已被其他用户删除，请刷新后重试！"));
    QVERIFY(categoryChangeShortfall(2, 2).isEmpty());
}

void TstMaterials::pickerSessionsKeepTheirOwnRows()
{
    test::TestDb db;
    auto &dm = db.dm();
    addMaterial(dm, material("M1"));
    addMaterial(dm, material("M2"));
    // A second workstation's picker on the same database.
    QSqlDatabase otherDb = db.openSecond("ws2");
    data::DataModule other(otherDb);
    // A unique_ptr lets the first picker be destroyed partway through the test, as if its window
    // closed.
    auto first = std::make_unique<PickerSession>(dm);
    PickerSession second(other);
    PickerSession third(dm); // a second picker on this workstation
    QVERIFY(first->take("M1"));
    QVERIFY(second.take("M2"));
    // Each session hides only the codes it took itself. first took M1 and sees M2, second took M2
    // on the other connection and sees M1, and third took nothing and sees both.
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), *first, {})), QStringList{"M2"});
    QCOMPARE(codes(other, materialPickerQuery(db.engine(), second, {})), QStringList{"M1"});
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), third, {})), QStringList({"M1", "M2"}));
    QVERIFY(first->isTaken("M1"));
    QVERIFY(!third.isTaken("M1"));
    first.reset(); // the picker closes
    // Destroying first leaves only second's row in tempCode.
    QCOMPARE(count(dm, "select count(*) from tempCode"), 1);
    // A later opening may take the same material again.
    PickerSession again(dm);
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), again, {})), QStringList({"M1", "M2"}));
    QCOMPARE(codes(other, materialPickerQuery(db.engine(), second, {})), QStringList{"M1"});
}

void TstMaterials::pickerSearch()
{
    test::TestDb db;
    auto &dm = db.dm();
    addMaterial(dm, material("0101", "钢板", {}, "\\\\原料"));
    MaterialRecord stopped = material("0102", "钢条", {}, "\\\\原料");
    stopped.stopped = true;
    stopped.spec = "S-10";
    addMaterial(dm, stopped);
    addMaterial(dm, material("0201", "铝板"));
    PickerSession s(dm);
    // Stopped materials are offered in the multi pick, not in the code pick.
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), s, {"01", {}, {}, {}})), QStringList({"0101", "0102"}));
    QCOMPARE(codes(dm, materialCodePickQuery()), QStringList({"0101", "0201"}));
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), s, {{}, "板", {}, {}})), QStringList({"0101", "0201"}));
    // " s-1 " is trimmed and compared without letter case, so it finds S-10.
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), s, {{}, {}, " s-1 ", {}})), QStringList{"0102"});
    QCOMPARE(codes(dm, materialPickerQuery(db.engine(), s, {{}, {}, {}, "\\\\原料"})), QStringList({"0101", "0102"}));
    QCOMPARE(pickerCountText(2), QString("当前货品数量： 2 个"));
    QCOMPARE(materialCodePickCountText(3), QString("当前原材料数量： 3 个"));
}

void TstMaterials::lastMaterialPrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("bill");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("expected");
    // Seeds for every row: M1 has catalogue price 1.25 and M2 has 6.5. Bills R1 and R2 of kind 1
    // have line prices 4 and 3, and L1 of kind -2 has 7.
    QTest::newRow("latest entered line wins") << "M1" << "" << 1 << 3.0;
    // Leaving out R2 makes R1's 4 the latest line.
    QTest::newRow("the bill on screen is left out") << "M1" << "R2" << 1 << 4.0;
    QTest::newRow("other kind") << "M1" << "" << -2 << 7.0;
    // With no line for the code or kind, the catalogue price is returned, and an unknown code
    // gives 0.
    QTest::newRow("no line: catalogue price") << "M2" << "" << 1 << 6.5;
    QTest::newRow("kind without lines: catalogue price") << "M1" << "" << -1 << 1.25;
    QTest::newRow("unknown code") << "M9" << "" << 1 << 0.0;
}

void TstMaterials::lastMaterialPrice()
{
    QFETCH(QString, code);
    QFETCH(QString, bill);
    QFETCH(int, kind);
    QFETCH(double, expected);
    test::TestDb db;
    auto &dm = db.dm();
    MaterialRecord m1 = material("M1");
    m1.price = 1.25;
    addMaterial(dm, m1);
    MaterialRecord m2 = material("M2");
    m2.price = 6.5;
    addMaterial(dm, m2);
    addBill(dm, "R1", 1, "M1", 4);
    addBill(dm, "R2", 1, "M1", 3); // entered later, whatever its date
    addBill(dm, "L1", -2, "M1", 7);
    bool ok = false;
    QCOMPARE(LastMaterialPrice(dm, code, bill, kind, &ok), expected);
    // ok is expected to be true in every row, including the unknown code.
    QVERIFY(ok);
}

QTEST_GUILESS_MAIN(TstMaterials)
#include "tst_materials.moc"
