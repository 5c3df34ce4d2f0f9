// Bill queries and in/out summaries run headless on a small history.
#include "TestDb.h"
#include "data/RowSetModel.h"
#include "statistics/StatisticsRunner.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::statistics;

namespace {

void bill(data::DataModule &dm, const QString &code, int flag, const QVariant &makeDate, const QString &client = {},
          bool checked = false, const QString &clType = {})
{
    const int sign = (flag == 1 || flag == 2 || flag == 3 || flag == 5) ? 1 : -1;
    QVERIFY(dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_client, F_depot, "
                       "F_EmpName, F_OLDcode, F_CLtype, F_amount, F_TotalPrice, F_CheckFlag) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {code, flag, sign, makeDate, QStringLiteral("2026-03-01"), client, QStringLiteral("一车间"),
                        QStringLiteral("李四"), QString(), clType, 10.0, 100.0, checked}));
}

void line(data::DataModule &dm, const QString &bill, const QString &good, double amount, double total,
          const QString &name = {}, const QString &type = QStringLiteral("\\原料\\钢"), int flag = 0)
{
    QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Address, "
                       "F_Amount, F_Price, F_TotalPrice, F_flag) values (?, ?, ?, ?, '', '个', '', ?, 0, ?, ?)",
                       {bill, good, name.isEmpty() ? QStringLiteral("料") + good : name, type, amount, total, flag}));
}

struct Rows
{
    data::RowSetModel model;
    RunResult result;
    QVariant at(int row, const QString &field) const { return model.value(row, field); }
    double num(int row, const QString &field) const { return model.value(row, field).toDouble(); }
    int count() const { return model.rowCount(); }
};

void run(data::DataModule &dm, const QString &cls, const FilterValues &v, Rows &out)
{
    const StatisticsDescription *d = findStatistic(cls);
    QVERIFY(d);
    out.result = runStatistic(dm, *d, v, out.model);
}

int scratchRows(data::DataModule &dm)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from tempHZgood"));
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    data::DataModule &dm() { return m_db->dm(); }

private slots:
    void init() { m_db = std::make_unique<test::TestDb>(); }
    void cleanup() { m_db.reset(); }

    // The end date counts, also for a bill stored with a time of day; a line
    // without its bill never counts.
    void summaryDateRangeAndOrphans()
    {
        bill(dm(), "R1", 1, QStringLiteral("2026-03-01"), "甲");
        line(dm(), "R1", "M1", 5, 50);
        bill(dm(), "R2", 1, QStringLiteral("2026-03-31"), "甲");
        line(dm(), "R2", "M1", 2, 20);
        bill(dm(), "R3", 1, QStringLiteral("2026-03-31 17:45:00"), "甲");
        line(dm(), "R3", "M1", 1, 10);
        bill(dm(), "R4", 1, QStringLiteral("2026-04-01"), "甲");
        line(dm(), "R4", "M1", 100, 1000);
        bill(dm(), "I1", -1, QStringLiteral("2026-03-15"), "甲");
        line(dm(), "I1", "M1", 3, 30);
        line(dm(), "GONE", "M1", 1000, 1000); // header deleted elsewhere

        FilterValues v;
        v.from = QDate(2026, 3, 1);
        v.to = QDate(2026, 3, 31);
        Rows r;
        run(dm(), "TfrmCaiGouTotalTJ", v, r);
        QVERIFY2(r.result.ok, qPrintable(r.result.message));
        QCOMPARE(r.count(), 1);
        const double in = 8;
        QCOMPARE(r.num(0, "F_enterAmount"), in);
        QCOMPARE(r.num(0, "F_outAmount"), 3.0);
        QCOMPARE(r.num(0, "F_endAmount"), in - 3);
        QCOMPARE(r.num(0, "F_endPrice"), in * 10 - 30);
        QCOMPARE(r.at(0, "F_OLDcode").toString(), QStringLiteral("甲"));
        QCOMPARE(scratchRows(dm()), 0);
    }

    // A description that changed between bills gives one row per description.
    void summaryRowPerDistinctDescription()
    {
        bill(dm(), "R1", 1, QStringLiteral("2026-03-02"));
        line(dm(), "R1", "M1", 1, 10, QStringLiteral("旧名"));
        bill(dm(), "R2", 1, QStringLiteral("2026-03-03"));
        line(dm(), "R2", "M1", 2, 20, QStringLiteral("新名"));
        line(dm(), "R2", "M1", 4, 40, QStringLiteral("新名"));
        Rows r;
        run(dm(), "TfrmCaiGouTotalTJ", {}, r);
        QVERIFY(r.result.ok);
        QCOMPARE(r.count(), 2);
        QMap<QString, double> byName;
        for (int i = 0; i < r.count(); ++i)
            byName.insert(r.at(i, "F_name").toString(), r.num(i, "F_enterAmount"));
        QCOMPARE(byName.value(QStringLiteral("旧名")), 1.0);
        QCOMPARE(byName.value(QStringLiteral("新名")), 6.0);
    }

    // Names come from the product catalogue; a product gone from it keeps its
    // figures with empty names and comes first within its client.
    void salesSummaryNamesFromCatalogue()
    {
        QVERIFY(dm().ExecSql("insert into Product (F_code, F_name, F_type, F_spec, F_unit) values "
                             "('P1', '目录名', '\\成品', 'S', '台')"));
        bill(dm(), "S1", -5, QStringLiteral("2026-03-02"), "客A");
        line(dm(), "S1", "P1", 3, 300, QStringLiteral("单据上的名"));
        line(dm(), "S1", "PX", 1, 50);
        bill(dm(), "T1", 5, QStringLiteral("2026-03-05"), "客A");
        line(dm(), "T1", "P1", 5, 500);
        Rows r;
        run(dm(), "TfrmXiaoShouTotalTJ", {}, r);
        QVERIFY(r.result.ok);
        QCOMPARE(r.count(), 2);
        QVERIFY(r.at(0, "F_code").toString().isEmpty());
        QCOMPARE(r.num(0, "F_outAmount"), 1.0);
        QCOMPARE(r.at(1, "F_name").toString(), QStringLiteral("目录名"));
        QCOMPARE(r.num(1, "F_outAmount"), 3.0);
        QCOMPARE(r.num(1, "F_enterAmount"), 5.0);
        QCOMPARE(r.num(1, "F_endAmount"), -2.0);
        QCOMPARE(r.num(1, "F_endPrice"), -200.0);
        QCOMPARE(r.at(1, "F_EmpName").toString(), QStringLiteral("客A"));
    }

    // Every material line counts once per product line of its bill; a bill
    // without a product line does not count.
    void requisitionSummaryPairsProductLines()
    {
        bill(dm(), "L1", -2, QStringLiteral("2026-03-02"));
        line(dm(), "L1", "P1", 1, 0, {}, QStringLiteral("\\成品"), 1);
        line(dm(), "L1", "M1", 4, 40);
        bill(dm(), "L2", -2, QStringLiteral("2026-03-02"));
        line(dm(), "L2", "M1", 100, 100);
        bill(dm(), "B1", 2, QStringLiteral("2026-03-03"));
        line(dm(), "B1", "P1", 1, 0, {}, QStringLiteral("\\成品"), 1);
        line(dm(), "B1", "M1", 1, 10);
        Rows r;
        run(dm(), "TfrmLingyongTotalTJ", {}, r);
        QVERIFY(r.result.ok);
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.num(0, "F_enterAmount"), 4.0);
        QCOMPARE(r.num(0, "F_outAmount"), 1.0);
        QCOMPARE(r.num(0, "F_endAmount"), 3.0);
    }

    // Another run's rows in the scratch table (another workstation at the
    // same moment) neither enter this result nor are touched by it.
    void runsKeepToTheirOwnRows()
    {
        bill(dm(), "S1", -5, QStringLiteral("2026-03-02"), "甲");
        line(dm(), "S1", "P1", 1, 10);
        QSqlDatabase second = m_db->openSecond(QStringLiteral("second"));
        {
            data::DataModule other(second);
            QVERIFY(other.ExecSql("insert into tempHZgood (F_EmpName, F_code, F_outAmount, F_flag, F_Session) "
                                  "values ('甲', 'P1', 999, 1, 'other-run')"));
            Rows theirs;
            run(other, "TfrmXiaoShouTotalTJ", {}, theirs);
            Rows mine;
            run(dm(), "TfrmXiaoShouTotalTJ", {}, mine);
            for (Rows *r : {&theirs, &mine}) {
                QVERIFY(r->result.ok);
                QCOMPARE(r->count(), 1);
                QCOMPARE(r->num(0, "F_outAmount"), 1.0);
            }
        }
        QCOMPARE(scratchRows(dm()), 1);
    }

    // A run on another connection between this run's scratch work and its
    // result gets its own figures, and this run keeps its own.
    void overlappingRuns()
    {
        if (m_db->engine() == data::Engine::SQLite)
            QSKIP("one writer at a time on a SQLite file: overlapping runs queue on its lock");
        bill(dm(), "S1", -5, QStringLiteral("2026-03-02"), "甲");
        line(dm(), "S1", "P1", 1, 10);
        line(dm(), "S1", "P2", 5, 50);
        const StatisticsDescription &d = *findStatistic(QStringLiteral("TfrmXiaoShouTotalTJ"));
        data::DataModule other(m_db->openSecond(QStringLiteral("second")));
        FilterValues onlyP2;
        onlyP2.texts.insert(QStringLiteral("cbeGoodCode"), QStringLiteral("P2"));
        Rows inner, outer;
        RunOptions o;
        o.progress = [&](int done, int total) {
            if (done < total && inner.count() == 0)
                inner.result = runStatistic(other, d, onlyP2, inner.model);
        };
        outer.result = runStatistic(dm(), d, {}, outer.model, o);
        QVERIFY(outer.result.ok);
        QVERIFY(inner.result.ok);
        QCOMPARE(outer.count(), 2);
        QCOMPARE(inner.count(), 1);
        QCOMPARE(inner.num(0, "F_outAmount"), 5.0);
        QCOMPARE(scratchRows(dm()), 0);
    }

    // The first statement that fails ends the run: its error, no rows, and
    // nothing the earlier statements wrote stays behind.
    void failedStatementStopsTheRun()
    {
        StatisticsDescription d = *findStatistic(QStringLiteral("TfrmCaiGouTotalTJ"));
        int thirdRan = 0;
        d.statements = [&thirdRan](const RunContext &c) {
            thirdRan = 1;
            return QList<Statement>{
                {QStringLiteral("insert into tempHZgood (F_code, F_flag, F_Session) values ('X', 1, ?)"), {c.session}},
                {QStringLiteral("insert into tempHZgood (F_nosuchcolumn) values (1)"), {}},
                {QStringLiteral("insert into tempHZgood (F_code, F_flag, F_Session) values ('Y', 1, ?)"), {c.session}}};
        };
        data::RowSetModel rows;
        rows.setRows({QStringLiteral("F_code")}, {{QStringLiteral("old")}});
        QList<int> progress;
        RunOptions o;
        o.progress = [&progress](int done, int) { progress << done; };
        const RunResult r = runStatistic(dm(), d, {}, rows, o);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(progress, QList<int>{1});
        QCOMPARE(scratchRows(dm()), 0);
    }

    void billQueryFilters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("none") << QString() << QString() << QStringList{"Q1", "Q2", "Q3"};
        QTest::newRow("code, once per bill") << "cbeGoodCode" << "M1" << QStringList{"Q1"};
        QTest::newRow("sub-category in the category") << "cbeType" << "\\原料\\钢" << QStringList{"Q1"};
        QTest::newRow("not a sibling by prefix") << "cbeType" << "\\原料\\钢材" << QStringList{"Q2"};
        QTest::newRow("all sub-types") << "cbbCLtype" << "==全部==" << QStringList{"Q1", "Q2", "Q3"};
        QTest::newRow("sub-type") << "cbbCLtype" << "原料入库" << QStringList{"Q1"};
        QTest::newRow("quote is a value") << "edtOldCode" << "a'b" << QStringList{};
    }

    // A bill is listed once when any of its lines matches; an empty bill only
    // without item boxes.
    void billQueryFilters()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QStringList, bills);
        bill(dm(), "Q1", 1, QStringLiteral("2026-03-02"), {}, true, QStringLiteral("原料入库"));
        line(dm(), "Q1", "M1", 1, 10, {}, QStringLiteral("\\原料\\钢\\板"));
        line(dm(), "Q1", "M1", 2, 20, {}, QStringLiteral("\\原料\\钢\\板"));
        line(dm(), "Q1", "M2", 2, 20, {}, QStringLiteral("\\原料\\铜"));
        bill(dm(), "Q2", -1, QStringLiteral("2026-03-03"), {}, false, QStringLiteral("原料出库"));
        line(dm(), "Q2", "N1", 1, 10, {}, QStringLiteral("\\原料\\钢材"));
        bill(dm(), "Q3", 1, QStringLiteral("2026-03-04"));
        bill(dm(), "S1", -5, QStringLiteral("2026-03-04"));
        FilterValues v;
        if (!key.isEmpty())
            v.texts.insert(key, text);
        Rows r;
        run(dm(), "TfrmGoodDeptCX", v, r);
        QVERIFY2(r.result.ok, qPrintable(r.result.message));
        QStringList got;
        for (int i = 0; i < r.count(); ++i)
            got << r.at(i, "F_code").toString();
        QCOMPARE(got, bills);
    }

    // Signs: issues negative in the material query, sales positive in the
    // sales query; the audit option picks by the flag.
    void billQuerySignsAndAudit()
    {
        bill(dm(), "Q1", 1, QStringLiteral("2026-03-02"), {}, true);
        bill(dm(), "Q2", -1, QStringLiteral("2026-03-03"));
        bill(dm(), "S1", -5, QStringLiteral("2026-03-04"));
        Rows r;
        FilterValues v;
        v.choices.insert(QStringLiteral("rgAudit"), 2);
        run(dm(), "TfrmGoodDeptCX", v, r);
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.at(0, "F_code").toString(), QStringLiteral("Q2"));
        QCOMPARE(r.num(0, "F_amount"), -10.0);
        QCOMPARE(r.num(0, "F_totalprice"), -100.0);
        Rows s;
        run(dm(), "TfrmXiaoshouDeptCX", {}, s);
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.num(0, "F_amount"), 10.0);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
