/*
 * Qt Test cases for the product catalogue and its bill-of-materials lines in ProductDetail. They
 * cover listing, saving a product with its lines as one batch, and how renames and deletes reach
 * ProductTC, depotD and jhDepotD. They also cover products without a code, refused and concurrent
 * saves, filling a line from a typed material code, pickers and last-price lookup. Products are
 * seeded through saveProduct or raw SQL. A second connection from openSecond acts as another
 * workstation that adds or deletes lines underneath a save.
 */
#include "TestDb.h"
#include "catalogue/Materials.h"
#include "catalogue/PickerScratch.h"
#include "catalogue/PriceLookup.h"
#include "catalogue/Products.h"
#include "data/Messages.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::catalogue;

namespace {
// Defaults are derived from the code: for "P1" this gives name 产品P1, spec 规格P1 and unit 件.
ProductRecord product(const QString &code, const QString &name = {}, const QString &py = {},
                      const QString &type = {})
{
    ProductRecord p;
    p.code = code;
    p.name = name.isEmpty() ? QStringLiteral("产品") + code : name;
    p.pyCode = py;
    p.type = type;
    p.spec = QStringLiteral("规格") + code;
    p.unit = QStringLiteral("件");
    return p;
}

// The name is 材料 followed by the material code, and the price defaults to 1. mainCode is left at
// its default.
BomLine line(const QString &goodCode, double amount, double price = 1)
{
    BomLine l;
    l.goodCode = goodCode;
    l.goodName = QStringLiteral("材料") + goodCode;
    l.amount = amount;
    l.price = price;
    return l;
}

// Saves a new product together with its lines. A refusal is only logged, and the result's id is
// returned as it is.
qint64 addProduct(data::DataModule &dm, const ProductRecord &p, const QList<BomLine> &lines = {})
{
    const SaveResult r = saveProduct(dm, p, lines);
    if (!r.ok)
        qWarning() << r.message;
    return r.id;
}

// Unlike the material tests' helper, the line flag comes before the price, and no amount is
// written.
void addBill(data::DataModule &dm, const QString &bill, int kind, const QString &goodCode, int lineFlag = 0,
             double price = 0)
{
    QVERIFY(dm.ExecSql("insert into depotM(F_Code, F_Flag, F_OperFlag) values(?, ?, ?)",
                       {bill, kind, kind > 0 ? 1 : -1}));
    QVERIFY(dm.ExecSql("insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Price, F_flag) values(?, ?, ?, ?, ?)",
                       {bill, goodCode, QStringLiteral("旧名"), price, lineFlag}));
}

// Reads one named column, F_code by default. Tests pass F_goodCode for bill-of-materials lines. A
// failed open gives "<failed>".
QStringList column(data::DataModule &dm, const ListQuery &lq, const char *field = "F_code")
{
    QSqlQuery q(dm.db());
    QStringList out;
    if (!lq.open(dm, q))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out << q.record().value(q.record().indexOf(field)).toString();
    return out;
}

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}

// Two products 甲 and 乙 without a code (as an import may leave them: empty
// or NULL) and a line that belongs to no product in particular; 甲's key.
qint64 addProductsWithoutCode(data::DataModule &dm, const QVariant &code)
{
    // A null QVariant is replaced by a null QString so that the bind carries a NULL of string
    // type. The ExecSql results are not checked here, and callers check the returned key instead.
    for (const char *name : {"甲", "乙"})
        dm.ExecSql("insert into Product(F_code, F_name) values(?, ?)",
                   {code.isNull() ? QVariant(QMetaType::fromType<QString>()) : code, name});
    dm.ExecSql("insert into ProductDetail(F_mainCode, F_goodCode) values('', 'M1')");
    return dm.QueryInteger("select F_ID from Product where F_name = '甲'");
}
} // namespace

class TstProducts : public QObject
{
    Q_OBJECT
private slots:
    void listSearch_data();
    void listSearch();
    void renameRefreshesLaunchesAndProductLinesOnly();
    void newProductStoresItsLines();
    void editedLineListIsWrittenAsOneBatch();
    void lineAddedElsewhereSurvivesTheSave();
    void updateOfLineDeletedElsewhereFails();
    void deleteRemovesBillOfMaterials();
    void deleteByKey_data();
    void deleteByKey();
    void productWithoutCodeGetsOne_data();
    void productWithoutCodeGetsOne();
    void editKeepsTheStoredCode();
    void editKeepsStoredOpeningValue();
    void refusedSaves_data();
    void refusedSaves();
    void codeStoredByAnotherWorkstation();
    void typedMaterialCode();
    void pickerSearchAndSessions();
    void lastProductPrice();
};

void TstProducts::listSearch_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("expected");
    // A code search matches from the start: "2001" ends in 01 and is not returned.
    QTest::newRow("code 01 is a prefix") << int(ProductField::Code) << "01" << "" << false << QStringList{"0102"};
    // Unlike the material list, pinyin matches only from the start, so ABZ01 is left out.
    QTest::newRow("pinyin from the start") << int(ProductField::PYcode) << "01" << "" << false << QStringList{"0102"};
    QTest::newRow("pinyin ignores letter case") << int(ProductField::PYcode) << "ab" << "" << false
                                                << QStringList{"2001"};
    QTest::newRow("name anywhere") << int(ProductField::Name) << "桌" << "" << false
                                   << QStringList({"2001", "0102"});
    QTest::newRow("stopped rows when asked") << int(ProductField::Name) << "桌" << "" << true
                                             << QStringList({"2001", "0102", "0103"});
    // 家具 includes its sub-category 家具\桌. 2001 comes first, before 0102, as it was entered first.
    QTest::newRow("category, in entry order") << int(ProductField::None) << "" << "\\\\家具" << false
                                              << QStringList({"2001", "0102"});
    // A backslash root lists every product that is not stopped.
    QTest::newRow("root category") << int(ProductField::None) << "" << "\\\\" << false
                                   << QStringList({"2001", "0102", "3001"});
}

void TstProducts::listSearch()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(bool, stopped);
    QFETCH(QStringList, expected);
    test::TestDb db;
    auto &dm = db.dm();
    addProduct(dm, product("2001", "木桌", "ABZ01", "\\\\家具\\桌"));
    addProduct(dm, product("0102", "铁桌", "01TZ", "\\\\家具"));
    addProduct(dm, product("3001", "台灯", "TD", "\\\\灯具"));
    ProductRecord s = product("0103", "旧桌", "JZ", "\\\\家具");
    s.stopped = true;
    addProduct(dm, s);
    QCOMPARE(column(dm, productListQuery(db.engine(), {ProductField(field), text, category, stopped})), expected);
}

void TstProducts::renameRefreshesLaunchesAndProductLinesOnly()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProduct(dm, product("P1"));
    QVERIFY(dm.ExecSql("insert into ProductTC(F_JHcode, F_code, F_name) values('J1', 'P1', '旧名')"));
    QVERIFY(dm.ExecSql("insert into jhDepotD(F_Code, F_GoodCode, F_GoodName) values('J1', 'P1', '旧名')"));
    // Bills of kinds 3 and -3 are expected to take the new name. The flag-1 line of a kind -2 bill
    // does too, while the flag-0 line of kind 2 and bills of kinds -5 and 5 keep 旧名.
    addBill(dm, "PJ", 3, "P1");
    addBill(dm, "PC", -3, "P1");
    addBill(dm, "LC", -2, "P1", 1); // product line of a requisition
    addBill(dm, "LT", 2, "P1", 0);  // an ordinary line that happens to carry the code
    addBill(dm, "XS", -5, "P1");
    addBill(dm, "XT", 5, "P1");
    ProductRecord p = loadProduct(dm, id);
    p.name = "新名";
    p.spec = "新规格";
    const SaveResult r = saveProduct(dm, p, {}, id);
    QVERIFY2(r.ok, qPrintable(r.message));
    auto name = [&](const QString &bill) {
        return dm.QueryText("select F_GoodName from depotD where F_Code = ?", {bill});
    };
    // ProductTC takes both the new name and the new spec.
    QCOMPARE(dm.QueryText("select F_name from ProductTC"), QString("新名"));
    QCOMPARE(dm.QueryText("select F_spec from ProductTC"), QString("新规格"));
    QCOMPARE(name("PJ"), QString("新名"));
    QCOMPARE(name("PC"), QString("新名"));
    QCOMPARE(name("LC"), QString("新名"));
    QCOMPARE(name("LT"), QString("旧名"));
    QCOMPARE(name("XS"), QString("旧名"));
    QCOMPARE(name("XT"), QString("旧名"));
    // The jhDepotD line keeps its copy.
    QCOMPARE(dm.QueryText("select F_GoodName from jhDepotD"), QString("旧名"));
}

void TstProducts::newProductStoresItsLines()
{
    test::TestDb db;
    auto &dm = db.dm();
    // The line with code "  " is blank once trimmed and is not stored.
    QList<BomLine> lines{line("M1", 2, 1.5), line("M2", 1), line("  ", 3), line("M3", 4)};
    for (BomLine &l : lines)
        l.mainCode = kNewRowCode;
    const SaveResult r = saveProduct(dm, product(" P1 "), lines);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.code, QString("P1"));
    QCOMPARE(column(dm, bomLinesQuery("P1"), "F_goodCode"), QStringList({"M1", "M2", "M3"}));
    QCOMPARE(count(dm, "select count(*) from ProductDetail where F_mainCode <> 'P1'"), 0);
    // The total is amount × price: 2 × 1.5 = 3.0.
    QCOMPARE(dm.QueryNumber("select F_totalprice from ProductDetail where F_goodCode = 'M1'"), 3.0);
}

void TstProducts::editedLineListIsWrittenAsOneBatch()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProduct(dm, product("P1"), {line("M1", 1), line("M2", 1), line("M3", 1)});
    addProduct(dm, product("P2"), {line("M1", 5)});
    QList<BomLine> lines = loadBomLines(dm, "P1");
    QCOMPARE(lines.size(), 3);
    lines[0].amount = 7;          // changed
    // Removals are passed by line key. The line is taken out of the list so it is not also saved.
    const qint64 removed = lines.takeAt(1).id;
    // After takeAt, index 1 is the former M3 line. Clearing its code drops that line.
    lines[1].goodCode.clear();    // cleared: dropped at the save
    lines << line("M4", 2);       // added
    QVERIFY(saveProduct(dm, loadProduct(dm, id), lines, id, {removed}).ok);
    QCOMPARE(column(dm, bomLinesQuery("P1"), "F_goodCode"), QStringList({"M1", "M4"}));
    QCOMPARE(dm.QueryNumber("select F_amount from ProductDetail where F_mainCode = 'P1' and F_goodCode = 'M1'"), 7.0);
    // P2's M1 line is untouched, so removal goes by key and not by material code.
    QCOMPARE(column(dm, bomLinesQuery("P2"), "F_goodCode"), QStringList{"M1"});
}

void TstProducts::lineAddedElsewhereSurvivesTheSave()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProduct(dm, product("P1"), {line("M1", 1), line("M2", 1)});
    QList<BomLine> lines = loadBomLines(dm, "P1");
    QSqlQuery other(db.openSecond("ws2"));
    // The line is added by another connection after this one loaded its lines.
    QVERIFY(other.exec("insert into ProductDetail(F_mainCode, F_goodCode, F_amount) values('P1', 'M3', 4)"));
    const qint64 removed = lines.takeAt(1).id;
    QVERIFY(saveProduct(dm, loadProduct(dm, id), lines, id, {removed}).ok);
    // M3 survives because the save deletes only the listed keys instead of replacing all of P1's
    // lines.
    QCOMPARE(column(dm, bomLinesQuery("P1"), "F_goodCode"), QStringList({"M1", "M3"}));
}

void TstProducts::updateOfLineDeletedElsewhereFails()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProduct(dm, product("P1"), {line("M1", 1), line("M2", 1)});
    QList<BomLine> lines = loadBomLines(dm, "P1");
    QSqlQuery other(db.openSecond("ws2"));
    // The M1 line, which the save will try to update, is deleted elsewhere.
    QVERIFY(other.exec("delete from ProductDetail where F_goodCode = 'M1'"));
    ProductRecord p = loadProduct(dm, id);
    p.name = "新名";
    lines[0].amount = 5;
    lines[1].amount = 6;
    lines << line("M4", 1);
    const SaveResult r = saveProduct(dm, p, lines, id);
    QVERIFY(!r.ok);
    // The whole save is undone: the name is unchanged, M2 keeps amount 1 and M4 is not added.
    QCOMPARE(r.message, QString("保存失败：物料清单中有原料已被其他用户删除，请重新打开该产品后再修改！"));
    QCOMPARE(r.kind, int(MsgError));
    QCOMPARE(loadProduct(dm, id).name, product("P1").name);
    QCOMPARE(column(dm, bomLinesQuery("P1"), "F_goodCode"), QStringList{"M2"});
    QCOMPARE(dm.QueryNumber("select F_amount from ProductDetail where F_goodCode = 'M2'"), 1.0);
}

void TstProducts::deleteRemovesBillOfMaterials()
{
    test::TestDb db;
    auto &dm = db.dm();
    addProduct(dm, product("P1"), {line("M1", 1), line("M2", 2), line("M3", 3)});
    addProduct(dm, product("P2"), {line("M1", 1)});
    // A ProductTC row for P1 is expected to outlive the delete.
    QVERIFY(dm.ExecSql("insert into ProductTC(F_JHcode, F_code, F_name) values('J1', 'P1', 'x')"));
    QCOMPARE(count(dm, "select count(*) from ProductDetail where F_mainCode = 'P1'"), 3);
    QCOMPARE(productDeleteQuestion("P1"), QString("真的要删除当前产品编号为P1产品吗？"));
    QVERIFY(deleteProduct(dm, dm.QueryInteger("select F_ID from Product where F_code = 'P1'")).ok);
    QCOMPARE(count(dm, "select count(*) from ProductDetail where F_mainCode = 'P1'"), 0);
    QCOMPARE(count(dm, "select count(*) from Product where F_code = 'P1'"), 0);
    // P2's line and the ProductTC row remain.
    QCOMPARE(count(dm, "select count(*) from ProductDetail"), 1);
    QCOMPARE(count(dm, "select count(*) from ProductTC"), 1);
}

void TstProducts::deleteByKey_data()
{
    QTest::addColumn<QVariant>("code");
    // Two kinds of missing code: an empty text and NULL.
    QTest::newRow("empty code") << QVariant(QString(""));
    QTest::newRow("no code") << QVariant();
}

void TstProducts::deleteByKey()
{
    QFETCH(QVariant, code);
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 first = addProductsWithoutCode(dm, code);
    QVERIFY(first > 0);
    addProduct(dm, product("P1"), {line("M1", 1)});
    // 乙 has the same blank code, so the delete must go by key and remove only 甲.
    const SaveResult r = deleteProduct(dm, first);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(count(dm, "select count(*) from Product where F_name = '甲'"), 0);
    // Left over are 乙 and P1, plus the orphan line with an empty main code and P1's line.
    QCOMPARE(count(dm, "select count(*) from Product"), 2);
    QCOMPARE(count(dm, "select count(*) from ProductDetail"), 2);
}

void TstProducts::productWithoutCodeGetsOne_data()
{
    // Reuses the two no-code rows.
    deleteByKey_data();
}

void TstProducts::productWithoutCodeGetsOne()
{
    QFETCH(QVariant, code);
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProductsWithoutCode(dm, code);
    QVERIFY(id > 0);
    ProductRecord p = loadProduct(dm, id);
    QVERIFY(p.code.isEmpty());
    // The lines under a blank code are nobody's: the product does not show them.
    QVERIFY(loadBomLines(dm, p.code).isEmpty());
    p.code = " P7 ";
    // Saving the edit gives the product its trimmed code P7 and stores the new line under it.
    const SaveResult r = saveProduct(dm, p, {line("M2", 3)}, id);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.code, QString("P7"));
    QCOMPARE(loadProduct(dm, id).code, QString("P7"));
    QCOMPARE(column(dm, bomLinesQuery("P7"), "F_goodCode"), QStringList{"M2"});
    // The orphan line stays under the empty main code.
    QCOMPARE(count(dm, "select count(*) from ProductDetail where F_mainCode = ''"), 1);
    QCOMPARE(count(dm, "select count(*) from Product where F_code = 'P7'"), 1);
}

void TstProducts::editKeepsStoredOpeningValue()
{
    test::TestDb db;
    auto &dm = db.dm();
    QVERIFY(dm.ExecSql("insert into Product(F_code, F_name, F_amount, F_price, F_totalprice, F_deptUp) "
                       "values('P1', '旧名', 1.23456, 2.345678, 5.55555, 1.23456)"));
    const qint64 id = dm.QueryInteger("select F_ID from Product");
    ProductRecord p = loadProduct(dm, id);
    p.name = "新名";
    // A rename keeps the imported total 5.55555, the amount and deptUp.
    QVERIFY(saveProduct(dm, p, {}, id).ok);
    QCOMPARE(loadProduct(dm, id).totalPrice, 5.55555);
    QCOMPARE(loadProduct(dm, id).amount, 1.23456);
    QCOMPARE(loadProduct(dm, id).deptUp, 1.23456);
    p.price = 3;
    QVERIFY(saveProduct(dm, p, {}, id).ok);
    // A price change recomputes the total: 1.23456 × 3 = 3.70368.
    QCOMPARE(loadProduct(dm, id).totalPrice, 1.23456 * 3);
}

void TstProducts::editKeepsTheStoredCode()
{
    test::TestDb db;
    auto &dm = db.dm();
    const qint64 id = addProduct(dm, product("P1"), {line("M1", 1)});
    ProductRecord p = loadProduct(dm, id);
    // Unlike materials, an edit does not change a product's code: P9 is ignored and the lines stay
    // under P1.
    p.code = "P9";
    p.amount = 3;
    p.price = 2;
    const SaveResult r = saveProduct(dm, p, loadBomLines(dm, "P1"), id);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.code, QString("P1"));
    QCOMPARE(loadProduct(dm, id).code, QString("P1"));
    // The total is recomputed from the edited values: 3 × 2 = 6.
    QCOMPARE(loadProduct(dm, id).totalPrice, 6.0);
    QCOMPARE(column(dm, bomLinesQuery("P1"), "F_goodCode"), QStringList{"M1"});
}

void TstProducts::refusedSaves_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << "  " << "当前产品编号不能为空！";
    // " P1" is trimmed and matches the stored P1.
    QTest::newRow("stored code") << " P1" << "产品编号重复，请重新输入！";
}

void TstProducts::refusedSaves()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    test::TestDb db;
    auto &dm = db.dm();
    addProduct(dm, product("P1"), {line("M1", 1)});
    const SaveResult r = saveProduct(dm, product(code), {line("M2", 1), line("M3", 1)});
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(count(dm, "select count(*) from Product"), 1);
    // Neither the product nor its two lines are written.
    QCOMPARE(count(dm, "select count(*) from ProductDetail"), 1);
}

void TstProducts::codeStoredByAnotherWorkstation()
{
    test::TestDb db;
    auto &dm = db.dm();
    QSqlDatabase other = db.openSecond("ws2");
    QSqlQuery q(other);
    // The row comes from another connection, and the refusal then writes no lines either.
    QVERIFY(q.exec("insert into Product(F_code, F_name) values('P1', '别处')"));
    const SaveResult r = saveProduct(dm, product("P1"), {line("M1", 1)});
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QString("产品编号重复，请重新输入！"));
    QCOMPARE(count(dm, "select count(*) from Product"), 1);
    QCOMPARE(count(dm, "select count(*) from ProductDetail"), 0);
}

void TstProducts::typedMaterialCode()
{
    test::TestDb db;
    auto &dm = db.dm();
    MaterialRecord m;
    m.code = "M1";
    m.name = "钢板";
    m.address = "本地";
    m.price = 2;
    QVERIFY(saveMaterial(dm, m).ok);
    // The line price on bill R1, 3.5, is the expected price, not the catalogue's 2.
    addBill(dm, "R1", 1, "M1", 0, 3.5);
    BomLine l;
    l.goodCode = "M1";
    l.amount = 2;
    QString message;
    // Copies name and address from the material, sets the main code to P1 and takes the last
    // price. The total is 2 × 3.5 = 7.
    QVERIFY(fillBomLineFromMaterial(dm, l, "P1", &message));
    QCOMPARE(l.goodName, QString("钢板"));
    QCOMPARE(l.address, QString("本地"));
    QCOMPARE(l.mainCode, QString("P1"));
    QCOMPARE(l.price, 3.5);
    QCOMPARE(l.totalPrice, 7.0);
    l.goodCode = "NOPE";
    // An unknown code returns false and fills in the message.
    QVERIFY(!fillBomLineFromMaterial(dm, l, "P1", &message));
    QCOMPARE(message, QString("材料 \"NOPE\" 不存在，请检查输入？"));
}

void TstProducts::pickerSearchAndSessions()
{
    test::TestDb db;
    auto &dm = db.dm();
    addProduct(dm, product("0101", "木桌"));
    ProductRecord s = product("0102", "旧桌");
    s.stopped = true;
    addProduct(dm, s);
    addProduct(dm, product("0201", "台灯"));
    PickerSession a(dm);
    PickerSession b(dm);
    // The code pick leaves out stopped 0102.
    QCOMPARE(column(dm, productCodePickQuery()), QStringList({"0101", "0201"}));
    // The multi pick matches the code from the start and includes stopped rows.
    QCOMPARE(column(dm, productPickerQuery(db.engine(), a, {"01", {}, {}, {}})), QStringList({"0101", "0102"}));
    QVERIFY(a.take("0101"));
    // Taking 0101 hides it only from session a. Session b still sees it.
    QCOMPARE(column(dm, productPickerQuery(db.engine(), a, {{}, "桌", {}, {}})), QStringList{"0102"});
    QCOMPARE(column(dm, productPickerQuery(db.engine(), b, {{}, "桌", {}, {}})), QStringList({"0101", "0102"}));
}

void TstProducts::lastProductPrice()
{
    test::TestDb db;
    auto &dm = db.dm();
    ProductRecord p = product("P1");
    p.price = 9;
    addProduct(dm, p);
    addBill(dm, "PJ1", 3, "P1", 0, 5);
    addBill(dm, "PJ2", 3, "P1", 0, 6);
    // The later kind-3 line wins with 6, and leaving out PJ2 gives 5.
    QCOMPARE(LastProductPrice(dm, "P1", "", 3), 6.0);
    QCOMPARE(LastProductPrice(dm, "P1", "PJ2", 3), 5.0);
    // Plan bills ask with kind 1, where products do not occur.
    QCOMPARE(LastProductPrice(dm, "P1", "J1", 1), 9.0);
    // An unknown code returns 0.
    QCOMPARE(LastProductPrice(dm, "NOPE", "", 3), 0.0);
}

QTEST_GUILESS_MAIN(TstProducts)
#include "tst_products.moc"
