/*
 * Qt Test suite that drives the catalogue list windows for raw materials, products, clients and
 * suppliers against a test database. `init` builds a fresh TestDb for each test row, grants every
 * right, and seeds goods and product categories plus five materials, one of them stopped.
 * `cleanup` destroys the database, so every row starts from the same data. The tests work through
 * each window's accessors, through toolbar buttons found by object name, and through keys.
 * ScopedMessageResponder and ScopedDialogRunner answer message boxes and modal dialogs in place of
 * a person and record what was shown.
 */
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "app/uFrmMain.h"
#include "data/IniFile.h"
#include "app/WindowTable.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/Materials.h"
#include "catalogue/Partners.h"
#include "catalogue/Products.h"
#include "catalogue/uFrmCltEdit.h"
#include "catalogue/uFrmCltMan.h"
#include "catalogue/uFrmGoodGl.h"
#include "catalogue/uFrmProductGL.h"
#include "data/DataGrid.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::catalogue;

namespace {
// Every category path in the suite is built from this root with `childCategoryPath`, so the seeded
// tree and the expected search results stay consistent with each other.
const QString kRoot = kRootCategoryPath;

// Spec is derived from the code, so each row differs, for example "规格0101". Amount, price and
// total are fixed at 10 × 2.5 = 25. `init` passes `stopped` as true only for "0103", which the
// search tests expect to stay hidden.
MaterialRecord material(const QString &code, const QString &name, const QString &py, const QString &type,
                        bool stopped = false)
{
    MaterialRecord m;
    m.code = code;
    m.name = name;
    m.pyCode = py;
    m.type = type;
    m.spec = QStringLiteral("规格") + code;
    m.unit = QStringLiteral("公斤");
    m.amount = 10;
    m.price = 2.5;
    m.totalPrice = 25;
    m.stopped = stopped;
    return m;
}

// The total is derived as amount × price, so `bomLine("0101", 2, 1.5)` carries 3. The BOM footer
// test sums these totals.
BomLine bomLine(const QString &goodCode, double amount, double price)
{
    BomLine l;
    l.goodCode = goodCode;
    l.goodName = QStringLiteral("材料") + goodCode;
    l.amount = amount;
    l.price = price;
    l.totalPrice = amount * price;
    return l;
}

PartnerRecord partner(PartnerKind kind, const QString &code, const QString &name, bool stopped = false)
{
    PartnerRecord p;
    p.kind = kind;
    p.code = code;
    p.name = name;
    p.stopped = stopped;
    return p;
}

// Looks up the code field named by the window's description, then reads that column row by row.
// Comparing its result checks order as well as membership, and it works for every
// CatalogueListWindow kind.
QStringList shownCodes(const CatalogueListWindow &w)
{
    QStringList codes;
    const int f = w.rows()->fieldIndex(w.description().codeField);
    for (int r = 0; r < w.rows()->rowCount(); ++r)
        codes << w.rows()->value(r, f).toString();
    return codes;
}

// On a missing button, QVERIFY2 records the failure and returns from this helper only. The calling
// test is already marked failed when it continues.
void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();
}

// `buttonsFollowRights` overwrites these values for each of its rows. Every other test runs with
// all four rights and operator "001".
void giveAllRights(data::DataModule &dm)
{
    dm.login.sOperCode = QStringLiteral("001");
    dm.login.sOperName = QStringLiteral("测试员");
    dm.login.bNew = dm.login.bEdit = dm.login.bDel = dm.login.bSet = true;
}
} // namespace

// Each X_data/X slot pair is a data-driven test. `init` and `cleanup` run around every data row,
// not once per function.
class TstCatalogueLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowsAreRegisteredAsChildren_data();
    void windowsAreRegisteredAsChildren();
    void materialSearchNarrowsTheGrid_data();
    void materialSearchNarrowsTheGrid();
    void choosingAnotherFieldClearsTheText();
    void stoppedRowsAreRedAndHiddenUnlessAsked_data();
    void stoppedRowsAreRedAndHiddenUnlessAsked();
    void deleteAsksAndRemoves_data();
    void deleteAsksAndRemoves();
    void savedRowAloneIsSelected_data();
    void savedRowAloneIsSelected();
    void productGridShowsTheBomOfTheCurrentProduct();
    void productListSearchesOnOpenAndByCategory();
    void clientSupplierSwitchByAction();
    void menuSwitchesTheOpenPartnerWindow();
    void partnerSideListFilters();
    void eachPartnerKindKeepsItsOwnFilter();
    void duplicateClientCodeIsRefused();
    void buttonsFollowRights_data();
    void buttonsFollowRights();
    void keysDriveTheList_data();
    void keysDriveTheList();
    void editOnEmptyListIsRefused();
    void printAndDesignOpenTheReport();
    void bulkCategoryChange_data();
    void bulkCategoryChange();
    void layoutsComeFromTheDeliveredRows_data();
    void layoutsComeFromTheDeliveredRows();

private:
    // Recreated in `init` and released in `cleanup`, so no test row sees rows saved by another.
    std::unique_ptr<test::TestDb> m_db;
};

// Materials "0101" and "2001" go into steel, "0102" into the round-steel sub-category, "1001" into
// plastic, and the stopped "0103" into steel. The expected code lists in
// `materialSearchNarrowsTheGrid_data` depend on exactly this placement.
void TstCatalogueLists::init()
{
    m_db = std::make_unique<test::TestDb>();
    data::DataModule &dm = m_db->dm();
    giveAllRights(dm);
    // A failing QVERIFY in `init` stops the test row before its body runs, so the tests never work
    // on a half-seeded tree.
    QVERIFY(insertCategory(dm, CategoryKind::Goods, "001", "钢材", childCategoryPath(kRoot, "钢材")));
    QVERIFY(insertCategory(dm, CategoryKind::Goods, "001001", "圆钢",
                           childCategoryPath(childCategoryPath(kRoot, "钢材"), "圆钢")));
    QVERIFY(insertCategory(dm, CategoryKind::Goods, "002", "塑料", childCategoryPath(kRoot, "塑料")));
    QVERIFY(insertCategory(dm, CategoryKind::Products, "001", "电机", childCategoryPath(kRoot, "电机")));
    QVERIFY(insertCategory(dm, CategoryKind::Products, "002", "风扇", childCategoryPath(kRoot, "风扇")));

    const QString steel = childCategoryPath(kRoot, "钢材");
    const QString round = childCategoryPath(steel, "圆钢");
    const QString plastic = childCategoryPath(kRoot, "塑料");
    for (const MaterialRecord &m : {material("0101", "钢板", "GB", steel), material("0102", "圆钢棒", "YGB", round),
                                    material("1001", "塑料粒", "SLL", plastic), material("2001", "钢丝", "GS01", steel),
                                    material("0103", "旧钢板", "JGB", steel, true)}) {
        // `saveMaterial` reports through SaveResult rather than throwing. Its message becomes the
        // failure text.
        const SaveResult r = saveMaterial(dm, m);
        QVERIFY2(r.ok, qPrintable(r.message));
    }
}

void TstCatalogueLists::cleanup()
{
    m_db.reset();
}

// TfrmCltMan appears twice, because one class serves both partner entries and the action number
// decides which caption it takes.
void TstCatalogueLists::windowsAreRegisteredAsChildren_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("caption");
    QTest::newRow("raw materials") << "TFrmGoodGl" << 201 << "原材料管理";
    QTest::newRow("products") << "TFrmProductGL" << 202 << "产成品(BOM)管理";
    QTest::newRow("clients") << "TfrmCltMan" << 206 << "客户资料管理";
    QTest::newRow("suppliers") << "TfrmCltMan" << 207 << "供应商资料管理";
}

void TstCatalogueLists::windowsAreRegisteredAsChildren()
{
    QFETCH(QString, className);
    QFETCH(int, action);
    QFETCH(QString, caption);
    // `findWindow` looks up the registration by class name. Each catalogue list must be registered
    // as a Child window.
    const WindowEntry *entry = findWindow(className);
    QVERIFY(entry);
    QCOMPARE(int(entry->kind), int(WindowKind::Child));
    // The window is created without a parent and owned by the unique_ptr, so it is destroyed at
    // the end of the row.
    std::unique_ptr<QWidget> w(entry->create(nullptr, action));
    // The frame tells windows that serve several entries which one it is.
    if (auto *aware = dynamic_cast<ActionAware *>(w.get()))
        aware->applyAction(action);
    // The object name must equal the registered class name. The caption depends on the applied
    // action for the partner window.
    QCOMPARE(w->objectName(), className);
    QCOMPARE(w->windowTitle(), caption);
}

// Field -1 means no field is chosen. From the rows: index 0 matches pinyin anywhere, 1 matches the
// code from its start, and 2 matches the name anywhere. Worked case for "01" by code: 0101 and
// 0102 match, while 1001 and 2001 only contain "01" later. By pinyin, only 2001 ("GS01") matches.
// The stopped 0103 never appears. The steel category also brings in 0102 from its sub-category.
void TstCatalogueLists::materialSearchNarrowsTheGrid_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("codes");
    const QString steel = childCategoryPath(kRoot, "钢材");
    QTest::newRow("everything") << -1 << "" << "" << QStringList{"0101", "0102", "1001", "2001"};
    QTest::newRow("code from the start") << 1 << "01" << "" << QStringList{"0101", "0102"};
    QTest::newRow("pinyin anywhere") << 0 << "GB" << "" << QStringList{"0101", "0102"};
    QTest::newRow("pinyin 01 anywhere") << 0 << "01" << "" << QStringList{"2001"};
    QTest::newRow("name anywhere") << 2 << "钢" << "" << QStringList{"0101", "0102", "2001"};
    QTest::newRow("category with its sub-categories") << -1 << "" << steel << QStringList{"0101", "0102", "2001"};
    QTest::newRow("category and name") << 2 << "丝" << steel << QStringList{"2001"};
    QTest::newRow("sub-category") << -1 << "" << childCategoryPath(steel, "圆钢") << QStringList{"0102"};
}

void TstCatalogueLists::materialSearchNarrowsTheGrid()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(QStringList, codes);
    TFrmGoodGl w;
    // The materials window opens empty with no field chosen. The chooser offers four fields and
    // the category tree's root starts expanded.
    QCOMPARE(w.rows()->rowCount(), 0); // empty until the first search
    QCOMPARE(w.fieldChooser()->currentIndex(), -1);
    QCOMPARE(w.fieldChooser()->count(), 4);
    QVERIFY(w.categoryTree());
    QVERIFY(w.categoryTree()->isExpanded(w.categoryTree()->model()->index(0, 0)));
    if (!category.isEmpty())
        QVERIFY(w.selectCategory(category));
    w.fieldChooser()->setCurrentIndex(field);
    w.searchText()->setText(text);
    // Return in the search box runs the search, which the count label then reports as "记录数：" plus
    // the row count.
    QTest::keyClick(w.searchText(), Qt::Key_Return);
    QCOMPARE(shownCodes(w), codes);
    QCOMPARE(w.countLabel()->text(), QString("记录数：%1").arg(codes.size()));

    // A double-click on a category searches too.
    w.selectCategory(QString());
    w.categoryTree()->setCurrentIndex(w.categoryTree()->model()->index(0, 0));
    emit w.categoryTree()->doubleClicked(w.categoryTree()->currentIndex());
    QCOMPARE(w.currentSearch().categoryPath, QString());
}

// Changing the chosen field drops text typed for the previous field.
void TstCatalogueLists::choosingAnotherFieldClearsTheText()
{
    TFrmGoodGl w;
    w.fieldChooser()->setCurrentIndex(1);
    w.searchText()->setText("01");
    w.fieldChooser()->setCurrentIndex(2);
    QCOMPARE(w.searchText()->text(), QString());
}

// `tickSearches` says whether ticking the include-stopped box re-runs the search at once. For
// products it does not, so the body searches again by hand.
void TstCatalogueLists::stoppedRowsAreRedAndHiddenUnlessAsked_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("stoppedCode");
    QTest::addColumn<bool>("tickSearches");
    QTest::newRow("raw materials") << "goods" << "0103" << true;
    QTest::newRow("products") << "products" << "P09" << false;
    QTest::newRow("clients") << "clients" << "C09" << true;
}

void TstCatalogueLists::stoppedRowsAreRedAndHiddenUnlessAsked()
{
    QFETCH(QString, which);
    QFETCH(QString, stoppedCode);
    QFETCH(bool, tickSearches);
    data::DataModule &dm = m_db->dm();
    std::unique_ptr<CatalogueListWindow> w;
    if (which == "goods") {
        w = std::make_unique<TFrmGoodGl>();
    } else if (which == "products") {
        ProductRecord live;
        live.code = "P01";
        live.name = "电机";
        ProductRecord stopped;
        stopped.code = "P09";
        stopped.name = "旧电机";
        stopped.stopped = true;
        QVERIFY(saveProduct(dm, live, {}).ok);
        QVERIFY(saveProduct(dm, stopped, {}).ok);
        w = std::make_unique<TFrmProductGL>();
    } else {
        QVERIFY(savePartner(dm, partner(PartnerKind::Client, "C01", "甲公司")).ok);
        QVERIFY(savePartner(dm, partner(PartnerKind::Client, "C09", "乙公司", true)).ok);
        w = std::make_unique<TfrmCltMan>();
    }
    // A default search never shows the stopped record, whichever window kind is under test.
    w->search();
    QVERIFY(!shownCodes(*w).isEmpty());
    QVERIFY(!shownCodes(*w).contains(stoppedCode));

    w->includeStopped()->setChecked(true);
    if (!tickSearches) {
        // Only the next search takes the box into account.
        QVERIFY(!shownCodes(*w).contains(stoppedCode));
        w->search();
    }
    // `other` is any non-stopped neighbour: row 1 when the stopped row is first, otherwise row 0.
    // Each setup provides at least two rows, so it exists.
    const int row = shownCodes(*w).indexOf(stoppedCode);
    QVERIFY(row >= 0);
    const int other = row == 0 ? 1 : 0;
    // Columns 0 and 1 both carry the marking: a red foreground on a background in the palette's
    // button colour, while the other row's text is not red.
    for (int c : {0, 1}) {
        const QModelIndex stopped = w->rows()->index(row, c);
        QCOMPARE(stopped.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(stopped.data(Qt::BackgroundRole).value<QBrush>().color(), w->palette().color(QPalette::Button));
        QVERIFY(w->rows()->index(other, c).data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::red));
    }
}

// Each row deletes the middle one of three records, so the check on the current row afterwards
// sees a following row move up.
void TstCatalogueLists::deleteAsksAndRemoves_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title"); // empty: the question's own
    const QString system = QStringLiteral("系统提示");
    QTest::newRow("raw material") << "goods" << "0102" << "真的要删除商品圆钢棒吗？" << system;
    QTest::newRow("product and its bill of materials") << "products" << "P02" << "真的要删除当前产品编号为P02产品吗？"
                                                       << QString();
    QTest::newRow("client") << "clients" << "C02" << "真的要删除当前客户名称为：“乙公司”的资料吗？" << system;
    QTest::newRow("supplier") << "suppliers" << "C02" << "真的要删除当前供应商名称为：“乙公司”的资料吗？" << system;
}

void TstCatalogueLists::deleteAsksAndRemoves()
{
    QFETCH(QString, which);
    QFETCH(QString, code);
    QFETCH(QString, question);
    QFETCH(QString, title);
    data::DataModule &dm = m_db->dm();
    std::unique_ptr<CatalogueListWindow> w;
    if (which == "goods") {
        w = std::make_unique<TFrmGoodGl>();
    } else if (which == "products") {
        // Every product gets two BOM lines, so the product row can check that deleting a product
        // also removes its lines.
        for (const char *c : {"P01", "P02", "P03"}) {
            ProductRecord p;
            p.code = c;
            p.name = QString("产品") + c;
            QVERIFY(saveProduct(dm, p, {bomLine("0101", 2, 1), bomLine("1001", 1, 3)}).ok);
        }
        w = std::make_unique<TFrmProductGL>();
    } else {
        const PartnerKind kind = which == "clients" ? PartnerKind::Client : PartnerKind::Supplier;
        const PartnerKind otherKind = which == "clients" ? PartnerKind::Supplier : PartnerKind::Client;
        QVERIFY(savePartner(dm, partner(kind, "C01", "甲公司")).ok);
        QVERIFY(savePartner(dm, partner(kind, "C02", "乙公司")).ok);
        QVERIFY(savePartner(dm, partner(kind, "C03", "丙公司")).ok);
        // The other partner kind gets the same code "C02". The final count shows that deleting
        // from one kind leaves only one t_client row with that code, the other kind's.
        QVERIFY(savePartner(dm, partner(otherKind, "C02", "乙公司")).ok);
        auto clt = std::make_unique<TfrmCltMan>();
        // `applyAction` selects client or supplier mode before the first search. Without it the
        // window would list its default kind.
        clt->applyAction(kind == PartnerKind::Client ? 206 : 207);
        w = std::move(clt);
    }
    w->search();
    const QStringList before = shownCodes(*w);
    w->grid()->moveToRow(before.indexOf(code));

    // Answers are consumed in order: the first delete is cancelled and must leave the list
    // unchanged, and the second is confirmed.
    ScopedMessageResponder messages({AnswerCancel, AnswerOk});
    click(*w, "tbDel");
    QCOMPARE(shownCodes(*w), before);
    click(*w, "tbDel");
    QCOMPARE(messages.texts(), (QStringList{question, question}));
    QCOMPARE(messages.shown().first().kind, int(MsgQuestion));
    QCOMPARE(messages.shown().first().title, title);
    QStringList after = before;
    after.removeAll(code);
    QCOMPARE(shownCodes(*w), after);
    // After removal the current row keeps its index, which now holds the record that followed the
    // deleted one.
    QCOMPARE(w->grid()->currentRow(), before.indexOf(code)); // the next row moves up
    if (which == "products")
        QCOMPARE(loadBomLines(dm, code).size(), 0);
    if (which == "suppliers" || which == "clients")
        QCOMPARE(dm.QueryInteger("select count(*) from t_client where F_Code = ?", {code}), 1);
}

// The two rows confirm the edit dialog either with its OK button or with Ctrl+S typed into the
// name field.
void TstCatalogueLists::savedRowAloneIsSelected_data()
{
    QTest::addColumn<bool>("ctrlS");
    QTest::newRow("确定") << false;
    QTest::newRow("Ctrl+S") << true;
}

void TstCatalogueLists::savedRowAloneIsSelected()
{
    QFETCH(bool, ctrlS);
    TFrmGoodGl w;
    w.search();
    // After a full search, rows are 0101, 0102, 1001 and 2001, so row 2 is "1001". Its id is kept
    // to find the same record after saving.
    const int row = 2;
    const qint64 id = w.rowIds().at(row);
    w.grid()->moveToRow(row);
    ScopedMessageResponder messages;
    // The runner receives each modal dialog the window opens, and the int it returns is taken as
    // that dialog's result.
    ScopedDialogRunner runner([&](QDialog *d) {
        auto *name = d->findChild<QLineEdit *>("edtName");
        name->setText(QStringLiteral("改过的名字"));
        // Ctrl is still held when the list moves to the saved row.
        if (ctrlS) {
            // A key press only reaches the dialog once it is shown and exposed. If exposure never
            // happens, the dialog is rejected so the test does not wait on it.
            d->show();
            if (!QTest::qWaitForWindowExposed(d))
                return int(QDialog::Rejected);
            QTest::keyPress(name, Qt::Key_S, Qt::ControlModifier);
        }
        else {
            d->findChild<QPushButton *>("btnOk")->click();
        }
        return d->result();
    });
    w.editRecord();
    // Selection and current row are read while Ctrl is still down. The key release comes only
    // afterwards, so the check covers the held-modifier case the earlier comment describes.
    const QList<qint64> selected = w.selectedIds();
    const int current = w.grid()->currentRow();
    if (ctrlS)
        QTest::keyRelease(w.grid()->view(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(messages.texts().isEmpty());
    // The edited row is located through the current row, not the old index. The new name and the
    // unchanged id must both be there, and it must be the only selected id.
    QCOMPARE(w.rows()->value(current, "F_name").toString(), QStringLiteral("改过的名字"));
    QCOMPARE(w.rowIds().at(current), id);
    QCOMPARE(selected, QList<qint64>{id});
}

void TstCatalogueLists::productGridShowsTheBomOfTheCurrentProduct()
{
    data::DataModule &dm = m_db->dm();
    ProductRecord a;
    a.code = "P01";
    a.name = "电机";
    ProductRecord b;
    b.code = "P02";
    b.name = "风扇";
    QVERIFY(saveProduct(dm, a, {bomLine("0101", 2, 1.5), bomLine("1001", 0.5, 4)}).ok);
    QVERIFY(saveProduct(dm, b, {bomLine("2001", 3, 2)}).ok);

    TFrmProductGL w;
    w.resize(1000, 700);
    // The product list fills on construction without a `search()` call, and the BOM grid follows
    // the first product.
    QCOMPARE(shownCodes(w), (QStringList{"P01", "P02"}));
    DataGrid *bom = w.bomGrid();
    data::RowSetModel *lines = bom->rowSet();
    QCOMPARE(lines->rowCount(), 2);
    QCOMPARE(lines->value(0, "F_goodCode").toString(), QString("0101"));
    QVERIFY(bom->isFooterVisible());
    const int codeColumn = lines->columnOfField("F_goodCode");
    const int amountColumn = lines->columnOfField("F_amount");
    const int totalColumn = lines->columnOfField("F_totalprice");
    QCOMPARE(bom->footerText(codeColumn), QString("合  计"));
    // P01's lines give amounts 2 + 0.5 = 2.5 and totals 2×1.5 + 0.5×4 = 3 + 2 = 5.0. The footer
    // text shows the amount total.
    QCOMPARE(lines->columnTotal(amountColumn), 2.5);
    QCOMPARE(lines->columnTotal(totalColumn), 5.0);
    QVERIFY(bom->footerText(amountColumn).contains("2.5"));

    // Moving to P02 reloads the lines: its single line has amount 3.
    w.grid()->next();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->value(0, "F_goodCode").toString(), QString("2001"));
    QCOMPARE(lines->columnTotal(amountColumn), 3.0);
    QVERIFY(bom->footerText(amountColumn).contains("3"));

    // A search that finds nothing leaves no lines behind.
    w.fieldChooser()->setCurrentIndex(1);
    w.searchText()->setText("none");
    w.search();
    QCOMPARE(lines->rowCount(), 0);
}

// The loop pre-increments `i` inside `arg`, giving P1 (motors), P2 (fans) and P3 (motors).
void TstCatalogueLists::productListSearchesOnOpenAndByCategory()
{
    data::DataModule &dm = m_db->dm();
    const QString motors = childCategoryPath(kRoot, "电机");
    const QString fans = childCategoryPath(kRoot, "风扇");
    int i = 0;
    for (const QString &type : {motors, fans, motors}) {
        ProductRecord p;
        p.code = QString("P%1").arg(++i);
        p.name = "产品";
        p.type = type;
        QVERIFY(saveProduct(dm, p, {}).ok);
    }
    TFrmProductGL w;
    QCOMPARE(shownCodes(w), (QStringList{"P1", "P2", "P3"}));
    QVERIFY(w.selectCategory(fans));
    // Selecting a category alone does not search. The emitted double-click does, leaving only the
    // fan product P2.
    emit w.categoryTree()->doubleClicked(w.categoryTree()->currentIndex());
    QCOMPARE(shownCodes(w), QStringList{"P2"});
}

// One window instance switches between clients and suppliers. Each switch changes title, grid
// layout, export title, report template and rows together.
void TstCatalogueLists::clientSupplierSwitchByAction()
{
    data::DataModule &dm = m_db->dm();
    QVERIFY(savePartner(dm, partner(PartnerKind::Client, "001", "客户甲")).ok);
    QVERIFY(savePartner(dm, partner(PartnerKind::Client, "002", "客户乙")).ok);
    QVERIFY(savePartner(dm, partner(PartnerKind::Supplier, "001", "供应商甲")).ok);

    TfrmCltMan w;
    w.applyAction(206);
    QCOMPARE(w.windowTitle(), QString("客户资料管理"));
    // The layout name is compared in lower case, since only its letters matter here.
    QCOMPARE(w.grid()->layoutName().toLower(), QString("cltman"));
    QCOMPARE(shownCodes(w), (QStringList{"001", "002"}));
    QCOMPARE(w.description().exportTitle, QString("客户资料列表"));

    w.applyAction(207);
    QCOMPARE(w.kind(), PartnerKind::Supplier);
    QCOMPARE(w.windowTitle(), QString("供应商资料管理"));
    QCOMPARE(w.grid()->layoutName().toLower(), QString("supman"));
    QCOMPARE(w.description().exportTitle, QString("供应商资料列表"));
    QCOMPARE(w.description().reports.first().templateName, QString("frSupMan"));
    QCOMPARE(w.rows()->value(0, "F_Name").toString(), QString("供应商甲"));
    QCOMPARE(w.rows()->rowCount(), 1);

    // Switching back re-queries, so both clients return and the client report template is
    // restored.
    w.applyAction(206);
    QCOMPARE(w.rows()->rowCount(), 2);
    QCOMPARE(w.description().reports.first().templateName, QString("frcltMan"));
}

void TstCatalogueLists::menuSwitchesTheOpenPartnerWindow()
{
    data::DataModule &dm = m_db->dm();
    // The data module's config is pointed at an ini file in the test's scratch directory before
    // the main window is built.
    dm.setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + "/Config.ini"));
    QVERIFY(savePartner(dm, partner(PartnerKind::Client, "001", "客户甲")).ok);
    QVERIFY(savePartner(dm, partner(PartnerKind::Supplier, "001", "供应商甲")).ok);
    ScopedMessageResponder messages;
    TFrmMain main;
    QWidget *clients = main.OpenForm("TfrmCltMan", 206);
    QVERIFY(clients);
    QCOMPARE(clients->windowTitle(), QString("客户资料管理"));
    // Opening the same class with the other action reuses the open partner window and switches it,
    // instead of adding a second MDI child.
    QWidget *suppliers = main.OpenForm("TfrmCltMan", 207);
    QCOMPARE(suppliers, clients);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    auto *w = qobject_cast<TfrmCltMan *>(suppliers);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("供应商资料管理"));
    QCOMPARE(w->rows()->value(0, "F_Name").toString(), QString("供应商甲"));

    // 退出 closes the child window with its frame.
    QPointer<QWidget> alive(w);
    click(*w, "tbClose");
    QTRY_VERIFY(!alive);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
}

void TstCatalogueLists::partnerSideListFilters()
{
    data::DataModule &dm = m_db->dm();
    // t_code rows with F_type "empname", "clttype" and "suptype" feed the side filter list. Only
    // the client-side values should appear for clients.
    QVERIFY(dm.ExecSql("insert into t_code(F_name, F_type) values(?, ?)", {"张三", "empname"}));
    QVERIFY(dm.ExecSql("insert into t_code(F_name, F_type) values(?, ?)", {"李四", "empname"}));
    QVERIFY(dm.ExecSql("insert into t_code(F_name, F_type) values(?, ?)", {"批发", "clttype"}));
    QVERIFY(dm.ExecSql("insert into t_code(F_name, F_type) values(?, ?)", {"原料商", "suptype"}));
    PartnerRecord a = partner(PartnerKind::Client, "001", "甲");
    a.empName = "张三";
    a.type = "批发";
    PartnerRecord b = partner(PartnerKind::Client, "002", "乙");
    b.empName = "李四";
    QVERIFY(savePartner(dm, a).ok);
    QVERIFY(savePartner(dm, b).ok);

    TfrmCltMan w;
    w.applyAction(206);
    QTreeWidget *list = w.filterList();
    QCOMPARE(list->headerItem()->text(0), QString("业务员"));
    QCOMPARE(list->topLevelItem(0)->text(0), QString("全部"));
    // The number of entries must equal what `partnerListValues` reports for clients grouped by
    // employee name.
    QCOMPARE(list->topLevelItemCount(), partnerListValues(dm, PartnerKind::Client, PartnerListBy::EmpName).size());
    const QList<QTreeWidgetItem *> li = list->findItems("李四", Qt::MatchExactly);
    QCOMPARE(li.size(), 1);
    list->setCurrentItem(li.first());
    // `setCurrentItem` does not emit `itemClicked`, so the signal is raised by hand to make the
    // list filter the grid.
    emit list->itemClicked(li.first(), 0);
    QCOMPARE(shownCodes(w), QStringList{"002"});

    // Grouping by index 1 rebuilds the list with the type values and resets the choice to 全部,
    // which shows all clients again.
    w.listBy()->setCurrentIndex(1);
    QCOMPARE(list->headerItem()->text(0), QString("类  型"));
    QCOMPARE(list->currentItem()->text(0), QString("全部"));
    QCOMPARE(shownCodes(w), (QStringList{"001", "002"}));
    QVERIFY(list->findItems("原料商", Qt::MatchExactly).isEmpty()); // the supplier kinds stay out
    const QList<QTreeWidgetItem *> wholesale = list->findItems("批发", Qt::MatchExactly);
    QCOMPARE(wholesale.size(), 1);
    list->setCurrentItem(wholesale.first());
    emit list->itemClicked(wholesale.first(), 0);
    QCOMPARE(shownCodes(w), QStringList{"001"});
}

// Filter state is kept per partner kind. Switching kind stores one side's field, text and list
// choice and restores the other's.
void TstCatalogueLists::eachPartnerKindKeepsItsOwnFilter()
{
    data::DataModule &dm = m_db->dm();
    QVERIFY(dm.ExecSql("insert into t_code(F_name, F_type) values(?, ?)", {"原料商", "suptype"}));
    PartnerRecord steel = partner(PartnerKind::Supplier, "002", "钢铁公司");
    steel.type = "原料商";
    QVERIFY(savePartner(dm, partner(PartnerKind::Supplier, "001", "供应商甲")).ok);
    QVERIFY(savePartner(dm, steel).ok);
    QVERIFY(savePartner(dm, partner(PartnerKind::Client, "001", "客户甲")).ok);

    TfrmCltMan w;
    w.applyAction(207);
    w.fieldChooser()->setCurrentIndex(1); // 名  称
    w.searchText()->setText("钢铁");
    w.listBy()->setCurrentIndex(1);
    const QList<QTreeWidgetItem *> type = w.filterList()->findItems("原料商", Qt::MatchExactly);
    QCOMPARE(type.size(), 1);
    w.filterList()->setCurrentItem(type.first());
    // The name field holding "钢铁" and the type 原料商 together leave only supplier 002.
    w.search();
    QCOMPARE(shownCodes(w), QStringList{"002"});

    // The client list starts from its own, empty filter.
    w.applyAction(206);
    QCOMPARE(w.fieldChooser()->currentIndex(), -1);
    QCOMPARE(w.searchText()->text(), QString());
    QCOMPARE(w.listBy()->currentIndex(), 0);
    QCOMPARE(w.filterList()->currentItem()->text(0), QString("全部"));
    QCOMPARE(shownCodes(w), QStringList{"001"});

    ScopedMessageResponder messages;
    // The continue box is unticked when present, so the dialog closes after one save instead of
    // offering another entry.
    ScopedDialogRunner runner([&](QDialog *d) {
        if (auto *more = d->findChild<QCheckBox *>("chkContinue"))
            more->setChecked(false);
        d->findChild<QLineEdit *>("edtCode")->setText("002");
        d->findChild<QLineEdit *>("edtName")->setText("客户乙");
        d->findChild<QPushButton *>("btnOk")->click();
        return d->result();
    });
    click(w, "tbNew");
    QVERIFY(messages.texts().isEmpty());
    // The new client shows up because the client side's filter is empty. No message means the save
    // was accepted.
    QCOMPARE(shownCodes(w), (QStringList{"001", "002"}));

    // Back to suppliers: their filter is as it was left.
    w.applyAction(207);
    // Returning to suppliers restores field 1, the text and the 原料商 item, and the grid shows the
    // matching row again.
    QCOMPARE(w.fieldChooser()->currentIndex(), 1);
    QCOMPARE(w.searchText()->text(), QString("钢铁"));
    QCOMPARE(w.filterList()->currentItem()->text(0), QString("原料商"));
    QCOMPARE(shownCodes(w), QStringList{"002"});
    w.applyAction(206);
    QCOMPARE(w.searchText()->text(), QString());
    QCOMPARE(shownCodes(w), (QStringList{"001", "002"}));
}

void TstCatalogueLists::duplicateClientCodeIsRefused()
{
    data::DataModule &dm = m_db->dm();
    // A supplier with code "001" exists before the first client is entered. The first entry of
    // "001" must still succeed.
    QVERIFY(savePartner(dm, partner(PartnerKind::Supplier, "001", "供应商甲")).ok);
    TfrmCltMan w;
    w.applyAction(206);
    ScopedMessageResponder messages;
    // Each dialog takes the next code with `takeFirst`. Both are "001", so the second entry
    // collides with the client just saved.
    QStringList typed{"001", "001"};
    QStringList titles;
    ScopedDialogRunner runner([&](QDialog *d) {
        titles << d->windowTitle();
        auto *code = d->findChild<QLineEdit *>("edtCode");
        auto *name = d->findChild<QLineEdit *>("edtName");
        auto *more = d->findChild<QCheckBox *>("chkContinue");
        auto *ok = d->findChild<QPushButton *>("btnOk");
        if (!code || !name || !ok)
            return int(QDialog::Rejected);
        if (more)
            more->setChecked(false);
        code->setText(typed.takeFirst());
        name->setText("客户甲");
        ok->click();
        // When OK did not accept, the dialog is rejected. This raises the unsaved-changes question
        // recorded in the messages.
        if (d->result() != QDialog::Accepted)
            d->reject(); // the person gives up after the message
        return d->result();
    });
    click(w, "tbNew");
    QCOMPARE(shownCodes(w), QStringList{"001"}); // a supplier with the same code does not stand in the way
    QCOMPARE(w.grid()->currentRow(), 0);
    click(w, "tbNew");
    QCOMPARE(titles, (QStringList{"客户资料 - 新增", "客户资料 - 新增"}));
    // Giving up on the refused entry asks before the typed form is dropped.
    QCOMPARE(messages.texts(), (QStringList{"客户编号重复，请重新输入！", "当前记录尚未保存，真的要放弃所做的修改吗？"}));
    // Under the F_operFlag = 1 filter exactly one row carries code "001", so the refused entry was
    // not written.
    QCOMPARE(dm.QueryInteger("select count(*) from t_client where F_Code = ? and F_operFlag = 1", {"001"}), 1);
    QCOMPARE(shownCodes(w), QStringList{"001"});
}

void TstCatalogueLists::buttonsFollowRights_data()
{
    QTest::addColumn<QString>("oper");
    QTest::addColumn<bool>("bNew");
    QTest::addColumn<bool>("bEdit");
    QTest::addColumn<bool>("bDel");
    QTest::addColumn<bool>("bSet");
    QTest::addColumn<bool>("designEnabled");
    QTest::newRow("all rights") << "001" << true << true << true << true << true;
    QTest::newRow("none") << "001" << false << false << false << false << false;
    QTest::newRow("new only") << "001" << true << false << false << false << false;
    QTest::newRow("delete only") << "001" << false << false << true << false << false;
    // Across the "001" rows, design follows bSet. Operator "000" keeps design enabled even with no
    // rights at all.
    QTest::newRow("super user designs") << "000" << false << false << false << false << true;
}

void TstCatalogueLists::buttonsFollowRights()
{
    QFETCH(QString, oper);
    QFETCH(bool, bNew);
    QFETCH(bool, bEdit);
    QFETCH(bool, bDel);
    QFETCH(bool, bSet);
    QFETCH(bool, designEnabled);
    data::LoginState &login = m_db->dm().login;
    login.sOperCode = oper;
    login.bNew = bNew;
    login.bEdit = bEdit;
    login.bDel = bDel;
    login.bSet = bSet;
    // The windows are built after the rights are set, and each of the three kinds must show the
    // same button states.
    std::unique_ptr<CatalogueListWindow> windows[] = {std::make_unique<TFrmGoodGl>(),
                                                      std::make_unique<TFrmProductGL>(),
                                                      std::make_unique<TfrmCltMan>()};
    for (const auto &w : windows) {
        QCOMPARE(w->findChild<QToolButton *>("tbNew")->isEnabled(), bNew);
        QCOMPARE(w->findChild<QToolButton *>("tbEdit")->isEnabled(), bEdit);
        QCOMPARE(w->findChild<QToolButton *>("tbDel")->isEnabled(), bDel);
        QCOMPARE(w->findChild<QToolButton *>("tbSet")->isEnabled(), designEnabled);
        // Navigation, print, export and close stay enabled whatever rights the operator holds.
        for (const char *always : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbExport", "tbClose"})
            QVERIFY2(w->findChild<QToolButton *>(always)->isEnabled(), always);
    }
    // Without the right to delete, the Delete key asks nothing.
    ScopedMessageResponder messages;
    // With delete rights, `deleteRecord` asks its question and the default responder answers it.
    // Without them, no message appears at all.
    windows[0]->search();
    windows[0]->deleteRecord();
    QCOMPARE(messages.shown().isEmpty(), !bDel);
}

void TstCatalogueLists::keysDriveTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("row");
    // With four rows, End from 0 reaches 3 and Home from 2 reaches 0. The page keys here move one
    // row: 1 to 2 and 2 to 1, and PgUp at row 0 stays at 0.
    QTest::newRow("End") << int(Qt::Key_End) << 0 << 3;
    QTest::newRow("Home") << int(Qt::Key_Home) << 2 << 0;
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 1 << 2;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 2 << 1;
    QTest::newRow("PgUp at the top") << int(Qt::Key_PageUp) << 0 << 0;
}

void TstCatalogueLists::keysDriveTheList()
{
    QFETCH(int, key);
    QFETCH(int, startRow);
    QFETCH(int, row);
    TFrmGoodGl w;
    // Key events reach the grid only in an active window with focus, hence showing, activating and
    // waiting before any key click.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.search();
    w.grid()->moveToRow(startRow);
    w.grid()->view()->setFocus();
    QTest::keyClick(w.grid()->view(), Qt::Key(key));
    QCOMPARE(w.grid()->currentRow(), row);

    // Ctrl+A opens the new-material dialog, Ctrl+E the change dialog, Esc closes.
    QStringList titles;
    // Every dialog is rejected after its title is recorded, so neither Ctrl+A nor Ctrl+E changes
    // data.
    ScopedDialogRunner runner([&](QDialog *d) {
        titles << d->windowTitle();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w.grid()->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.grid()->view(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(titles, (QStringList{"商品信息编辑 - 新增", "商品信息编辑 - 修改"}));
    // Delete asks once, and the Cancel answer keeps the row. Escape then closes the window itself.
    ScopedMessageResponder messages({AnswerCancel});
    QTest::keyClick(w.grid()->view(), Qt::Key_Delete);
    QCOMPARE(messages.texts().size(), 1);
    QTest::keyClick(w.grid()->view(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// On a never-searched, empty list, edit reports an error without opening the dialog, and delete
// asks nothing.
void TstCatalogueLists::editOnEmptyListIsRefused()
{
    TFrmGoodGl w;
    int dialogs = 0;
    ScopedDialogRunner runner([&](QDialog *) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    ScopedMessageResponder messages;
    click(w, "tbEdit");
    QCOMPARE(messages.texts(), QStringList{"此表为空，没有记录需要修改！"});
    QCOMPARE(messages.shown().first().kind, int(MsgError));
    QCOMPARE(dialogs, 0);
    click(w, "tbDel");
    QCOMPARE(messages.texts().size(), 1); // nothing to delete, nothing asked
}

void TstCatalogueLists::printAndDesignOpenTheReport()
{
    ScopedMessageResponder messages; // a template not delivered yet says so
    QStringList dialogs;
    ScopedDialogRunner runner([&](QDialog *d) {
        // `section("::", -1)` keeps only the class name after any namespace qualifier.
        dialogs << QString::fromLatin1(d->metaObject()->className()).section("::", -1);
        return int(QDialog::Rejected);
    });
    TFrmGoodGl goods;
    click(goods, "tbPrint");
    // Print on a list with no rows opens no preview. After a search, print opens the preview and
    // design opens the designer.
    QCOMPARE(dialogs, QStringList{}); // an empty list prints nothing
    goods.search();
    click(goods, "tbPrint");
    click(goods, "tbSet");
    QCOMPARE(dialogs, (QStringList{"TFrmReportPreview", "TFrmReportDesign"}));

    dialogs.clear();
    ProductRecord p;
    p.code = "P01";
    p.name = "电机";
    QVERIFY(saveProduct(m_db->dm(), p, {bomLine("0101", 2, 1)}).ok);
    TFrmProductGL products;
    // The product window's print and design buttons carry menus with two entries each, for the
    // list report and the detail report.
    QMenu *printMenu = products.findChild<QToolButton *>("tbPrint")->menu();
    QMenu *designMenu = products.findChild<QToolButton *>("tbSet")->menu();
    QVERIFY(printMenu && designMenu);
    QStringList entries;
    for (QMenu *m : {printMenu, designMenu})
        for (QAction *a : m->actions())
            entries << a->text();
    QCOMPARE(entries, (QStringList{"打印产成品档案列表", "打印产成品明细列表", "设置产成品档案列表", "设置产成品明细列表"}));
    // The second print entry and the first design entry each open one dialog, in the order
    // triggered.
    printMenu->actions().at(1)->trigger();
    designMenu->actions().at(0)->trigger();
    QCOMPARE(dialogs, (QStringList{"TFrmReportPreview", "TFrmReportDesign"}));
}

void TstCatalogueLists::bulkCategoryChange_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("gone"); // a selected row another workstation deletes; -1 none
    const QString goodsQuestion = kMaterialTypeQuestion;
    const QString productQuestion = kProductTypeQuestion;
    QTest::newRow("materials, two rows") << "goods" << QList<int>{0, 1} << QList<int>{AnswerOk}
                                         << QStringList{goodsQuestion} << 2 << -1;
    QTest::newRow("materials, question declined") << "goods" << QList<int>{0, 1} << QList<int>{AnswerCancel}
                                                  << QStringList{goodsQuestion} << 0 << -1;
    QTest::newRow("materials, nothing selected") << "goods" << QList<int>{} << QList<int>{AnswerOk}
                                                 << QStringList{goodsQuestion, kNoRowsForTypeChange} << 0 << -1;
    QTest::newRow("products, one row") << "products" << QList<int>{1} << QList<int>{AnswerOk}
                                       << QStringList{productQuestion} << 1 << -1;
    QTest::newRow("materials, one row gone meanwhile")
        << "goods" << QList<int>{0, 1} << QList<int>{AnswerOk}
        << QStringList{goodsQuestion, categoryChangeShortfall(2, 1)} << 1 << 1;
    QTest::newRow("products, one row gone meanwhile")
        << "products" << QList<int>{0, 2} << QList<int>{AnswerOk}
        << QStringList{productQuestion, categoryChangeShortfall(2, 1)} << 1 << 0;
}

// Worked case "materials, one row gone meanwhile": rows 0 and 1 (0101, 0102) are selected and row
// 1 is deleted by SQL first. Only 0101 changes, and the shortfall message is built from 2 asked
// and 1 done. For goods the target count adds 1, since 1001 already sits in plastic.
void TstCatalogueLists::bulkCategoryChange()
{
    QFETCH(QString, which);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, changed);
    QFETCH(int, gone);
    data::DataModule &dm = m_db->dm();
    // The target category differs from every selected row's category: plastic for the steel
    // materials, fans for the motor products.
    const QString target = childCategoryPath(kRoot, which == "goods" ? "塑料" : "风扇");
    std::unique_ptr<CatalogueListWindow> w;
    if (which == "goods") {
        w = std::make_unique<TFrmGoodGl>();
    } else {
        for (const char *c : {"P01", "P02", "P03"}) {
            ProductRecord p;
            p.code = c;
            p.name = QString("产品") + c;
            p.type = childCategoryPath(kRoot, "电机");
            QVERIFY(saveProduct(dm, p, {}).ok);
        }
        w = std::make_unique<TFrmProductGL>();
    }
    w->search();
    QTableView *view = w->grid()->view();
    view->clearSelection();
    for (int r : selected)
        view->selectionModel()->select(w->rows()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList codes;
    // The deleted row's code is skipped, because `findCode` can no longer locate that record after
    // the change.
    for (int r : selected)
        if (r != gone)
            codes << shownCodes(*w).at(r);
    const QString table = which == "goods" ? "t_goods" : "Product";
    if (gone >= 0)
        QVERIFY(dm.ExecSql("delete from " + table + " where F_ID = ?", {w->rowIds().at(gone)}));

    // The responder answers the confirmation question. A Cancel answer must leave every category
    // as it was.
    ScopedMessageResponder shown(answers);
    ScopedDialogRunner runner([&](QDialog *d) {
        auto *type = d->findChild<QLineEdit *>("edtType");
        auto *ok = d->findChild<QPushButton *>("btnOk");
        if (!type || !ok)
            return int(QDialog::Rejected);
        type->setText(target);
        ok->click();
        return d->result();
    });
    // The context menu is built on demand and deleted here after use. The action is found by
    // object name, not by position.
    QMenu *menu = w->grid()->createContextMenu(w.get());
    QAction *change = nullptr;
    for (QAction *a : menu->actions())
        if (a->objectName() == "actChangeType")
            change = a;
    QVERIFY(change);
    QCOMPARE(change->text(), QString("更改当前所选材料的类型"));
    change->trigger();
    delete menu;
    QCOMPARE(shown.texts(), messages);
    // Counted in the database, the target category holds the changed rows plus any row that was
    // already there.
    QCOMPARE(dm.QueryInteger("select count(*) from " + table + " where F_type = ?", {target}),
             changed + (which == "goods" ? 1 : 0));
    for (const QString &code : codes) {
        const int row = w->findCode(code);
        // Each surviving selected row shows the target category exactly when the change went
        // through.
        QCOMPARE(w->rows()->value(row, "F_type").toString() == target, changed > 0);
    }
}

void TstCatalogueLists::layoutsComeFromTheDeliveredRows_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("firstCaptions");
    QTest::newRow("goodgl") << "goods" << "goodgl" << QStringList{"原料编码", "原料名称", "拼音编码", "类型"};
    QTest::newRow("ProcductInfo1") << "products" << "ProcductInfo1"
                                   << QStringList{"货号", "品名", "类型", "规格", "单位", "参考价一", "参考价二"};
    QTest::newRow("ProcductInfo2") << "bom" << "ProcductInfo2" << QStringList{"原料编码", "原料名称", "类型", "规格"};
    QTest::newRow("cltman") << "clients" << "cltman" << QStringList{"编号", "名称", "业务员", "地址"};
    QTest::newRow("supman") << "suppliers" << "supman" << QStringList{"编号", "名称", "业务员", "地址"};
}

void TstCatalogueLists::layoutsComeFromTheDeliveredRows()
{
    QFETCH(QString, which);
    QFETCH(QString, layout);
    QFETCH(QStringList, firstCaptions);
    // The layout must exist in cfg_grid before the window is built, so the captions come from
    // delivered rows and not from defaults.
    QVERIFY(m_db->dm().QueryInteger("select count(*) from cfg_grid where lower(F_name) = ?", {layout.toLower()}) > 0);
    std::unique_ptr<CatalogueListWindow> w;
    DataGrid *grid = nullptr;
    if (which == "goods") {
        w = std::make_unique<TFrmGoodGl>();
    } else if (which == "products" || which == "bom") {
        auto p = std::make_unique<TFrmProductGL>();
        // The "bom" row checks the product window's second grid. Every other row checks the
        // window's main grid.
        grid = which == "bom" ? p->bomGrid() : nullptr;
        w = std::move(p);
    } else {
        auto c = std::make_unique<TfrmCltMan>();
        c->applyAction(which == "clients" ? 206 : 207);
        w = std::move(c);
    }
    if (!grid)
        grid = w->grid();
    QCOMPARE(grid->layoutName(), layout);
    QStringList captions;
    // Only the first captions are compared, so columns added after them do not break the check.
    for (const data::GridColumn &c : grid->currentColumns().mid(0, firstCaptions.size()))
        captions << c.caption;
    QCOMPARE(captions, firstCaptions);
    // No two columns a user can tell apart only by their values.
    captions.clear();
    for (const data::GridColumn &c : grid->currentColumns())
        captions << c.caption;
    // `removeDuplicates` returns how many entries it dropped, so 0 means every caption is
    // distinct.
    QCOMPARE(captions.removeDuplicates(), 0);
    // Prices carry the program's money format.
    const int price = grid->rowSet()->columnOfField(which == "bom" ? "F_Price" : "F_price");
    if (price >= 0)
        QCOMPARE(grid->rowSet()->column(price).displayFormat, m_db->dm().formats.sPriceFormat);
}

// QTEST_MAIN supplies `main` for this suite. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TstCatalogueLists)
#include "tst_cataloguelists.moc"
