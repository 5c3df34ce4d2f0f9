/*
 * Runs one stock count in the count window end to end. Three goods with opening stocks 10, 5 and 8
 * at price 2 get a new count on yesterday's date, two of them get counted quantities, and the
 * count is booked. Booking is checked through the stored count header: it must link a receipt bill
 * carrying the gain and an issue bill carrying the loss, while the good never counted gets no bill
 * lines. The message responder captures any dialog, so a failure prints its text.
 */
#include "TestDb.h"
#include "bills/Bills.h"
#include "data/DataGrid.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "stocktaking/ufrmPanDianGL.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

class TestStockTakingWindow : public QObject
{
    Q_OBJECT

private slots:
    void countThreeItemsAndBook()
    {
        test::TestDb db;
        data::DataModule &dm = db.dm();
        dm.login.sOperCode = QStringLiteral("000");
        dm.login.sOperName = QStringLiteral("系统管理员");
        dm.login.bNew = dm.login.bEdit = dm.login.bDel = dm.login.bCheck = dm.login.bSet = true;
        for (const auto &[code, opening] : {std::pair{"M1", 10.0}, {"M2", 5.0}, {"M3", 8.0}})
            QVERIFY(dm.ExecSql(QStringLiteral("insert into t_goods (F_code, F_name, F_type, F_unit, F_amount, F_price, "
                                              "F_Flag) values (?, ?, ?, ?, ?, ?, ?)"),
                               {code, QStringLiteral("料") + code, QStringLiteral("\\\\原料"), QStringLiteral("个"),
                                opening, 2.0, false}));

        ScopedMessageResponder messages;
        TfrmPanDianGL window;
        window.findChild<QComboBox *>("cbbClass")->setCurrentIndex(0);
        window.findChild<QDateEdit *>("dtpCountDate")->setDate(QDate::currentDate().addDays(-1));
        window.findChild<QToolButton *>("tbNew")->click();
        // An empty count code means the new count was refused, and the captured messages say why.
        QVERIFY2(!window.countCode().isEmpty(), qPrintable(messages.texts().join('|')));

        data::RowSetModel *rows = window.findChild<DataGrid *>("grdDetail")->rowSet();
        // The new count lists all three goods.
        QCOMPARE(rows->rowCount(), 3);
        const int counted = rows->columnOfField("F_CountAmount");
        QVERIFY(rows->setData(rows->index(0, counted), QStringLiteral("12"))); // M1: gain 2
        QVERIFY(rows->setData(rows->index(1, counted), QStringLiteral("4")));  // M2: loss 1
        QCOMPARE(rows->value(0, "F_DiffAmount").toDouble(), 2.0);
        // M2's difference of −1 at price 2 gives −2.
        QCOMPARE(rows->value(1, "F_DiffTotalPrice").toDouble(), -2.0);

        window.findChild<QToolButton *>("tbBook")->click();
        const auto header = stocktaking::loadCount(dm, window.countCode());
        QVERIFY2(header && header->booked(), qPrintable(messages.texts().join('|')));
        const auto gains = bills::billLines(dm, bills::kMaterialReceipt, header->inCode);
        const auto losses = bills::billLines(dm, bills::kMaterialIssue, header->outCode);
        QCOMPARE(gains.size(), 1);
        QCOMPARE(gains[0].goodCode, QStringLiteral("M1"));
        QCOMPARE(gains[0].amount, 2.0);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses[0].goodCode, QStringLiteral("M2"));
        QCOMPARE(losses[0].amount, 1.0);
        // M3 has no counted quantity, so no bill line mentions it.
        QCOMPARE(dm.QueryInteger(QStringLiteral("select count(*) from depotD where F_GoodCode = 'M3'")), 0);
        QVERIFY(window.findChild<QLabel *>("lblState")->text().contains(header->inCode));
        // After booking, the state label names the receipt bill and the book button is off.
        QVERIFY(!window.findChild<QToolButton *>("tbBook")->isEnabled());
    }
};

QTEST_MAIN(TestStockTakingWindow)
#include "tst_stocktakingwindow.moc"
