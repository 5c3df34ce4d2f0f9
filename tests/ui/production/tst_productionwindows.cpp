/*
 * Runs the production windows inside a real main window: state commands on the launch list,
 * launching from plan lines, turning a material shortage into a new receipt, the plan query, and
 * jumps from the progress list into detail statistics. Each test builds a database, a message
 * responder and a TFrmMain, and cleanup destroys them in reverse order. loginAs writes the role
 * rows and the login, then has the main window apply the limits again. Windows opened through
 * OpenForm or by a command are found in the MDI area by openChild.
 */
#include "TestDb.h"
#include "app/DialogSeam.h"
#include "app/uFrmMain.h"
#include "bills/BillEditorWindow.h"
#include "bills/BillKinds.h"
#include "bills/uFrmSCJHbillGL.h"
#include "bills/ufrmInGoodDeptGL.h"
#include "data/DataGrid.h"
#include "data/IniFile.h"
#include "data/LineGrid.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "production/Launches.h"
#include "production/uDLGproductJHXZ.h"
#include "production/ufrmGoodXuQiuList.h"
#include "production/ufrmProductTCgl.h"
#include "production/ufrmSCJHbillCX.h"
#include "production/ufrmSCjinduList.h"
#include "statistics/StatisticsWindow.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::production;

namespace {

// Matches the "velmoraClass" property of each subwindow's widget, not its C++ class. Returns null
// when no such window is open.
QWidget *openChild(TFrmMain &main, const QString &className)
{
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->property("velmoraClass").toString() == className)
            return sub->widget();
    return nullptr;
}

} // namespace

class tst_productionwindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScopedMessageResponder> m_messages;
    std::unique_ptr<TFrmMain> m_main;
    data::DataModule &dm() { return m_db->dm(); }

    // Inside this helper a failed QVERIFY records the failure and returns only from sql, so the
    // calling test keeps running after a bad statement.
    void sql(const QString &statement, const QVariantList &binds = {}) { QVERIFY(dm().ExecSql(statement, binds)); }

    // With permissions given, creates role R1 with one PartLimit row per code; with none, it
    // writes no role rows. All rights except bNew are granted. SetLimits then applies the new
    // login to the main window.
    void loginAs(const QString &code, const QStringList &permissions, bool mayCreate = true)
    {
        if (!permissions.isEmpty()) {
            sql("insert into PartList(F_Code, F_Name, F_Flag) values('R1', '角色', ?)", {false});
            for (const QString &p : permissions)
                sql("insert into PartLimit(F_PartCode, F_LmtCode) values('R1', ?)", {p});
        }
        data::LoginState &l = dm().login;
        l.sOperCode = code;
        l.sOperName = QStringLiteral("操作员") + code;
        l.sPartCode = QStringLiteral("R1");
        l.bNew = mayCreate;
        l.bEdit = l.bDel = l.bCheck = l.bSet = true;
        m_main->SetLimits();
    }

    // P needs 2 of M per unit; J1 launches 10 in 执行: M short 7 with
    // opening 3, receipt 10 and a requisition of 4.
    void shortageFixture()
    {
        sql("insert into Product(F_code, F_name, F_flag) values('P', '产品P', ?)", {false});
        sql("insert into t_goods(F_code, F_name, F_unit, F_amount, F_Flag) values('M', '材料M', '公斤', 3, ?)", {false});
        sql("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount) values('P', 'M', '材料M', 2)");
        sql("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag) values('J1', 'P', '产品P', 10, 1)");
        sql("insert into depotM(F_Code, F_Flag, F_OperFlag) values('B1', 1, 1)");
        sql("insert into depotD(F_Code, F_GoodCode, F_Amount, F_flag) values('B1', 'M', 10, 0)");
        // B2 refers to J1 through F_OLDcode, which ties this requisition to the launch.
        sql("insert into depotM(F_Code, F_Flag, F_OperFlag, F_OLDcode) values('B2', -2, -1, 'J1')");
        sql("insert into depotD(F_Code, F_GoodCode, F_Amount, F_flag) values('B2', 'M', 4, 0)");
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        m_db->dm().setConfig(std::make_shared<data::IniFile>(m_db->scratchDir() + "/Config.ini"));
        m_messages = std::make_unique<ScopedMessageResponder>();
        m_main = std::make_unique<TFrmMain>();
    }
    void cleanup()
    {
        m_main.reset();
        m_messages.reset();
        m_db.reset();
    }

    void stateCommandsFollowTheRow()
    {
        loginAs("000", {});
        // Launches J0 to J3 get states 0 to 3, so each row of the table below is indexed by the
        // row's state.
        for (int s = 0; s <= 3; ++s)
            sql("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag) values(?, ?, '品', 1, ?)",
                {QString("J%1").arg(s), QString("P%1").arg(s), s});
        TfrmProductTCgl list;
        QCOMPARE(list.rows()->rowCount(), 4);
        // Columns are execute, pause and finish. State 0 and state 3 allow only execute, state 1
        // allows pause and finish, and state 2 allows execute and finish.
        const QList<QList<bool>> enabled = {{true, false, false}, {false, true, true}, {true, false, true},
                                            {true, false, false}};
        for (int r = 0; r < 4; ++r) {
            list.grid()->moveToRow(r);
            const int state = list.rows()->value(r, "F_TCflag").toInt();
            QCOMPARE(list.stateCommand(LaunchCommand::Execute)->isEnabled(), enabled[state][0]);
            QCOMPARE(list.stateCommand(LaunchCommand::Pause)->isEnabled(), enabled[state][1]);
            QCOMPARE(list.stateCommand(LaunchCommand::Finish)->isEnabled(), enabled[state][2]);
        }

        // 执行 on the pending launch: asked, written, reported, row kept.
        list.grid()->moveToRow(0);
        list.stateCommand(LaunchCommand::Execute)->trigger();
        QCOMPARE(m_messages->texts(), QStringList({"真的要执行当前产品记录吗？", "产品记录执行成功！"}));
        QCOMPARE(dm().QueryInteger("select F_TCflag from ProductTC where F_JHcode = 'J0'"), 1);
        QCOMPARE(list.rows()->value(list.grid()->currentRow(), "F_JHcode").toString(), QString("J0"));
        QVERIFY(list.stateCommand(LaunchCommand::Pause)->isEnabled());

        // Another workstation finished it meanwhile: reported, not overwritten.
        sql("update ProductTC set F_TCflag = 3 where F_JHcode = 'J0'");
        m_messages->clear();
        list.stateCommand(LaunchCommand::Pause)->trigger();
        QCOMPARE(m_messages->texts().last(), kLaunchChanged);
        QCOMPARE(dm().QueryInteger("select F_TCflag from ProductTC where F_JHcode = 'J0'"), 3);

        // The state filter.
        auto *states = list.findChild<QListWidget *>("lstState");
        QVERIFY(states);
        // The filter at list row 4 leaves two of the four launches.
        states->setCurrentRow(4);
        list.search();
        QCOMPARE(list.rows()->rowCount(), 2);
    }

    void launchFromPlanLine()
    {
        loginAs("000", {});
        sql("insert into Product(F_code, F_name, F_flag) values('P', '产品P', ?)", {false});
        sql("insert into jhDepotM(F_code) values('J1')");
        sql("insert into jhDepotD(F_Code, F_GoodCode, F_GoodName, F_Amount) values('J1', 'P', '产品P', 100)");
        sql("insert into ProductTC(F_JHcode, F_code, F_TCamount) values('J1', 'P', 30)");
        // Every dialog gets its OK clicked and returns the result the dialog set.
        ScopedDialogRunner runner([](QDialog *d) {
            d->findChild<QPushButton *>("btnOK")->click();
            return d->result();
        });
        QList<qint64> added;
        TDLGproductJHXZ picker(nullptr, [&](qint64 id) { added << id; });
        picker.showPlanPage(true);
        QCOMPARE(picker.planGrid()->rowSet()->rowCount(), 1);
        // The plan line asks for 100 and 30 are already launched, so 70 remain to launch.
        QCOMPARE(picker.planGrid()->rowSet()->value(0, "F_amount").toDouble(), 70.0);
        // select creates a launch of 70 and passes its id to the callback. With nothing left to
        // launch, the plan line drops out of the grid.
        picker.select();
        QCOMPARE(added.size(), 1);
        QCOMPARE(dm().QueryNumber("select F_TCamount from ProductTC where F_ID = ?", {added[0]}), 70.0);
        QCOMPARE(picker.planGrid()->rowSet()->rowCount(), 0);
    }

    void replenishFillsANewReceipt()
    {
        loginAs("000", {});
        shortageFixture();
        // Typing M into a receipt proposes the last receipt's price, not the catalogue's.
        sql("update depotD set F_price = 2.5 where F_GoodCode = 'M'");
        sql("update t_goods set F_price = 9, F_address = '鞍山' where F_code = 'M'");
        auto *list = qobject_cast<TfrmGoodXuQiuList *>(m_main->OpenForm("TfrmGoodXuQiuList", 504));
        QVERIFY(list);
        // Replenish stays disabled until a query has filled the list.
        QVERIFY(!list->command("tbReplenish")->isEnabled());
        list->query();
        QCOMPARE(list->rows()->rowCount(), 1);
        QCOMPARE(list->launchGrid()->rowSet()->rowCount(), 1);
        list->command("tbReplenish")->trigger();
        auto *receipt = qobject_cast<BillEditorWindow *>(openChild(*m_main, "TfrmInGoodDeptGL"));
        QVERIFY(receipt);
        QCOMPARE(receipt->mode(), BillEditorWindow::Mode::Editing);
        QVERIFY(!receipt->isEditingExisting());
        const data::RowSetModel *lines = receipt->lineGrid()->rowSet();
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->value(0, "F_GoodCode").toString(), QString("M"));
        // Amount 7 is the shortage. The price 2.5 comes from the last receipt line, not the
        // catalogue's 9, so the total is 7 × 2.5 = 17.5. The address still comes from the
        // catalogue.
        QCOMPARE(lines->value(0, "F_Amount").toDouble(), 7.0);
        QCOMPARE(lines->value(0, "F_Price").toDouble(), 2.5);
        QCOMPARE(lines->value(0, "F_TotalPrice").toDouble(), 17.5);
        QCOMPARE(lines->value(0, "F_Address").toString(), QString("鞍山"));
        QCOMPARE(receipt->findChild<QLineEdit *>("edtSCcode")->text(), QString("J1"));
        QCOMPARE(receipt->findChild<QComboBox *>("cbbEmpName")->currentText(), QString("操作员000"));

        // The receipt being entered is the user's work: a second 补料 keeps it.
        receipt->lineGrid()->rowSet()->setValue(0, "F_Amount", 5.0);
        m_messages->clear();
        list->replenish();
        QCOMPARE(m_messages->texts().size(), 1);
        QCOMPARE(receipt->lineGrid()->rowSet()->rowCount(), 1);
        QCOMPARE(receipt->lineGrid()->rowSet()->value(0, "F_Amount").toDouble(), 5.0);
    }

    void replenishNeedsRights()
    {
        // The fixture comes before loginAs, which adds the role rows.
        shortageFixture();
        // May open the receipt window but not create bills.
        loginAs("101", {"303", "504"}, false);
        auto *list = qobject_cast<TfrmGoodXuQiuList *>(m_main->OpenForm("TfrmGoodXuQiuList", 504));
        QVERIFY(list);
        list->query();
        list->replenish();
        QVERIFY(!openChild(*m_main, "TfrmInGoodDeptGL"));
        QCOMPARE(m_messages->shown().last().kind, int(MsgWarning));
        // Without the receipt window's permission nothing opens either.
        loginAs("102", {}, true);
        // Removing 303 and applying the limits again means the receipt window can't open at all,
        // and replenish then does nothing and shows no message.
        sql("delete from PartLimit where F_LmtCode = '303'");
        m_main->SetLimits();
        m_messages->clear();
        list->replenish();
        QVERIFY(!openChild(*m_main, "TfrmInGoodDeptGL"));
        QVERIFY(m_messages->texts().isEmpty());
    }

    void planOpensModally()
    {
        loginAs("000", {});
        const QDate day(2026, 11, 20);
        sql("insert into jhDepotM(F_code, F_makeDate, F_date, F_checkFlag) values('J7', ?, ?, ?)", {day, day, false});
        sql("insert into jhDepotD(F_Code, F_GoodCode, F_Amount) values('J7', 'P', 5)");
        auto *query = qobject_cast<TfrmSCJHbillCX *>(m_main->OpenForm("TfrmSCJHbillCX", 501));
        QVERIFY(query);
        // tbFirst stays disabled until a query returns rows.
        QVERIFY(!query->command("tbFirst")->isEnabled());
        query->query();
        QCOMPARE(query->rows()->rowCount(), 1);
        QVERIFY(query->command("tbFirst")->isEnabled());
        auto *plan = qobject_cast<TFrmSCJHbillGL *>(query->openCurrentPlan());
        QVERIFY(plan);
        QCOMPARE(plan->windowModality(), Qt::ApplicationModal);
        QCOMPARE(plan->currentNumber(), QString("J7"));
        QCOMPARE(plan->day(), day);
        // The plan is application-modal, so it is closed before the test ends.
        plan->close();
    }

    void progressJumpsIntoDetailStatistics_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::newRow("查看原料采购") << "actViewPurchases" << "TfrmCaiGouDetailTJ";
        QTest::newRow("查看领料进度") << "actViewRequisitions" << "TfrmLingyongDetailTJ";
    }
    void progressJumpsIntoDetailStatistics()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        loginAs("000", {});
        sql("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag) values('J1', 'P', '产品P', 100, 1)");
        // One purchase for the production number and one for another.
        sql("insert into depotM(F_code, F_flag, F_MakeDate, F_OLDcode) values('R1', 1, '2026-03-02', 'J1'), "
            "('R2', 1, '2026-03-03', 'J2')");
        sql("insert into depotD(F_code, F_goodCode, F_goodName, F_amount, F_totalPrice, F_flag) values"
            "('R1', 'M', '材料M', 5, 10, 0), ('R2', 'M', '材料M', 7, 14, 0)");
        auto *progress = qobject_cast<TfrmSCjinduList *>(m_main->OpenForm("TfrmSCjinduList", 505));
        QVERIFY(progress);
        progress->query();
        QCOMPARE(progress->rows()->rowCount(), 1);
        progress->findChild<QAction *>(action)->trigger();
        auto *detail = qobject_cast<StatisticsWindow *>(openChild(*m_main, target));
        QVERIFY(detail);
        QCOMPARE(detail->box("oldCode")->text(), QString("J1"));
        // The detail window runs its query in the background, so the test waits until it finishes
        // before counting rows.
        QTRY_VERIFY(!detail->isRunning());
        // No requisition rows exist for J1, so the requisition detail stays empty.
        const int expected = target == "TfrmCaiGouDetailTJ" ? 1 : 0;
        QCOMPARE(detail->rows()->rowCount(), expected);
        if (expected)
            QCOMPARE(detail->rows()->value(0, "F_code").toString(), QString("R1"));
    }
};

QTEST_MAIN(tst_productionwindows)
#include "tst_productionwindows.moc"
