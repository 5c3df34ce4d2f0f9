#include "TestDb.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/Backup.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace velmora;
using namespace velmora::maintenance;

namespace {
int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool addGood(QSqlDatabase db, const QString &code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into t_goods (F_code, F_name) values (?, ?)"));
    q.addBindValue(code);
    q.addBindValue(code);
    return q.exec();
}

int goods(QSqlDatabase db, const QString &code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from t_goods where F_code = ?"));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Writes one bill after another on a connection of its own until stopped.
class BillWriter : public QThread
{
public:
    explicit BillWriter(QString source) : m_source(std::move(source)) {}
    std::atomic<int> committed{0};
    std::atomic<bool> stop{false};
    QString error;

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, QStringLiteral("writer"));
            if (!db.open()) {
                error = db.lastError().text();
                return;
            }
            for (int n = 1; !stop; ++n) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag) values (?, 1, 1)"));
                q.addBindValue(QStringLiteral("CJD%1").arg(n, 8, 10, QLatin1Char('0')));
                if (!q.exec()) {
                    error = q.lastError().text();
                    break;
                }
                committed = n;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    }

private:
    QString m_source;
};
} // namespace

class TstBackup : public QObject
{
    Q_OBJECT
private slots:
    void backupWhileAnotherWrites();
    void sameDayBackupReplacesTheFile();
    void restoreRefused_data();
    void restoreRefused();
    void restoreBringsBackTheBackupAndKeepsASafetyCopy();
    void compactionRefusedWhileHeldAndFileKept();
    void startupBackupRunsBesideTheCaller();
};

void TstBackup::backupWhileAnotherWrites()
{
    test::TestDb db;
    BillWriter writer(db.connection().connectionName());
    writer.start();
    QTRY_VERIFY_WITH_TIMEOUT(writer.committed >= 50 || !writer.error.isEmpty(), 20000);
    const int before = writer.committed;
    const BackupResult r = backupDatabase(db.connection(), db.scratchDir());
    const int after = writer.committed;
    writer.stop = true;
    writer.wait();
    QVERIFY2(writer.error.isEmpty(), qPrintable(writer.error));
    QVERIFY2(r.ok, qPrintable(r.detail));
    QCOMPARE(QFileInfo(r.file).fileName(), QStringLiteral("dp%1.back").arg(QDate::currentDate().toString("yyyyMMdd")));

    // Loaded into a fresh database, the copy holds every bill committed
    // before it began, and no half-written one.
    test::TestDb target;
    const BackupResult loaded = restoreDatabase(target.connection(), r.file, target.scratchDir());
    QVERIFY2(loaded.ok, qPrintable(loaded.detail));
    const int bills = count(target.connection(), QStringLiteral("select count(*) from depotM"));
    QVERIFY2(bills >= before && bills <= after, qPrintable(QStringLiteral("%1 <= %2 <= %3").arg(before).arg(bills).arg(after)));
    QCOMPARE(count(target.connection(), QStringLiteral("select max(F_ID) from depotM")), bills);
}

void TstBackup::sameDayBackupReplacesTheFile()
{
    test::TestDb db;
    const QDate day(2026, 12, 7);
    QVERIFY(addGood(db.connection(), QStringLiteral("FIRST")));
    const BackupResult first = backupDatabase(db.connection(), db.scratchDir(), day);
    QVERIFY2(first.ok, qPrintable(first.detail));
    QVERIFY(first.file.endsWith(QStringLiteral("dp20261207.back")));
    QVERIFY(addGood(db.connection(), QStringLiteral("SECOND")));
    const BackupResult second = backupDatabase(db.connection(), db.scratchDir(), day);
    QVERIFY(second.ok);
    QCOMPARE(second.file, first.file);

    test::TestDb target;
    QVERIFY(restoreDatabase(target.connection(), second.file, target.scratchDir()).ok);
    QCOMPARE(goods(target.connection(), QStringLiteral("SECOND")), 1);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(db.scratchDir()).entryList({QStringLiteral("*.part-*")}).size(), 0);

    const BackupResult missing = backupDatabase(db.connection(), db.scratchDir() + QStringLiteral("/none"), day);
    QVERIFY(!missing.ok);
    QCOMPARE(missing.message, QStringLiteral("数据备份失败！"));
}

void TstBackup::restoreRefused_data()
{
    QTest::addColumn<QString>("fileKind");
    QTest::addColumn<QString>("message");
    const QString notOurs = QStringLiteral("所选文件不是本系统的数据备份，不能恢复！");
    QTest::newRow("text file") << "text" << notOurs;
    QTest::newRow("random bytes") << "random" << notOurs;
    QTest::newRow("database of another program") << "foreign" << notOurs;
    QTest::newRow("another connection open") << "busy" << QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！");
}

void TstBackup::restoreRefused()
{
    QFETCH(QString, fileKind);
    QFETCH(QString, message);
    test::TestDb db;
    const QString file = db.scratchDir() + QStringLiteral("/picked.back");
    QSqlDatabase other;
    if (fileKind == QLatin1String("text")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dp backup list\n");
    } else if (fileKind == QLatin1String("random")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(50000, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        f.write(bytes);
    } else if (fileKind == QLatin1String("foreign")) {
        if (db.engine() == data::Engine::SQLite) {
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            f.setDatabaseName(file);
            QVERIFY(f.open());
            QVERIFY(QSqlQuery(f).exec(QStringLiteral("create table notes (id integer, body text)")));
            f.close();
            f = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            // The server's own empty database: a sound dump without our tables.
            QProcess dump;
            dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file,
                                                  QStringLiteral("--dbname=") + qEnvironmentVariable("VELMORA_TEST_PG")});
            QVERIFY(dump.waitForFinished(60000) && dump.exitCode() == 0);
        }
    } else {
        QVERIFY(backupDatabaseTo(db.connection(), file).ok);
        other = db.openSecond(QStringLiteral("workstation2"));
        QVERIFY(other.isOpen());
        QSqlQuery(other).exec(QStringLiteral("select count(*) from t_goods"));
    }
    QVERIFY(addGood(db.connection(), QStringLiteral("AFTER")));

    const BackupResult r = restoreDatabase(db.connection(), file, db.scratchDir());
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    // The database is as it was, and the connection works.
    QVERIFY(db.connection().isOpen());
    QCOMPARE(goods(db.connection(), QStringLiteral("AFTER")), 1);
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from SysInfo")), 1);
}

void TstBackup::restoreBringsBackTheBackupAndKeepsASafetyCopy()
{
    test::TestDb db;
    QVERIFY(addGood(db.connection(), QStringLiteral("KEPT")));
    const QString file = db.scratchDir() + QStringLiteral("/dp20261201.back");
    QVERIFY(backupDatabaseTo(db.connection(), file).ok);
    QVERIFY(addGood(db.connection(), QStringLiteral("LATER")));
    QVERIFY(QSqlQuery(db.connection()).exec(QStringLiteral("delete from t_goods where F_code = 'KEPT'")));

    const QString safety = db.scratchDir() + QStringLiteral("/safety");
    QVERIFY(QDir().mkpath(safety));
    const BackupResult r = restoreDatabase(db.connection(), file, safety);
    QVERIFY2(r.ok, qPrintable(r.detail));
    QVERIFY(db.connection().isOpen());
    QCOMPARE(goods(db.connection(), QStringLiteral("KEPT")), 1);
    QCOMPARE(goods(db.connection(), QStringLiteral("LATER")), 0);
    // The state before the restore can be had back from the safety copy.
    const QStringList copies = QDir(safety).entryList({QStringLiteral("*.back")});
    QCOMPARE(copies.size(), 1);
    QVERIFY(restoreDatabase(db.connection(), QDir(safety).filePath(copies.first()), db.scratchDir()).ok);
    QCOMPARE(goods(db.connection(), QStringLiteral("LATER")), 1);
}

void TstBackup::compactionRefusedWhileHeldAndFileKept()
{
    test::TestDb db;
    QVERIFY(addGood(db.connection(), QStringLiteral("C1")));
    if (db.engine() == data::Engine::PostgreSQL) {
        QVERIFY(compactDatabase(db.connection()).ok);
        QCOMPARE(goods(db.connection(), QStringLiteral("C1")), 1);
        return;
    }
    QSqlDatabase other = db.openSecond(QStringLiteral("holder"));
    QVERIFY(other.isOpen());
    const BackupResult held = compactDatabase(db.connection());
    QVERIFY(!held.ok);
    QCOMPARE(held.message, QStringLiteral("压缩数据库失败！"));
    QCOMPARE(goods(db.connection(), QStringLiteral("C1")), 1);
    other.close();

    QVERIFY(QSqlQuery(db.connection()).exec(QStringLiteral("delete from depotD")));
    const BackupResult ok = compactDatabase(db.connection());
    QVERIFY2(ok.ok, qPrintable(ok.detail));
    QVERIFY(db.connection().isOpen());
    QCOMPARE(goods(db.connection(), QStringLiteral("C1")), 1);
    QSqlQuery check(db.connection());
    QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
}

void TstBackup::startupBackupRunsBesideTheCaller()
{
    test::TestDb db;
    QObject context;
    QList<BackupResult> outcomes;
    const QString file = db.scratchDir() + QStringLiteral("/dp20261214.back");
    startBackupInBackground(db.connection(), file, &context, [&](const BackupResult &r) { outcomes << r; });
    // The caller's connection stays usable meanwhile.
    QVERIFY(addGood(db.connection(), QStringLiteral("DURING")));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 60000);
    QVERIFY2(outcomes.first().ok, qPrintable(outcomes.first().detail));
    QVERIFY(QFileInfo::exists(file));

    startBackupInBackground(db.connection(), db.scratchDir() + QStringLiteral("/gone/dp.back"), &context,
                            [&](const BackupResult &r) { outcomes << r; });
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 60000);
    QVERIFY(!outcomes.last().ok);
    QCOMPARE(outcomes.last().message, QStringLiteral("数据备份失败！"));
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
