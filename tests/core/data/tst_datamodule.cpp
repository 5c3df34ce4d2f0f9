/*
 * Tests for the data layer. Most slots build a fresh test::TestDb and drive its DataModule
 * helpers: serial codes, query helpers, row reading, combo filling, transactions and delete by id.
 * Each checks the result and also the messages the module showed, which ScopedMessageResponder
 * captures. The remaining slots check standalone helpers: number pictures, choosing a picture by
 * field name, the ini reader and writer, resolving the data source and opening a database file.
 * Each data-driven pair works by having the _data slot add named rows that the matching slot then
 * reads with QFETCH.
 */
#include "TestDb.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/RowReader.h"
#include "data/Transaction.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::data;

// QtTest runs every private slot as a test case, and a slot with the _data suffix supplies the row
// table for the slot of the same name.
class TstDataModule : public QObject
{
    Q_OBJECT
private slots:
    void nextSerialCode_data();
    void nextSerialCode();
    void queryHelpersGiveNeutralResults();
    void quotedFilterTextIsJustText();
    void failingStatementShowsItsMessageOnce();
    void rowsReadAtOnceAreTheDriversRows();
    void fillComboSkipsBlanksAndKeepsOrder();
    void transactionRollsBackUnlessCommitted();
    void secondConnectionWaitsInsteadOfFailing();
    void deleteByIdRefusesOddTableNames();
    void numberPictures_data();
    void numberPictures();
    void formatsFromDecimals();
    void formatByFieldName_data();
    void formatByFieldName();
    void iniFileIgnoresCaseAndKeepsOtherEntries();
    void dataSourceDefaultsBesideProgram();
    void missingFileIsNoDatabase();
};

void TstDataModule::nextSerialCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // With no stored code for the day, the sequence starts at 001 in a three-digit field after the
    // prefix and date.
    QTest::newRow("first of the day") << QStringList() << "CJD20240315001";
    // The larger code for the day is 041, so the next code is 042; the unordered 007 shows that
    // only the maximum counts.
    QTest::newRow("after 041") << QStringList{"CJD20240315041", "CJD20240315007"} << "CJD20240315042";
    // 099 plus one carries to 100 and still fits the three-digit field.
    QTest::newRow("after 099") << QStringList{"CJD20240315099"} << "CJD20240315100";
    // A code from the 14th does not match the like pattern for the 15th, so the day starts again
    // at 001.
    QTest::newRow("other day ignored") << QStringList{"CJD20240314005"} << "CJD20240315001";
}

void TstDataModule::nextSerialCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    test::TestDb db;
    for (const QString &code : existing)
        QVERIFY(db.dm().ExecSql("insert into depotM(F_Code, F_Flag) values(?, ?)", {code, 1}));
    // A fixed day is passed in, so the expected codes do not depend on the clock.
    const QDate day(2024, 3, 15);
    bool ok = false;
    const QString prefix = "CJD" + day.toString("yyyyMMdd");
    const QString code = db.dm().NextSerialCode("select max(F_Code) from depotM where F_Code like ?",
                                                {prefix + "%"}, "CJD", 3, &ok, day);
    QVERIFY(ok);
    QCOMPARE(code, expected);
}

void TstDataModule::queryHelpersGiveNeutralResults()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    // On an empty table, max() yields a SQL null, and the helpers turn it into 0, 0.0 or an empty
    // string without showing a message.
    QCOMPARE(db.dm().QueryInteger("select max(F_ID) from t_goods"), 0);
    QCOMPARE(db.dm().QueryNumber("select max(F_Price) from t_goods"), 0.0);
    QCOMPARE(db.dm().QueryText("select F_Name from t_goods where F_Code = ?", {"none"}), QString());
    QVERIFY(messages.shown().isEmpty());
}

void TstDataModule::quotedFilterTextIsJustText()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    QVERIFY(db.dm().ExecSql("insert into t_goods(F_Code, F_Name) values(?, ?)", {"A1", "螺丝"}));
    QSqlQuery q(db.connection());
    // The quotes are bound as a value, so they are matched literally; no goods name contains them,
    // and no row comes back.
    QVERIFY(db.dm().OpenSql("select F_Code from t_goods where F_Name like ?", q, {"%' or '1'='1%"}));
    QVERIFY(!q.next());
    QVERIFY(messages.shown().isEmpty());
}

void TstDataModule::failingStatementShowsItsMessageOnce()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    QVERIFY(!db.dm().ExecSql("update no_such_table set x = 1"));
    QCOMPARE(db.dm().QueryText("select x from no_such_table"), QString());
    QSqlQuery q(db.connection());
    QVERIFY(!db.dm().OpenSql("select x from no_such_table", q));
    // Each of the three failing calls shows exactly one message: ExecSql and QueryText share the
    // general text, and OpenSql has its own open-failure text.
    QCOMPARE(messages.texts(), (QStringList{"操作失败，请检查数据连接... ", "操作失败，请检查数据连接... ",
                                             "打开操作失败，请检查数据连接... "}));
    QCOMPARE(messages.shown().first().kind, int(MsgError));
}

// The list reader steps the engine itself; what it hands over must be what
// the driver gives, value type by value type.
void TstDataModule::rowsReadAtOnceAreTheDriversRows()
{
    test::TestDb db;
    DataModule &dm = db.dm();
    QSqlQuery create(db.connection());
    QVERIFY2(create.exec("create table rr_probe (F_id INTEGER, F_flag BOOLEAN, F_day DATE, F_num NUMERIC(12,4), "
                         "F_real REAL, F_text TEXT)"),
             qPrintable(create.lastError().text()));
    // A null typed as a string, kept distinct from an invalid QVariant, so the readers must
    // preserve the null's type.
    const QVariant nullText(QMetaType::fromType<QString>());
    // The rows mix real values, typed nulls, an untyped null, and an empty string next to a null
    // text, so both readers must keep these apart.
    const QList<QVariantList> rows{{1, true, QDate(2026, 1, 31), 12.5, 0.25, QStringLiteral("钢材 Φ12")},
                                   {2, false, QVariant(QMetaType::fromType<QDate>()), QVariant(), 3.0, QString("")},
                                   {3, QVariant(), QDate(2024, 2, 29), -1, QVariant(), nullText}};
    for (const QVariantList &row : rows)
        QVERIFY(dm.ExecSql("insert into rr_probe values (?, ?, ?, ?, ?, ?)", row));

    // The cases cover select *, aliases with a bound date, aggregates with a literal null and a
    // case without else, binds of four types, a null bind, and a result with no rows, where only
    // the field lists can differ.
    const QList<QPair<QString, QVariantList>> cases{
        {"select * from rr_probe order by F_id", {}},
        {"select p.F_text, p.F_id, p.F_day from rr_probe p where p.F_day >= ? order by 2", {QDate(2025, 1, 1)}},
        {"select count(*) as n, sum(F_real), max(F_text), null as blank, case when F_flag then 'y' end as yn, "
         "min(F_num) from rr_probe group by F_flag order by 1, 5",
         {}},
        {"select F_id from rr_probe where F_text = ? or F_id = ? or F_real > ? or F_flag = ? order by 1",
         {QStringLiteral("钢材 Φ12"), qlonglong(3), 2.5, false}},
        {"select F_id from rr_probe where F_text = ? or F_id = ?", {nullText, 2}},
        {"select F_id, F_text from rr_probe where 1 = 0", {}}};
    for (const auto &[sql, binds] : cases) {
        RowSet fast;
        QString error;
        // The fast reader works straight from the connection; the reference below runs the same
        // statement through a forward-only QSqlQuery.
        QVERIFY2(readRows(db.connection(), sql, binds, fast, &error), qPrintable(error));
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        QVERIFY(DataModule::run(q, sql, binds));
        RowSet driver;
        readRows(q, driver);
        QCOMPARE(fast.fields, driver.fields);
        QCOMPARE(fast.types, driver.types);
        QCOMPARE(fast.cells.size(), driver.cells.size());
        for (qsizetype i = 0; i < fast.cells.size(); ++i) {
            // The type is compared first because QVariant equality can treat numbers of different
            // types as equal.
            QCOMPARE(fast.cells.at(i).typeId(), driver.cells.at(i).typeId());
            QCOMPARE(fast.cells.at(i), driver.cells.at(i));
        }
    }

    // A statement refused at once, and one that fails while its rows are read.
    const QString failsWhileRead = db.engine() == Engine::SQLite
        ? QStringLiteral("select abs(F_id - 9223372036854775807 - 3) from rr_probe")
        : QStringLiteral("select 1 / (F_id - 2) from rr_probe");
    // One statement is refused at once and the other fails only while rows are stepped. Each read
    // must return false with an error text and leave the set empty.
    for (const QString &sql : {QStringLiteral("select x from no_such_table"), failsWhileRead}) {
        RowSet out;
        // A stale field name is planted first, so a failed read is seen to clear earlier contents.
        out.fields << "old";
        QString error;
        QVERIFY(!readRows(db.connection(), sql, {}, out, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(out.fields.isEmpty());
        QCOMPARE(out.rowCount(), 0);
    }
    ScopedMessageResponder messages;
    RowSet none;
    // The DataModule wrapper reports the same failure through a single open-failure message.
    QVERIFY(!dm.OpenRows("select x from no_such_table", none));
    QCOMPARE(messages.texts(), QStringList{"打开操作失败，请检查数据连接... "});
}

void TstDataModule::fillComboSkipsBlanksAndKeepsOrder()
{
    test::TestDb db;
    // Two blank names, one of spaces and one empty, sit between the real names.
    for (const QString &name : {"乙", "  ", "", "甲"})
        QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"zz", name}));
    const QStringList items = db.dm().FillComboItems("select F_name from t_code where F_type = ? order by F_ID", {"zz"});
    // Blank and whitespace-only names are dropped, and insertion order is kept through order by
    // F_ID.
    QCOMPARE(items, (QStringList{"乙", "甲"}));
    // The pick list keeps all four rows, blanks included.
    QCOMPARE(db.dm().FillPickList("select F_name from t_code where F_type = ? order by F_ID", {"zz"}).size(), 4);
}

void TstDataModule::transactionRollsBackUnlessCommitted()
{
    test::TestDb db;
    {
        // This transaction leaves its scope without commit, so its destructor must roll back the
        // "lost" row.
        Transaction tx(db.connection());
        QVERIFY(tx.isActive());
        QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"tx", "lost"}));
    }
    {
        Transaction tx(db.connection());
        QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"tx", "kept"}));
        QVERIFY(tx.commit());
    }
    QCOMPARE(db.dm().FillComboItems("select F_name from t_code where F_type = ?", {"tx"}), QStringList{"kept"});
}

void TstDataModule::secondConnectionWaitsInsteadOfFailing()
{
    test::TestDb db;
    // The open transaction keeps its write pending until the timer below commits it.
    Transaction first(db.connection());
    QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"ws", "one"}));
    // The other workstation's write starts while ours is open; it must wait, not fail.
    QTimer::singleShot(300, [&] { QVERIFY(first.commit()); });
    QElapsedTimer clock;
    clock.start();
    // The writer opens its own named connection, because a Qt SQL connection may only be used in
    // the thread that created it.
    QThread *writer = QThread::create([&] {
        QSqlDatabase db2 = QSqlDatabase::addDatabase(driverFor(db.engine()), "ws2-thread");
        setConnectionTarget(db2, db.dataSource(), false);
        if (db.engine() == Engine::SQLite)
            db2.setConnectOptions("QSQLITE_BUSY_TIMEOUT=15000");
        QVERIFY(db2.open());
        {
            Transaction second(db2);
            QSqlQuery q(db2);
            QVERIFY(second.isActive());
            QVERIFY(q.exec("insert into t_code(F_type, F_name) values('ws', 'two')"));
            QVERIFY(second.commit());
        }
        db2.close();
    });
    writer->start();
    // The main thread pumps events instead of blocking on the thread, so the 300 ms commit can run
    // and release the writer.
    while (!writer->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    delete writer;
    // The connection is removed only after the thread has closed it and its handle has gone out of
    // scope.
    QSqlDatabase::removeDatabase("ws2-thread");
    QCOMPARE(db.dm().FillComboItems("select F_name from t_code where F_type = ? order by F_name", {"ws"}),
             (QStringList{"one", "two"}));
}

void TstDataModule::deleteByIdRefusesOddTableNames()
{
    test::TestDb db;
    ScopedMessageResponder messages;
    QVERIFY(db.dm().ExecSql("insert into t_code(F_type, F_name) values(?, ?)", {"d", "x"}));
    const int id = db.dm().QueryInteger("select max(F_ID) from t_code");
    // A table name carrying a second statement is refused with one delete-failure message, and the
    // row stays in place.
    QVERIFY(!db.dm().DeleteById("t_code; delete from OperList", id));
    QCOMPARE(messages.texts(), QStringList{"删除操作失败，请检查数据连接... "});
    QVERIFY(db.dm().DeleteById("t_code", id));
    QCOMPARE(db.dm().QueryInteger("select count(*) from t_code where F_ID = ?", {id}), 0);
}

void TstDataModule::numberPictures_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // Optional # places are dropped when zero, so 12.5 keeps one decimal and 12.0 keeps none.
    QTest::newRow("trailing zeros dropped") << 12.5 << "0.##" << "12.5";
    QTest::newRow("whole number") << 12.0 << "0.##" << "12";
    QTest::newRow("rounded") << 1.006 << "0.##" << "1.01";
    // A comma turns on thousands grouping, and the currency sign is copied in front of the digits.
    QTest::newRow("money") << 1234567.891 << "￥,0.00" << "￥1,234,567.89";
    // "00##" shows at least two and at most four decimals: 3.5 becomes 3.50, and 3.14159 rounds to
    // 3.1416.
    QTest::newRow("money optional") << 3.5 << "￥,0.00##" << "￥3.50";
    QTest::newRow("money four") << 3.14159 << "￥,0.00##" << "￥3.1416";
    // A picture ending in a point shows no decimals, so 1234.6 rounds to 1,235.
    QTest::newRow("no decimals") << 1234.6 << "￥,0." << "￥1,235";
    // The minus sign goes before the currency prefix.
    QTest::newRow("negative") << -1234.5 << "￥,0.00" << "-￥1,234.50";
    // -0.001 rounds to zero and is shown without a sign.
    QTest::newRow("negative rounds to zero") << -0.001 << "0.##" << "0";
    QTest::newRow("zero") << 0.0 << "0.##" << "0";
    // An empty picture prints the value with its own decimals.
    QTest::newRow("no picture") << 2.25 << "" << "2.25";
}

void TstDataModule::numberPictures()
{
    QFETCH(double, value);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, picture), expected);
}

void TstDataModule::formatsFromDecimals()
{
    // The three counts give the amount, price and total pictures: amounts use optional places, and
    // money uses fixed places with the sign and grouping.
    QCOMPARE(buildNumberFormats(2, 2, 2).sAmountFormat, QString("0.##"));
    QCOMPARE(buildNumberFormats(2, 2, 2).sPriceFormat, QString("￥,0.00"));
    // Zero decimals leave the picture ending in a bare point.
    QCOMPARE(buildNumberFormats(2, 0, 2).sPriceFormat, QString("￥,0."));
    // Beyond two places, the extra places are optional: 3 gives "0.00#", and 4 gives "0.00##".
    QCOMPARE(buildNumberFormats(2, 3, 2).sPriceFormat, QString("￥,0.00#"));
    QCOMPARE(buildNumberFormats(2, 1, 4).sTotalFormat, QString("￥,0.00##"));
    // A count of one gives exactly one fixed place.
    QCOMPARE(buildNumberFormats(2, 1, 2).sPriceFormat, QString("￥,0.0"));
}

void TstDataModule::formatByFieldName_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // A name containing totalprice picks the total picture before the plain price rule can match.
    QTest::newRow("total price is money") << "F_totalprice" << 1 << "T";
    QTest::newRow("unit price") << "F_price" << 1 << "P";
    QTest::newRow("quantity") << "d_amount" << 1 << "A";
    QTest::newRow("rate") << "F_rate" << 1 << "A";
    // An unmatched name returns an empty picture, so the column keeps its own format.
    QTest::newRow("unmatched keeps its own") << "F_name" << 1 << "";
    QTest::newRow("kind 2 amount is money") << "F_amount" << 2 << "T";
    // Under kind 3, a name that holds both price and amount gets the picture of the later match,
    // here the amount one.
    QTest::newRow("kind 3 last match wins") << "F_priceamount" << 3 << "A";
}

void TstDataModule::formatByFieldName()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // Single-letter pictures show which of the amount, price and total entries was chosen.
    const NumberFormats f{"A", "P", "T"};
    QCOMPARE(numberFormatForField(field, kind, f), expected);
}

void TstDataModule::iniFileIgnoresCaseAndKeepsOtherEntries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file holds a leading comment, a mixed-case key, an empty value and a second section, all
    // of which must survive a rewrite.
    f.write("; kept\n[Config]\nds=\niPrintNum=7\nother=x\n\n[extra]\nkey=1\n");
    f.close();
    IniFile ini(path);
    QCOMPARE(ini.readInteger("config", "iprintnum", 5), 7);
    // A key spelled in a different case updates the existing entry; the count of iPrintNum below
    // checks that no duplicate was added.
    QVERIFY(ini.writeInteger("config", "iprintNum", 9));
    // Writing to a missing section creates that section.
    QVERIFY(ini.writeString("sys", "iAmount", "3"));
    // Reopening the file proves the writes reached disk.
    IniFile again(path);
    QCOMPARE(again.readInteger("CONFIG", "IPRINTNUM", 5), 9);
    QCOMPARE(again.readString("config", "other"), QString("x"));
    QCOMPARE(again.readString("Extra", "KEY"), QString("1"));
    QCOMPARE(again.readInteger("SYS", "iamount", 2), 3);
    // A missing key returns the given default.
    QCOMPARE(again.readInteger("sys", "iPrice", 2), 2);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.count("iPrintNum", Qt::CaseInsensitive), 1);
    QVERIFY(text.startsWith("; kept"));
}

void TstDataModule::dataSourceDefaultsBesideProgram()
{
    // A blank source falls back to data/Velmora.db under the program folder; a file path or a URL
    // is returned unchanged.
    QCOMPARE(resolveDataSource("  ", "/opt/velmora"), QString("/opt/velmora/data/Velmora.db"));
    QCOMPARE(resolveDataSource("/srv/a.db", "/opt/velmora"), QString("/srv/a.db"));
    QCOMPARE(resolveDataSource("postgresql://clerk@db:5432/velmora", "/x"), QString("postgresql://clerk@db:5432/velmora"));
}

void TstDataModule::missingFileIsNoDatabase()
{
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath("missing.db");
    QVERIFY(!openDatabase(path, "missing", &error).isValid());
    // A failed open must not create the missing file as a side effect.
    QVERIFY(!QFile::exists(path));
    QFile junk(dir.filePath("junk.db"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a database");
    junk.close();
    // A file that exists but holds no database also gives an invalid connection.
    QVERIFY(!openDatabase(junk.fileName(), "junk", &error).isValid());
}

// The GUI-less main creates a QCoreApplication, whose event loop the timer and processEvents in
// the two-writer test need.
QTEST_GUILESS_MAIN(TstDataModule)
#include "tst_datamodule.moc"
