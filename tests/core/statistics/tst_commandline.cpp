// The command line: its refusals with message and status, and its outputs.
#include "CommandLine.h"
#include "TestDb.h"
#include "data/report/ReportDefaults.h"
#include "data/report/ReportTemplate.h"
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace velmora;

class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDb> m_db;
    QString m_out, m_err;

    int run(QStringList args)
    {
        m_out.clear();
        m_err.clear();
        QTextStream o(&m_out), e(&m_err);
        return cli::runCommandLine(args, m_db->scratchDir(), o, e);
    }

    QStringList base(const QString &statistic)
    {
        return {QStringLiteral("run"), statistic, QStringLiteral("--database"), m_db->dataSource()};
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        data::DataModule &dm = m_db->dm();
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
        QTest::newRow("bad date") << QStringList{"--from", "2026-02-30"} << 2 << "不是有效的日期";
        QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << "没有选项";
        QTest::newRow("unknown grouping") << QStringList{"--group", "颜色"} << 2 << "没有分组";
        QTest::newRow("value missing") << QStringList{"--name"} << 2 << "缺少值";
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

    void unknownStatisticAndDatabase()
    {
        QCOMPARE(run(base(QStringLiteral("TfrmNoSuchTJ"))), 2);
        QVERIFY(m_err.contains(QStringLiteral("TfrmNoSuchTJ")));
        QCOMPARE(run({QStringLiteral("frobnicate")}), 2);
        const QString missing = m_db->scratchDir() + QStringLiteral("/nowhere.db");
        QCOMPARE(run({QStringLiteral("run"), QStringLiteral("TfrmCaiGouTotalTJ"), QStringLiteral("--database"), missing}),
                 3);
        QVERIFY(m_err.contains(QStringLiteral("无法打开数据库")));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void helpListsEveryStatistic()
    {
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
        QVERIFY(lines[0].startsWith(QStringLiteral("F_OLDcode,F_code,F_name,")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"甲, \"\"乙\"\"\",M1,钢板,")), qPrintable(lines[1]));
        QVERIFY(lines[1].contains(QStringLiteral(",2.5,10,")));
        QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ")) << QStringLiteral("--captions")), 0);
        QVERIFY(m_out.startsWith(QStringLiteral("供 应 商,原料编码,")));
    }

    void fileOutputs()
    {
        const QString dir = m_db->scratchDir();
        QVERIFY(report::writeMissingTemplates(dir) > 0);
        report::setTemplateDirectory(dir);
        for (const char *ext : {"xlsx", "pdf"}) {
            const QString path = dir + QStringLiteral("/out.") + QLatin1String(ext);
            QCOMPARE(run(base(QStringLiteral("TfrmCaiGouTotalTJ")) << QStringLiteral("--output") << path), 0);
            QVERIFY(QFileInfo(path).size() > 0);
        }
        report::setTemplateDirectory({});
    }

    // Scheduled backups: today's file in the folder given; a restore needs
    // the restore password and a backup of this program, and leaves the
    // database as it was when refused.
    void backupAndRestore()
    {
        const QString db = m_db->dataSource();
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db}), 2);
        QVERIFY2(m_err.contains(QStringLiteral("--folder")), qPrintable(m_err));

        const QString folder = m_db->scratchDir() + QStringLiteral("/bak/daily");
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db, QStringLiteral("--folder"), folder}), 0);
        const QString file = m_out.split(u'\n', Qt::SkipEmptyParts).value(1);
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(m_out + m_err));
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("dp")));

        // A folder that cannot be written (root writes anywhere but in /proc).
        const QString locked = m_db->scratchDir() + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        const QString unwritable = QFileInfo(locked).isWritable() ? QStringLiteral("/proc") : locked;
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--database"), db, QStringLiteral("--folder"), unwritable}), 5);
        QVERIFY2(m_err.contains(QStringLiteral("数据备份失败")), qPrintable(m_err));

        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--file"), file,
                      QStringLiteral("--password"), QStringLiteral("wrong")}),
                 4);
        QVERIFY(m_err.contains(QStringLiteral("恢复密码错误")));

        const QString junk = m_db->scratchDir() + QStringLiteral("/junk.back");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
        f.close();
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--file"), junk,
                      QStringLiteral("--password"), QStringLiteral("482957")}),
                 4);
        QVERIFY(!m_err.isEmpty());
        QCOMPARE(m_db->dm().QueryInteger(QStringLiteral("select count(*) from depotD")), 1);

        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--database"), db, QStringLiteral("--colour"),
                      QStringLiteral("red")}),
                 2);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
