/*
 * Drives the bill editor windows through their widgets, each test on a fresh TestDb. In that
 * database an operator with all rights is logged in, and there are three materials plus a product
 * P whose bill of materials takes M1 and M2. Widgets are found by object name and tool buttons are
 * clicked. Bills can also be stored directly through bills::saveBill, standing in for a save from
 * the window or from another workstation. ScopedMessageResponder records the texts of the messages
 * shown and answers them from the list it is given. ScopedDialogRunner answers modal dialogs
 * through the given function. Results are read back from the window's line grid, its header
 * widgets and the depotM/depotD tables.
 */
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "bills/ufrmInProductDeptGL.h"
#include "catalogue/CataloguePicker.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "bills/ufrmOutGoodLYGL.h"
#include "bills/uFrmSCJHbillGL.h"
#include "bills/PlanBills.h"
#include "app/DialogSeam.h"
#include "data/report/ReportTemplate.h"
#include "data/report/uFrmReportPreview.h"
#include "catalogue/Materials.h"
#include "catalogue/Products.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {

// qFatal ends the whole run when a widget name is wrong. QVERIFY cannot be used here because it
// returns without a value from a function that must return a pointer.
template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

void press(QWidget *w, const char *button) { child<QToolButton>(w, button)->click(); }

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}

// All five right flags get the same value, so one call gives either every right or none. The name
// is what the window later shows as the maker.
void logIn(data::DataModule &dm, const QString &code, bool rights)
{
    dm.login.sOperCode = code;
    dm.login.sOperName = QStringLiteral("张三");
    dm.login.bNew = dm.login.bEdit = dm.login.bDel = dm.login.bCheck = dm.login.bSet = rights;
}

// Stores an issue of these codes and quantities, as a save from the window would.
QString storeIssue(data::DataModule &dm, QList<std::pair<QString, double>> lines, int flag = bills::kMaterialIssue)
{
    // The number is the next serial for this flag, so a window that has already proposed a number
    // and not yet saved can find it taken.
    bills::BillDraft d;
    d.flag = flag;
    d.code = bills::NextSerialCode(dm, flag);
    d.makeDate = QDate::currentDate();
    d.dateText = QDate::currentDate().toString(Qt::ISODate);
    for (const auto &[code, amount] : lines) {
        bills::BillLine l;
        l.goodCode = code;
        l.goodName = code;
        l.amount = amount;
        d.lines << l;
    }
    const bills::BillResult r = bills::saveBill(dm, d);
    // A failed save only warns. Callers that depend on the bill check the returned code.
    if (!r.ok)
        qWarning() << r.message;
    return r.code;
}

template<typename W> void open(W &w)
{
    w.show();
    // A failed wait is recorded, but QVERIFY returns only from this helper, so the calling test
    // goes on.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

class TstBillWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyDayShowsABlankHeader();
    void newBillStoresOnlyTheMaterialLine();
    void pickedItemsBecomeLines();
    void numberTakenMeanwhileShowsTheStoredOne();
    void numberCellRefusesWhatIsNoFigure_data();
    void numberCellRefusesWhatIsNoFigure();
    void typedLetterInAQuantityEditorIsRefused();
    void auditOfShortIssueAsksPerShortLine();
    void linesOfOneItemAreJudgedTogether();
    void requisitionRebuildsLinesFromTheBillOfMaterials();
    void modalOpeningShowsThatBill();
    void discardingAsksOnlyWithEntries_data();
    void discardingAsksOnlyWithEntries();
    void savedBillOfAnotherDayIsShown();
    void rightsDisableAndHideButtons();
    void pictures();

private:
    std::unique_ptr<test::TestDb> m_db;
};

void TstBillWindows::init()
{
    // init and cleanup run around every test function, so each test starts from this same data. M1
    // costs 3.5 with 10 in stock, M2 costs 0.25 with 1 in stock, and M3 costs 12 with 100 in
    // stock.
    m_db = std::make_unique<test::TestDb>();
    auto &dm = m_db->dm();
    logIn(dm, QStringLiteral("001"), true);
    for (const auto &[code, name, price, opening] :
         {std::tuple{"M1", "圆钢", 3.5, 10.0}, {"M2", "螺栓", 0.25, 1.0}, {"M3", "油漆", 12.0, 100.0}}) {
        catalogue::MaterialRecord m;
        m.code = QString::fromLatin1(code);
        m.name = QString::fromUtf8(name);
        m.unit = QStringLiteral("件");
        m.price = price;
        m.amount = opening;
        QVERIFY(catalogue::saveMaterial(dm, m).ok);
    }
    catalogue::ProductRecord p;
    p.code = QStringLiteral("P");
    p.name = QStringLiteral("焊接机架");
    p.unit = QStringLiteral("台");
    p.price = 100;
    QList<catalogue::BomLine> bom;
    // One P takes 2 of M1 and 0.5 of M2, so a requisition for 10 P yields 20 of M1 and 5 of M2.
    for (const auto &[code, amount, price] : {std::tuple{"M1", 2.0, 3.5}, {"M2", 0.5, 0.25}}) {
        catalogue::BomLine l;
        l.goodCode = QString::fromLatin1(code);
        l.goodName = l.goodCode;
        l.amount = amount;
        l.price = price;
        bom << l;
    }
    QVERIFY(catalogue::saveProduct(dm, p, bom).ok);
}

// The database is dropped after each test, so no bill stored by one test is seen by the next.
void TstBillWindows::cleanup() { m_db.reset(); }

void TstBillWindows::emptyDayShowsABlankHeader()
{
    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    // No bill exists today, so the window opens with no number and no lines, but with today's date
    // and the unaudited status.
    QCOMPARE(child<QLineEdit>(&w, "edtCode")->text(), QString());
    QCOMPARE(child<QLabel>(&w, "lblStatus")->text(), QStringLiteral("未审核"));
    QCOMPARE(child<QLineEdit>(&w, "edtDate")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(w.lineGrid()->rowSet()->rowCount(), 0);
    // Of the navigation and editing buttons, only 修改 reports the empty table. The others stay
    // silent and leave the window browsing.
    press(&w, "tbEdit");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此表为空，没有记录需要修改！")});
    messages.clear();
    for (const char *b : {"tbDel", "tbCheck", "tbFirst", "tbPrior", "tbNext", "tbLast"})
        press(&w, b);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(w.mode(), BillEditorWindow::Mode::Browsing);

    // Three print and three design variants in the drop-downs; plans print one.
    for (const auto &[button, first] : {std::pair{"tbPrint", QStringLiteral("打印原材料入库单")},
                                        std::pair{"tbSet", QStringLiteral("设置原材料入库单")}}) {
        // Both buttons must carry a drop-down menu. Its first action names the material receipt.
        QMenu *menu = child<QToolButton>(&w, button)->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().first()->text(), first);
    }
    TFrmSCJHbillGL plan;
    // The plan window has a print button without a menu.
    QVERIFY(!child<QToolButton>(&plan, "tbPrint")->menu());
}

void TstBillWindows::newBillStoresOnlyTheMaterialLine()
{
    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    press(&w, "tbNew");
    QCOMPARE(w.mode(), BillEditorWindow::Mode::Editing);
    const QString number = child<QLineEdit>(&w, "edtCode")->text();
    // The first bill of the day gets serial 001 after CJD and the date.
    QCOMPARE(number, "CJD" + QDate::currentDate().toString("yyyyMMdd") + "001");
    LineGrid *grid = w.lineGrid();
    QCOMPARE(grid->rowSet()->rowCount(), 1);
    // Each F9 appends a line to the single empty line of a new bill, giving three.
    QTest::keyClick(grid->view(), Qt::Key_F9);
    QTest::keyClick(grid->view(), Qt::Key_F9);
    QCOMPARE(grid->rowSet()->rowCount(), 3);

    // Code, Enter: the material's data, the focus on 单价; 数量, Enter: a new line.
    QVERIFY(grid->enterText(1, "F_GoodCode", "M3"));
    grid->moveToField(1, "F_GoodCode");
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    QCOMPARE(grid->rowSet()->value(1, "F_GoodName").toString(), QStringLiteral("油漆"));
    QCOMPARE(grid->rowSet()->value(1, "F_Price").toDouble(), 12.0);
    // Position 6 is where the focus lands after Enter on the code.
    QCOMPARE(grid->positionOf(grid->view()->currentIndex()), 6);
    grid->moveToField(1, "F_Amount");
    QTest::keyClick(grid->view(), Qt::Key_Return);
    // Enter on an empty quantity is refused with the zero-quantity message.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起，材料数量不能为零！")});
    QVERIFY(grid->enterText(1, "F_Amount", "3"));
    // The total follows quantity × price: 3 × 12 = 36.
    QCOMPARE(grid->rowSet()->value(1, "F_TotalPrice").toDouble(), 36.0);

    // An unknown code: the message, the focus back on the code.
    messages.clear();
    QVERIFY(grid->enterText(2, "F_GoodCode", "ZZ"));
    grid->moveToField(2, "F_GoodCode");
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("材料 \"ZZ\" 不存在，请检查输入？")});
    // Clearing the code leaves this line empty again, like the third, so the save can drop both.
    QVERIFY(grid->enterText(2, "F_GoodCode", ""));

    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.mode(), BillEditorWindow::Mode::Browsing);
    auto &dm = m_db->dm();
    QCOMPARE(count(dm, "select count(*) from depotD where F_Code = ?", {number}), 1);
    QCOMPARE(count(dm, "select count(*) from depotD where F_Code = ? and F_GoodCode = 'M3'", {number}), 1);
    QCOMPARE(w.currentNumber(), number);
    // Only the M3 line is stored and shown after the save. The two empty lines are dropped.
    QCOMPARE(grid->rowSet()->rowCount(), 1);
    QCOMPARE(child<QLineEdit>(&w, "edtMaker")->text(), QStringLiteral("张三"));
}

// The picker's takings are appended as lines of the bill being entered;
// materials bring their origin, products have none.
void TstBillWindows::pickedItemsBecomeLines()
{
    ScopedMessageResponder messages;
    QVERIFY(m_db->dm().ExecSql(QStringLiteral("update t_goods set F_address = ? where F_code = ?"),
                               {QStringLiteral("上海"), QStringLiteral("M2")}));
    // Every other dialog is rejected. For the picker, the first row offering M2 or P is taken
    // before the picker is rejected, so a rejected picker still hands over what it took.
    ScopedDialogRunner runner([](QDialog *d) {
        auto *picker = qobject_cast<CataloguePicker *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        child<QPushButton>(d, "btnQuery")->click();
        for (int r = 0; r < picker->rowCount(); ++r) {
            if (picker->codeAt(r) == QLatin1String("M2") || picker->codeAt(r) == QLatin1String("P")) {
                picker->setCurrentRow(r);
                picker->takeCurrent();
                break;
            }
        }
        return int(QDialog::Rejected);
    });

    TfrmInGoodDeptGL receipt;
    open(receipt);
    press(&receipt, "tbNew");
    receipt.pickLines();
    data::RowSetModel *rs = receipt.lineGrid()->rowSet();
    // The new bill's empty line stays at row 0 and the taken item is appended at row 1. It comes
    // with quantity 1, so its total equals its price.
    QCOMPARE(rs->rowCount(), 2);
    QCOMPARE(rs->value(1, "F_GoodCode").toString(), QStringLiteral("M2"));
    QCOMPARE(rs->value(1, "F_GoodName").toString(), QStringLiteral("螺栓"));
    QCOMPARE(rs->value(1, "F_Address").toString(), QStringLiteral("上海"));
    QCOMPARE(rs->value(1, "F_Code").toString(), child<QLineEdit>(&receipt, "edtCode")->text());
    QCOMPARE(rs->value(1, "F_Amount").toDouble(), 1.0);
    QCOMPARE(rs->value(1, "F_Price").toDouble(), 0.25);
    QCOMPARE(rs->value(1, "F_TotalPrice").toDouble(), 0.25);

    // The same runner serves the product window, where P is the row taken.
    TfrmInProductDeptGL products;
    open(products);
    press(&products, "tbNew");
    products.pickLines();
    rs = products.lineGrid()->rowSet();
    QCOMPARE(rs->rowCount(), 2);
    QCOMPARE(rs->value(1, "F_GoodCode").toString(), QStringLiteral("P"));
    QCOMPARE(rs->value(1, "F_GoodName").toString(), QStringLiteral("焊接机架"));
    QCOMPARE(rs->value(1, "F_Price").toDouble(), 100.0);
    QCOMPARE(rs->value(1, "F_TotalPrice").toDouble(), 100.0);
    QVERIFY(rs->value(1, "F_Address").toString().isEmpty());
}

void TstBillWindows::numberTakenMeanwhileShowsTheStoredOne()
{
    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    press(&w, "tbNew");
    const QString proposed = w.currentNumber();
    // Another workstation stores its receipt under the same number first.
    QCOMPARE(storeIssue(m_db->dm(), {{"M1", 1}}, bills::kMaterialReceipt), proposed);
    QVERIFY(w.lineGrid()->enterText(0, "F_GoodCode", "M3"));
    QVERIFY(w.lineGrid()->enterText(0, "F_Amount", "2"));
    press(&w, "tbSave");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    const QString stored = w.currentNumber();
    // The save goes through without a message under the next free serial, 002, and keeps the lines
    // that were entered.
    QCOMPARE(stored, "CJD" + QDate::currentDate().toString("yyyyMMdd") + "002");
    QCOMPARE(w.lineGrid()->rowSet()->value(0, "F_GoodCode").toString(), QStringLiteral("M3"));
    QCOMPARE(count(m_db->dm(), "select count(*) from depotD where F_Code = ? and F_GoodCode = 'M3'", {stored}), 1);
}

void TstBillWindows::numberCellRefusesWhatIsNoFigure_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // Letters, empty text, nan, infinities and very large figures are refused. A negative value is
    // refused for a quantity but accepted for a price.
    QTest::newRow("letters") << "F_Amount" << "abc" << false;
    QTest::newRow("empty") << "F_Price" << "" << false;
    QTest::newRow("nan") << "F_Amount" << "nan" << false;
    QTest::newRow("infinite") << "F_TotalPrice" << "inf" << false;
    QTest::newRow("absurd") << "F_Price" << "1e20" << false;
    QTest::newRow("negative quantity") << "F_Amount" << "-3" << false;
    QTest::newRow("negative price") << "F_Price" << "-3" << true;
    QTest::newRow("figure") << "F_Amount" << "2.5" << true;
}

void TstBillWindows::numberCellRefusesWhatIsNoFigure()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    press(&w, "tbNew");
    // The bill holds only its empty new line: no figure has set the field's type yet.
    LineGrid *grid = w.lineGrid();
    // enterText reports whether the cell took the text. A refusal shows exactly one message and
    // leaves the field null.
    QCOMPARE(grid->enterText(0, field, text), taken);
    QCOMPARE(messages.texts().size(), taken ? 0 : 1);
    if (!taken)
        QVERIFY(grid->rowSet()->value(0, field).isNull());
}

void TstBillWindows::typedLetterInAQuantityEditorIsRefused()
{
    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    press(&w, "tbNew");
    LineGrid *grid = w.lineGrid();
    QTableView *view = grid->view();
    const QModelIndex amount = grid->rowSet()->index(0, grid->rowSet()->columnOfField("F_Amount"));
    view->setCurrentIndex(amount);
    view->setFocus();
    // This opens the table's real editor, so the check covers the delegate path rather than
    // enterText.
    view->edit(amount);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(amount));
    QVERIFY(editor);
    editor->setText("abc");
    // Committing the pending editor pushes "abc" to the model, where it is refused just as typed
    // text would be.
    grid->commitPending();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(grid->rowSet()->value(0, "F_Amount").isNull());
}

void TstBillWindows::auditOfShortIssueAsksPerShortLine()
{
    auto &dm = m_db->dm();
    // M1: 10 in stock, 4 issued elsewhere; this bill takes 7 (short) of M1, 5 of M2 (1 in stock), 1 of M3.
    storeIssue(dm, {{"M1", 4}});
    // The shortage counts the other issue that was not audited: for M1, 10 − 4 − 7 = −1, and for
    // M2, 1 − 5 = −4. M3, at 100 − 1, is not short.
    const QString code = storeIssue(dm, {{"M1", 7}, {"M2", 5}, {"M3", 1}});
    QVERIFY(!code.isEmpty());
    TfrmOutGoodDeptGL w;
    open(w);
    // The window opens on the day's latest bill, the one just stored.
    QCOMPARE(w.currentNumber(), code);
    QTableView *view = w.lineGrid()->view();
    view->viewport()->repaint();
    const data::RowSetModel *rs = w.lineGrid()->rowSet();
    const int amount = rs->columnOfField("F_Amount");
    auto foreground = [&](int row) { return rs->data(rs->index(row, amount), Qt::ForegroundRole).value<QColor>(); };
    // Short lines have their quantity cell painted red, and the other lines keep their colour.
    QCOMPARE(foreground(0), QColor(Qt::red));
    QCOMPARE(foreground(1), QColor(Qt::red));
    QVERIFY(foreground(2) != QColor(Qt::red));

    {
        // OK to audit, OK for the first short line, Cancel for the second.
        ScopedMessageResponder messages({AnswerOk, AnswerOk, AnswerCancel});
        press(&w, "tbCheck");
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("审核记帐以后，单据不能再修改，真的要审核记帐吗？"),
                              QStringLiteral("审核记帐以后，将会造成当前货品\"M1\" 数量为 \"-1\"，真的要审核记帐吗？"),
                              QStringLiteral("审核记帐以后，将会造成当前货品\"M2\" 数量为 \"-4\"，真的要审核记帐吗？")}));
    }
    // A Cancel on any short line stops the audit, and nothing is recorded as audited.
    QCOMPARE(count(dm, "select count(*) from depotM where F_Code = ? and F_CheckFlag = ?", {code, true}), 0);
    QCOMPARE(child<QLabel>(&w, "lblStatus")->text(), QStringLiteral("未审核"));
    {
        ScopedMessageResponder messages;
        press(&w, "tbCheck");
        // With no answers given, all three questions are shown and the audit goes through.
        QCOMPARE(messages.texts().size(), 3);
    }
    QCOMPARE(child<QLabel>(&w, "lblStatus")->text(), QStringLiteral("已审核"));
    ScopedMessageResponder messages;
    press(&w, "tbEdit");
    // An audited bill can no longer be edited.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此单据已经审核，不能再修改！")});
}

// M1 has 10 in stock; two lines of 6 each take it to -2: both cells red, one
// question for the item.
void TstBillWindows::linesOfOneItemAreJudgedTogether()
{
    auto &dm = m_db->dm();
    // Both lines of M1 add up to 12 against the 10 in stock, so the shortage is judged on the
    // item's total, not per line.
    const QString code = storeIssue(dm, {{"M1", 6}, {"M1", 6}});
    QVERIFY(!code.isEmpty());
    TfrmOutGoodDeptGL w;
    open(w);
    QCOMPARE(w.currentNumber(), code);
    w.lineGrid()->view()->viewport()->repaint();
    const data::RowSetModel *rs = w.lineGrid()->rowSet();
    const int amount = rs->columnOfField("F_Amount");
    for (int row : {0, 1})
        QCOMPARE(rs->data(rs->index(row, amount), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    ScopedMessageResponder messages({AnswerOk, AnswerCancel});
    press(&w, "tbCheck");
    // Only one question is asked for M1, although two of its lines are short.
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("审核记帐以后，单据不能再修改，真的要审核记帐吗？"),
                          QStringLiteral("审核记帐以后，将会造成当前货品\"M1\" 数量为 \"-2\"，真的要审核记帐吗？")}));
}

void TstBillWindows::requisitionRebuildsLinesFromTheBillOfMaterials()
{
    ScopedMessageResponder messages;
    TfrmOutGoodLYGL w;
    open(w);
    press(&w, "tbNew");
    LineGrid *grid = w.lineGrid();
    data::RowSetModel *rs = grid->rowSet();
    child<QLineEdit>(&w, "cbeGoodCode")->setText("P");
    // The product's price of 100 sets the total. With 10 ordered, that is 100 × 10 = 1000.
    child<QDoubleSpinBox>(&w, "edtGoodPrice")->setValue(100);
    auto lines = [&] {
        QStringList out;
        for (int r = 0; r < rs->rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(rs->value(r, "F_GoodCode").toString())
                       .arg(rs->value(r, "F_Amount").toDouble())
                       .arg(rs->value(r, "F_Price").toDouble());
        return out;
    };
    // Changing the ordered amount rebuilds the lines from P's bill of materials: 10 × 2 = 20 of M1
    // and 10 × 0.5 = 5 of M2, at the materials' prices.
    child<QDoubleSpinBox>(&w, "edtGoodAmount")->setValue(10);
    QCOMPARE(lines(), (QStringList{"M1 20 3.5", "M2 5 0.25"}));
    QCOMPARE(child<QDoubleSpinBox>(&w, "edtGoodTotal")->value(), 1000.0);

    // A line typed by hand goes with the next rebuild.
    const int hand = grid->appendLine();
    QVERIFY(grid->enterText(hand, "F_GoodCode", "M3"));
    child<QDoubleSpinBox>(&w, "edtGoodAmount")->setValue(12);
    // Raising the amount to 12 gives 24 and 6 and a total of 1200. The hand-typed M3 line is gone.
    QCOMPARE(lines(), (QStringList{"M1 24 3.5", "M2 6 0.25"}));
    QCOMPARE(child<QDoubleSpinBox>(&w, "edtGoodTotal")->value(), 1200.0);

    press(&w, "tbSave");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    auto &dm = m_db->dm();
    const QString code = w.currentNumber();
    // The material lines are stored with F_flag 0, and P itself is stored as one line with F_flag
    // 1.
    QCOMPARE(count(dm, "select count(*) from depotD where F_Code = ? and F_flag = 0", {code}), 2);
    QCOMPARE(count(dm, "select count(*) from depotD where F_Code = ? and F_flag = 1 and F_GoodCode = 'P'", {code}), 1);
    QCOMPARE(child<QLineEdit>(&w, "edtGoodName")->text(), QStringLiteral("焊接机架"));
    QCOMPARE(child<QDoubleSpinBox>(&w, "edtGoodAmount")->value(), 12.0);
}

void TstBillWindows::modalOpeningShowsThatBill()
{
    auto &dm = m_db->dm();
    const QString first = storeIssue(dm, {{"M3", 1}}, bills::kMaterialReceipt);
    storeIssue(dm, {{"M3", 2}}, bills::kMaterialReceipt);
    // showBill opens a modal window on the given bill of that day, not on the day's latest, which
    // is the second one here.
    QPointer<TfrmInGoodDeptGL> w = TfrmInGoodDeptGL::showBill(QDate::currentDate(), first);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->isModal());
    QCOMPARE(w->currentNumber(), first);
    QCOMPARE(w->lineGrid()->rowSet()->value(0, "F_GoodCode").toString(), QStringLiteral("M3"));
    QCOMPARE(w->lineGrid()->rowSet()->value(0, "F_Amount").toDouble(), 1.0);
    w->close();
    // The window deletes itself once closed, which the QPointer detects.
    QTRY_VERIFY(w.isNull());
}

void TstBillWindows::discardingAsksOnlyWithEntries_data()
{
    QTest::addColumn<QString>("entry");   // what is entered in the new bill
    QTest::addColumn<bool>("escape");     // Esc, else the 取消 button
    QTest::addColumn<int>("answer");
    QTest::newRow("nothing, Esc") << "" << true << int(AnswerOk);
    QTest::newRow("nothing, 取消") << "" << false << int(AnswerOk);
    // Cancel keeps the entries and editing, while OK drops them.
    QTest::newRow("memo, Esc, kept") << "memo" << true << int(AnswerCancel);
    QTest::newRow("memo, Esc, dropped") << "memo" << true << int(AnswerOk);
    QTest::newRow("line, 取消, kept") << "line" << false << int(AnswerCancel);
    QTest::newRow("line, Esc, dropped") << "line" << true << int(AnswerOk);
}

void TstBillWindows::discardingAsksOnlyWithEntries()
{
    QFETCH(QString, entry);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    ScopedMessageResponder messages({answer});
    TfrmInGoodDeptGL w;
    open(w);
    w.activateWindow();
    // The window must be active so that Esc typed into the memo reaches the window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    press(&w, "tbNew");
    auto *memo = child<QPlainTextEdit>(&w, "edtMem");
    memo->setFocus();
    if (entry == "memo")
        QTest::keyClicks(memo, "rush order");
    if (entry == "line") {
        QVERIFY(w.lineGrid()->enterText(0, "F_GoodCode", "M3"));
        QVERIFY(w.lineGrid()->enterText(0, "F_Amount", "2"));
    }
    if (escape)
        QTest::keyClick(memo, Qt::Key_Escape);
    else
        press(&w, "tbCancel");
    // A new bill with nothing entered is discarded without a question.
    const bool asked = !entry.isEmpty();
    QCOMPARE(messages.texts(),
             asked ? QStringList{QStringLiteral("当前单据尚未保存，真的要放弃所做的修改吗？")} : QStringList{});
    const bool kept = asked && answer == AnswerCancel;
    QCOMPARE(w.mode(), kept ? BillEditorWindow::Mode::Editing : BillEditorWindow::Mode::Browsing);
    // Neither Esc nor 取消 closes the window. Either one only leaves the new bill.
    QVERIFY(w.isVisible());
    if (entry == "memo")
        QCOMPARE(memo->toPlainText(), kept ? QStringLiteral("rush order") : QString());
    if (entry == "line")
        QCOMPARE(w.lineGrid()->rowSet()->value(0, "F_GoodCode").toString(), kept ? QStringLiteral("M3") : QString());
}

// The day's list holds the bills made out that day: a bill saved with
// another 制单日期 is shown on its day, not some other bill of the old one.
void TstBillWindows::savedBillOfAnotherDayIsShown()
{
    auto &dm = m_db->dm();
    // The earlier bill is 40 days back, so it falls on another day than today's receipt.
    const QDate earlier = QDate::currentDate().addDays(-40);
    bills::BillDraft older;
    older.flag = bills::kMaterialReceipt;
    older.code = bills::NextSerialCode(dm, older.flag);
    older.makeDate = earlier;
    older.dateText = earlier.toString(Qt::ISODate);
    bills::BillLine l;
    l.goodCode = l.goodName = QStringLiteral("M1");
    l.amount = 1;
    older.lines << l;
    QVERIFY(bills::saveBill(dm, older).ok);
    storeIssue(dm, {{"M2", 1}}, bills::kMaterialReceipt);

    ScopedMessageResponder messages;
    TfrmInGoodDeptGL w;
    open(w);
    QCOMPARE(w.day(), QDate::currentDate());
    press(&w, "tbNew");
    child<QLineEdit>(&w, "edtDate")->setText(earlier.toString("yyyy-MM-dd"));
    QVERIFY(w.lineGrid()->enterText(0, "F_GoodCode", "M3"));
    QVERIFY(w.lineGrid()->enterText(0, "F_Amount", "2"));
    press(&w, "tbSave");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    const QString saved = w.currentNumber();
    QCOMPARE(count(dm, "select count(*) from depotD where F_Code = ? and F_GoodCode = 'M3'", {saved}), 1);
    // After the save the window moves to the bill's day. That day lists two bills, the old one and
    // this one, and shows the one just saved.
    QCOMPARE(w.day(), earlier);
    QCOMPARE(w.dayBills().size(), 2);
    QCOMPARE(w.lineGrid()->rowSet()->value(0, "F_GoodCode").toString(), QStringLiteral("M3"));
    QCOMPARE(child<QLineEdit>(&w, "edtDate")->text(), earlier.toString("yyyy-MM-dd"));

    // Changed back to today: the window follows it there.
    press(&w, "tbEdit");
    child<QLineEdit>(&w, "edtDate")->setText(QDate::currentDate().toString("yyyy-MM-dd"));
    press(&w, "tbSave");
    // Saving the date back to today moves the window again, and the bill keeps its number.
    QCOMPARE(w.day(), QDate::currentDate());
    QCOMPARE(w.currentNumber(), saved);
}

void TstBillWindows::rightsDisableAndHideButtons()
{
    auto &dm = m_db->dm();
    // Without rights, the five editing and setting buttons are disabled. Printing stays enabled
    // and tbFcheck is hidden.
    logIn(dm, QStringLiteral("001"), false);
    {
        TfrmInGoodDeptGL w;
        open(w);
        for (const char *b : {"tbNew", "tbEdit", "tbDel", "tbCheck", "tbSet"})
            QVERIFY2(!child<QToolButton>(&w, b)->isEnabled(), b);
        QVERIFY(child<QToolButton>(&w, "tbPrint")->isEnabled());
        QVERIFY(!child<QToolButton>(&w, "tbFcheck")->isVisible());
    }
    // Operator 000 with all rights sees tbFcheck. 保存 stays disabled while the window is browsing.
    logIn(dm, QStringLiteral("000"), true);
    TfrmInGoodDeptGL w;
    open(w);
    for (const char *b : {"tbNew", "tbEdit", "tbDel", "tbCheck", "tbSet"})
        QVERIFY2(child<QToolButton>(&w, b)->isEnabled(), b);
    QVERIFY(child<QToolButton>(&w, "tbFcheck")->isVisible());
    QVERIFY(!child<QToolButton>(&w, "tbSave")->isEnabled());
}

// Window pictures and printed bills as PDF, for a person to look at.
void TstBillWindows::pictures()
{
    // The pictures and PDFs are written only when the variable is set, so ordinary runs skip this
    // test.
    if (qEnvironmentVariableIsEmpty("VELMORA_SCREENSHOTS"))
        QSKIP("set VELMORA_SCREENSHOTS to write the windows' pictures and the printed bills");
    // The report templates come from VELMORA_QR_DIR, or else from bin/Qr next to the test's
    // folder.
    const QString qr = qEnvironmentVariable("VELMORA_QR_DIR", QCoreApplication::applicationDirPath() + "/../bin/Qr");
    report::setTemplateDirectory(qr);
    auto &dm = m_db->dm();
    dm.login.sCurKHname = QStringLiteral("华东精密机械有限公司");
    ScopedMessageResponder messages;
    ScopedDialogRunner pdf([](QDialog *d) {
        if (auto *preview = qobject_cast<TFrmReportPreview *>(d))
            preview->exportToPdf(QStringLiteral("/tmp/bills-%1.pdf").arg(d->windowTitle().section(" - ", 1)));
        return int(QDialog::Accepted);
    });
    auto fill = [](BillEditorWindow &w) {
        child<QComboBox>(&w, "cbbDepot")->setCurrentText(QStringLiteral("一车间"));
        child<QComboBox>(&w, "cbbEmpName")->setCurrentText(QStringLiteral("李四"));
        child<QPlainTextEdit>(&w, "edtMem")->setPlainText(QStringLiteral("急用"));
    };
    {
        TfrmInGoodDeptGL w;
        w.resize(1000, 620);
        open(w);
        press(&w, "tbNew");
        fill(w);
        child<QLineEdit>(&w, "cbeClient")->setText(QStringLiteral("宝山钢铁"));
        child<QComboBox>(&w, "cbbType")->setCurrentText(QStringLiteral("采购入库"));
        LineGrid *grid = w.lineGrid();
        int row = 0;
        for (const auto &[code, amount] : {std::pair{"M1", 120.0}, {"M2", 2500.0}, {"M3", 8.0}}) {
            // Row 0 is the new bill's own empty line, and every later material gets an appended
            // line.
            if (row > 0)
                row = grid->appendLine();
            QVERIFY(grid->enterText(row, "F_GoodCode", code));
            grid->moveToField(row, "F_GoodCode");
            QTest::keyClick(grid->view(), Qt::Key_Return);
            QVERIFY(grid->enterText(row, "F_Amount", QString::number(amount)));
            ++row;
        }
        press(&w, "tbSave");
        w.grab().save("/tmp/bill-TfrmInGoodDeptGL.png");
        // The three print variants of the receipt are printed one after another, each through the
        // preview runner.
        w.printReport(0);
        w.printReport(1);
        w.printReport(2);
    }
    {
        TfrmOutGoodLYGL w;
        w.resize(1000, 680);
        open(w);
        press(&w, "tbNew");
        fill(w);
        child<QLineEdit>(&w, "edtSCcode")->setText(QStringLiteral("JH2024001"));
        child<QLineEdit>(&w, "cbeGoodCode")->setText("P");
        child<QDoubleSpinBox>(&w, "edtGoodPrice")->setValue(980);
        child<QDoubleSpinBox>(&w, "edtGoodAmount")->setValue(10);
        press(&w, "tbSave");
        w.grab().save("/tmp/bill-TfrmOutGoodLYGL.png");
        w.printReport(0);
    }
    {
        // M1 runs short (130 in stock): its 数量 cell is red.
        storeIssue(dm, {{"M1", 500}, {"M3", 1}});
        TfrmOutGoodDeptGL w;
        w.resize(1000, 620);
        open(w);
        w.grab().save("/tmp/bill-TfrmOutGoodDeptGL.png");
    }
    {
        TFrmSCJHbillGL w;
        w.resize(1000, 620);
        open(w);
        press(&w, "tbNew");
        fill(w);
        child<QLineEdit>(&w, "edtCode")->setText(QStringLiteral("JH2024001"));
        child<QLineEdit>(&w, "cbeClient")->setText(QStringLiteral("华东机械有限公司"));
        LineGrid *grid = w.lineGrid();
        QVERIFY(grid->enterText(0, "F_GoodCode", "P"));
        grid->moveToField(0, "F_GoodCode");
        QTest::keyClick(grid->view(), Qt::Key_Return);
        QVERIFY(grid->enterText(0, "F_Amount", "50"));
        press(&w, "tbSave");
        w.grab().save("/tmp/bill-TFrmSCJHbillGL.png");
        w.printReport(0);
    }
    // The messages shown along the way are logged for the person reading the output, since nothing
    // here checks them.
    qInfo() << messages.texts();
}

QTEST_MAIN(TstBillWindows)
#include "tst_billwindows.moc"
