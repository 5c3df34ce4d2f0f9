// One filter rule on every path: the command line gives the figures the
// windows give for the same filters, with blanks around a text, a letter in
// another case and a full-width letter in it.
#include "CommandLine.h"
#include "TestDb.h"
#include "data/RowSetModel.h"
#include "statistics/CurrentStock.h"
#include "statistics/DetailStatements.h"
#include "statistics/LedgerStatements.h"
#include "statistics/PeriodAnalysis.h"
#include "statistics/StatisticsRunner.h"
#include <QtTest>

using namespace velmora;
using namespace velmora::statistics;

namespace {

// The item name filter: "φ" for the stored "Φ", a full-width "Ｍ" for the
// stored "M", and a blank after it.
const QString kName = QStringLiteral("φ16Ｍ ");

// A result as a table of texts by field name, whichever way it was made.
struct Table
{
    // Header names in column order. value() matches them without regard to case, so a CSV header
    // F_Amount and a model field F_amount find the same column.
    QStringList fields;
    QList<QStringList> rows;

    // Returns the text in the given row under the first field whose name matches, ignoring case.
    // QList::value turns a missing row, a short row or an unknown field into an empty string
    // instead of an out-of-range access.
    QString value(int row, const QString &field) const
    {
        for (int f = 0; f < fields.size(); ++f)
            if (fields.at(f).compare(field, Qt::CaseInsensitive) == 0)
                return rows.value(row).value(f);
        return {};
    }
    // An empty or non-numeric text converts to 0, so a field that is absent sums to 0.
    double sum(const QString &field) const
    {
        double s = 0;
        for (int r = 0; r < rows.size(); ++r)
            s += value(r, field).toDouble();
        return s;
    }
    // field's value on the row whose where field holds is.
    double at(const QString &where, const QString &is, const QString &field) const
    {
        // Only the first matching row counts. NaN is returned when no row matches, so a later
        // QCOMPARE against an expected figure fails rather than passing on a zero.
        for (int r = 0; r < rows.size(); ++r)
            if (value(r, where) == is)
                return value(r, field).toDouble();
        return qQNaN();
    }
};

// Lines are split on newlines with empty lines dropped. The first line becomes the header and each
// later line a row split at every comma. Empty input gives a table with no fields and no rows.
Table fromCsv(const QString &csv)
{
    Table t;
    const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return t;
    t.fields = lines.first().split(u',');
    for (const QString &line : lines.mid(1))
        t.rows << line.split(u',');
    return t;
}

// rows.fields serves both as the header and as the column count for every row.
Table fromRows(const data::RowSet &rows)
{
    Table t;
    t.fields = rows.fields;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList row;
        for (int f = 0; f < rows.fields.size(); ++f)
            row << rows.at(r, f).toString();
        t.rows << row;
    }
    return t;
}

} // namespace

// Each test gets a fresh database, runs one statistic through the command line and again the way
// its window runs it, and checks that both give the same figure.
class TestFilterRule : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    // Both are cleared on each cli() call, so a test reads only the last run's output.
    QString m_out, m_err;

    // For example, cli({"X", "--name", kName}) runs "run X --name φ16Ｍ " followed by --database
    // and the test database's data source. The exit code is returned: 0 on success, 2 on a usage
    // error.
    int cli(QStringList args)
    {
        m_out.clear();
        m_err.clear();
        // The streams are destroyed when cli() returns, which flushes anything still buffered into
        // m_out and m_err before the caller reads them.
        QTextStream o(&m_out), e(&m_err);
        args = QStringList{QStringLiteral("run")} + args
            + QStringList{QStringLiteral("--database"), m_db->dataSource()};
        return cli::runCommandLine(args, m_db->scratchDir(), o, e);
    }

    // What the window of a statistic shows for the item name filter.
    Table window(const QString &className)
    {
        FilterValues v;
        const StatisticsDescription *d = findStatistic(className);
        // An unknown class name gives an empty table, which the row check in the test then reports
        // under the statistic's name.
        if (!d)
            return {};
        // Bill queries and summaries go through runStatistic and take the filter under the
        // window's control name. The other families call their run functions directly and take it
        // under key::goodName.
        if (d->family == Family::BillQuery || d->family == Family::Summary) {
            v.texts.insert(QStringLiteral("edtGoodName"), kName);
            data::RowSetModel rows;
            if (!runStatistic(m_db->dm(), *d, v, rows).ok)
                return {};
            Table t;
            t.fields = rows.fieldNames();
            for (int r = 0; r < rows.rowCount(); ++r) {
                QStringList row;
                for (int f = 0; f < rows.fieldCount(); ++f)
                    row << rows.value(r, f).toString();
                t.rows << row;
            }
            return t;
        }
        v.texts.insert(key::goodName, kName);
        const QSqlDatabase db = m_db->connection();
        // Each family runs with fixed options: purchase details, the goods ledger with false as
        // its second option, stock at every alarm level, and daily goods analysis in both
        // directions. Any other family gives an empty table.
        switch (d->family) {
        case Family::Detail: return fromRows(runDetail(db, DetailKind::CaiGou, v));
        case Family::Ledger: return fromRows(runLedger(db, LedgerKind::Goods, {v, false}));
        case Family::CurrentStock: return fromRows(runCurrentStock(db, StockKind::Goods, {v, StockAlarm::All}));
        case Family::Analysis:
            return fromRows(runPeriodAnalysis(db, AnalysisKind::Goods, {v, Period::Day, Direction::Both}));
        default: return {};
        }
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        data::DataModule &dm = m_db->dm();
        // M1 is the one item the name filter finds; M2 and M3 differ from it
        // in one letter or digit.
        QVERIFY(dm.ExecSql("insert into t_goods (F_code, F_name, F_type, F_spec, F_unit, F_amount, F_totalPrice, F_flag) "
                           "values ('M1', '圆钢Φ16M型', '\\\\原料', 'M8', 'kg', 10, 100, ?), "
                           "('M2', '圆钢Φ20M型', '\\\\原料', 'M8', 'kg', 7, 70, ?), "
                           "('M3', '圆钢Φ16N型', '\\\\原料', 'M8', 'kg', 1, 10, ?)",
                           {false, false, false}));
        // F_Flag and F_OperFlag get the same value, and so do both date columns. The client is
        // always 甲.
        const auto bill = [&dm](const char *code, int flag, const char *day, double amount) {
            return dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_client, F_amount) "
                              "values (?, ?, ?, ?, ?, '甲', ?)",
                              {code, flag, flag, day, day, amount});
        };
        // The price is always 10, so the total is the amount times 10.
        const auto line = [&dm](const char *bill, const char *good, const char *name, double amount) {
            return dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, "
                              "F_Price, F_TotalPrice, F_flag) values (?, ?, ?, '\\\\原料', 'M8', 'kg', ?, 10, ?, 0)",
                              {bill, good, name, amount, amount * 10});
        };
        // Only M1 matches kName. R1 receives 5 of it, I1 issues 2, and R9 holds M2 alone, so R9
        // never matches the filter.
        QVERIFY(bill("R1", 1, "2026-03-02", 12));
        QVERIFY(line("R1", "M1", "圆钢Φ16M型", 5));
        QVERIFY(line("R1", "M2", "圆钢Φ20M型", 4));
        QVERIFY(line("R1", "M3", "圆钢Φ16N型", 3));
        QVERIFY(bill("I1", -1, "2026-03-10", 2));
        QVERIFY(line("I1", "M1", "圆钢Φ16M型", 2));
        QVERIFY(bill("R9", 1, "2026-03-11", 4));
        QVERIFY(line("R9", "M2", "圆钢Φ20M型", 4));
    }
    void cleanup() { m_db.reset(); }

    void sameFigureEveryFamily_data()
    {
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("closingRow"); // empty: the column's sum
        QTest::addColumn<double>("figure");
        // R1's header amount is 12 and I1's shows as -2, so the bills matching M1 sum to 10.
        QTest::newRow("bill query") << "TfrmGoodDeptCX" << "F_amount" << QString() << 10.0;
        // M1's closing amount is 5 received less 2 issued, which is 3.
        QTest::newRow("summary") << "TfrmCaiGouTotalTJ" << "F_endAmount" << QString() << 3.0;
        QTest::newRow("detail") << "TfrmCaiGouDetailTJ" << "F_amount" << QString() << 3.0;
        // 13 is M1's stored amount of 10 plus the net 3 from the bills.
        QTest::newRow("ledger") << "TfrmGoodDetailTJ" << "F_amount" << QStringLiteral("期末结存") << 13.0;
        QTest::newRow("current stock") << "TfrmGoodDeptTJ" << "F_amount" << QString() << 13.0;
        QTest::newRow("analysis") << "TfrmGoodLiuTongLLfx" << "F_Amount" << QString() << 3.0;
    }

    void sameFigureEveryFamily()
    {
        QFETCH(QString, statistic);
        QFETCH(QString, field);
        QFETCH(QString, closingRow);
        QFETCH(double, figure);
        QCOMPARE(cli({statistic, QStringLiteral("--name"), kName}), 0);
        const Table line = fromCsv(m_out);
        const Table shown = window(statistic);
        QVERIFY2(!shown.rows.isEmpty(), qPrintable(statistic));
        // An empty closingRow sums the whole column. Otherwise the figure is read from the row
        // whose F_typeName holds closingRow.
        const auto figureOf = [&](const Table &t) {
            return closingRow.isEmpty() ? t.sum(field) : t.at(QStringLiteral("F_typeName"), closingRow, field);
        };
        // The window figure is checked first, so a failure there points to the window path rather
        // than to the command line.
        QCOMPARE(figureOf(shown), figure);
        QCOMPARE(figureOf(line), figure);
    }

    // A start date after the end date is a usage error, whatever the statistic.
    void startAfterEndIsRefused()
    {
        // Each statistic must end with exit code 2, the date message on the error stream and
        // nothing on the output stream.
        for (const char *statistic : {"TfrmGoodDeptCX", "TfrmCaiGouTotalTJ", "TfrmCaiGouDetailTJ", "TfrmGoodDetailTJ",
                                      "TfrmGoodLiuTongLLfx"}) {
            QCOMPARE(cli({QLatin1String(statistic), QStringLiteral("--from"), QStringLiteral("2026-03-31"),
                          QStringLiteral("--to"), QStringLiteral("2026-03-01")}),
                     2);
            QVERIFY2(m_err.contains(QStringLiteral("开始日期不能晚于结束日期")), qPrintable(m_err));
            QVERIFY(m_out.isEmpty());
        }
        // A start date equal to the end date is accepted.
        QCOMPARE(cli({QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--from"), QStringLiteral("2026-03-02"),
                      QStringLiteral("--to"), QStringLiteral("2026-03-02")}),
                 0);
    }
};

QTEST_MAIN(TestFilterRule)
#include "tst_filterrule.moc"
