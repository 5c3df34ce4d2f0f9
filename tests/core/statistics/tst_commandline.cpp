// The command line: its refusals with message and status, and its outputs.
#include "CommandLine.h"
#include "TestDb.h"
#include "bills/BillKinds.h"
#include "data/DatabaseInstaller.h"
#include "data/IniFile.h"
#include "data/report/ReportDefaults.h"
#include "data/report/ReportTemplate.h"
#include <QDir>
#include "production/Launches.h"
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>
#include <filesystem>

using namespace velmora;

// Runs the command line in process through cli::runCommandLine, with its output and error streams
// caught in strings. init seeds receipt R1, so every purchase statistic has a row to print.
class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    // What the latest run wrote to standard output and to standard error.
    QString m_out, m_err;

    // Both buffers are cleared first, so each check sees just this run. The scratch directory goes
    // in as the second argument, and csvFigures shows that a Config.ini written there changes the
    // output.
    int run(QStringList args)
    {
        m_out.clear();
        m_err.clear();
        QTextStream o(&m_out), e(&m_err);
        return cli::runCommandLine(args, m_db->scratchDir(), o, e);
    }

    // The arguments every statistic run starts with: run, the statistic and the test database.
    QStringList base(const QString &statistic)
    {
        return {QStringLiteral("run"), statistic, QStringLiteral("--database"), m_db->dataSource()};
    }

    void exec(const QString &sql, const QVariantList &binds = {})
    {
        // Runs on the test connection; a failure message shows the SQL rather than the driver's
        // error.
        QSqlQuery q(m_db->connection());
        QVERIFY2(data::DataModule::run(q, sql, binds), qPrintable(sql));
    }

    // A receipt of one line of M1 from a supplier.
    void receipt(const QString &code, const QString &supplier, double amount, double total)
    {
        // The header flags match init's R1, so these bills appear in TfrmCaiGouTotalTJ beside it,
        // one line each with the supplier as first cell.
        exec(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_client) values "
                            "(?, 1, 1, '2026-03-02', ?)"),
             {code, supplier});
        exec(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Amount, F_TotalPrice, F_flag) "
                            "values (?, 'M1', '钢板', ?, ?, 0)"),
             {code, amount, total});
    }

    // The data line of the CSV whose first cell is first.
    QStringList csvLine(const QString &first) const
    {
        // Splits on every comma without reading quotes, so it suits only lines whose first cell
        // has no comma. An empty list means no line starts with first.
        for (const QString &line : m_out.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(first + u','))
                return line.split(u',');
        return {};
    }

    // A SQLite database of the program: the test's own on SQLite (open, with
    // its -wal and -shm), a closed one beside it on PostgreSQL.
    QString sqliteDatabase()
    {
        if (m_db->engine() == data::Engine::SQLite)
            return m_db->dataSource();
        // On another engine, a new program database is installed as local.db in the scratch
        // directory and then closed. A failed install aborts the whole run through qFatal.
        const QString path = m_db->scratchDir() + QStringLiteral("/local.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("local"));
            db.setDatabaseName(path);
            if (!db.open() || !data::installDatabase(db).ok)
                qFatal("cannot install %s", qPrintable(path));
            db.close();
        }
        // The connection is removed only after the inner block has dropped its handle, which
        // QSqlDatabase needs in order to remove it cleanly.
        QSqlDatabase::removeDatabase(QStringLiteral("local"));
        return path;
    }

    // The bytes of a database file and of the engine's files beside it.
    static QByteArray fingerprint(const QString &path)
    {
        // SHA-256 over the file and each engine file beside it. A missing file adds the word
        // absent, and each suffix follows its part, so creating, deleting or changing any of the
        // four files changes the result.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            QFile f(path + QLatin1String(suffix));
            hash.addData(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("absent"));
            hash.addData(QByteArray(suffix));
        }
        return hash.result();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        data::DataModule &dm = m_db->dm();
        // The client holds a comma and double quotes so csvOutput can check CSV quoting; the line
        // is 2.5 of M1 worth 10.
        QVERIFY(dm.ExecSql("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_client) values "
                           "('R1', 1, 1, '2026-03-02', '甲, \"乙\"')"));
        QVERIFY(dm.ExecSql("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Amount, F_TotalPrice, F_flag) "
                           "values ('R1', 'M1', '钢板', 2.5, 10, 0)"));
    }
    void cleanup() { m_db.reset(); }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Every mistake in the arguments gives status 2, a message on standard error and nothing
        // on standard output. A date must exist and have a year from 1 to 9999, with or without a
        // sign.
        QTest::newRow("bad date") << QStringList{"--from", "2026-02-30"} << 2 << "不是有效的日期";
        QTest::newRow("year before 1") << QStringList{"--from", "-0001-01-01"} << 2 << "不是有效的日期";
        QTest::newRow("year 0") << QStringList{"--from", "0000-12-31"} << 2 << "不是有效的日期";
        QTest::newRow("year after 9999") << QStringList{"--to", "10000-01-01"} << 2 << "不是有效的日期";
        QTest::newRow("signed year after 9999") << QStringList{"--to", "+10000-01-01"} << 2 << "不是有效的日期";
        QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << "没有选项";
        QTest::newRow("unknown grouping") << QStringList{"--group", "颜色"} << 2 << "没有分组";
        QTest::newRow("value missing") << QStringList{"--name"} << 2 << "缺少值";
        // A pdf needs --output; without it the run stops with the same usage status.
        QTest::newRow("pdf without file") << QStringList{"--format", "pdf"} << 2 << "--output";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ")) + args), status);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
        QVERIFY(m_out.isEmpty());
    }

    void yearRangeEnds()
    {
        // The first and last days of the allowed range are accepted, and the output is the header
        // plus R1's line.
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))
                     << QStringLiteral("--from") << QStringLiteral("0001-01-01") << QStringLiteral("--to")
                     << QStringLiteral("9999-12-31")),
                 0);
        QCOMPARE(m_out.count(u'\n'), 2);
    }

    void unknownStatisticAndDatabase()
    {
        // An unknown statistic is named in the message, and an unknown command also gives 2.
        QCOMPARE(run(base(QStringLiteral("TfrmNoSuchTJ"))), 2);
        QVERIFY(m_err.contains(QStringLiteral("TfrmNoSuchTJ")));
        QCOMPARE(run({QStringLiteral("frobnicate")}), 2);
        const QString missing = m_db->scratchDir() + QStringLiteral("/nowhere.db");
        // A database file that does not exist gives status 3, and the attempt does not leave an
        // empty SQLite file behind.
        QCOMPARE(run({QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"), missing}),
                 3);
        QVERIFY(m_err.contains(QStringLiteral("无法打开数据库")));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void helpListsEveryStatistic()
    {
        // --help succeeds and lists statistics by class name and caption, together with the
        // options.
        QCOMPARE(run({QStringLiteral("--help")}), 0);
        for (const char *name : {"TfrmGoodDeptCX", "TfrmXiaoShouTotalTJ"})
            QVERIFY(m_out.contains(QLatin1String(name)));
        QVERIFY(m_out.contains(QStringLiteral("原材料出入库汇总统计")));
        QVERIFY(m_out.contains(QStringLiteral("--supplier")));
    }

    // Field names by default, captions on request; texts quoted where needed.
    void csvOutput()
    {
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))), 0);
        QStringList lines = m_out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The header uses field names. The supplier cell is quoted, with its inner quotes doubled.
        QVERIFY(lines[0].startsWith(QStringLiteral("F_OLDcode,F_code,F_name,")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"甲, \"\"乙\"\"\",M1,钢板,")), qPrintable(lines[1]));
        // The amount keeps its one decimal, 2.5, and the total of 10 is written with two decimals.
        QVERIFY2(lines[1].contains(QStringLiteral(",2.5,10.00,")), qPrintable(lines[1]));
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ")) << QStringLiteral("--captions")), 0);
        // --captions swaps the field names for the grid's captions, blanks included.
        QVERIFY(m_out.startsWith(QStringLiteral("供 应 商,原料编码,")));
    }

    // Texts a spreadsheet would run as formulas stay texts; figures, negative
    // ones too, stay figures.
    void csvTextCells()
    {
        // Each supplier starts with a character a spreadsheet would take as a formula or a
        // control; each bill is amount −3 with total −12.
        const QStringList texts = {"=SUM(A1:A9)", "+1", "-1", "@A1", "\tx", "\rx"};
        for (int i = 0; i < texts.size(); ++i)
            receipt(QStringLiteral("T%1").arg(i), texts[i], -3, -12);
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))), 0);
        for (const QString &text : texts) {
            // Such a text is written with a leading apostrophe inside quotes, and the line is
            // found by that first cell.
            const QString quoted = QStringLiteral("\"'") + text + u'"';
            const QStringList line = csvLine(quoted);
            QVERIFY2(!line.isEmpty(), qPrintable(text + QStringLiteral(" in\n") + m_out));
            // The negative figures on the same line keep their minus sign and get no apostrophe.
            QVERIFY2(line.contains(QStringLiteral("-3")) && line.contains(QStringLiteral("-12.00")),
                     qPrintable(line.join(u',')));
        }
        QVERIFY(m_out.startsWith(QStringLiteral("F_OLDcode,")));
    }

    // Figures as the grid shows them: its decimals, no binary noise, more
    // decimals for quantities when the options ask for them.
    void csvFigures()
    {
        // A quantity with five decimals and a total carrying floating-point noise.
        receipt(QStringLiteral("N1"), QStringLiteral("乙"), 2.12345, -77743.38000000021);
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))), 0);
        QStringList line = csvLine(QStringLiteral("乙"));
        // By default the quantity shows two decimals and the total shows no noise.
        QVERIFY2(line.contains(QStringLiteral("-77743.38")), qPrintable(line.join(u',')));
        QVERIFY2(line.contains(QStringLiteral("2.12")), qPrintable(line.join(u',')));

        // iAmount 4 in the sys section of Config.ini gives quantities four decimals, 2.1235, while
        // the total keeps two.
        data::IniFile(m_db->scratchDir() + QStringLiteral("/Config.ini"))
            .writeInteger(QStringLiteral("sys"), QStringLiteral("iAmount"), 4);
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))), 0);
        line = csvLine(QStringLiteral("乙"));
        QVERIFY2(line.contains(QStringLiteral("2.1235")), qPrintable(line.join(u',')));
        QVERIFY2(line.contains(QStringLiteral("-77743.38")), qPrintable(line.join(u',')));

        // A column without a picture: the figure without its noise.
        exec(QStringLiteral("insert into t_goods(F_code, F_name, F_amount, F_Flag) values ('M9', '料', ?, ?)"),
             {-77743.38000000021, false});
        // M9's stock is the noisy figure. P9 needs 1 of M9, and J9 launches 10 of P9 as executing.
        exec(QStringLiteral("insert into Product(F_code, F_name, F_flag) values ('P9', '品', ?)"), {false});
        exec(QStringLiteral("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount) "
                            "values ('P9', 'M9', '料', 1)"));
        exec(QStringLiteral("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag) "
                            "values ('J9', 'P9', '品', 10, ?)"),
             {int(production::kExecuting)});
        QCOMPARE(run(base(QStringLiteral("TfrmGoodXuQiuList"))), 0);
        // From the sixth cell: need 10, stock −77743.38, 0 requisitioned, and shortage 10 −
        // (−77743.38) − 0 = 77753.38.
        QCOMPARE(csvLine(QStringLiteral("M9")).mid(5),
                 (QStringList{"10", "-77743.38", "0", "77753.38"}));
    }

    // By the window's class name or by its caption, blanks in it or not;
    // the list shows both.
    void runByCaption()
    {
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ"))), 0);
        // The output by class name, which each run by caption must reproduce exactly.
        const QString byName = m_out;
        for (const char *caption : {"原材料出入库汇总统计", "原材料 出入库汇总统计"}) {
            QCOMPARE(run(base(QString::fromUtf8(caption))), 0);
            QCOMPARE(m_out, byName);
        }
        // list prints each statistic's class name and caption together on one line, as the checks
        // below expect.
        QCOMPARE(run({QStringLiteral("list")}), 0);
        const QStringList lines = m_out.split(u'\n');
        for (const char *pair : {"TfrmCaiGouTotalTJ 原材料出入库汇总统计", "TfrmGoodXuQiuList 物料需求查询统计",
                                 "TfrmSCjinduList 生产进度查询统计", "TfrmSCJHbillCX 生产计划单查询统计列表"}) {
            // Each pair splits at its single blank into a class name and a caption.
            const QStringList both = QString::fromUtf8(pair).split(u' ');
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                                 [&](const QString &l) { return l.contains(both[0]) && l.contains(both[1]); }),
                     pair);
        }
    }

    // The planning lists with their filters, as their windows list them; the
    // scratch rows they build are gone afterwards.
    void productionLists_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("expected"); // the row whose first cell is first; empty: no such row
        // Requirements of M: 2 per unit × 10 launched = 20 needed, 3 in stock, 0 requisitioned, 20
        // − 3 − 0 = 17 short.
        QTest::newRow("requirements") << QStringList{"TfrmGoodXuQiuList"} << "M"
                                      << QStringList{"M", "材料M", "\\原料", "", "公斤", "20", "3", "0", "17"};
        QTest::newRow("requirements by caption, name") << QStringList{"物料需求查询统计", "--name", "材料"} << "M"
                                                       << QStringList{"M", "材料M", "\\原料", "", "公斤", "20", "3", "0", "17"};
        // A name filter that matches nothing leaves no M line.
        QTest::newRow("requirements, other name") << QStringList{"TfrmGoodXuQiuList", "--name", "钢"} << "M"
                                                  << QStringList{};
        // Progress of J1: 10 launched, 4 received, 0 issued, 10 − 4 + 0 = 6 open, and 4 of 10 =
        // 40%.
        QTest::newRow("progress") << QStringList{"TfrmSCjinduList", "--order", "J"} << "J1"
                                  << QStringList{"J1", "P", "产品P", "", "", "", "10", "4", "0", "6", "40"};
        // J1 was launched before --from, so it is not listed.
        QTest::newRow("progress, launched later") << QStringList{"TfrmSCjinduList", "--from", "2026-12-02"} << "J1"
                                                  << QStringList{};
        // The audited plan JH1 is the first row, with its number and date; filtering for not
        // audited with code P lists nothing.
        QTest::newRow("plan query, audited") << QStringList{"TfrmSCJHbillCX", "--audit", "已审核"} << "1"
                                             << QStringList{"1", "JH1", "2026-12-01"};
        QTest::newRow("plan query, not audited") << QStringList{"TfrmSCJHbillCX", "--audit", "未审核", "--code", "P"}
                                                 << "1" << QStringList{};
    }

    void productionLists()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, first);
        QFETCH(QStringList, expected);
        // Seeds product P, material M with 3 in stock, a BOM of 2, an executing launch J1 of 10, a
        // receipt of 4 under J1 and the audited plan JH1.
        exec(QStringLiteral("insert into Product(F_code, F_name, F_flag) values ('P', '产品P', ?)"), {false});
        exec(QStringLiteral("insert into t_goods(F_code, F_name, F_type, F_unit, F_amount, F_Flag) "
                            "values ('M', '材料M', '\\原料', '公斤', 3, ?)"),
             {false});
        exec(QStringLiteral("insert into ProductDetail(F_mainCode, F_goodCode, F_goodName, F_amount) "
                            "values ('P', 'M', '料M', 2)"));
        exec(QStringLiteral("insert into ProductTC(F_JHcode, F_code, F_name, F_TCamount, F_TCflag, F_TCdate) "
                            "values ('J1', 'P', '产品P', 10, ?, ?)"),
             {int(production::kExecuting), QDate(2026, 12, 1)});
        exec(QStringLiteral("insert into depotM(F_Code, F_Flag, F_OperFlag, F_SCcode) values ('PR1', ?, 1, 'J1')"),
             {int(bills::kProductReceipt)});
        exec(QStringLiteral("insert into depotD(F_Code, F_GoodCode, F_GoodName, F_Amount, F_flag) "
                            "values ('PR1', 'P', '产品P', 4, 0)"));
        exec(QStringLiteral("insert into jhDepotM(F_code, F_makeDate, F_checkFlag) values ('JH1', ?, ?)"),
             {QDate(2026, 12, 1), true});
        exec(QStringLiteral("insert into jhDepotD(F_Code, F_GoodCode, F_GoodName, F_Amount) values ('JH1', 'P', '产品P', 5)"));

        // The statistic and its options go between run and --database.
        QCOMPARE(run(QStringList{QStringLiteral("run")} + args
                     << QStringLiteral("--database") << m_db->dataSource()),
                 0);
        const QStringList line = csvLine(first);
        // Only as many cells as expected are compared; an empty expectation requires that no line
        // starts with first.
        QCOMPARE(expected.isEmpty() ? line : line.mid(0, expected.size()), expected);
        // The command line's scratch sessions leave no rows in either table once the run is over.
        QCOMPARE(m_db->dm().QueryInteger(QStringLiteral("select count(*) from tempXQgood")), 0);
        QCOMPARE(m_db->dm().QueryInteger(QStringLiteral("select count(*) from tempJDgood")), 0);
    }

    // A report never goes over the database or the engine's files beside it,
    // by their names or through a link; nothing is run or written.
    void outputOnTheDatabaseRefused_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("link"); // "", "symbolic" or "hard"
        QTest::newRow("database") << "" << "";
        QTest::newRow("-wal") << "-wal" << "";
        QTest::newRow("-shm") << "-shm" << "";
        QTest::newRow("-journal") << "-journal" << "";
        QTest::newRow("symbolic link") << "" << "symbolic";
        QTest::newRow("hard link") << "" << "hard";
    }

    void outputOnTheDatabaseRefused()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, link);
        // The database's own bytes and its engine files are fingerprinted before the attempt.
        const QString database = sqliteDatabase();
        QString output = database + suffix;
        // For the link rows, report.csv in the scratch directory points at the database. Failing
        // to create the link fails the test with the system's message.
        if (!link.isEmpty()) {
            output = m_db->scratchDir() + QStringLiteral("/report.csv");
            std::error_code error;
            if (link == QLatin1String("symbolic"))
                std::filesystem::create_symlink(database.toStdString(), output.toStdString(), error);
            else
                std::filesystem::create_hard_link(database.toStdString(), output.toStdString(), error);
            QVERIFY2(!error, error.message().c_str());
        }
        const QByteArray before = fingerprint(database);
        // Status 5, with a message naming the database, and the unchanged fingerprint shows
        // nothing was written.
        QCOMPARE(run({QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"),
                      database, QStringLiteral("--output"), output}),
                 5);
        QVERIFY2(m_err.contains(QStringLiteral("数据库")), qPrintable(m_err));
        QCOMPARE(fingerprint(database), before);
        // A file beside it is fine.
        QCOMPARE(run({QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"),
                      database, QStringLiteral("--output"), database + QStringLiteral("-report.csv")}),
                 0);
    }

    // A file that is not a database of this program is refused as it is:
    // no byte of it changed and nothing created beside it.
    void foreignDatabaseUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("other SQLite database") << "sqlite";
        QTest::newRow("other SQLite database in WAL") << "sqlite-wal";
    }

    void foreignDatabaseUntouched()
    {
        QFETCH(QString, kind);
        // foreign.db in the scratch directory, built as the row's kind asks.
        const QString path = m_db->scratchDir() + QStringLiteral("/foreign.db");
        if (kind.startsWith(QLatin1String("sqlite"))) {
            {
                // A SQLite database with only a table of its own, switched to WAL journal mode for
                // that row, then closed and its connection removed.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                if (kind == QLatin1String("sqlite-wal"))
                    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
                QVERIFY(q.exec(QStringLiteral("create table notes(x text)")));
                QVERIFY(q.exec(QStringLiteral("insert into notes values ('kept')")));
                q.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            // An empty file, or two CSV lines for the text row.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                f.write("date,amount\n2026-03-01,5\n");
        }
        // The file list and the fingerprint taken here show afterwards that no byte changed and no
        // -wal, -shm or -journal file appeared.
        const QStringList filesBefore = QDir(m_db->scratchDir()).entryList(QDir::Files);
        const QByteArray before = fingerprint(path);
        QCOMPARE(run({QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"), path}),
                 3);
        QVERIFY(m_err.contains(QStringLiteral("无法打开数据库")));
        QCOMPARE(fingerprint(path), before);
        QCOMPARE(QDir(m_db->scratchDir()).entryList(QDir::Files), filesBefore);
    }

    void fileOutputs()
    {
        const QString dir = m_db->scratchDir();
        // Templates are written into the scratch directory and used from there, and each format
        // must yield a non-empty file.
        QVERIFY(report::writeMissingTemplates(dir) > 0);
        report::setTemplateDirectory(dir);
        for (const char *ext : {"xlsx", "pdf"}) {
            const QString path = dir + QStringLiteral("/out.") + QLatin1String(ext);
            QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ")) << QStringLiteral("--output") << path), 0);
            QVERIFY(QFileInfo(path).size() > 0);
        }
        // The template directory is reset, so later tests use no templates from here.
        report::setTemplateDirectory({});
    }

    // Scheduled backups: today's file in the folder given; a restore needs
    // the restore password and a backup of this program, and leaves the
    // database as it was when refused.
    void backupAndRestore()
    {
        const QString db = m_db->dataSource();
        // backup without --folder is a usage error, status 2.
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db}), 2);
        QVERIFY2(m_err.contains(QStringLiteral("--folder")), qPrintable(m_err));

        const QString folder = m_db->scratchDir() + QStringLiteral("/bak/daily");
        // The folder does not exist yet, and the backup still succeeds there.
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db, QStringLiteral("--folder"), folder}), 0);
        // The second line of the output is the backup file's path, and its name starts with dp.
        const QString file = m_out.split(u'\n', Qt::SkipEmptyParts).value(1);
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(m_out + m_err));
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("dp")));

        // A folder that cannot be written (root writes anywhere but in /proc).
        const QString locked = m_db->scratchDir() + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(locked));
        // The owner may only read and enter the folder. If it stays writable, as for root, /proc
        // is used instead, and the backup must fail with status 5.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        const QString unwritable = QFileInfo(locked).isWritable() ? QStringLiteral("/proc") : locked;
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db, QStringLiteral("--folder"), unwritable}), 5);
        QVERIFY2(m_err.contains(QStringLiteral("数据备份失败")), qPrintable(m_err));

        // A wrong restore password gives status 4.
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--file"), file,
                      QStringLiteral("--password"), QStringLiteral("wrong")}),
                 4);
        QVERIFY(m_err.contains(QStringLiteral("恢复密码错误")));

        const QString junk = m_db->scratchDir() + QStringLiteral("/junk.back");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
        f.close();
        // A file that is not a backup gives 4 even with the right password, and depotD still holds
        // init's single line, so the database is unchanged.
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--file"), junk,
                      QStringLiteral("--password"), QStringLiteral("482957")}),
                 4);
        QVERIFY(!m_err.isEmpty());
        QCOMPARE(m_db->dm().QueryInteger(QStringLiteral("select count(*) from depotD")), 1);

        // An unknown option on restore is a usage error.
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--colour"),
                      QStringLiteral("red")}),
                 2);
    }

    // check-stock names each item whose stored stock its bills do not give,
    // with a status of its own; rebuild-stock makes them agree again.
    void stockCheckAndRebuild()
    {
        const QString db = m_db->dataSource();
        const QStringList check{QStringLiteral("check-stock"), QStringLiteral("--database"), db};
        // With only R1, the balance and the bills agree, and the check prints its agreement line.
        QCOMPARE(run(check), 0);
        QCOMPARE(m_out, QStringLiteral("库存流水和结存与单据相符。\n"));

        // An edit of the balance itself: no bill changed, so nothing upkeeps
        // it; and an upkeep a bulk load left paused (PostgreSQL refuses to
        // commit that).
        exec(QStringLiteral("update stockBalance set F_Amount = F_Amount + ? where F_Class = ? and F_GoodCode = ?"),
             {4, 1, QStringLiteral("M1")});
        // The stored balance of M1 is now 2.5 + 4 = 6.5 while the bills give 2.5. Only on SQLite
        // is a paused upkeep row added too, and it is reported first as class 0, stored 1, bills
        // 0.
        const bool paused = m_db->engine() == data::Engine::SQLite;
        if (paused)
            exec(QStringLiteral("insert into stockUpkeep (F_ID, F_Paused) values (?, ?)"), {1, 1});
        // Options may come before the command. A mismatch gives status 6 and a hint to run
        // rebuild-stock.
        QCOMPARE(run({QStringLiteral("--database"), db, QStringLiteral("check-stock")}), 6);
        QCOMPARE(m_out, QStringLiteral("class,code,what,stored,bills\n%1M1,balance,6.5,2.5\n")
                            .arg(paused ? QStringLiteral("0,,upkeep,1,0\n1,") : QStringLiteral("1,")));
        QVERIFY2(m_err.contains(QStringLiteral("rebuild-stock")), qPrintable(m_err));

        // rebuild-stock brings the balance back to 2.5 and clears every paused upkeep, so the
        // check passes again.
        QCOMPARE(run({QStringLiteral("rebuild-stock"), QStringLiteral("--database"), db}), 0);
        QCOMPARE(run(check), 0);
        QCOMPARE(m_db->dm().QueryInteger(QStringLiteral("select count(*) from stockUpkeep where F_Paused <> 0")), 0);
        QCOMPARE(m_db->dm().QueryText(QStringLiteral("select F_Amount from stockBalance where F_GoodCode = ?"),
                                      {QStringLiteral("M1")}).toDouble(),
                 2.5);

        // An unknown option gives 2, and a database that does not exist gives 3.
        QCOMPARE(run({QStringLiteral("check-stock"), QStringLiteral("--colour"), QStringLiteral("red")}), 2);
        QCOMPARE(run({QStringLiteral("rebuild-stock"), QStringLiteral("--database"),
                      m_db->scratchDir() + QStringLiteral("/nowhere.db")}),
                 3);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
