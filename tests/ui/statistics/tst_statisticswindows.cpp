// The bill queries and the summaries on a small history, driven by their
// widgets; the command line must answer the same rows for the same filters.
#include "CommandLine.h"
#include "CsvWriter.h"
#include "TestDb.h"
#include "bills/Bills.h"
#include "bills/ufrmOutGoodDeptGL.h"
#include "data/DataGrid.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "statistics/ufrmCaigouTotalTJ.h"
#include "statistics/ufrmGoodDeptCX.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace velmora;
using namespace velmora::ui;

namespace {

// Saves one bill through the bills module, using a serial code drawn for its flag and day. Every
// line is typed as raw material and totalled as amount × price. On a failed save it only warns,
// and still returns whatever code the failed result carries.
QString store(data::DataModule &dm, int flag, QDate day, const QString &client,
              QList<std::tuple<QString, QString, double, double>> lines)
{
    bills::BillDraft d;
    d.flag = flag;
    d.code = bills::NextSerialCode(dm, flag, nullptr, nullptr, day);
    d.makeDate = day;
    d.dateText = day.toString(Qt::ISODate);
    d.client = client;
    for (const auto &[code, name, amount, price] : lines) {
        bills::BillLine l;
        l.goodCode = code;
        l.goodName = name;
        l.type = QStringLiteral("\\原料");
        l.amount = amount;
        l.price = price;
        l.totalPrice = amount * price;
        d.lines << l;
    }
    const bills::BillResult r = bills::saveBill(dm, d);
    if (!r.ok)
        qWarning() << r.message;
    return r.code;
}

void query(StatisticsWindow &w)
{
    // Triggers the window's actQuery action directly instead of going through a button or
    // shortcut.
    w.findChild<QAction *>(QStringLiteral("actQuery"))->trigger();
}

void doubleClickRow(StatisticsWindow &w, int row)
{
    QTableView *view = w.grid()->view();
    const QModelIndex index = view->model()->index(row, 1);
    // Scrolling first gives the row an on-screen rectangle. A single click selects the cell, then
    // the double-click lands on the same centre point, as a user's would.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

QList<TfrmOutGoodDeptGL *> openIssueEditors()
{
    QList<TfrmOutGoodDeptGL *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TfrmOutGoodDeptGL *>(w); e && e->isVisible())
            found << e;
    return found;
}

} // namespace

class TestStatisticsWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    data::DataModule &dm() { return m_db->dm(); }
    QDate m_day = QDate(2026, 3, 10);
    QString m_receipt, m_issue;

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        dm().login.sOperCode = QStringLiteral("000");
        dm().login.sOperName = QStringLiteral("管理员");
        dm().login.bSet = true;
        // The receipt on the 10th comes from one supplier: M1 10 at 2 and M2 4 at 5. The issue on
        // the 11th is M1 3 at 2 with no supplier. The receipt of M1 100 a month later lies outside
        // every March filter.
        m_receipt = store(dm(), bills::kMaterialReceipt, m_day, QStringLiteral("甲厂"),
                          {{"M1", "钢板", 10, 2}, {"M2", "铜线", 4, 5}});
        m_issue = store(dm(), bills::kMaterialIssue, m_day.addDays(1), QString(), {{"M1", "钢板", 3, 2}});
        store(dm(), bills::kMaterialReceipt, m_day.addMonths(1), QStringLiteral("乙厂"), {{"M1", "钢板", 100, 2}});
    }
    void cleanup()
    {
        // Editors are gathered as QPointers and deleted afterwards; a pointer already nulled by an
        // earlier deletion makes delete a no-op.
        QList<QPointer<QWidget>> editors;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<BillEditorWindow *>(w))
                editors << w;
        for (const QPointer<QWidget> &w : editors)
            delete w.data();
        m_db.reset();
    }

    // Dates, signs, the red issue row, and a double-click opening the bill of
    // the row in its own editor.
    void queryListsAndOpensBills()
    {
        TfrmGoodDeptCX w;
        w.show();
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled());
        w.findChild<QCheckBox *>(QStringLiteral("chkTo"))->setChecked(true);
        // Ending on the 11th keeps the two March bills and drops the April one.
        w.findChild<QDateEdit *>(QStringLiteral("dtpTo"))->setDate(m_day.addDays(1));
        query(w);
        // One row per bill, even though the receipt has two lines.
        QCOMPARE(w.rows()->rowCount(), 2);
        QCOMPARE(w.countLabel()->text(), QStringLiteral("记录数/2"));
        // Row order is not asserted, so the issue row is located by its code.
        const int row = w.rows()->value(0, QStringLiteral("F_code")).toString() == m_issue ? 0 : 1;
        QCOMPARE(w.rows()->value(row, QStringLiteral("F_code")).toString(), m_issue);
        QCOMPARE(w.rows()->value(row, QStringLiteral("F_amount")).toDouble(), -3.0);
        QCOMPARE(w.rows()->data(w.rows()->index(row, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // The receipt row has no foreground override at all.
        QVERIFY(!w.rows()->data(w.rows()->index(1 - row, 0), Qt::ForegroundRole).isValid());
        QVERIFY(w.findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled());

        doubleClickRow(w, row);
        const QList<TfrmOutGoodDeptGL *> editors = openIssueEditors();
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors.first()->currentNumber(), m_issue);
        QVERIFY(editors.first()->isModal());
        editors.first()->close();
        // Closing may complete later, hence the retry until no visible issue editor is left.
        QTRY_VERIFY(openIssueEditors().isEmpty());

        // Without the editor's permission the row stays where it is.
        dm().login.sOperCode = QStringLiteral("007");
        dm().login.sPartCode = QStringLiteral("09");
        doubleClickRow(w, row);
        QVERIFY(openIssueEditors().isEmpty());
    }

    // A start date after the end date is refused with a message, not run.
    void startAfterEndIsRefused()
    {
        TfrmCaiGouTotalTJ w;
        w.show();
        query(w);
        // A first, unfiltered query fills the grid.
        QVERIFY(w.rows()->rowCount() > 0);
        w.findChild<QCheckBox *>(QStringLiteral("chkFrom"))->setChecked(true);
        w.findChild<QDateEdit *>(QStringLiteral("dtpFrom"))->setDate(QDate(2026, 3, 31));
        w.findChild<QCheckBox *>(QStringLiteral("chkTo"))->setChecked(true);
        w.findChild<QDateEdit *>(QStringLiteral("dtpTo"))->setDate(QDate(2026, 3, 1));
        // Captures message boxes so the refusal is recorded instead of blocking the test.
        ScopedMessageResponder messages;
        query(w);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
        QCOMPARE(messages.shown().first().kind, int(MsgWarning));
        // The query action stays available after the refusal.
        QVERIFY(w.findChild<QAction *>(QStringLiteral("actQuery"))->isEnabled());
    }

    // Filters and grouping reach the figures; the footer sums the rows shown;
    // another grouping closes the result; the command line answers the same.
    void summaryFiltersFooterAndCommandLine()
    {
        TfrmCaiGouTotalTJ w;
        w.show();
        w.findChild<QCheckBox *>(QStringLiteral("chkFrom"))->setChecked(true);
        w.findChild<QDateEdit *>(QStringLiteral("dtpFrom"))->setDate(QDate(2026, 3, 1));
        w.findChild<QCheckBox *>(QStringLiteral("chkTo"))->setChecked(true);
        w.findChild<QDateEdit *>(QStringLiteral("dtpTo"))->setDate(QDate(2026, 3, 31));
        query(w);
        QCOMPARE(w.rows()->rowCount(), 3); // M1 from 甲厂, M1 without supplier, M2
        const int endAmount = w.rows()->columnOfField(QStringLiteral("F_endAmount"));
        const int enterPrice = w.rows()->columnOfField(QStringLiteral("F_enterPrice"));
        // Over March, end amounts sum to 10 − 3 + 4 = 11, and receipts in money to 10 × 2 + 4 × 5
        // = 40.
        QCOMPARE(w.grid()->footerText(endAmount).toDouble(), 11.0);
        QCOMPARE(w.grid()->footerText(0), QStringLiteral("合    计"));
        QCOMPARE(w.rows()->columnTotal(enterPrice), 40.0);
        QVERIFY2(w.grid()->footerText(enterPrice).contains(QStringLiteral("40.00")),
                 qPrintable(w.grid()->footerText(enterPrice)));
        QCOMPARE(w.rows()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("供 应 商"));

        // The name filter keeps only M1's two rows, so the footer becomes 10 − 3 = 7.
        w.findChild<QLineEdit *>(QStringLiteral("edtGoodName"))->setText(QStringLiteral("钢"));
        query(w);
        QCOMPARE(w.rows()->rowCount(), 2);
        QCOMPARE(w.grid()->footerText(endAmount).toDouble(), 7.0);

        // A new grouping empties the result and turns print off until the next query, which then
        // gives one department row.
        w.findChild<QRadioButton *>(QStringLiteral("rbGroup1"))->click();
        QCOMPARE(w.rows()->rowCount(), 0);
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled());
        QCOMPARE(w.rows()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("部    门"));
        query(w);
        QCOMPARE(w.rows()->rowCount(), 1);

        QString out, err;
        QTextStream o(&out), e(&err);
        // The command line gets the same filters and department grouping against the same data
        // source, and writes to the two string streams.
        const int status = cli::runCommandLine(
            {QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"),
             m_db->dataSource(), QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
             QStringLiteral("2026-03-31"), QStringLiteral("--name"), QStringLiteral("钢"), QStringLiteral("--group"),
             QStringLiteral("部门")},
            m_db->scratchDir(), o, e);
        QCOMPARE(status, 0);
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        // The output is expected to hold one header line of field names, then one line per grid
        // row. Each expected cell is built with csvCell and csvField from the window's value,
        // numeric flag and display format.
        QCOMPARE(lines.size(), w.rows()->rowCount() + 1);
        QStringList header;
        for (const data::GridColumn &c : w.rows()->columns())
            header << c.fieldName;
        QCOMPARE(lines.first(), header.join(u','));
        for (int r = 0; r < w.rows()->rowCount(); ++r) {
            QStringList cells;
            for (const data::GridColumn &c : w.rows()->columns()) {
                const int f = w.rows()->fieldIndex(c.fieldName);
                cells << cli::csvField(cli::csvCell(w.rows()->value(r, f), w.rows()->isNumericField(f), c.displayFormat));
            }
            QCOMPARE(lines.at(r + 1), cells.join(u','));
        }
    }
};

QTEST_MAIN(TestStatisticsWindows)
#include "tst_statisticswindows.moc"
