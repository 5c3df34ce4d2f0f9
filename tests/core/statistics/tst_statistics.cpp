// Bill queries and in/out summaries run headless on a small history.
#include "TestDb.h"
#include "data/Messages.h"
#include "data/RowSetModel.h"
#include "statistics/StatisticsRunner.h"
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::statistics;

namespace {

// F_OperFlag is 1 for flags 1, 2, 3 and 5 and -1 for every other flag. F_date is always
// 2026-03-01, so makeDate carries the date under test. Every header has amount 10 and total 100,
// which the bill-query figures rely on.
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

// An empty name becomes 料 followed by the code, for example 料M1. The price is always 0, and the
// type defaults to \原料\钢.
void line(data::DataModule &dm, const QString &bill, const QString &good, double amount, double total,
          const QString &name = {}, const QString &type = QStringLiteral("\\原料\\钢"), int flag = 0)
{
    QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Address, "
                       "F_Amount, F_Price, F_TotalPrice, F_flag) values (?, ?, ?, ?, '', '个', '', ?, 0, ?, ?)",
                       {bill, good, name.isEmpty() ? QStringLiteral("料") + good : name, type, amount, total, flag}));
}

// Holds the model a run fills and the result it returned, so checks can read both.
struct Rows
{
    data::RowSetModel model;
    RunResult result;
    QVariant at(int row, const QString &field) const { return model.value(row, field); }
    double num(int row, const QString &field) const { return model.value(row, field).toDouble(); }
    int count() const { return model.rowCount(); }
};

// If the class is not found, QVERIFY records the failure and returns from this helper only.
// out.result then keeps its default, and the caller's own checks run on it.
void run(data::DataModule &dm, const QString &cls, const FilterValues &v, Rows &out)
{
    const StatisticsDescription *d = findStatistic(cls);
    QVERIFY(d);
    out.result = runStatistic(dm, *d, v, out.model);
}

// Counts the scratch table's rows for every session. Tests use it to show what a run leaves
// behind.
int scratchRows(data::DataModule &dm)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from tempHZgood"));
}

double total(const Rows &r, const QString &field)
{
    double sum = 0;
    for (int i = 0; i < r.count(); ++i)
        sum += r.num(i, field);
    return sum;
}

// Dates are turned into ISO text so they compare as plain strings.
QStringList column(const Rows &r, const QString &field)
{
    QStringList out;
    for (int i = 0; i < r.count(); ++i) {
        const QVariant v = r.at(i, field);
        out << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
    }
    return out;
}

// A requisition of material for a product: its product line, then one line
// of material with the line flag given (null: empty).
void requisition(data::DataModule &dm, const QString &code, const QString &product, const QString &material,
                 double amount, const QVariant &flag = 0)
{
    // The bill has flag -2. The product line has flag 1, amount 1, total 0 and type \成品. The
    // material line 钢板 has total amount × 10.
    bill(dm, code, -2, QStringLiteral("2026-03-04"));
    line(dm, code, product, 1, 0, QStringLiteral("机架"), QStringLiteral("\\成品"), 1);
    QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Amount, F_TotalPrice, F_flag) "
                       "values (?, ?, '钢板', '\\原料', ?, ?, ?)",
                       {code, material, amount, amount * 10, flag}));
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
        // The range is March. R1 (5), R2 (2) and R3 (1, stored at 17:45 on the last day) count. R4
        // falls after the range, I1 issues 3, and GONE has no header.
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
        // 5 + 2 + 1 from R1, R2 and R3 gives 8.
        const double in = 8;
        QCOMPARE(r.num(0, "F_enterAmount"), in);
        QCOMPARE(r.num(0, "F_outAmount"), 3.0);
        QCOMPARE(r.num(0, "F_endAmount"), in - 3);
        // The entered total of 80 less the issued total of 30 gives 50.
        QCOMPARE(r.num(0, "F_endPrice"), in * 10 - 30);
        // This summary shows the client under F_OLDcode.
        QCOMPARE(r.at(0, "F_OLDcode").toString(), QStringLiteral("甲"));
        // The run removed its own scratch rows.
        QCOMPARE(scratchRows(dm()), 0);
    }

    // A description that changed between bills gives one row per description.
    void summaryRowPerDistinctDescription()
    {
        // M1 appears as 旧名 on R1 and as 新名 on R2, so it gives two rows: 1 under 旧名 and 2 + 4 = 6
        // under 新名.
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
        // S1 (flag -5) sells 3 of P1 and 1 of PX, which is not in Product. T1 (flag 5) brings in 5
        // of P1.
        bill(dm(), "S1", -5, QStringLiteral("2026-03-02"), "客A");
        line(dm(), "S1", "P1", 3, 300, QStringLiteral("单据上的名"));
        line(dm(), "S1", "PX", 1, 50);
        bill(dm(), "T1", 5, QStringLiteral("2026-03-05"), "客A");
        line(dm(), "T1", "P1", 5, 500);
        Rows r;
        run(dm(), "TfrmXiaoShouTotalTJ", {}, r);
        QVERIFY(r.result.ok);
        QCOMPARE(r.count(), 2);
        // The PX row has an empty code and sorts ahead of P1 within client 客A.
        QVERIFY(r.at(0, "F_code").toString().isEmpty());
        QCOMPARE(r.num(0, "F_outAmount"), 1.0);
        QCOMPARE(r.at(1, "F_name").toString(), QStringLiteral("目录名"));
        QCOMPARE(r.num(1, "F_outAmount"), 3.0);
        QCOMPARE(r.num(1, "F_enterAmount"), 5.0);
        // Closing figures are outgoing minus incoming: 3 - 5 = -2 and 300 - 500 = -200.
        QCOMPARE(r.num(1, "F_endAmount"), -2.0);
        QCOMPARE(r.num(1, "F_endPrice"), -200.0);
        // This summary shows the client under F_EmpName.
        QCOMPARE(r.at(1, "F_EmpName").toString(), QStringLiteral("客A"));
    }

    // Every material line counts once per product line of its bill; a bill
    // without a product line does not count.
    void requisitionSummaryPairsProductLines()
    {
        // L1 pairs one product line with 4 of M1. L2 has no product line, so its 100 drops out. B1
        // (flag 2) pairs one product line with 1 of M1. That gives 4 entered from L1, 1 out from
        // B1, and 4 - 1 = 3 at the close.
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
        // This run's own data is a single sale of 1 of P1 to client 甲.
        bill(dm(), "S1", -5, QStringLiteral("2026-03-02"), "甲");
        line(dm(), "S1", "P1", 1, 10);
        QSqlDatabase second = m_db->openSecond(QStringLiteral("second"));
        {
            data::DataModule other(second);
            // A row tagged with another session, with the same client and code as this run's sale,
            // so it would merge into the result if runs did not keep to their own session.
            QVERIFY(other.ExecSql("insert into tempHZgood (F_EmpName, F_code, F_outAmount, F_flag, F_Session) "
                                  "values ('甲', 'P1', 999, 1, 'other-run')"));
            Rows theirs;
            run(other, "TfrmXiaoShouTotalTJ", {}, theirs);
            Rows mine;
            run(dm(), "TfrmXiaoShouTotalTJ", {}, mine);
            // Both connections see only their own sale of 1 and not the foreign 999.
            for (Rows *r : {&theirs, &mine}) {
                QVERIFY(r->result.ok);
                QCOMPARE(r->count(), 1);
                QCOMPARE(r->num(0, "F_outAmount"), 1.0);
            }
        }
        // Only the foreign row remains, so each run removed its own rows and left the other's
        // alone.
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
        // At the first progress call before the last statement, while the outer run still has its
        // scratch rows, the inner run goes on the second connection filtered to P2. The
        // inner.count() check keeps it from running again once it has rows.
        o.progress = [&](int done, int total) {
            if (done < total && inner.count() == 0)
                inner.result = runStatistic(other, d, onlyP2, inner.model);
        };
        outer.result = runStatistic(dm(), d, {}, outer.model, o);
        QVERIFY(outer.result.ok);
        QVERIFY(inner.result.ok);
        // The outer run has P1 and P2. The inner run has only P2's 5.
        QCOMPARE(outer.count(), 2);
        QCOMPARE(inner.count(), 1);
        QCOMPARE(inner.num(0, "F_outAmount"), 5.0);
        QCOMPARE(scratchRows(dm()), 0);
    }

    // The first statement that fails ends the run: its error, no rows, and
    // nothing the earlier statements wrote stays behind.
    void failedStatementStopsTheRun()
    {
        // A copy of the description, so the registered statistic stays unchanged. The first
        // statement writes a row for the run's session, the second names a column the table lacks,
        // and the third would write another row.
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
        // The model starts with a row, so the check below shows that a failed run clears it.
        rows.setRows({QStringLiteral("F_code")}, {{QStringLiteral("old")}});
        QList<int> progress;
        RunOptions o;
        o.progress = [&progress](int done, int) { progress << done; };
        const RunResult r = runStatistic(dm(), d, {}, rows, o);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(rows.rowCount(), 0);
        // Progress is reported once, after the first statement. No report follows the failed one.
        QCOMPARE(progress, QList<int>{1});
        // X, written by the first statement, is gone too.
        QCOMPARE(scratchRows(dm()), 0);
    }

    void billQueryFilters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("bills");
        // With no filter, Q1, Q2 and Q3 are listed, including the empty Q3. Sales bill S1 is not
        // listed in this query.
        QTest::newRow("none") << QString() << QString() << QStringList{"Q1", "Q2", "Q3"};
        // Q1 has two M1 lines but is listed once.
        QTest::newRow("code, once per bill") << "cbeGoodCode" << "M1" << QStringList{"Q1"};
        QTest::newRow("sub-category in the category") << "cbeType" << "\\原料\\钢" << QStringList{"Q1"};
        // \原料\钢 is a prefix of \原料\钢材, yet only Q2's exact type matches this filter, and Q1's
        // \原料\钢\板 does not.
        QTest::newRow("not a sibling by prefix") << "cbeType" << "\\原料\\钢材" << QStringList{"Q2"};
        QTest::newRow("all sub-types") << "cbbCLtype" << "==全部==" << QStringList{"Q1", "Q2", "Q3"};
        QTest::newRow("sub-type") << "cbbCLtype" << "原料入库" << QStringList{"Q1"};
        // The quote is taken as part of the value: no bill matches, and the run still succeeds.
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
        // Q1 is audited and Q2 is not. S1 is a sales bill.
        bill(dm(), "Q1", 1, QStringLiteral("2026-03-02"), {}, true);
        bill(dm(), "Q2", -1, QStringLiteral("2026-03-03"));
        bill(dm(), "S1", -5, QStringLiteral("2026-03-04"));
        Rows r;
        FilterValues v;
        v.choices.insert(QStringLiteral("rgAudit"), 2);
        run(dm(), "TfrmGoodDeptCX", v, r);
        // Audit choice 2 keeps only the unaudited Q2. Its header amount of 10 and total of 100
        // show negated because it is an issue.
        QCOMPARE(r.count(), 1);
        QCOMPARE(r.at(0, "F_code").toString(), QStringLiteral("Q2"));
        QCOMPARE(r.num(0, "F_amount"), -10.0);
        QCOMPARE(r.num(0, "F_totalprice"), -100.0);
        Rows s;
        run(dm(), "TfrmXiaoshouDeptCX", {}, s);
        QCOMPARE(s.count(), 1);
        // The sales query shows sale S1's 10 as positive.
        QCOMPARE(s.num(0, "F_amount"), 10.0);
    }

    // A filter box means the same in every window: trimmed, with case and
    // width folded for every script.
    void textBoxesTrimmedAndFolded_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("figure");
        // 钢板 is M1: 5 received on R1 less 1 issued on I1 gives 4. The requisition's 3 of 钢板 does
        // not enter the purchase figures.
        QTest::newRow("summary name, trailing blank") << "TfrmCaiGouTotalTJ" << "edtGoodName" << "钢板 " << "F_endAmount" << 4.0;
        QTest::newRow("detail name, trailing blank") << "TfrmCaiGouDetailTJ" << "goodName" << "钢板 " << "F_amount" << 4.0;
        // φ16 finds the stored Φ16, which is the same M1 line and the same 4.
        QTest::newRow("summary spec, greek in another case") << "TfrmCaiGouTotalTJ" << "edtSpec" << "φ16" << "F_endAmount" << 4.0;
        QTest::newRow("detail spec, greek in another case") << "TfrmCaiGouDetailTJ" << "spec" << "φ16" << "F_amount" << 4.0;
        // 螺栓m8 finds the stored 螺栓Ｍ８: 2 on R1.
        QTest::newRow("half-width finds full-width") << "TfrmCaiGouTotalTJ" << "edtGoodName" << "螺栓m8" << "F_endAmount" << 2.0;
        // Ｍ１０ finds both M10 on R1 (2) and Ｍ10 on R2 (1), which gives 3.
        QTest::newRow("full-width finds half-width") << "TfrmCaiGouDetailTJ" << "spec" << "Ｍ１０" << "F_amount" << 3.0;
        // Only R1 holds the bolt line, so the figure is R1's header amount of 10.
        QTest::newRow("bill query item name") << "TfrmGoodDeptCX" << "edtGoodName" << "螺栓Ｍ８ " << "F_amount" << 10.0;
        // The product 机架 on L1 leads to its material line of 3.
        QTest::newRow("requisition detail, product name with blank")
            << "TfrmLingyongDetailTJ" << "mdGoodName" << " 机架 " << "F_amount" << 3.0;
        QTest::newRow("requisition summary, product name with blank")
            << "TfrmLingyongTotalTJ" << "edtProductName" << "机架 " << "F_endAmount" << 3.0;
    }

    void textBoxesTrimmedAndFolded()
    {
        QFETCH(QString, window);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(double, figure);
        bill(dm(), "R1", 1, QStringLiteral("2026-03-02"), "甲");
        QVERIFY(dm().ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Spec, F_Amount, F_TotalPrice, F_flag) "
                             "values ('R1', 'M1', '钢板', 'Φ16', 5, 50, 0), ('R1', 'M2', '螺栓Ｍ８', 'M10', 2, 20, 0)"));
        bill(dm(), "I1", -1, QStringLiteral("2026-03-03"), "甲");
        QVERIFY(dm().ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Spec, F_Amount, F_TotalPrice, F_flag) "
                             "values ('I1', 'M1', '钢板', 'Φ16', 1, 10, 0)"));
        bill(dm(), "R2", 1, QStringLiteral("2026-03-05"), "乙");
        QVERIFY(dm().ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Spec, F_Amount, F_TotalPrice, F_flag) "
                             "values ('R2', 'M3', '钢管', 'Ｍ10', 1, 10, 0)"));
        requisition(dm(), "L1", "P1", "M1", 3);
        FilterValues v;
        v.texts.insert(key, text);
        Rows r;
        run(dm(), window, v, r);
        QVERIFY2(r.result.ok, qPrintable(r.result.message));
        QVERIFY(r.count() > 0);
        QCOMPARE(total(r, field), figure);
    }

    // A line with an empty line flag is a material line, as in the ledgers.
    void emptyLineFlagIsMaterial()
    {
        // L1's material line has a null flag and amount 4. L2's has flag 0 and amount 1. Both
        // count, which gives 5.
        requisition(dm(), "L1", "P1", "M1", 4, QVariant(QMetaType::fromType<int>()));
        requisition(dm(), "L2", "P1", "M1", 1);
        Rows summary;
        run(dm(), "TfrmLingyongTotalTJ", {}, summary);
        QVERIFY2(summary.result.ok, qPrintable(summary.result.message));
        QCOMPARE(total(summary, "F_endAmount"), 5.0);
        Rows detail;
        run(dm(), "TfrmLingyongDetailTJ", {}, detail);
        QVERIFY2(detail.result.ok, qPrintable(detail.result.message));
        QCOMPARE(column(detail, "F_code"), (QStringList{"L1", "L2"}));
        QCOMPARE(total(detail, "F_amount"), 5.0);
    }

    // A date that came in with a time of day is shown and ordered as its day.
    void dateWithTimeIsItsDay()
    {
        // P1 has a time of day and P2 does not. Both dates fall on the same day, so the codes
        // settle the order and both show as 2024-01-05.
        bill(dm(), "P1", 3, QStringLiteral("2024-01-05 09:00:00"));
        line(dm(), "P1", "X1", 1, 10);
        bill(dm(), "P2", 3, QStringLiteral("2024-01-05"));
        line(dm(), "P2", "X1", 2, 20);
        Rows detail;
        run(dm(), "TfrmShengChanDetailTJ", {}, detail);
        QVERIFY2(detail.result.ok, qPrintable(detail.result.message));
        QCOMPARE(column(detail, "F_code"), (QStringList{"P1", "P2"}));
        QCOMPARE(column(detail, "F_makeDate"), (QStringList{"2024-01-05", "2024-01-05"}));
        Rows bills;
        run(dm(), "TfrmProductDeptCX", {}, bills);
        QVERIFY2(bills.result.ok, qPrintable(bills.result.message));
        QCOMPARE(column(bills, "F_makeDate"), (QStringList{"2024-01-05", "2024-01-05"}));
    }

    // A bill without a date counts over all dates, first in date order, and
    // falls outside every date range.
    void billWithoutDate()
    {
        // R1 has a null date and 5 of M1. R2 is in March with 2. Over all dates the result is 7,
        // and in March only 2.
        bill(dm(), "R1", 1, QVariant(QMetaType::fromType<QString>()), "甲");
        line(dm(), "R1", "M1", 5, 50);
        bill(dm(), "R2", 1, QStringLiteral("2026-03-02"), "甲");
        line(dm(), "R2", "M1", 2, 20);
        FilterValues march;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        const struct
        {
            const char *window;
            const char *field;
            double all;
            double inMarch;
        } cases[] = {{"TfrmCaiGouTotalTJ", "F_enterAmount", 7, 2},
                     {"TfrmCaiGouDetailTJ", "F_amount", 7, 2},
                     {"TfrmGoodDeptCX", "F_amount", 20, 10}};
        for (const auto &c : cases) {
            Rows all, some;
            run(dm(), c.window, {}, all);
            run(dm(), c.window, march, some);
            QVERIFY2(all.result.ok && some.result.ok, c.window);
            QCOMPARE(total(all, c.field), c.all);
            QCOMPARE(total(some, c.field), c.inMarch);
        }
        Rows detail;
        run(dm(), "TfrmCaiGouDetailTJ", {}, detail);
        // R1, with no date, is listed before R2.
        QCOMPARE(column(detail, "F_code"), (QStringList{"R1", "R2"}));
    }

    void startAfterEndIsRefused()
    {
        // A bill exists, so an empty result shows that the run was refused, not that it found no
        // data.
        bill(dm(), "R1", 1, QStringLiteral("2026-03-02"), "甲");
        line(dm(), "R1", "M1", 5, 50);
        FilterValues v;
        v.from = QDate(2026, 3, 31);
        v.to = QDate(2026, 3, 1);
        QVERIFY(!dateRangeProblem(v).isEmpty());
        Rows r;
        run(dm(), "TfrmCaiGouTotalTJ", v, r);
        QVERIFY(!r.result.ok);
        QCOMPARE(r.result.message, dateRangeProblem(v));
        // The refusal carries dateRangeProblem's message with the warning kind, and the model
        // stays empty.
        QCOMPARE(r.result.kind, int(MsgWarning));
        QCOMPARE(r.count(), 0);
        // Equal start and end dates give no problem and the run succeeds.
        v.to = v.from;
        QVERIFY(dateRangeProblem(v).isEmpty());
        run(dm(), "TfrmCaiGouTotalTJ", v, r);
        QVERIFY(r.result.ok);
    }

    // Rows whose grouping value is empty come first on both engines.
    void emptyGroupFirst()
    {
        // The codes are R plus the length of the client text plus the client: R1甲, R0 and R1乙.
        // Each client gets a purchase bill and a sales bill prefixed with S.
        for (const char *client : {"甲", "", "乙"}) {
            const QString code = QStringLiteral("R") + QString::number(QString::fromUtf8(client).size());
            bill(dm(), code + client, 1, QStringLiteral("2026-03-02"),
                 *client ? QString::fromUtf8(client) : QString());
            line(dm(), code + client, "M1", 1, 10);
            bill(dm(), QStringLiteral("S") + code + client, -5, QStringLiteral("2026-03-02"),
                 *client ? QString::fromUtf8(client) : QString());
            line(dm(), QStringLiteral("S") + code + client, "P1", 1, 10);
        }
        Rows byClient;
        run(dm(), "TfrmCaiGouTotalTJ", {}, byClient);
        QVERIFY2(byClient.result.ok, qPrintable(byClient.result.message));
        QCOMPARE(byClient.count(), 3);
        // The row for the bill with no client comes first in the purchase summary.
        QVERIFY(byClient.at(0, "F_OLDcode").toString().isEmpty());
        Rows sales;
        run(dm(), "TfrmXiaoShouTotalTJ", {}, sales);
        QVERIFY2(sales.result.ok, qPrintable(sales.result.message));
        QCOMPARE(sales.count(), 3);
        // The same holds in the sales summary, under F_EmpName.
        QVERIFY(sales.at(0, "F_EmpName").toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
