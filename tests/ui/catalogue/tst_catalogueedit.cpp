/*
 * Drives the catalogue edit dialogs (material, product with its bill-of-materials lines, and
 * partner) and their pickers against a fresh test database for each test, checking the fields they
 * show, the messages they raise and the rows they write. init seeds four materials M1–M4 and two
 * unit codes, and cleanup drops the database, so every slot starts from that same state. Modal
 * dialogs that the code under test opens go through DialogScript, whose handlers, keyed by object
 * name, play the user's part. Message boxes go through ScopedMessageResponder, which records their
 * texts and supplies answers. Widgets are found by object name, and a missing one aborts the whole
 * run.
 */
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "catalogue/Materials.h"
#include "catalogue/Partners.h"
#include "catalogue/Products.h"
#include "catalogue/uDlgCltXz.h"
#include "catalogue/uDlgEditGoodType.h"
#include "catalogue/uDLGproductXZ.h"
#include "catalogue/uDlgGoodXz.h"
#include "catalogue/uFrmCltEdit.h"
#include "catalogue/uFrmGoodEdit.h"
#include "catalogue/uFrmProductEdit.h"
#include "data/DataGrid.h"
#include "data/LineGrid.h"
#include "data/RowSetModel.h"
#include "data/Messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>

using namespace velmora;
using namespace velmora::ui;
using catalogue::PartnerKind;

namespace {

// The question the editors ask before dropping a form that still has entries. Several tests expect
// it as the last message after a cancel or Esc.
const QString kDiscardQuestion = QStringLiteral("当前记录尚未保存，真的要放弃所做的修改吗？");

// Runs each dialog the code under test opens through the handler for its
// class; a dialog without a handler is cancelled.
struct DialogScript
{
    // Keyed by the dialog's objectName(). value() on a missing key yields an empty std::function,
    // which tests false, so that dialog takes the reject branch below.
    QHash<QString, std::function<void(QDialog *)>> handlers;
    // Every dialog the runner saw, in opening order, whether or not it had a handler.
    // partnerPickerOffersInUsePartnersOfTheKind uses it to check that exactly one picker opened.
    QStringList opened;

    // The runner holds on to this object through the lambda, so the DialogScript must outlive the
    // returned runner. The tests declare the script first, so it is destroyed after the runner.
    ScopedDialogRunner install()
    {
        return ScopedDialogRunner([this](QDialog *d) {
            opened << d->objectName();
            if (auto h = handlers.value(d->objectName()))
                h(d);
            else
                d->reject();
            // Reports whatever result the handler left. A handler that only clicks buttons hands
            // back the code those buttons set, and 0 if none of them closed the dialog.
            return d->result();
        });
    }
};

// Aborts the whole run with qFatal rather than returning null. A renamed or missing widget
// therefore stops the tests instead of crashing later on a null pointer.
template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

void click(QWidget *w, const char *button) { child<QPushButton>(w, button)->click(); }
// Sets the whole text at once, without key events, so only code that reacts to text changes sees
// it.
void type(QWidget *w, const char *edit, const QString &text) { child<QLineEdit>(w, edit)->setText(text); }

// Lists the code of each row the picker currently shows, in row order, so tests can compare it
// with the materials expected to be offered.
QStringList pickerCodes(TDlgGoodXz *picker)
{
    QStringList codes;
    for (int r = 0; r < picker->rowCount(); ++r)
        codes << picker->codeAt(r);
    return codes;
}

// Takes the materials with these codes in the open picker, as double-clicks would.
void take(TDlgGoodXz *picker, const QStringList &codes)
{
    // The query fills the list first. Each code's row is then looked up again, because taking a
    // material removes its row and shifts the ones after it.
    click(picker, "btnQuery");
    for (const QString &code : codes) {
        const int row = pickerCodes(picker).indexOf(code);
        // A failed QVERIFY here returns only from this helper. The failure is still recorded for
        // the running test.
        QVERIFY2(row >= 0, qPrintable(code));
        picker->setCurrentRow(row);
        QVERIFY(picker->takeCurrent());
    }
}

int count(data::DataModule &dm, const QString &sql, const QVariantList &binds = {})
{
    return dm.QueryInteger(sql, binds);
}

// The edit dialog of that class in Edit mode over ids.
std::unique_ptr<CatalogueEditor> editor(const QString &dialog, const QList<qint64> &ids, int current = 0)
{
    if (dialog == "TFrmGoodEdit")
        return std::make_unique<TFrmGoodEdit>(nullptr, EditMode::Edit, ids, current, QString());
    if (dialog == "TFrmProductEdit")
        return std::make_unique<TFrmProductEdit>(nullptr, EditMode::Edit, ids, current, QString());
    return std::make_unique<TfrmCltEdit>(nullptr, PartnerKind::Client, EditMode::Edit, ids, current);
}

// The table and name column each dialog stores its records in.
QString tableOf(const QString &dialog)
{
    // Maps a dialog name to its table, for example "TFrmProductEdit" to Product. Any unmatched
    // name falls through to t_client, in line with editor().
    return dialog == "TFrmGoodEdit" ? "t_goods" : dialog == "TFrmProductEdit" ? "Product" : "t_client";
}

// Two records for the dialog, 01 and 02, with units, kinds and salesmen
// that the drop-downs offer others of; their keys.
QList<qint64> twoRecords(data::DataModule &dm, const QString &dialog)
{
    for (const char *code : {"01", "02"}) {
        if (dialog == "TFrmGoodEdit") {
            catalogue::MaterialRecord m;
            m.code = QStringLiteral("X") + code;
            m.name = QStringLiteral("材料") + code;
            m.unit = QStringLiteral("千克");
            catalogue::saveMaterial(dm, m);
        } else if (dialog == "TFrmProductEdit") {
            catalogue::ProductRecord p;
            p.code = QStringLiteral("X") + code;
            p.name = QStringLiteral("产品") + code;
            p.unit = QStringLiteral("千克");
            catalogue::saveProduct(dm, p, {});
        } else {
            catalogue::PartnerRecord c;
            c.kind = PartnerKind::Client;
            c.code = QStringLiteral("X") + code;
            c.name = QStringLiteral("客户") + code;
            c.type = QStringLiteral("零售");
            c.empName = QStringLiteral("李四");
            catalogue::savePartner(dm, c);
        }
    }
    QList<qint64> ids;
    QSqlQuery q(dm.db());
    q.exec("select F_ID from " + tableOf(dialog) + " where F_code in ('X01', 'X02') order by F_code");
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

} // namespace

// Qt Test runs the private slots in declaration order, with init before and cleanup after each
// one. Slots ending in _data supply the rows for the slot of the same name.
class TstCatalogueEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newProductCancelledWritesNoLines();
    void continuousAddStoresLinesUnderTheFirstCode();
    void takenMaterialLeavesThePickerUntilReopened();
    void lineGridEnterFollowsColumnPositions();
    void typedCodeIsPostedBeforeEnterIsHandled();
    void removedAndClearedLinesAreNotStored();
    void duplicatePartnerCodeRefusedWithinItsKind();
    void partnerPickerOffersInUsePartnersOfTheKind();
    void productHeaderTargetTakesOneProductAndCloses();
    void openingValueFollowsPriceTimesAmount_data();
    void openingValueFollowsPriceTimesAmount();
    void duplicateMaterialCodeWritesNothing();
    void navigatorReloadsAndDropsUnsavedEdits();
    void unitListIsFilledOnFocus();
    void bomFigureCellsRefuseLetters();
    void pickFromListIsKept_data();
    void pickFromListIsKept();
    void figuresKeptUnlessChanged_data();
    void figuresKeptUnlessChanged();
    void recordGoneIsNotSaved_data();
    void recordGoneIsNotSaved();
    void productWithoutCodeGetsOne();
    void figureFieldsRefuseWhatIsNoNumber_data();
    void figureFieldsRefuseWhatIsNoNumber();
    void escapeAsksOnlyWithEntries_data();
    void escapeAsksOnlyWithEntries();
    void bomSaveRespectsOtherWorkstation();
    void screenshots();

private:
    // Owns the per-test database. It is recreated in init and released in cleanup, so no rows
    // carry over between tests.
    std::unique_ptr<test::TestDb> m_db;
};

void TstCatalogueEdit::init()
{
    m_db = std::make_unique<test::TestDb>();
    auto &dm = m_db->dm();
    // Four materials with distinct prices (3.5, 0.25, 12, 6) and the same unit, spec and category.
    // Later tests check these prices when a line is filled from a material, for example 12 for M3.
    for (const auto &[code, name, price] : {std::tuple{"M1", "圆钢", 3.5}, {"M2", "螺栓", 0.25}, {"M3", "油漆", 12.0},
                                           {"M4", "包装箱", 6.0}}) {
        catalogue::MaterialRecord m;
        m.code = QString::fromLatin1(code);
        m.name = QString::fromUtf8(name);
        m.unit = QStringLiteral("件");
        m.spec = QStringLiteral("A型");
        // The same category string is later passed to the material editor in
        // unitListIsFilledOnFocus.
        m.type = QStringLiteral("\\\\钢材");
        m.price = price;
        QVERIFY(catalogue::saveMaterial(dm, m).ok);
    }
    // Unit codes for the unit combo. unitListIsFilledOnFocus expects the second one to appear once
    // the combo is focused.
    QVERIFY(dm.ExecSql("insert into t_code(F_type,F_name) values('unit','件')"));
    QVERIFY(dm.ExecSql("insert into t_code(F_type,F_name) values('unit','公斤')"));
}

void TstCatalogueEdit::cleanup()
{
    m_db.reset();
}

// The product editor opened through run() is scripted. Its add-line button opens the material
// picker through the same runner, and three materials are taken there before the form is
// cancelled.
void TstCatalogueEdit::newProductCancelledWritesNoLines()
{
    ScopedMessageResponder messages;
    DialogScript script;
    // -1 shows that the product handler never ran. Otherwise it holds the number of lines the grid
    // had just before the cancel.
    int linesBeforeCancel = -1;
    script.handlers["TDlgGoodXz"] = [](QDialog *d) {
        take(static_cast<TDlgGoodXz *>(d), {"M1", "M2", "M3"});
        click(d, "btnClose");
    };
    script.handlers["TFrmProductEdit"] = [&](QDialog *d) {
        type(d, "edtCode", "P1");
        type(d, "edtName", "机架");
        click(d, "btnAddLine");
        linesBeforeCancel = int(static_cast<TFrmProductEdit *>(d)->lines().size());
        click(d, "btnCancel");
    };
    auto runner = script.install();
    // An empty id list with current -1 is the Add-mode form. out.changed reports whether anything
    // was stored during the run.
    const EditOutcome out = TFrmProductEdit::run(nullptr, EditMode::Add, {}, -1, QString());
    QCOMPARE(linesBeforeCancel, 3);
    QVERIFY(!out.changed);
    // Neither the taken lines nor the header reach the database, so a cancelled new product leaves
    // both tables empty.
    QCOMPARE(count(m_db->dm(), "select count(*) from ProductDetail"), 0);
    QCOMPARE(count(m_db->dm(), "select count(*) from Product"), 0);
}

void TstCatalogueEdit::continuousAddStoresLinesUnderTheFirstCode()
{
    ScopedMessageResponder messages;
    DialogScript script;
    QStringList afterFirst;
    script.handlers["TDlgGoodXz"] = [](QDialog *d) {
        take(static_cast<TDlgGoodXz *>(d), {"M2", "M4"});
        click(d, "btnClose");
    };
    script.handlers["TFrmProductEdit"] = [&](QDialog *d) {
        auto *dlg = static_cast<TFrmProductEdit *>(d);
        // In Add mode the continue box starts checked, so Ok stores the record and keeps the
        // dialog open for the next one.
        QVERIFY(child<QCheckBox>(d, "chkContinue")->isChecked());
        // The spaces around the code are trimmed before storing. lastCode and the detail rows
        // below show P1.
        type(d, "edtCode", " P1 ");
        type(d, "edtName", "机架");
        click(d, "btnAddLine");
        click(d, "btnOk");
        // Records the state right after Ok: code cleared, no lines left and result 0, which means
        // the dialog is still open for the next entry. Cancel on that empty form raises no
        // question, which the empty message list confirms.
        afterFirst << child<QLineEdit>(d, "edtCode")->text() << QString::number(dlg->lines().size())
                   << QString::number(d->result());
        click(d, "btnCancel");
    };
    auto runner = script.install();
    const EditOutcome out = TFrmProductEdit::run(nullptr, EditMode::Add, {}, -1, QString());
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(afterFirst, (QStringList{"", "0", "0"}));
    QVERIFY(out.changed);
    QCOMPARE(out.lastCode, QStringLiteral("P1"));
    QSqlQuery q(m_db->connection());
    QVERIFY(q.exec("select F_mainCode, F_goodCode, F_amount from ProductDetail order by F_goodCode"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    // Each taken material becomes one line with amount 1 under the code of the first product, in
    // the form mainCode|goodCode|amount.
    QCOMPARE(rows, (QStringList{"P1|M2|1", "P1|M4|1"}));
}

void TstCatalogueEdit::takenMaterialLeavesThePickerUntilReopened()
{
    DialogScript script;
    QStringList first, second;
    int opening = 0;
    // The counter tells the two openings apart. The first takes M2, and the second only queries,
    // to see what a fresh picker offers.
    script.handlers["TDlgGoodXz"] = [&](QDialog *d) {
        auto *picker = static_cast<TDlgGoodXz *>(d);
        if (opening++ == 0) {
            take(picker, {"M2"});
            first = pickerCodes(picker);
        } else {
            click(d, "btnQuery");
            second = pickerCodes(picker);
        }
        click(d, "btnClose");
    };
    auto runner = script.install();
    QList<MaterialPickLine> sunk;
    // The callback receives each line as it is taken, and the returned list holds the same lines.
    // Both have one entry for the single material taken.
    const QList<MaterialPickLine> taken = PickMaterialsInto(nullptr, PickTarget::BillOfMaterials, "P9",
                                                            [&](const MaterialPickLine &l) { sunk << l; });
    QCOMPARE(taken.size(), 1);
    QCOMPARE(sunk.size(), 1);
    QCOMPARE(taken.first().goodCode, QStringLiteral("M2"));
    QCOMPARE(taken.first().ownerNumber, QStringLiteral("P9"));
    QCOMPARE(taken.first().amount, 1.0);
    QCOMPARE(taken.first().price, 0.25); // no bills yet: the catalogue price
    // While the picker is open, M2 is gone from the list. A new picker opened by the second call
    // below lists all four again.
    QCOMPARE(first, (QStringList{"M1", "M3", "M4"}));
    PickMaterialsInto(nullptr, PickTarget::BillOfMaterials, "P9");
    QCOMPARE(second, (QStringList{"M1", "M2", "M3", "M4"}));
}

void TstCatalogueEdit::lineGridEnterFollowsColumnPositions()
{
    ScopedMessageResponder messages;
    TFrmProductEdit dlg(nullptr, EditMode::Add, {}, -1, QString());
    DataGrid *grid = dlg.lineGrid();
    QTableView *view = grid->view();
    data::RowSetModel *rs = grid->rowSet();
    const QHeaderView *header = view->horizontalHeader();
    // Compares visual column positions rather than model columns, so the checks follow what the
    // user sees even if the header order differs from the model's.
    auto position = [&] { return header->visualIndex(view->currentIndex().column()); };
    const int codeColumn = rs->columnOfField("F_goodCode");

    dlg.appendLines({catalogue::BomLine{}});
    QCOMPARE(rs->rowCount(), 1);
    // ZZ matches no material. Return then shows the not-found message and leaves the cursor at
    // visual position 0.
    QVERIFY(rs->setData(rs->index(0, codeColumn), "ZZ"));
    view->setCurrentIndex(rs->index(0, codeColumn));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("材料 \"ZZ\" 不存在，请检查输入？")});
    QCOMPARE(position(), 0);

    messages.clear();
    // With a known code, Return fills the line from the material. M3 gives the name and the price
    // 12, and the main code is the tempcode placeholder while the new product has no code.
    QVERIFY(rs->setData(rs->index(0, codeColumn), "M3"));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(messages.texts().isEmpty());
    const catalogue::BomLine filled = dlg.lines().first();
    QCOMPARE(filled.goodName, QStringLiteral("油漆"));
    QCOMPARE(filled.mainCode, QStringLiteral("tempcode"));
    QCOMPARE(filled.price, 12.0);
    QCOMPARE(position(), 8);

    // A second Return with the amount still 0 is refused with the zero-amount message, and no new
    // row is added.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起，材料数量不能为零！")});
    QCOMPARE(rs->rowCount(), 1);

    // Setting amount 2 recomputes the total as 2 × 12 = 24. Return then appends a row and moves to
    // its first visual column.
    QVERIFY(rs->setData(rs->index(0, rs->columnOfField("F_amount")), "2"));
    QCOMPARE(dlg.lines().first().totalPrice, 24.0);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(rs->rowCount(), 2);
    QCOMPARE(view->currentIndex().row(), 1);
    QCOMPARE(position(), 0);

    // The blank new line is dropped at the save.
    type(&dlg, "edtCode", "P2");
    QVERIFY(dlg.save());
    QCOMPARE(count(m_db->dm(), "select count(*) from ProductDetail where F_mainCode = 'P2'"), 1);
}

// Enter pressed inside an open cell editor must see the code already written to the model.
// Otherwise the lookup would run on the empty cell and raise the not-found message.
void TstCatalogueEdit::typedCodeIsPostedBeforeEnterIsHandled()
{
    ScopedMessageResponder messages;
    TFrmProductEdit dlg(nullptr, EditMode::Add, {}, -1, QString());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableView *view = dlg.lineGrid()->view();
    data::RowSetModel *rs = dlg.lineGrid()->rowSet();
    dlg.appendLines({catalogue::BomLine{}});
    const QModelIndex code = rs->index(0, rs->columnOfField("F_goodCode"));
    view->setCurrentIndex(code);
    view->setFocus();
    view->edit(code);
    // After edit() the delegate's line edit has focus. The test types into it directly, as a user
    // would.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText("M1");
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(dlg.lines().first().goodName, QStringLiteral("圆钢"));
    // The cursor moves to visual position 8, the same place that
    // lineGridEnterFollowsColumnPositions reaches after a valid code.
    QCOMPARE(view->horizontalHeader()->visualIndex(view->currentIndex().column()), 8);
}

void TstCatalogueEdit::removedAndClearedLinesAreNotStored()
{
    auto &dm = m_db->dm();
    catalogue::ProductRecord p;
    p.code = "P1";
    p.name = QStringLiteral("机架");
    QList<catalogue::BomLine> stored;
    // Each line is filled from its material and given amount 3 before the product is saved with
    // all three, so the editor opens on three stored lines.
    for (const char *code : {"M1", "M2", "M3"}) {
        catalogue::BomLine l;
        l.goodCode = code;
        QString message;
        QVERIFY(catalogue::fillBomLineFromMaterial(dm, l, "P1", &message));
        l.amount = 3;
        stored << l;
    }
    QVERIFY(catalogue::saveProduct(dm, p, stored).ok);
    const qint64 id = dm.QueryInteger("select F_ID from Product where F_code = 'P1'");

    // The answers are given in order: Cancel for the first delete question and Ok for the second.
    // Both ask about M1's name, because row 0 stays current.
    ScopedMessageResponder messages({AnswerCancel, AnswerOk});
    TFrmProductEdit dlg(nullptr, EditMode::Edit, {id}, 0, QString());
    // In Edit mode a product that already has a code shows the code read-only.
    // productWithoutCodeGetsOne covers a product with an empty code.
    QVERIFY(child<QLineEdit>(&dlg, "edtCode")->isReadOnly());
    QTableView *view = dlg.lineGrid()->view();
    data::RowSetModel *rs = dlg.lineGrid()->rowSet();
    QCOMPARE(rs->rowCount(), 3);
    view->setCurrentIndex(rs->index(0, 0));
    click(&dlg, "btnDelLine"); // cancelled
    QCOMPARE(rs->rowCount(), 3);
    click(&dlg, "btnDelLine");
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("真的要删除当前原料名为 \"圆钢\"的原料吗？")));
    QCOMPARE(rs->rowCount(), 2);
    // Clearing M2's code leaves a blank line, which the save drops like an unfilled one. Only M3
    // remains stored.
    QVERIFY(rs->setData(rs->index(0, rs->columnOfField("F_goodCode")), ""));
    QVERIFY(dlg.save());
    QCOMPARE(dm.QueryText("select F_goodCode from ProductDetail where F_mainCode = 'P1'"), QStringLiteral("M3"));
    QCOMPARE(count(dm, "select count(*) from ProductDetail"), 1);
}

void TstCatalogueEdit::duplicatePartnerCodeRefusedWithinItsKind()
{
    ScopedMessageResponder messages;
    DialogScript script;
    // Adds code 001 and then tries it again under another name. The second Ok is refused, and
    // Cancel then asks before dropping the refused entries.
    script.handlers["TfrmCltEdit"] = [](QDialog *d) {
        type(d, "edtCode", "001");
        type(d, "edtName", "华东机械");
        click(d, "btnOk");
        type(d, "edtCode", "001");
        type(d, "edtName", "江南五金");
        click(d, "btnOk");
        click(d, "btnCancel");
    };
    auto runner = script.install();
    TfrmCltEdit::run(nullptr, PartnerKind::Client, EditMode::Add, {}, -1);
    // 取消 on the refused entries asks before dropping them.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("客户编号重复，请重新输入！"), kDiscardQuestion}));
    // F_operFlag 1 marks clients in these queries and 0 marks suppliers. The first name is stored
    // and not overwritten.
    QCOMPARE(count(m_db->dm(), "select count(*) from t_client where F_Code = '001' and F_operFlag = 1"), 1);
    QCOMPARE(m_db->dm().QueryText("select F_Name from t_client where F_Code = '001'"), QStringLiteral("华东机械"));

    // A supplier may carry the same code.
    messages.clear();
    // The runner and handler are still installed, so the supplier form gets the same script. Its
    // first 001 is stored because the clash check only looks within the kind, and the second is
    // refused with the supplier wording.
    TfrmCltEdit::run(nullptr, PartnerKind::Supplier, EditMode::Add, {}, -1);
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("供应商编号重复，请重新输入！"), kDiscardQuestion}));
    QCOMPARE(count(m_db->dm(), "select count(*) from t_client where F_Code = '001' and F_operFlag = 0"), 1);
}

void TstCatalogueEdit::partnerPickerOffersInUsePartnersOfTheKind()
{
    auto &dm = m_db->dm();
    // Three partners: a client in use, a client whose F_useFlag is true, and a supplier in use.
    // Only rows with F_useFlag false and the asked kind are offered.
    const char *insert = "insert into t_client(F_Code,F_Name,F_useFlag,F_operFlag) values(?,?,?,?)";
    QVERIFY(dm.ExecSql(insert, {"001", "华东机械", false, 1}));
    QVERIFY(dm.ExecSql(insert, {"002", "停用客户", true, 1}));
    QVERIFY(dm.ExecSql(insert, {"003", "某供应商", false, 0}));
    DialogScript script;
    QStringList offered;
    bool pick = true;
    // Selects every offered row in turn to read its name. The picker then closes with Ok or
    // Cancel, depending on pick.
    script.handlers["TDlgCltXz"] = [&](QDialog *d) {
        auto *picker = static_cast<TDlgCltXz *>(d);
        offered.clear();
        for (int r = 0; r < picker->rowCount(); ++r) {
            picker->setCurrentRow(r);
            offered << picker->currentName();
        }
        click(d, pick ? "btnOk" : "btnCancel");
    };
    auto runner = script.install();
    // Ok returns the selected name. Cancel, below, returns the name passed in unchanged.
    QCOMPARE(PickPartnerName(nullptr, PartnerKind::Client, "旧名称"), QStringLiteral("华东机械"));
    QCOMPARE(script.opened, QStringList{"TDlgCltXz"});
    QCOMPARE(offered, QStringList{QStringLiteral("华东机械")});
    pick = false;
    QCOMPARE(PickPartnerName(nullptr, PartnerKind::Supplier, "旧名称"), QStringLiteral("旧名称"));
    QCOMPARE(offered, QStringList{QStringLiteral("某供应商")});
}

void TstCatalogueEdit::productHeaderTargetTakesOneProductAndCloses()
{
    ScopedMessageResponder messages;
    auto &dm = m_db->dm();
    for (const char *code : {"P1", "P2"}) {
        catalogue::ProductRecord p;
        p.code = code;
        p.name = QStringLiteral("产品") + code;
        p.price = 80;
        QVERIFY(catalogue::saveProduct(dm, p, {}).ok);
    }
    DialogScript script;
    int closedWith = -1;
    // Taking one product for a requisition header closes the picker itself with Accepted. The
    // handler therefore clicks no close button after takeCurrent.
    script.handlers["TDLGproductXZ"] = [&](QDialog *d) {
        auto *picker = static_cast<TDLGproductXZ *>(d);
        click(d, "btnQuery");
        QCOMPARE(picker->rowCount(), 2);
        // Row 1 is P2, so the query lists both products with P1 first.
        picker->setCurrentRow(1);
        picker->takeCurrent();
        closedWith = d->result();
    };
    auto runner = script.install();
    const QList<ProductPickLine> taken =
        PickProductsInto(nullptr, ProductPickTarget::RequisitionHeader, "LY20260101001");
    QCOMPARE(closedWith, int(QDialog::Accepted));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().goodCode, QStringLiteral("P2"));
    QCOMPARE(taken.first().price, 80.0);
    // The picker leaves nothing behind in the tempCode table after the take.
    QCOMPARE(count(dm, "select count(*) from tempCode"), 0);
}

void TstCatalogueEdit::openingValueFollowsPriceTimesAmount_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("total");
    for (const char *dialog : {"TFrmGoodEdit", "TFrmProductEdit"}) {
        // The expected totals are price × amount: 2.5 × 4 = 10, 1.2345 × 3 = 3.7035 (exact at four
        // decimals), and 9 × 0 = 0.
        QTest::addRow("%s plain", dialog) << dialog << 2.5 << 4.0 << 10.0;
        QTest::addRow("%s four decimals", dialog) << dialog << 1.2345 << 3.0 << 3.7035;
        QTest::addRow("%s no amount", dialog) << dialog << 9.0 << 0.0 << 0.0;
    }
}

void TstCatalogueEdit::openingValueFollowsPriceTimesAmount()
{
    QFETCH(QString, dialog);
    QFETCH(double, price);
    QFETCH(double, amount);
    QFETCH(double, total);
    // The options ask for four decimals of prices and money amounts.
    m_db->dm().settings.iPrice = m_db->dm().settings.iTotal = 4;
    std::unique_ptr<QDialog> dlg;
    if (dialog == "TFrmGoodEdit")
        dlg = std::make_unique<TFrmGoodEdit>(nullptr, EditMode::Add, QList<qint64>{}, -1, QString());
    else
        dlg = std::make_unique<TFrmProductEdit>(nullptr, EditMode::Add, QList<qint64>{}, -1, QString());
    auto *priceEdit = child<QDoubleSpinBox>(dlg.get(), "edtPrice");
    auto *amountEdit = child<QDoubleSpinBox>(dlg.get(), "edtAmount");
    auto *totalEdit = child<QDoubleSpinBox>(dlg.get(), "edtTotalPrice");
    // Setting the amount first and then the price shows that the total follows changes to either
    // field. With 7 and 2.5 it reads 17.5.
    amountEdit->setValue(7);
    priceEdit->setValue(price);
    QCOMPARE(totalEdit->value(), 7 * price);
    amountEdit->setValue(amount);
    // Compared within 1e-9, since a product such as 1.2345 × 3 need not be exact in binary
    // floating point.
    QVERIFY(qAbs(totalEdit->value() - total) < 1e-9);
    // Shown as money with up to four decimals.
    priceEdit->setValue(1234.5);
    QCOMPARE(priceEdit->text(), QStringLiteral("￥1,234.50"));
}

void TstCatalogueEdit::duplicateMaterialCodeWritesNothing()
{
    ScopedMessageResponder messages;
    DialogScript script;
    bool stayedOpen = false;
    script.handlers["TFrmGoodEdit"] = [&](QDialog *d) {
        // The padded code trims to M1, which already exists, so Ok is refused. The dialog stays
        // open with the typed name kept, and stayedOpen records both facts.
        type(d, "edtCode", " M1 ");
        type(d, "edtName", "另一种圆钢");
        click(d, "btnOk");
        stayedOpen = d->result() == 0 && child<QLineEdit>(d, "edtName")->text() == QStringLiteral("另一种圆钢");
        // An empty code is refused with its own message. The final Cancel then asks the discard
        // question because the name is still filled.
        type(d, "edtCode", "");
        click(d, "btnOk");
        click(d, "btnCancel");
    };
    auto runner = script.install();
    const EditOutcome out = TFrmGoodEdit::run(nullptr, EditMode::Add, {}, -1, QString());
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("材料编号重复，请重新输入！"),
                                            QStringLiteral("当前材料编号不能为空！"), kDiscardQuestion}));
    QVERIFY(stayedOpen);
    QVERIFY(!out.changed);
    // The four seeded materials remain, and M1 keeps its original name.
    QCOMPARE(count(m_db->dm(), "select count(*) from t_goods"), 4);
    QCOMPARE(m_db->dm().QueryText("select F_name from t_goods where F_code = 'M1'"), QStringLiteral("圆钢"));
}

void TstCatalogueEdit::navigatorReloadsAndDropsUnsavedEdits()
{
    ScopedMessageResponder messages;
    auto &dm = m_db->dm();
    const QList<qint64> ids{dm.QueryInteger("select F_ID from t_goods where F_code = 'M1'"),
                            dm.QueryInteger("select F_ID from t_goods where F_code = 'M2'")};
    TFrmGoodEdit dlg(nullptr, EditMode::Edit, ids, 0, QString());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("商品信息编辑 - 修改"));
    // Edit mode hides the continue box and titles the window for editing.
    QVERIFY(!child<QCheckBox>(&dlg, "chkContinue")->isVisibleTo(&dlg));
    type(&dlg, "edtName", "改过的名字");
    // Moving to the next record reloads the form from the database. The name typed on M1 is lost,
    // and going back shows the stored name.
    child<QToolButton>(&dlg, "tbNext")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "edtCode")->text(), QStringLiteral("M2"));
    child<QToolButton>(&dlg, "tbFirst")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "edtName")->text(), QStringLiteral("圆钢"));
    // Saving unchanged is no clash with itself.
    QVERIFY(dlg.save());
    QVERIFY(messages.texts().isEmpty());
    // outcome() holds the code of the last record saved, here M1 saved unchanged.
    QCOMPARE(dlg.outcome().lastCode, QStringLiteral("M1"));

    // Editing an empty list is refused.
    TFrmGoodEdit::run(nullptr, EditMode::Edit, {}, -1, QString());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此表为空，没有记录需要修改！")});
}

void TstCatalogueEdit::unitListIsFilledOnFocus()
{
    // The category passed to the constructor is shown in the type field of a new material.
    TFrmGoodEdit dlg(nullptr, EditMode::Add, {}, -1, QStringLiteral("\\\\钢材"));
    QCOMPARE(child<QLineEdit>(&dlg, "edtType")->text(), QStringLiteral("\\\\钢材"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *unit = child<QComboBox>(&dlg, "cbbUnit");
    // The unit list stays empty until the combo gets focus, then fills from t_code. QTRY waits
    // because the filling may happen on a later event.
    QCOMPARE(unit->count(), 0);
    unit->setFocus();
    QTRY_VERIFY(unit->count() > 0);
    QVERIFY(unit->findText(QStringLiteral("公斤")) >= 0);
    // Enter moves on to the next field.
    QTest::keyClick(unit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&dlg, "edtPrice"));
    // Ctrl+S stores; "连续新增" starts the next one in the code field.
    type(&dlg, "edtCode", "M9");
    // Ctrl+S from the price field stores M9. With continue checked, the form clears the code and
    // puts focus back in it for the next entry.
    QTest::keyClick(child<QWidget>(&dlg, "edtPrice"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(count(m_db->dm(), "select count(*) from t_goods where F_code = 'M9'"), 1);
    QCOMPARE(child<QLineEdit>(&dlg, "edtCode")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&dlg, "edtCode"));
}

// Letters typed into a quantity or price of the bill of materials were
// stored as 0 without a word; the cell now refuses them.
void TstCatalogueEdit::bomFigureCellsRefuseLetters()
{
    ScopedMessageResponder messages;
    TFrmProductEdit dlg(nullptr, EditMode::Add, {}, -1, QString());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    LineGrid *grid = dlg.lineGrid();
    QCOMPARE(grid->rowSet()->rowCount(), 0);
    dlg.appendLines({catalogue::BomLine{}});
    // For each figure cell, letters typed into the cell editor and committed raise one message and
    // leave the model value at 0. A valid 2 is then entered through enterText.
    for (const char *field : {"F_amount", "F_price"}) {
        messages.clear();
        QTableView *view = grid->view();
        const QModelIndex cell = grid->rowSet()->index(0, grid->rowSet()->columnOfField(field));
        view->setCurrentIndex(cell);
        view->edit(cell);
        // The open editor is found as the index widget of that cell. It must be a QLineEdit for
        // setText to stand for typing.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        editor->setText("abc");
        grid->commitPending();
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(grid->rowSet()->value(0, field).toDouble(), 0.0);
        QVERIFY(grid->enterText(0, field, "2"));
    }
    // With amount 2 and price 2 the line total is 2 × 2 = 4, so both refusals left the cells
    // usable.
    QCOMPARE(dlg.lines().first().totalPrice, 4.0);
}

void TstCatalogueEdit::pickFromListIsKept_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("mouse");
    // Each of the four combos, on the material, product and client editors, is tried once with the
    // keyboard and once with the mouse.
    for (bool mouse : {false, true}) {
        const char *how = mouse ? "mouse" : "keyboard";
        QTest::addRow("material unit, %s", how) << "TFrmGoodEdit" << "cbbUnit" << "F_unit" << "米" << mouse;
        QTest::addRow("product unit, %s", how) << "TFrmProductEdit" << "cbbUnit" << "F_unit" << "米" << mouse;
        QTest::addRow("client kind, %s", how) << "TfrmCltEdit" << "cbbType" << "F_Type" << "批发" << mouse;
        QTest::addRow("client salesman, %s", how) << "TfrmCltEdit" << "cbbEmpName" << "F_empName" << "张三" << mouse;
    }
}

void TstCatalogueEdit::pickFromListIsKept()
{
    QFETCH(QString, dialog);
    QFETCH(QString, combo);
    QFETCH(QString, column);
    QFETCH(QString, pick);
    QFETCH(bool, mouse);
    auto &dm = m_db->dm();
    // Adds a second value of each kind to t_code, so every combo offers the record's stored value
    // and the one to pick.
    for (const auto &[type, name] : {std::pair{"unit", "千克"}, {"unit", "米"}, {"clttype", "零售"},
                                     {"clttype", "批发"}, {"empname", "李四"}, {"empname", "张三"}})
        QVERIFY(dm.ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {type, QString::fromUtf8(name)}));
    const QList<qint64> ids = twoRecords(dm, dialog);
    ScopedMessageResponder messages;
    std::unique_ptr<CatalogueEditor> dlg = editor(dialog, ids);
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    auto *box = child<QComboBox>(dlg.get(), qPrintable(combo));
    const QString before = box->currentText();
    // The combo opens on the stored record's value, which differs from pick. The final check
    // therefore shows a real change.
    QVERIFY(!before.isEmpty());
    if (mouse) {
        // The arrow at the right end opens the list.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->currentText(), before);
        // A release right after the list opened belongs to the opening click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QModelIndex item = box->model()->index(box->findText(pick), 0);
        QVERIFY(item.isValid());
        QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, box->view()->visualRect(item).center());
    } else {
        box->setFocus();
        QTRY_VERIFY(box->count() > 0);
        // F4 opens the list. Return on the item chosen in the view accepts it and closes the list.
        QTest::keyClick(box, Qt::Key_F4);
        QTRY_VERIFY(box->view()->isVisible());
        box->view()->setCurrentIndex(box->model()->index(box->findText(pick), 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), pick);
    // The next visit keeps the choice too.
    child<QLineEdit>(dlg.get(), "edtName")->setFocus();
    box->setFocus();
    QCOMPARE(box->currentText(), pick);
    QCOMPARE(box->currentIndex(), box->findText(pick));
    QVERIFY(dlg->save());
    QVERIFY(messages.texts().isEmpty());
    // The picked text reaches the record's column in its table after save.
    QCOMPARE(dm.QueryText("select " + column + " from " + tableOf(dialog) + " where F_ID = ?", {ids.first()}), pick);
}

void TstCatalogueEdit::figuresKeptUnlessChanged_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("priceText");
    for (const char *dialog : {"TFrmGoodEdit", "TFrmProductEdit"}) {
        // Shows the stored price 2.345678 rounded to the option's decimals: ￥2.35 for 2, ￥2.3457
        // for 4 and ￥2 for 0.
        QTest::addRow("%s, two decimals", dialog) << dialog << 2 << "￥2.35";
        QTest::addRow("%s, four decimals", dialog) << dialog << 4 << "￥2.3457";
        QTest::addRow("%s, no decimals", dialog) << dialog << 0 << "￥2";
    }
}

void TstCatalogueEdit::figuresKeptUnlessChanged()
{
    QFETCH(QString, dialog);
    QFETCH(int, decimals);
    QFETCH(QString, priceText);
    auto &dm = m_db->dm();
    dm.settings.iAmount = dm.settings.iPrice = dm.settings.iTotal = decimals;
    const QString table = tableOf(dialog);
    // Figures with more decimals than the options show (an import, say),
    // and an opening value that is not amount × price.
    QVERIFY(dm.ExecSql("insert into " + table + "(F_code, F_name, F_amount, F_price, F_totalprice, F_price1) "
                       "values('X01', '旧名', 1.23456, 2.345678, 5.55555, 1.23456)"));
    const qint64 id = dm.QueryInteger("select F_ID from " + table + " where F_code = 'X01'");
    // Reads one column of the inserted row back by key, so each check sees what the editors left
    // stored.
    auto stored = [&](const char *column) {
        return dm.QueryNumber(QStringLiteral("select %1 from %2 where F_ID = ?").arg(column, table), {id});
    };
    ScopedMessageResponder messages;
    {
        std::unique_ptr<CatalogueEditor> dlg = editor(dialog, {id});
        for (const char *field : {"edtAmount", "edtPrice", "edtTotalPrice", "edtPrice1"})
            QCOMPARE(child<QDoubleSpinBox>(dlg.get(), field)->decimals(), decimals);
        QCOMPARE(child<QDoubleSpinBox>(dlg.get(), "edtPrice")->text(), priceText);
        // Changing only the name must not write back the figures rounded to the shown decimals.
        // All four keep their imported values, including a total that is not amount × price.
        type(dlg.get(), "edtName", "新名");
        QVERIFY(dlg->save());
    }
    QCOMPARE(stored("F_amount"), 1.23456);
    QCOMPARE(stored("F_price"), 2.345678);
    QCOMPARE(stored("F_totalprice"), 5.55555);
    QCOMPARE(stored("F_price1"), 1.23456);
    {
        // The amount the user types counts, with the price as stored.
        std::unique_ptr<CatalogueEditor> dlg = editor(dialog, {id});
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        auto *amount = child<QDoubleSpinBox>(dlg.get(), "edtAmount");
        amount->setFocus();
        amount->selectAll();
        // Typing replaces the selected amount with 2. The save then stores 2, keeps the full
        // stored price, and recomputes the total as 2 × 2.345678 rather than from the rounded
        // shown price.
        QTest::keyClicks(amount, "2");
        QCOMPARE(amount->value(), 2.0);
        QVERIFY(dlg->save());
    }
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(stored("F_amount"), 2.0);
    QCOMPARE(stored("F_price"), 2.345678);
    QCOMPARE(stored("F_totalprice"), 2 * 2.345678);
}

void TstCatalogueEdit::recordGoneIsNotSaved_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("opened");
    for (const char *dialog : {"TFrmGoodEdit", "TFrmProductEdit", "TfrmCltEdit"}) {
        QTest::addRow("%s opened on a gone row", dialog) << dialog << true;
        // opened: the row is deleted before the editor loads it. Otherwise the editor opens on X01
        // and X02 is deleted just before moving onto it.
        QTest::addRow("%s moved onto a gone row", dialog) << dialog << false;
    }
}

void TstCatalogueEdit::recordGoneIsNotSaved()
{
    QFETCH(QString, dialog);
    QFETCH(bool, opened);
    auto &dm = m_db->dm();
    const QString table = tableOf(dialog);
    const QList<qint64> ids = twoRecords(dm, dialog);
    const int rowsBefore = count(dm, "select count(*) from " + table);
    // A second connection stands for another workstation. Its delete is not made through the
    // editor's connection.
    QSqlQuery other(m_db->openSecond("ws2"));
    auto deleteElsewhere = [&](qint64 id) {
        // The comma operator binds the id and then runs exec(). A failed prepare skips both and
        // returns false.
        return other.prepare("delete from " + table + " where F_ID = ?") && (other.addBindValue(id), other.exec());
    };
    ScopedMessageResponder messages;
    std::unique_ptr<CatalogueEditor> dlg;
    if (opened) {
        QVERIFY(deleteElsewhere(ids.first()));
        dlg = editor(dialog, ids);
    } else {
        dlg = editor(dialog, ids);
        QCOMPARE(child<QLineEdit>(dlg.get(), "edtCode")->text(), QStringLiteral("X01"));
        QVERIFY(deleteElsewhere(ids.last()));
        child<QToolButton>(dlg.get(), "tbNext")->click();
    }
    // Landing on a gone row shows the record-gone message once and blanks the form.
    QCOMPARE(messages.texts(), QStringList{catalogue::kRecordGone});
    QCOMPARE(child<QLineEdit>(dlg.get(), "edtCode")->text(), QString());
    type(dlg.get(), "edtCode", "X09");
    type(dlg.get(), "edtName", "改过的名字");
    // Typed entries on the gone row are not saved. The save repeats the message, leaves the row
    // count one below the start, and writes no row with the typed values.
    QVERIFY(!dlg->save());
    QCOMPARE(messages.texts(), QStringList(2, catalogue::kRecordGone));
    QCOMPARE(count(dm, "select count(*) from " + table), rowsBefore - 1);
    QCOMPARE(count(dm, "select count(*) from " + table + " where F_name = '改过的名字' or F_code = 'X09'"), 0);
}

void TstCatalogueEdit::figureFieldsRefuseWhatIsNoNumber_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // -1 marks input that must be refused. Any other value is what should be stored.
    QTest::addColumn<double>("stored"); // -1: refused
    QTest::newRow("material opening amount, letter O") << "TFrmGoodEdit" << "edtAmount" << "5O" << -1.0;
    QTest::newRow("material highest stock, letters") << "TFrmGoodEdit" << "edtHdepot" << "abc" << -1.0;
    QTest::newRow("material price, two points") << "TFrmGoodEdit" << "edtPrice" << "1.2.3" << -1.0;
    QTest::newRow("product opening amount, letter O") << "TFrmProductEdit" << "edtAmount" << "5O" << -1.0;
    QTest::newRow("material opening amount, figure") << "TFrmGoodEdit" << "edtAmount" << "12.5" << 12.5;
    QTest::newRow("product price, figure") << "TFrmProductEdit" << "edtPrice" << "3.25" << 3.25;
}

// A number field keeps what was typed and refuses it with the bill lines'
// message when it is left or saved; the record is not stored.
void TstCatalogueEdit::figureFieldsRefuseWhatIsNoNumber()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    ScopedMessageResponder messages;
    std::unique_ptr<CatalogueEditor> dlg;
    if (dialog == "TFrmGoodEdit")
        dlg = std::make_unique<TFrmGoodEdit>(nullptr, EditMode::Add, QList<qint64>{}, -1, QString());
    else
        dlg = std::make_unique<TFrmProductEdit>(nullptr, EditMode::Add, QList<qint64>{}, -1, QString());
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    type(dlg.get(), "edtCode", "N1");
    type(dlg.get(), "edtName", "新料");
    auto *figure = child<QDoubleSpinBox>(dlg.get(), qPrintable(field));
    figure->setFocus();
    figure->selectAll();
    // keyClicks sends real key presses, so the spin box's own input handling applies before Return
    // leaves the field.
    QTest::keyClicks(figure, typed);
    QTest::keyClick(figure, Qt::Key_Return);
    // Maps the field to the column checked after a successful save. edtHdepot is only used in
    // refused rows.
    const QString column = field == "edtAmount" ? "F_amount" : field == "edtPrice" ? "F_price" : "F_Hdepot";
    const QString table = tableOf(dialog);
    if (stored >= 0) {
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QVERIFY(dlg->save());
        QCOMPARE(m_db->dm().QueryNumber(QStringLiteral("select %1 from %2 where F_code = 'N1'").arg(column, table)),
                 stored);
        return;
    }
    // The refusal quotes the typed text. The field keeps that text, and focus stays on the spin
    // box or its inner editor.
    const QString refusal = QStringLiteral("\"%1\" 不是有效的数值，请重新输入！").arg(typed);
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(figure->text(), typed);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == figure || figure->isAncestorOf(focus));
    messages.clear();
    // Saving with the refused text still in the field repeats the refusal, and no row with code N1
    // is stored.
    QVERIFY(!dlg->save());
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(count(m_db->dm(), "select count(*) from " + table + " where F_code = 'N1'"), 0);
}

void TstCatalogueEdit::escapeAsksOnlyWithEntries_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("fill");
    // The rows cover new and stored records, with and without typed entries. A stored record left
    // untouched must close without a question, just like an empty new one.
    QTest::newRow("new client, nothing typed") << "TfrmCltEdit" << false << false;
    QTest::newRow("new client, filled") << "TfrmCltEdit" << false << true;
    QTest::newRow("stored client, untouched") << "TfrmCltEdit" << true << false;
    QTest::newRow("stored client, changed") << "TfrmCltEdit" << true << true;
    QTest::newRow("new material, filled") << "TFrmGoodEdit" << false << true;
    QTest::newRow("stored product, untouched") << "TFrmProductEdit" << true << false;
}

// Esc drops a form with entries only after 确定 on the question; 取消 there
// keeps the form as it was. Without entries it closes at once.
void TstCatalogueEdit::escapeAsksOnlyWithEntries()
{
    QFETCH(QString, dialog);
    QFETCH(bool, existing);
    QFETCH(bool, fill);
    // A stored record opens on X01. A new one has no ids and opens in Add mode.
    const QList<qint64> ids = existing ? twoRecords(m_db->dm(), dialog) : QList<qint64>{};
    std::unique_ptr<CatalogueEditor> dlg;
    if (existing)
        dlg = editor(dialog, ids);
    else if (dialog == "TFrmGoodEdit")
        dlg = std::make_unique<TFrmGoodEdit>(nullptr, EditMode::Add, QList<qint64>{}, -1, QString());
    else
        dlg = std::make_unique<TfrmCltEdit>(nullptr, PartnerKind::Client, EditMode::Add, QList<qint64>{}, -1);
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    auto *name = child<QLineEdit>(dlg.get(), "edtName");
    name->setFocus();
    if (fill)
        QTest::keyClicks(name, "Jia");
    {
        // Cancel is the answer to the discard question. With entries the question appears and the
        // form stays visible; without entries Esc closes it with no message.
        ScopedMessageResponder messages({AnswerCancel});
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(messages.texts(), fill ? QStringList{kDiscardQuestion} : QStringList{});
        QCOMPARE(dlg->isVisible(), fill);
    }
    if (!fill)
        return;
    QVERIFY(name->text().endsWith("Jia"));
    // Ok on the same question from the cancel button closes the form with Rejected.
    ScopedMessageResponder messages({AnswerOk});
    click(dlg.get(), "btnCancel");
    QCOMPARE(messages.texts(), QStringList{kDiscardQuestion});
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
}

void TstCatalogueEdit::productWithoutCodeGetsOne()
{
    auto &dm = m_db->dm();
    // One product is stored with an empty code and one with P1, so the editor has both kinds of
    // record to navigate between.
    QVERIFY(dm.ExecSql("insert into Product(F_code, F_name) values('', '无编号')"));
    QVERIFY(dm.ExecSql("insert into Product(F_code, F_name) values('P1', '有编号')"));
    const qint64 blank = dm.QueryInteger("select F_ID from Product where F_name = '无编号'");
    const qint64 coded = dm.QueryInteger("select F_ID from Product where F_code = 'P1'");
    ScopedMessageResponder messages;
    TFrmProductEdit dlg(nullptr, EditMode::Edit, {blank, coded}, 0, QString());
    auto *code = child<QLineEdit>(&dlg, "edtCode");
    // The code field is editable only while the current product has an empty code. It switches
    // back when navigating away and returns.
    QVERIFY(!code->isReadOnly());
    child<QToolButton>(&dlg, "tbNext")->click();
    QVERIFY(code->isReadOnly());
    child<QToolButton>(&dlg, "tbPrior")->click();
    QVERIFY(!code->isReadOnly());
    type(&dlg, "edtCode", "P7");
    QVERIFY(dlg.save());
    QVERIFY(messages.texts().isEmpty());
    // Saving stores the typed code on the blank product's own row.
    QCOMPARE(dm.QueryText("select F_code from Product where F_ID = ?", {blank}), QStringLiteral("P7"));
}

void TstCatalogueEdit::bomSaveRespectsOtherWorkstation()
{
    auto &dm = m_db->dm();
    catalogue::ProductRecord p;
    p.code = "P1";
    p.name = QStringLiteral("机架");
    QList<catalogue::BomLine> stored;
    // Two lines, M1 and M2, with amount 1 each. Unlike removedAndClearedLinesAreNotStored, they
    // are not filled from the materials first.
    for (const char *code : {"M1", "M2"}) {
        catalogue::BomLine l;
        l.goodCode = code;
        l.amount = 1;
        stored << l;
    }
    QVERIFY(catalogue::saveProduct(dm, p, stored).ok);
    const qint64 id = dm.QueryInteger("select F_ID from Product where F_code = 'P1'");
    QSqlQuery other(m_db->openSecond("ws2"));
    auto storedCodes = [&] {
        QStringList codes;
        for (const catalogue::BomLine &l : catalogue::loadBomLines(dm, "P1"))
            codes << l.goodCode;
        return codes;
    };

    ScopedMessageResponder messages;
    {
        // A line added elsewhere while the dialog is open stays.
        TFrmProductEdit dlg(nullptr, EditMode::Edit, {id}, 0, QString());
        // A line inserted by the other workstation after the editor loaded its two lines. Deleting
        // row 0 (M1) and saving keeps M3, so the save applies only this dialog's own changes.
        QVERIFY(other.exec("insert into ProductDetail(F_mainCode, F_goodCode, F_amount) values('P1', 'M3', 1)"));
        dlg.lineGrid()->view()->setCurrentIndex(dlg.lineGrid()->rowSet()->index(0, 0));
        click(&dlg, "btnDelLine");
        QVERIFY(dlg.save());
        QCOMPARE(storedCodes(), (QStringList{"M2", "M3"}));
    }
    {
        // A line changed here but deleted elsewhere: nothing is written.
        TFrmProductEdit dlg(nullptr, EditMode::Edit, {id}, 0, QString());
        data::RowSetModel *rs = dlg.lineGrid()->rowSet();
        // The other workstation removes M2 after the editor loaded M2 and M3. The amounts set on
        // both lines and the new name must then be refused as a whole.
        QVERIFY(other.exec("delete from ProductDetail where F_goodCode = 'M2'"));
        QVERIFY(rs->setData(rs->index(0, rs->columnOfField("F_amount")), "5"));
        QVERIFY(rs->setData(rs->index(1, rs->columnOfField("F_amount")), "6"));
        type(&dlg, "edtName", "新名");
        messages.clear();
        QVERIFY(!dlg.save());
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("保存失败：物料清单中有原料已被其他用户删除，请重新打开该产品后再修改！")});
        // Result 0 means the refused save left the dialog open.
        QCOMPARE(dlg.result(), 0);
    }
    // Nothing of the refused save was written: M3 keeps amount 1 and the header keeps its old
    // name.
    QCOMPARE(storedCodes(), QStringList{"M3"});
    QCOMPARE(dm.QueryNumber("select F_amount from ProductDetail where F_goodCode = 'M3'"), 1.0);
    QCOMPARE(dm.QueryText("select F_name from Product where F_ID = ?", {id}), QStringLiteral("机架"));
}

void TstCatalogueEdit::screenshots()
{
    // Skipped unless the environment variable is set. It then writes one PNG image of each dialog
    // after showing it.
    if (qEnvironmentVariableIsEmpty("VELMORA_SCREENSHOTS"))
        QSKIP("set VELMORA_SCREENSHOTS to write the dialogs' pictures");
    auto &dm = m_db->dm();
    const qint64 m1 = dm.QueryInteger("select F_ID from t_goods where F_code = 'M1'");
    {
        TFrmGoodEdit dlg(nullptr, EditMode::Edit, {m1}, 0, QString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TFrmGoodEdit.png");
    }
    {
        // The product editor is filled in Add mode with three lines taken from M1–M3. Each line is
        // given amount 2 and total 2 × its catalogue price.
        TFrmProductEdit dlg(nullptr, EditMode::Add, {}, -1, QStringLiteral("\\\\机架类"));
        type(&dlg, "edtCode", "P100");
        type(&dlg, "edtName", "焊接机架");
        child<QDoubleSpinBox>(&dlg, "edtAmount")->setValue(10);
        child<QDoubleSpinBox>(&dlg, "edtPrice")->setValue(128.5);
        for (const char *code : {"M1", "M2", "M3"}) {
            catalogue::BomLine l;
            l.goodCode = code;
            QString message;
            QVERIFY(catalogue::fillBomLineFromMaterial(dm, l, "tempcode", &message));
            l.amount = 2;
            l.totalPrice = l.amount * l.price;
            dlg.appendLines({l});
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TFrmProductEdit.png");
    }
    {
        TfrmCltEdit dlg(nullptr, PartnerKind::Client, EditMode::Add, {}, -1);
        type(&dlg, "edtCode", "C001");
        type(&dlg, "edtName", "华东机械有限公司");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TfrmCltEdit.png");
    }
    {
        catalogue::ProductRecord p;
        p.code = "P1";
        p.name = QStringLiteral("焊接机架");
        p.unit = QStringLiteral("台");
        p.price = 980;
        QVERIFY(catalogue::saveProduct(dm, p, {}).ok);
        TDLGproductXZ dlg(nullptr, TDLGproductXZ::Mode::PickCode);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TDLGproductXZ.png");
    }
    {
        // A client in use, so the partner picker shows a row in its image.
        QVERIFY(dm.ExecSql("insert into t_client(F_Code,F_Name,F_LinkMan,F_Phone,F_Address,F_useFlag,F_operFlag) "
                           "values('001','华东机械有限公司','王明','021-5555','上海市浦东新区',?,1)",
                           {false}));
        TDlgCltXz dlg(nullptr, PartnerKind::Client);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TDlgCltXz.png");
    }
    {
        TDlgEditGoodType dlg(nullptr, catalogue::CategoryKind::Goods);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/edit-TDlgEditGoodType.png");
    }
    {
        // A category tree entry with the seeded materials' category string, so the material picker
        // shows a category in its image before search() fills the list.
        QVERIFY(dm.ExecSql("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001','钢材',?,'goodtype')",
                           {QStringLiteral("\\\\钢材")}));
        TDlgGoodXz dlg(nullptr, TDlgGoodXz::Mode::PickInto);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.search();
        dlg.grab().save("/tmp/edit-TDlgGoodXz.png");
    }
}

// QTEST_MAIN creates the QApplication that the widgets and focus checks above need, then runs
// every slot.
QTEST_MAIN(TstCatalogueEdit)
#include "tst_catalogueedit.moc"
