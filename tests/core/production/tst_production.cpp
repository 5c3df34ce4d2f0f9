/*
 * Tests the production planning code, each test on a fresh test database: plan remainders,
 * material requirements and replenishment lines, production progress, launch states and plan-bill
 * queries. The helpers in the anonymous namespace write products, materials, BOM lines, launches,
 * bills and plan lines straight into the tables with SQL. Each test then fills a ScratchSession
 * through a build function and reads its rows through RowSetModel, the way a window reads them.
 * init creates a new TestDb before each test and data row, and cleanup resets the session clock
 * and drops the database, so no rows carry over. Several tests check that scratch rows belong to
 * one session and leave with it.
 */
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "bills/Bills.h"
#include "data/RowSetModel.h"
#include "production/Launches.h"
#include "production/PlanQuery.h"
#include "production/Progress.h"
#include "production/Requirements.h"
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::production;

// Registers both filter structs with the meta-type system so they can sit in QTest data columns
// and be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::production::RequirementFilter)
Q_DECLARE_METATYPE(velmora::production::PlanQueryFilter)

namespace {

// Runs one statement with positional binds on the module's own connection; if it fails, the check
// fails with the driver's error text.
void exec(data::DataModule &dm, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(dm.db());
    QVERIFY2(data::DataModule::run(q, sql, binds), qPrintable(q.lastError().text()));
}

// Adds a catalogue product with an empty spec, a fixed unit and F_flag false. The type defaults to
// the finished-goods category that plan lines also use.
void product(data::DataModule &dm, const QString &code, const QString &name, const QString &type = QStringLiteral("\\成品"))
{
    exec(dm, "insert into Product(F_code, F_name, F_type, F_spec, F_unit, F_flag) values(?,?,?,?,?,?)",
         {code, name, type, QString(""), QStringLiteral("台"), false});
}

// Adds a raw material whose opening stock is opening. stopped goes to F_Flag, and
// stoppedMaterialKeepsItsBillsButNoOpening shows that a stopped material's opening is left out of
// its stock.
void material(data::DataModule &dm, const QString &code, const QString &name, double opening, bool stopped = false)
{
    exec(dm, "insert into t_goods(F_code, F_name, F_type, F_unit, F_amount, F_Flag) values(?,?,?,?,?,?)",
         {code, name, QStringLiteral("\\原料"), QStringLiteral("公斤"), opening, stopped});
}

// Adds a BOM line giving perUnit of material per unit of product. The line's goods name is the
// code prefixed with 料, a copy that differs from the catalogue name, so tests can tell which of
// the two a result shows.
void bom(data::DataModule &dm, const QString &product, const QString &material, double perUnit)
{
    exec(dm, "insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount) values(?,?,?,?)",
         {product, material, QStringLiteral("料") + material, perUnit});
}

// Adds a launch under plan number number on a fixed launch date and returns the largest F_ID,
// which is the new row's because each test inserts alone on a fresh database.
qint64 launch(data::DataModule &dm, const QString &number, const QString &code, double amount, int state,
              const QString &name = QStringLiteral("产品"))
{
    exec(dm, "insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag, F_TCdate) values(?,?,?,?,?,?)",
         {number, code, name, amount, state, QDate(2026, 12, 1)});
    return dm.QueryInteger(QStringLiteral("select max(F_ID) from ProductTC"));
}

// One bill of a kind with one line (flag 1: a requisition's product line).
QString bill(data::DataModule &dm, int kind, const QString &code, double amount,
            const QString &production = {}, const QString &lineName = QStringLiteral("品"), int lineFlag = 0)
{
    // The counter is static, so bill codes B1, B2 and so on keep rising over the whole run and
    // never clash. The production number goes into both F_SCcode and F_OLDcode of the header.
    static int n = 0;
    const QString billCode = QStringLiteral("B%1").arg(++n);
    // F_OperFlag is copied from the bill-kind table, so the header matches what that kind of bill
    // carries.
    exec(dm, "insert into depotM(F_Code, F_Flag, F_OperFlag, F_SCcode, F_OLDcode) values(?,?,?,?,?)",
         {billCode, kind, bills::billKind(kind)->operFlag, production, production});
    exec(dm, "insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Amount, F_flag) values(?,?,?,?,?)",
         {billCode, code, lineName, amount, lineFlag});
    return billCode;
}

// Adds one line to the plan number. The header is written only on the first call for a number, so
// later calls add lines to the same plan and their audited argument has no effect. name and type
// are QVariant so planQuery can store nulls.
void plan(data::DataModule &dm, const QString &number, const QString &code, double amount,
          const QVariant &name = QStringLiteral("产品"), const QVariant &type = QStringLiteral("\\成品"),
          bool audited = false)
{
    if (dm.QueryInteger(QStringLiteral("select count(*) from jhDepotM where F_code = ?"), {number}) == 0)
        exec(dm, "insert into jhDepotM(F_code, F_makeDate, F_checkFlag) values(?,?,?)",
             {number, QDate(2026, 12, 1), audited});
    exec(dm, "insert into jhDepotD(F_Code, F_GoodCode, F_GoodName, F_Type, F_Amount) values(?,?,?,?,?)",
         {number, code, name, type, amount});
}

// The session's rows, read as the window reads them.
std::unique_ptr<data::RowSetModel> rows(data::DataModule &dm, const catalogue::ListQuery &q)
{
    // The model is filled from the query's SQL and binds; the caller owns it through the returned
    // pointer.
    auto m = std::make_unique<data::RowSetModel>();
    m->open(dm, q.sql, q.binds);
    return m;
}

// Counts every row of the table, whichever session wrote it, so tests can see other sessions' rows
// and swept leftovers.
int scratchRows(data::DataModule &dm, const QString &table)
{
    return dm.QueryInteger(QStringLiteral("select count(*) from %1").arg(table));
}

} // namespace

class tst_production : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    // Valid only between init and cleanup, while m_db holds a database.
    data::DataModule &dm() { return m_db->dm(); }

    // P needs 2 of M; launches of P: 10 in 执行, 5 in 暂停.
    void requirementFixture()
    {
        product(dm(), "P", "产品P");
        material(dm(), "M", "材料M", 3);
        bom(dm(), "P", "M", 2);
        // Only the executing launch counts toward requirements: 2 per unit × 10 = 20 of M, as the
        // requirement tests expect. The 5 of the paused J2 add nothing.
        launch(dm(), "J1", "P", 10, kExecuting);
        launch(dm(), "J2", "P", 5, kPaused);
    }

private slots:
    void init() { m_db = std::make_unique<test::TestDb>(); }
    void cleanup()
    {
        // The session clock is reset before the database is dropped, so a clock set by one test
        // cannot reach the next.
        ScratchSession::setClockForTest({});
        m_db.reset();
    }

    void remainderNetsPlanAgainstLaunches_data()
    {
        QTest::addColumn<QList<double>>("launched");
        QTest::addColumn<QString>("launchName");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<double>("remainder");
        // The plan is 100 of P under J1. Launches of 30 and 50 leave 20, and a fully launched plan
        // leaves no row at all rather than a row of 0.
        QTest::newRow("30 + 50 of 100") << QList<double>{30, 50} << "产品P" << 1 << 20.0;
        QTest::newRow("fully launched") << QList<double>{100} << "产品P" << 0 << 0.0;
        // The product was renamed between plan and launch.
        QTest::newRow("renamed, fully launched") << QList<double>{60, 40} << "新名P" << 0 << 0.0;
        // Launches are netted by number and code, whatever name they carry, so 60 launched under
        // the new name leaves 100 − 60 = 40.
        QTest::newRow("renamed, partly launched") << QList<double>{60} << "新名P" << 1 << 40.0;
    }
    void remainderNetsPlanAgainstLaunches()
    {
        QFETCH(QList<double>, launched);
        QFETCH(QString, launchName);
        QFETCH(int, rowsLeft);
        QFETCH(double, remainder);
        // The catalogue now names and types P differently from the plan line's copy, and the
        // checks below expect the remainder to show the catalogue's name and type.
        product(dm(), "P", "新名P", "\\新类");
        plan(dm(), "J1", "P", 100, QStringLiteral("产品P"), QStringLiteral("\\成品"));
        for (double a : launched)
            launch(dm(), "J1", "P", a, kPending, launchName);
        ScratchSession s(dm(), QStringLiteral("tempJHproduct"));
        QVERIFY(buildPlanRemainders(s).ok);
        // PlanPickField::None with empty arguments lists every row the session holds.
        auto m = rows(dm(), planRemainderQuery(dm().engine(), s, PlanPickField::None, {}, {}));
        QCOMPARE(m->rowCount(), rowsLeft);
        if (rowsLeft) {
            QCOMPARE(m->value(0, "F_JHcode").toString(), QStringLiteral("J1"));
            QCOMPARE(m->value(0, "F_JHamount").toDouble(), 100.0);
            // F_JHamount keeps the planned 100, while F_amount carries what is left after netting
            // the launches.
            QCOMPARE(m->value(0, "F_amount").toDouble(), remainder);
            QCOMPARE(m->value(0, "F_name").toString(), QStringLiteral("新名P"));
            QCOMPARE(m->value(0, "F_type").toString(), QStringLiteral("\\新类"));
        }
    }

    void requirementsAgainstStockAndRequisitions()
    {
        requirementFixture();
        // Stock of M is opening 3 + receipt 10 − requisition 4 = 9. The receipt's line has another
        // name, yet the list shows the catalogue's name.
        bill(dm(), bills::kMaterialReceipt, "M", 10, {}, QStringLiteral("旧名M"));
        bill(dm(), bills::kRequisition, "M", 4, "J1");
        // The product line of a requisition is no material movement.
        bill(dm(), bills::kRequisition, "M", 99, "J1", QStringLiteral("品"), 1);
        // A material whose stock covers its requirement is not listed.
        material(dm(), "N", "材料N", 500);
        // N needs 1 × 10 = 10 against 500 in stock, so it is left out and the list holds only M.
        bom(dm(), "P", "N", 1);
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        // An empty filter takes every material; when ok is false, message says why, and the check
        // prints it.
        const ProductionResult r = buildRequirements(s, {});
        QVERIFY2(r.ok, qPrintable(r.message));
        auto m = rows(dm(), requirementListQuery(s));
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "F_code").toString(), QStringLiteral("M"));
        QCOMPARE(m->value(0, "F_name").toString(), QStringLiteral("材料M"));
        QCOMPARE(m->value(0, "F_XQamount").toDouble(), 20.0);
        QCOMPARE(m->value(0, "F_KCamount").toDouble(), 9.0);
        QCOMPARE(m->value(0, "F_LYamount").toDouble(), 4.0);
        // The shortage is 20 needed − 9 in stock − 4 already requisitioned under J1 = 7.
        QCOMPARE(m->value(0, "F_amount").toDouble(), 7.0);

        bool ok = false;
        // Each listed shortage becomes one bill line with the shortage as its amount; ok reports
        // whether the lines could be made.
        const QList<bills::BillLine> lines = replenishmentLines(dm(), *m, &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].goodCode, QStringLiteral("M"));
        QCOMPARE(lines[0].amount, 7.0);

        // Lists the launches behind the need for M: only J1, since the paused J2 needs nothing.
        auto launches = rows(dm(), requirementLaunchesQuery("M"));
        QCOMPARE(launches->rowCount(), 1);
        QCOMPARE(launches->value(0, "F_JHcode").toString(), QStringLiteral("J1"));
    }

    // 补料 lines carry what typing the code into a receipt gives: the last
    // receipt's price, else the catalogue's; a material gone from the
    // catalogue keeps the BOM's description.
    void replenishmentPricesAsATypedCode_data()
    {
        QTest::addColumn<QVariant>("cataloguePrice"); // null: M not in the catalogue
        QTest::addColumn<int>("pricedKind");          // 0: no priced bill line
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("name");
        QTest::newRow("catalogue price") << QVariant(4.0) << 0 << 4.0 << "材料M";
        QTest::newRow("last receipt price") << QVariant(4.0) << int(bills::kMaterialReceipt) << 6.5 << "材料M";
        QTest::newRow("an issue's price is not a receipt's") << QVariant(4.0) << int(bills::kMaterialIssue) << 4.0
                                                             << "材料M";
        QTest::newRow("gone from the catalogue") << QVariant() << int(bills::kMaterialReceipt) << 6.5 << "料M";
        QTest::newRow("gone, never received") << QVariant() << 0 << 0.0 << "料M";
    }
    void replenishmentPricesAsATypedCode()
    {
        QFETCH(QVariant, cataloguePrice);
        QFETCH(int, pricedKind);
        QFETCH(double, price);
        QFETCH(QString, name);
        requirementFixture();
        // A null catalogue price means M is removed from t_goods entirely. Otherwise M gets a
        // price and an address, which the replenishment line must carry.
        if (cataloguePrice.isNull())
            exec(dm(), "delete from t_goods where F_code = ?", {QStringLiteral("M")});
        else
            exec(dm(), "update t_goods set F_price = ?, F_address = ? where F_code = ?",
                 {cataloguePrice, QStringLiteral("鞍山"), QStringLiteral("M")});
        if (pricedKind) {
            // Bill PR is of the row's kind, with a single line of M priced 6.5. For an issue, the
            // expected price stays the catalogue's, so only a receipt's price is taken.
            exec(dm(), "insert into depotM(F_Code, F_Flag, F_OperFlag) values(?,?,?)",
                 {QStringLiteral("PR"), pricedKind, bills::billKind(pricedKind)->operFlag});
            exec(dm(), "insert into depotD(F_Code, F_GoodCode, F_Amount, F_price, F_flag) values(?,?,?,?,?)",
                 {QStringLiteral("PR"), QStringLiteral("M"), 1, 6.5, 0});
        }
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        // Even with M gone from the catalogue, the BOM still yields one requirement row, so the
        // line is built from the BOM's copy of the name.
        QVERIFY(buildRequirements(s, {}).ok);
        auto m = rows(dm(), requirementListQuery(s));
        QCOMPARE(m->rowCount(), 1);
        bool ok = false;
        const QList<bills::BillLine> lines = replenishmentLines(dm(), *m, &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 1);
        const bills::BillLine &l = lines.first();
        QCOMPARE(l.goodCode, QStringLiteral("M"));
        QCOMPARE(l.goodName, name);
        QCOMPARE(l.amount, m->value(0, "F_amount").toDouble());
        QCOMPARE(l.price, price);
        // In every row the total is amount × price, so it is 0 when neither a receipt nor the
        // catalogue gives a price.
        QCOMPARE(l.totalPrice, l.amount * price);
        // The address comes only from the catalogue, so it is empty once M is gone.
        QCOMPARE(l.address, cataloguePrice.isNull() ? QString() : QStringLiteral("鞍山"));
    }

    void requirementFilters_data()
    {
        QTest::addColumn<RequirementFilter>("filter");
        QTest::addColumn<int>("count");
        // Filters are applied when the session is built, not when it is listed. Only M is short,
        // so each count is 0 or 1.
        QTest::newRow("blank") << RequirementFilter{} << 1;
        QTest::newRow("code prefix") << RequirementFilter{"M", {}, {}} << 1;
        QTest::newRow("other code") << RequirementFilter{"X", {}, {}} << 0;
        // The catalogue's name, not the BOM line's copy.
        QTest::newRow("catalogue name") << RequirementFilter{{}, "材料", {}} << 1;
        QTest::newRow("copied name only") << RequirementFilter{{}, "料M", {}} << 1;
        // Categories are compared against the \原料 category that material writes.
        QTest::newRow("category") << RequirementFilter{{}, {}, "\\原料"} << 1;
        QTest::newRow("other category") << RequirementFilter{{}, {}, "\\其他"} << 0;
    }
    void requirementFilters()
    {
        QFETCH(RequirementFilter, filter);
        QFETCH(int, count);
        requirementFixture();
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        // The filter goes to buildRequirements, so requirementListQuery then reads back whatever
        // the session kept.
        QVERIFY(buildRequirements(s, filter).ok);
        QCOMPARE(rows(dm(), requirementListQuery(s))->rowCount(), count);
    }

    void stoppedMaterialKeepsItsBillsButNoOpening()
    {
        product(dm(), "P", "产品P");
        // M is stopped: its opening 3 is not counted while its receipt of 10 is, so stock reads 10
        // rather than 13.
        material(dm(), "M", "材料M", 3, true);
        bom(dm(), "P", "M", 2);
        launch(dm(), "J1", "P", 10, kExecuting);
        bill(dm(), bills::kMaterialReceipt, "M", 10);
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        QVERIFY(buildRequirements(s, {}).ok);
        auto m = rows(dm(), requirementListQuery(s));
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "F_KCamount").toDouble(), 10.0);
    }

    void sessionsKeepTheirOwnRows()
    {
        requirementFixture();
        ScratchSession alone(dm(), QStringLiteral("tempXQgood"));
        QVERIFY(buildRequirements(alone, {}).ok);
        // The shortage from a session alone on the database; the interleaved builds below must
        // give the same figure.
        const double shortage = rows(dm(), requirementListQuery(alone))->value(0, "F_amount").toDouble();
        // clear removes this session's rows, so the counts below see only a and b.
        alone.clear();

        // A second workstation on its own connection, building in between.
        {
            // A second DataModule on its own connection plays another workstation writing the same
            // scratch table.
            data::DataModule other(m_db->openSecond(QStringLiteral("second")));
            auto a = std::make_unique<ScratchSession>(dm(), QStringLiteral("tempXQgood"));
            ScratchSession b(other, QStringLiteral("tempXQgood"));
            QVERIFY(buildRequirements(*a, {}).ok);
            QVERIFY(buildRequirements(b, {"M", {}, {}}).ok);
            // b first builds with a code filter and then without. Both still show one row
            // afterwards, so a rebuild deletes only the rows of its own session.
            QVERIFY(buildRequirements(b, {}).ok); // a rebuild replaces only its own rows
            auto ra = rows(dm(), requirementListQuery(*a));
            auto rb = rows(other, requirementListQuery(b));
            QCOMPARE(ra->rowCount(), 1);
            QCOMPARE(rb->rowCount(), 1);
            QCOMPARE(ra->value(0, "F_amount").toDouble(), shortage);
            QCOMPARE(rb->value(0, "F_amount").toDouble(), shortage);
            // Two rows: one for a and one for b, since alone's rows were already cleared.
            QCOMPARE(scratchRows(dm(), "tempXQgood"), 2);
            // Destroying a session deletes its rows, leaving only b's.
            a.reset(); // the window closes
            QCOMPARE(scratchRows(dm(), "tempXQgood"), 1);
            QCOMPARE(rows(other, requirementListQuery(b))->rowCount(), 1);
        }
        // b and other have gone out of scope. The second connection is registered under the test
        // connection's name plus -second, so it is closed and removed here. The final count of 0
        // shows b's rows went with it.
        const QString name = m_db->connection().connectionName() + QStringLiteral("-second");
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(scratchRows(dm(), "tempXQgood"), 0);
    }

    void rowsLeftBehindAreSwept()
    {
        requirementFixture();
        // The ids below are made from times relative to now, so each row's age is known.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A program that crashed two days ago, one that built an hour ago,
        // and another screen's own kind of session.
        exec(dm(), "insert into tempXQgood(F_code, F_Session) values('M', ?)",
             {ScratchSession::makeId(now.addDays(-2))});
        exec(dm(), "insert into tempXQgood(F_code, F_Session) values('M', ?)",
             {ScratchSession::makeId(now.addSecs(-3600))});
        exec(dm(), "insert into tempXQgood(F_code, F_Session) values('M', '0abc-other')", {});
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        QVERIFY(buildRequirements(s, {}).ok);
        // Three rows remain: this session's one, the hour-old one and the row whose id is not of
        // makeId's form. Only the two-day-old row was swept, so the age limit lies between an hour
        // and two days.
        QCOMPARE(scratchRows(dm(), "tempXQgood"), 3);
        QCOMPARE(dm().QueryInteger("select count(*) from tempXQgood where F_Session = '0abc-other'"), 1);
    }

    void failedStepKeepsNoHalfResult()
    {
        requirementFixture();
        ScratchSession s(dm(), QStringLiteral("tempXQgood"));
        QVERIFY(buildRequirements(s, {}).ok);
        const QString before = s.id();
        // Three steps, of which the second names a missing column, so build must fail as a whole.
        const ProductionResult r = s.build(
            {{QStringLiteral("insert into tempXQgood(F_code, F_Session) values('X', ?)"), {ScratchSession::sessionBind()}},
             {QStringLiteral("insert into tempXQgood(F_nonexistent) values(1)"), {}},
             {QStringLiteral("insert into tempXQgood(F_code, F_Session) values('Y', ?)"), {ScratchSession::sessionBind()}}});
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        // The session keeps its id and the rows of its earlier build. No step's rows remain, not
        // even X from the step before the failure.
        QCOMPARE(s.id(), before);
        QCOMPARE(dm().QueryInteger("select count(*) from tempXQgood where F_code in ('X', 'Y')"), 0);
        QCOMPARE(rows(dm(), requirementListQuery(s))->rowCount(), 1);
    }

    void progress_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("launched");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("rate");
        // Launched 100, received 60, issued 10: open is 100 − 60 + 10 = 50 and the rate is (60 −
        // 10) / 100 = 50%. Paused and finished launches are not listed.
        QTest::newRow("executing") << int(kExecuting) << 100.0 << 1 << 50.0 << 50.0;
        QTest::newRow("paused") << int(kPaused) << 100.0 << 0 << 0.0 << 0.0;
        QTest::newRow("finished") << int(kFinished) << 100.0 << 0 << 0.0 << 0.0;
        // With nothing launched, open goes negative, 0 − 60 + 10 = −50, while the rate is reported
        // as 0.
        QTest::newRow("launched 0") << int(kExecuting) << 0.0 << 1 << -50.0 << 0.0;
    }
    void progress()
    {
        QFETCH(int, state);
        QFETCH(double, launched);
        QFETCH(int, count);
        QFETCH(double, open);
        QFETCH(double, rate);
        product(dm(), "P", "产品P");
        // The launch and the receipt line carry other names than the catalogue, and the row must
        // show the catalogue's.
        launch(dm(), "J1", "P", launched, state, QStringLiteral("旧名P"));
        bill(dm(), bills::kProductReceipt, "P", 60, "J1", QStringLiteral("别名P"));
        bill(dm(), bills::kProductIssue, "P", 10, "J1");
        ScratchSession s(dm(), QStringLiteral("tempJDgood"));
        QVERIFY(buildProgress(s, {}).ok);
        auto m = rows(dm(), progressListQuery(s));
        QCOMPARE(m->rowCount(), count);
        if (count) {
            QCOMPARE(m->value(0, "F_name").toString(), QStringLiteral("产品P"));
            QCOMPARE(m->value(0, "F_TCamount").toDouble(), launched);
            QCOMPARE(m->value(0, "F_RKamount").toDouble(), 60.0);
            QCOMPARE(m->value(0, "F_THamount").toDouble(), 10.0);
            QCOMPARE(m->value(0, "F_amount").toDouble(), open);
            QCOMPARE(m->value(0, "F_WGrate").toDouble(), rate);
        }
    }

    // A sale finishes a launch once the quantity sold under its number
    // reaches the quantity launched, whatever has been received.
    void saleFinishesLaunchWhenSoldReachesLaunched()
    {
        requirementFixture();
        // K1 adds 100 of P under its own number, beside the fixture's J1 and J2.
        launch(dm(), "K1", "P", 100, kExecuting);
        const auto state = [this](const QString &number) {
            return dm().QueryInteger(QStringLiteral("select F_TCflag from ProductTC where F_JHcode = ?"), {number});
        };
        QVERIFY(bills::auditBill(dm(), bill(dm(), bills::kSalesIssue, "P", 1, "K1")).ok);
        QCOMPARE(state("K1"), int(kExecuting));
        ScratchSession needs(dm(), QStringLiteral("tempXQgood"));
        QVERIFY(buildRequirements(needs, {}).ok);
        auto m = rows(dm(), requirementListQuery(needs));
        QCOMPARE(m->rowCount(), 1);
        // The need for M is 2 per unit × (10 of J1 + 100 of K1) = 220; K1 still counts after a
        // sale of 1.
        QCOMPARE(m->value(0, "F_XQamount").toDouble(), 2.0 * (10 + 100));
        ScratchSession progress(dm(), QStringLiteral("tempJDgood"));
        QVERIFY(buildProgress(progress, {}).ok);
        // Two executing launches, J1 and K1, give two progress rows.
        QCOMPARE(rows(dm(), progressListQuery(progress))->rowCount(), 2);

        // All sales under the number count: 1 + 98 falls short, + 1 reaches it.
        QVERIFY(bills::auditBill(dm(), bill(dm(), bills::kSalesIssue, "P", 98, "K1")).ok);
        QCOMPARE(state("K1"), int(kExecuting));
        QVERIFY(bills::auditBill(dm(), bill(dm(), bills::kSalesIssue, "P", 1, "K1")).ok);
        // 1 + 98 + 1 = 100 sold reaches the 100 launched, so auditing the third sale finishes K1,
        // while J1 stays executing.
        QCOMPARE(state("K1"), int(kFinished));
        QCOMPARE(state("J1"), int(kExecuting));
        // Building the same session again replaces its rows; the finished K1 drops out and J1 is
        // left.
        QVERIFY(buildProgress(progress, {}).ok);
        m = rows(dm(), progressListQuery(progress));
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "F_SCcode").toString(), QStringLiteral("J1"));
    }

    void progressFilters()
    {
        product(dm(), "P", "产品P");
        launch(dm(), "J1", "P", 100, kExecuting);
        launch(dm(), "K1", "P", 50, kExecuting);
        bill(dm(), bills::kProductReceipt, "P", 60, "J1");
        ScratchSession s(dm(), QStringLiteral("tempJDgood"));
        ProgressFilter f;
        // A number filter of J keeps J1 and leaves out K1.
        f.number = QStringLiteral("J");
        QVERIFY(buildProgress(s, f).ok);
        auto m = rows(dm(), progressListQuery(s));
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "F_SCcode").toString(), QStringLiteral("J1"));
        // Resetting f clears the number filter, so only the date applies.
        f = {};
        f.from = QDate(2026, 12, 2); // after every launch
        QVERIFY(buildProgress(s, f).ok);
        QCOMPARE(rows(dm(), progressListQuery(s))->rowCount(), 0);
    }

    void commandEnabling_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("execute");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<bool>("finish");
        // Pending can only be executed. Executing can be paused or finished. Paused can be
        // executed again or finished. Finished can only be executed again.
        QTest::newRow("待定") << 0 << true << false << false;
        QTest::newRow("执行") << 1 << false << true << true;
        QTest::newRow("暂停") << 2 << true << false << true;
        QTest::newRow("完工") << 3 << true << false << false;
    }
    void commandEnabling()
    {
        QFETCH(int, state);
        QFETCH(bool, execute);
        QFETCH(bool, pause);
        QFETCH(bool, finish);
        QCOMPARE(launchCommandEnabled(LaunchCommand::Execute, state), execute);
        QCOMPARE(launchCommandEnabled(LaunchCommand::Pause, state), pause);
        QCOMPARE(launchCommandEnabled(LaunchCommand::Finish, state), finish);
    }

    void stateCommandChecksWhatItChanges()
    {
        product(dm(), "P", "产品P");
        const qint64 id = launch(dm(), "J1", "P", 10, kPending);
        // setLaunchState takes the state the caller believes the launch is in. Here it matches, so
        // the launch moves from pending to executing.
        QVERIFY(setLaunchState(dm(), id, kPending, LaunchCommand::Execute).ok);
        QCOMPARE(dm().QueryInteger("select F_TCflag from ProductTC where F_ID = ?", {id}), int(kExecuting));
        // Another workstation paused it meanwhile; the window still shows 执行.
        exec(dm(), "update ProductTC set F_TCflag = 2 where F_ID = ?", {id});
        ProductionResult r = setLaunchState(dm(), id, kExecuting, LaunchCommand::Finish);
        QVERIFY(!r.ok);
        // The stored state no longer matches the one given, so the command is refused with
        // kLaunchChanged and the row keeps its paused state.
        QCOMPARE(r.message, kLaunchChanged);
        QCOMPARE(dm().QueryInteger("select F_TCflag from ProductTC where F_ID = ?", {id}), int(kPaused));
        exec(dm(), "delete from ProductTC where F_ID = ?", {id});
        r = setLaunchState(dm(), id, kPaused, LaunchCommand::Execute);
        QVERIFY(!r.ok);
        // Once the row is deleted, commands on its id fail: setLaunchState with kLaunchGone, and
        // changeLaunch and deleteLaunch with no ok.
        QCOMPARE(r.message, kLaunchGone);
        QVERIFY(!changeLaunch(dm(), id, {}).ok);
        QVERIFY(!deleteLaunch(dm(), id).ok);
    }

    void launchesAndPlanNumbers()
    {
        plan(dm(), "J1", "P", 100);
        plan(dm(), "J2", "P", 100);
        // A launch without a number must not hide every plan number.
        exec(dm(), "insert into ProductTC(F_code, F_TCamount) values('P', 1)", {});
        LaunchDraft d;
        // The number is given with blanks around it, yet numberLaunched finds the launch under J1
        // without them.
        d.number = QStringLiteral(" J1 ");
        d.code = QStringLiteral("P");
        d.date = QDate(2026, 12, 3);
        d.amount = 5;
        const ProductionResult r = addLaunch(dm(), d);
        QVERIFY(r.ok && r.id > 0);
        // A new launch starts in state 0, pending.
        QCOMPARE(dm().QueryInteger("select F_TCflag from ProductTC where F_ID = ?", {r.id}), 0);
        QVERIFY(numberLaunched(dm(), "J1"));
        // J1 now has a launch and the numberless launch hides nothing, so only J2 is listed.
        QCOMPARE(unlaunchedPlanNumbers(dm()), QStringList{"J2"});

        LaunchSearch s;
        s.state = kPending;
        s.field = LaunchField::Code;
        // Lower-case p finds code P, so the code search ignores case.
        s.text = QStringLiteral("p");
        s.from = QDate(2026, 12, 3);
        auto m = rows(dm(), launchListQuery(dm().engine(), s));
        // Only the new J1 launch passes the pending state, the code text and the from date
        // together.
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "F_JHcode").toString(), QStringLiteral("J1"));
    }

    void planQuery_data()
    {
        QTest::addColumn<PlanQueryFilter>("filter");
        QTest::addColumn<QStringList>("numbers");
        PlanQueryFilter blank;
        // A blank filter must list J1 even though its line has neither name nor category.
        QTest::newRow("blank lists lines without name or category") << blank << QStringList{"J1", "J2"};
        PlanQueryFilter code;
        code.code = QStringLiteral("Q");
        QTest::newRow("line code") << code << QStringList{"J2"};
        PlanQueryFilter notAudited;
        notAudited.audit = AuditChoice::NotAudited;
        QTest::newRow("not audited") << notAudited << QStringList{"J1"};
        PlanQueryFilter audited;
        audited.audit = AuditChoice::Audited;
        audited.to = QDate(2026, 11, 30);
        // Both plans are dated after this to date, so nothing is listed.
        QTest::newRow("audited, too early") << audited << QStringList{};
    }
    void planQuery()
    {
        QFETCH(PlanQueryFilter, filter);
        QFETCH(QStringList, numbers);
        // J1's line has a null name and type and its plan is not audited; J2 is audited and holds
        // a line of Q.
        plan(dm(), "J1", "P", 10, QVariant(), QVariant());
        plan(dm(), "J2", "Q", 10, QStringLiteral("产品Q"), QStringLiteral("\\成品"), true);
        exec(dm(), "insert into jhDepotM(F_code) values('J3')", {}); // no lines: never listed
        // The bills come back as J1 then J2. J3 has a header but no lines and is never listed.
        auto m = rows(dm(), planBillQuery(dm().engine(), filter));
        QStringList got;
        for (int r = 0; r < m->rowCount(); ++r)
            got << m->value(r, "F_code").toString();
        QCOMPARE(got, numbers);
    }
};

// QTEST_GUILESS_MAIN runs every private slot as a test under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_production)
#include "tst_production.moc"
