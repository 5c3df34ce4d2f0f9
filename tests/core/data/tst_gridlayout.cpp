/*
 * Tests the grid-layout store, RowSetModel and the xlsx export. The layout tests insert cfg_grid
 * rows, then run LoadGridLayout and SaveGridLayout by layout name and read the table back through
 * DataModule. The model tests either open a query or fill rows with setRows, apply GridColumn
 * lists with setColumns, and check footers, sorting, edits, row states and item-model consistency.
 * The export test writes a sorted model with writeGridWorkbook and reads the cells back with
 * readXlsxCells. Each database test makes its own TestDb, so no rows carry over between tests.
 */
#include "SheetFiles.h"
#include "TestDb.h"
#include "data/DataModule.h"
#include "data/GridLayoutStore.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "data/XlsxWriter.h"
#include <QAbstractItemModelTester>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::data;

namespace {

// One cfg_grid row as inserted here. The trailing members have defaults, so short initialisers
// leave the format, footer and alignment empty or zero. field is a QVariant so a SQL null field
// name can be stored.
struct LayoutRow
{
    QString name;
    QVariant field;
    QString caption;
    int width;
    bool visible;
    int order;
    QString format = {};
    int footerType = 0;
    QString footerValue = {};
    int alignment = 0;
};

// The read-only flag is always false here. QVERIFY inside this void helper returns only from the
// helper, so a failed insert records a failure but the calling test carries on.
void insertLayoutRow(DataModule &dm, const LayoutRow &r)
{
    QVERIFY(dm.ExecSql(QStringLiteral("insert into cfg_grid(F_name, F_FieldName, F_Caption, F_Width, F_Visible, "
                                      "F_ReadOnly, F_DisplayFormat, F_FooterValue, F_FooterType, F_Alignment, "
                                      "F_Order) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {r.name, r.field, r.caption, r.width, r.visible, false, r.format, r.footerValue,
                        r.footerType, r.alignment, r.order}));
}

// Field names in list order, used to compare the column order of loaded layouts.
QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList names;
    for (const GridColumn &c : columns)
        names << c.fieldName;
    return names;
}

} // namespace

class TstGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void loadAndSaveKeepOrder();
    void layoutWithoutFieldNamesChangesNothing();
    void saveWritesOnlyExistingRows();
    void modelReadsEveryEngineAlike();
    void footerSums_data();
    void footerSums();
    void footerFollowsShownRows();
    void sortIsStableAndTyped_data();
    void sortIsStableAndTyped();
    void editsMarkRows();
    void modelPassesTester();
    void excelFormats_data();
    void excelFormats();
    void exportLeavesHiddenColumnEmpty();
};

void TstGridLayout::loadAndSaveKeepOrder()
{
    test::TestDb db;
    DataModule &dm = db.dm();
    // Footer type 1 with alignment 0. The checks below show that 1 loads as FooterType::Text, 2 as
    // Sum, and alignment 2 as Right.
    insertLayoutRow(dm, {"TstLayoutA", "F_Code", "编码", 80, true, 0, {}, 1, "合  计", 0});
    insertLayoutRow(dm, {"TstLayoutA", "F_Name", "名称", 120, true, 1});
    insertLayoutRow(dm, {"TstLayoutA", "F_Amount", "数量", 70, false, 2, "0.##", 2, {}, 2});
    // A row with an empty field name; the load below skips it and returns three columns.
    insertLayoutRow(dm, {"TstLayoutA", "", "空", 50, true, 3});
    // A second layout whose row must come through the save untouched (checked at the end).
    insertLayoutRow(dm, {"tstlayoutb", "F_Other", "别的", 50, true, 0});

    // Looked up in lower case, yet TstLayoutA's rows are found, so the name lookup ignores letter
    // case.
    auto loaded = LoadGridLayout(dm, QStringLiteral("tstlayouta"));
    QVERIFY(loaded);
    QCOMPARE(fieldsOf(*loaded), (QStringList{"F_Code", "F_Name", "F_Amount"}));
    const GridColumn &amount = loaded->at(2);
    QCOMPARE(amount.caption, QStringLiteral("数量"));
    QCOMPARE(amount.width, 70);
    QVERIFY(!amount.visible);
    QCOMPARE(amount.displayFormat, QStringLiteral("0.##"));
    QCOMPARE(amount.footerType, FooterType::Sum);
    QCOMPARE(amount.alignment, ColumnAlignment::Right);
    QCOMPARE(loaded->at(0).footerType, FooterType::Text);
    QCOMPARE(loaded->at(0).footerValue, QStringLiteral("合  计"));

    // Reordered, widened and shown again, saved under another spelling.
    QList<GridColumn> changed{loaded->at(2), loaded->at(0), loaded->at(1)};
    changed[0].visible = true;
    changed[0].width = 95;
    changed[0].caption = QStringLiteral("数量(件)");
    ScopedMessageResponder messages;
    // Saved under an upper-case spelling; the reload shows the same rows were updated, in the new
    // list order.
    QVERIFY(SaveGridLayout(dm, QStringLiteral("TSTLAYOUTA"), changed));
    QVERIFY(messages.shown().isEmpty());

    auto again = LoadGridLayout(dm, QStringLiteral("TstLayoutA"));
    QVERIFY(again);
    QCOMPARE(fieldsOf(*again), (QStringList{"F_Amount", "F_Code", "F_Name"}));
    QCOMPARE(again->at(0).width, 95);
    QVERIFY(again->at(0).visible);
    QCOMPARE(again->at(0).caption, QStringLiteral("数量(件)"));
    // The display format was not touched in the list, yet survives the save and reload.
    QCOMPARE(again->at(0).displayFormat, QStringLiteral("0.##"));
    QCOMPARE(dm.QueryInteger(QStringLiteral("select count(*) from cfg_grid where F_FieldName = ?"), {"F_Other"}), 1);
    QCOMPARE(dm.QueryText(QStringLiteral("select F_Caption from cfg_grid where F_FieldName = ?"), {"F_Other"}),
             QStringLiteral("别的"));
}

// Empty, null and blank field names are all skipped, so this layout loads as nothing, just like an
// unknown name, and neither case raises a message.
void TstGridLayout::layoutWithoutFieldNamesChangesNothing()
{
    test::TestDb db;
    DataModule &dm = db.dm();
    insertLayoutRow(dm, {"tstempty", "", "甲", 50, true, 0});
    insertLayoutRow(dm, {"tstempty", QVariant(QMetaType::fromType<QString>()), "乙", 50, true, 1});
    insertLayoutRow(dm, {"tstempty", "   ", "丙", 50, true, 2});
    ScopedMessageResponder messages;
    QVERIFY(!LoadGridLayout(dm, QStringLiteral("TstEmpty")));
    QVERIFY(!LoadGridLayout(dm, QStringLiteral("nosuchlayout")));
    QVERIFY(messages.shown().isEmpty());
}

// F_Name has no cfg_grid row under tstsave, so the save inserts none (the count stays the same).
// F_Code is updated to its list position 1 and to width 75, the third argument of make.
void TstGridLayout::saveWritesOnlyExistingRows()
{
    test::TestDb db;
    DataModule &dm = db.dm();
    insertLayoutRow(dm, {"tstsave", "F_Code", "编号", 60, true, 0});
    const int before = dm.QueryInteger(QStringLiteral("select count(*) from cfg_grid"));
    QList<GridColumn> columns{GridColumn::make("F_Name", "名称", 90), GridColumn::make("F_Code", "编号", 75)};
    QVERIFY(SaveGridLayout(dm, QStringLiteral("tstsave"), columns));
    QCOMPARE(dm.QueryInteger(QStringLiteral("select count(*) from cfg_grid")), before);
    QCOMPARE(dm.QueryInteger(QStringLiteral("select F_Order from cfg_grid where F_name = ? and F_FieldName = ?"), {"tstsave", "F_Code"}), 1);
    QCOMPARE(dm.QueryInteger(QStringLiteral("select F_Width from cfg_grid where F_name = ? and F_FieldName = ?"), {"tstsave", "F_Code"}), 75);
}

void TstGridLayout::modelReadsEveryEngineAlike()
{
    test::TestDb db;
    DataModule &dm = db.dm();
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotD(F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice) "
                                      "values (?, ?, ?, ?, ?)"),
                       {"CJD1", "A01", 2.5, 1.25, 3.125}));
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotD(F_Code, F_GoodCode, F_Amount, F_Price, F_TotalPrice) "
                                      "values (?, ?, ?, ?, ?)"),
                       {"CJD1", "A02", 4, 0.1, 0.4}));
    // Only the name, field and visible columns are set; the flag is read back as a bool below.
    QVERIFY(dm.ExecSql(QStringLiteral("insert into cfg_grid(F_name, F_FieldName, F_Visible) values (?, ?, ?)"),
                       {"tstflags", "F_Code", false}));

    RowSetModel model;
    QVERIFY(model.open(dm, QStringLiteral("select F_GoodCode, F_Amount, F_Price from depotD where F_Code = ? "
                                          "order by F_GoodCode"),
                       {"CJD1"}));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    // Column names are looked up ignoring case, and the price comes back as a double.
    QCOMPARE(model.value(0, QStringLiteral("f_goodcode")).toString(), QStringLiteral("A01"));
    QCOMPARE(model.value(0, QStringLiteral("F_PRICE")).typeId(), int(QMetaType::Double));
    QCOMPARE(model.value(0, QStringLiteral("F_Price")).toDouble(), 1.25);
    QVERIFY(model.isNumericColumn(1));
    QVERIFY(model.isNumericColumn(2));
    // Numeric columns are aligned right.
    QVERIFY(model.alignment(2) & Qt::AlignRight);

    RowSetModel flags;
    QVERIFY(flags.open(dm, QStringLiteral("select F_Visible from cfg_grid where F_name = ?"), {"tstflags"}));
    QCOMPARE(flags.value(0, 0).typeId(), int(QMetaType::Bool));
    QCOMPARE(flags.value(0, 0).toBool(), false);

    ScopedMessageResponder messages;
    // A failing query returns false, leaves the model empty and raises exactly one message.
    QVERIFY(!model.open(dm, QStringLiteral("select nothing from nowhere")));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("打开操作失败，请检查数据连接... ")});
}

void TstGridLayout::footerSums_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("footer");
    // 0.1 + 0.2 + 0.7 + 1.15 shows as exactly 2.15. The comma in the picture asks for thousands
    // grouping.
    QTest::newRow("cents add up exactly") << QVariantList{0.1, 0.2, 0.7, 1.15} << "￥,0.00" << "￥2.15";
    // Each value is rounded to the picture first: three times 0.00 gives 0.00, where the raw sum
    // 0.012 would show as 0.01.
    QTest::newRow("each value counts as shown") << QVariantList{0.004, 0.004, 0.004} << "0.00" << "0.00";
    QTest::newRow("thousands") << QVariantList{999999.5, 0.5, 1000000} << "￥,0.00" << "￥2,000,000.00";
    // The text "1.5" is read as a number and the null is skipped: 1.5 + 2 = 3.5, and "0.##" drops
    // the unneeded zeros.
    QTest::newRow("numbers as text and empties") << QVariantList{"1.5", QVariant(), 2} << "0.##" << "3.5";
    QTest::newRow("negative") << QVariantList{-1.25, 0.5} << "0.00" << "-0.75";
    QTest::newRow("no picture") << QVariantList{1, 2.5} << "" << "3.5";
}

void TstGridLayout::footerSums()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, picture);
    QFETCH(QString, footer);
    RowSetModel model;
    QList<QVariantList> rows;
    for (const QVariant &v : values)
        rows << QVariantList{v};
    // One single-column row per value.
    model.setRows({"F_TotalPrice"}, rows);
    GridColumn c = GridColumn::make("F_TotalPrice", "金额");
    c.displayFormat = picture;
    c.footerType = FooterType::Sum;
    model.setColumns({c});
    QCOMPARE(model.footerText(0), footer);
}

void TstGridLayout::footerFollowsShownRows()
{
    RowSetModel model;
    model.setRows({"F_Code", "F_Amount"}, {{"A", 1}, {"B", 10}, {"C", 100}});
    GridColumn code = GridColumn::make("F_Code", "编码");
    code.footerType = FooterType::Text;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = GridColumn::make("F_Amount", "数量");
    amount.footerType = FooterType::Sum;
    amount.displayFormat = QStringLiteral("0.##");
    model.setColumns({code, amount});
    QCOMPARE(model.footerText(0), QStringLiteral("合  计"));
    // 1 + 10 + 100 = 111.
    QCOMPARE(model.footerText(1), QStringLiteral("111"));

    model.setRowFilter([](const RowView &row) { return row.value(QStringLiteral("f_code")).toString() != "B"; });
    QCOMPARE(model.rowCount(), 2);
    // With row B hidden the sum is 1 + 100 = 101.
    QCOMPARE(model.footerText(1), QStringLiteral("101"));
    // Shown row 0 is A, so removing it leaves C: 100.
    model.removeRows(0, 1);
    QCOMPARE(model.footerText(1), QStringLiteral("100"));
    model.setValue(0, QStringLiteral("F_Amount"), 7.256);
    // Row 0 is now C; 7.256 counts as 7.26 under "0.##".
    QCOMPARE(model.footerText(1), QStringLiteral("7.26"));
    model.appendRow({"D", 3});
    // D passes the filter: 7.26 + 3 = 10.26.
    QCOMPARE(model.footerText(1), QStringLiteral("10.26"));
    model.setRowFilter({});
    QCOMPARE(model.rowCount(), 3); // the removed row stays away
    // Clearing the filter brings back B: 7.26 + 10 + 3 = 20.26.
    QCOMPARE(model.footerText(1), QStringLiteral("20.26"));
}

void TstGridLayout::sortIsStableAndTyped_data()
{
    QTest::addColumn<QVariantList>("keys");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected"); // tags of the rows, in the order shown

    // Tags a–e follow the key order. Ascending: null d, 9 b, 9.5 e, then the two 10s as a before
    // c, giving "dbeca" for dates and "dbeac" here.
    QTest::newRow("numbers ascending, ties keep order")
        << QVariantList{10, 9, 10, QVariant(), 9.5} << int(Qt::AscendingOrder) << "dbeac";
    // Descending keeps tied keys in their original order (a before c) and puts the null last.
    QTest::newRow("numbers descending, ties keep order")
        << QVariantList{10, 9, 10, QVariant(), 9.5} << int(Qt::DescendingOrder) << "acebd";
    // Digits compare as text, so "10" (a) comes before "9" (b), and "a" (e) comes before "b" (c)
    // and "B" (d).
    QTest::newRow("text compares as text") << QVariantList{"10", "9", "b", "B", "a"} << int(Qt::AscendingOrder)
                                           << "abecd";
    // Null first, then 2023-12-31 twice (b before e), 2024-01-15 (c) and 2024-03-01 (a).
    QTest::newRow("dates") << QVariantList{QDate(2024, 3, 1), QDate(2023, 12, 31), QDate(2024, 1, 15), QVariant(),
                                           QDate(2023, 12, 31)}
                           << int(Qt::AscendingOrder) << "dbeca";
}

void TstGridLayout::sortIsStableAndTyped()
{
    QFETCH(QVariantList, keys);
    QFETCH(int, order);
    QFETCH(QString, expected);
    RowSetModel model;
    QList<QVariantList> rows;
    for (int i = 0; i < keys.size(); ++i)
        rows << QVariantList{QString(QChar(u'a' + i)), keys.at(i)};
    model.setRows({"F_Tag", "F_Key"}, rows);
    model.sort(1, Qt::SortOrder(order));
    QString shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown += model.value(r, 0).toString();
    QCOMPARE(shown, expected);
    QCOMPARE(model.sortColumn(), 1);
}

void TstGridLayout::editsMarkRows()
{
    RowSetModel model;
    model.setRows({"F_ID", "F_GoodCode", "F_Amount", "F_Mem"}, {{1, "A01", 2.0, ""}, {2, "A02", 3.0, ""}});
    GridColumn id = GridColumn::make("F_ID", "ID");
    id.readOnly = true;
    model.setColumns({id, GridColumn::make("F_GoodCode", "编码"), GridColumn::make("F_Amount", "数量"),
                      GridColumn::make("F_Mem", "备注")});
    // make leaves F_Mem unsortable and F_Amount sortable.
    QVERIFY(!GridColumn::make("F_Mem", "备注").sortable);
    QVERIFY(GridColumn::make("F_Amount", "数量").sortable);
    QVERIFY(!model.isDirty());

    QVERIFY(!model.setData(model.index(0, 0), "9"));           // read-only column
    // A numeric column refuses text that is not a number.
    QVERIFY(!model.setData(model.index(0, 2), "x"));           // not a number
    // The blanks are trimmed and the value is stored as 4.5; only the edited row turns Modified.
    QVERIFY(model.setData(model.index(0, 2), " 4.5 "));
    QCOMPARE(model.value(0, "F_Amount").toDouble(), 4.5);
    QCOMPARE(model.rowState(0), RowSetModel::RowState::Modified);
    QCOMPARE(model.rowState(1), RowSetModel::RowState::Clean);

    // appendRow returns the new row's index; the row starts as Inserted.
    const int added = model.appendRow();
    QCOMPARE(model.rowState(added), RowSetModel::RowState::Inserted);
    // Removing the just-inserted row records nothing, while removing clean row 1 records its F_ID
    // 2. The lookup name ignores case.
    model.removeRows(added, 1);
    model.removeRows(1, 1);
    QCOMPARE(model.removedValues("f_id"), QVariantList{2});
    QVERIFY(model.isDirty());
    // Accepting changes clears both the dirty state and the removed values.
    model.acceptChanges();
    QVERIFY(!model.isDirty());
    QVERIFY(model.removedValues("F_ID").isEmpty());
}

void TstGridLayout::modelPassesTester()
{
    RowSetModel model;
    // The tester checks the model's consistency against each signal it sends during the changes
    // below and fails the test on any breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows({"F_Code", "F_Amount", "F_Mem"}, {{"B", 2, "x"}, {"A", 1, "y"}, {"C", 3, "z"}});
    // Made after the first setRows, so the count of one below comes from the second setRows alone;
    // column changes, sorting, filtering and edits emit no loaded.
    QSignalSpy loaded(&model, &RowSetModel::loaded);
    model.setColumns({GridColumn::make("F_Amount", "数量"), GridColumn::make("F_Code", "编码"),
                      GridColumn::make("F_Missing", "无")});
    QCOMPARE(model.columnCount(), 3);
    // A column whose field is not among the rows is kept, but shows empty data.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString());
    model.sort(1, Qt::DescendingOrder);
    model.setRowFilter([](const RowView &r) { return r.value(1).toInt() > 1; });
    model.appendRow({"D", 4});
    model.insertRows(0, 2);
    model.removeRows(1, 2);
    model.setData(model.index(0, 0), "5");
    model.setRows({"F_Code", "F_Amount", "F_Mem"}, {{"E", 5, ""}});
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    model.clearRows();
    QCOMPARE(model.rowCount(), 0);
    model.setColumns({});
    // An empty column list still leaves three columns.
    QCOMPARE(model.columnCount(), 3);
}

void TstGridLayout::excelFormats_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("code");
    QTest::newRow("amount, whole") << "0.##" << 0 << "0";
    QTest::newRow("amount, two") << "0.##" << 2 << "0.00";
    // The ￥ prefix is quoted and the leading comma becomes #,##0 grouping.
    QTest::newRow("money") << "￥,0.00" << 2 << "\"￥\"#,##0.00";
    QTest::newRow("money without decimals") << "￥,0." << 0 << "\"￥\"#,##0";
    // A text suffix is quoted after the digits.
    QTest::newRow("suffix") << "0.0元" << 1 << "0.0\"元\"";
    // A picture that is not a number gives the text format "@".
    QTest::newRow("not a number picture") << "abc" << 0 << "@";
}

void TstGridLayout::excelFormats()
{
    QFETCH(QString, picture);
    QFETCH(int, decimals);
    QFETCH(QString, code);
    QCOMPARE(excelNumberFormat(picture, decimals), code);
}

void TstGridLayout::exportLeavesHiddenColumnEmpty()
{
    RowSetModel model;
    model.setRows({"F_Code", "F_Name", "F_Amount", "F_Date", "F_Price"},
                  {{"A01", "钢板", 2.5, QDate(2024, 3, 15), 3},
                   {"0012", "期初", 1, QDate(1900, 8, 14), QVariant()},
                   {"A03", "螺丝", 10, "1900-08-14", 0.125}});
    GridColumn code = GridColumn::make("F_Code", "编码");
    GridColumn name = GridColumn::make("F_Name", "名称");
    // The hidden column keeps its place: B1 has no header and B2–B4 stay empty, so later columns
    // keep the letters C, D and E.
    name.visible = false;
    GridColumn amount = GridColumn::make("F_Amount", "数量");
    amount.displayFormat = QStringLiteral("0.##");
    GridColumn date = GridColumn::make("F_Date", "日期");
    GridColumn price = GridColumn::make("F_Price", "单价");
    price.displayFormat = QStringLiteral("￥,0.00##");
    const QList<GridColumn> columns{code, name, amount, date, price};
    model.setColumns(columns);
    // Descending by code: "A03" > "A01" > "0012" puts them in sheet rows 2, 3 and 4.
    model.sort(0, Qt::DescendingOrder); // the sheet follows the order shown

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    QString error;
    QVERIFY2(writeGridWorkbook(path, QStringLiteral("原材料出入库汇总统计"), columns, model, &error), qPrintable(error));
    const test::XlsxCells book = test::readXlsxCells(path);
    QCOMPARE(book.sheetName, QStringLiteral("原材料出入库汇总统计"));
    QCOMPARE(book.cells.value("A1").text, QStringLiteral("编码"));
    QVERIFY(!book.cells.contains("B1"));
    QCOMPARE(book.cells.value("C1").text, QStringLiteral("数量"));
    QCOMPARE(book.cells.value("D1").text, QStringLiteral("日期"));
    QCOMPARE(book.cells.value("E1").text, QStringLiteral("单价"));
    for (int r = 2; r <= 4; ++r)
        QVERIFY(book.cells.value(QStringLiteral("B%1").arg(r)).text.isEmpty());

    // Rows in the order shown: A03, A01, 0012.
    QCOMPARE(book.cells.value("A2").text, QStringLiteral("A03"));
    // Codes are written as text, so "0012" keeps its leading zeros.
    QCOMPARE(book.cells.value("A2").format, QStringLiteral("@"));
    QVERIFY(!book.cells.value("A2").number);
    QCOMPARE(book.cells.value("A4").text, QStringLiteral("0012"));
    QVERIFY(!book.cells.value("A4").number);
    QCOMPARE(book.cells.value("C3").text.toDouble(), 2.5);
    QVERIFY(book.cells.value("C3").number);
    // A01's 2.5 gets "0.0" and A03's 10 gets "0": each cell shows only the decimals its value
    // needs under "0.##".
    QCOMPARE(book.cells.value("C3").format, QStringLiteral("0.0"));
    QCOMPARE(book.cells.value("C2").format, QStringLiteral("0"));
    QCOMPARE(book.cells.value("D3").text, QStringLiteral("2024-03-15"));
    QVERIFY(book.cells.value("D2").text.isEmpty()); // marker date as text
    QVERIFY(book.cells.value("D4").text.isEmpty()); // marker date as a date
    QCOMPARE(book.cells.value("E2").text.toDouble(), 0.125);
    // A03's 0.125 needs three decimals, past the picture's minimum of two; A01's 3 keeps two, and
    // 0012's null price stays empty.
    QCOMPARE(book.cells.value("E2").format, QStringLiteral("\"￥\"#,##0.000"));
    QCOMPARE(book.cells.value("E3").format, QStringLiteral("\"￥\"#,##0.00"));
    QVERIFY(book.cells.value("E4").text.isEmpty());
}

QTEST_GUILESS_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
