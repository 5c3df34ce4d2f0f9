// A child copy of this program runs a backup, a restore or an import over and
// over until the parent kills it with SIGKILL; the database it worked on must
// then open, pass the integrity check and hold one whole state.
#include "TestDb.h"
#include "data/Connection.h"
#include "maintenance/Backup.h"
#include "maintenance/ExcelImport.h"
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <cstdio>

using namespace velmora;
using namespace velmora::maintenance;

namespace {
// Rows per import; the import check below expects every batch prefix to own exactly this many
// rows.
constexpr int kBatch = 150;

// Builds one import of kBatch rows whose codes are R<round>-<i>, so the text up to and including
// the dash, e.g. "R3-", names the batch a row came from and differs between rounds of one child.
ImportPreview batch(int round)
{
    ImportPreview p;
    p.fields = {QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_price")};
    p.titles = {QStringLiteral("原料编码"), QStringLiteral("原料名称"), QStringLiteral("单价")};
    for (int i = 0; i < kBatch; ++i)
        p.rows << QStringList{QStringLiteral("R%1-%2").arg(round).arg(i), QStringLiteral("料%1").arg(i), QStringLiteral("1.5")};
    return p;
}

// The parent's waitForReadyRead returns on this line, so it is printed only after the database has
// opened; the flush matters because stdout into a pipe is buffered and a SIGKILLed process never
// flushes it.
void ready()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

// The child: never returns while things go well.
int runChild(const QString &mode)
{
    // Data source and file list come from the environment that killMidway sets; exit code 2 means
    // the open failed and 3 that a restore or import reported failure, which the parent sees as
    // the child ending early.
    const QString ds = qEnvironmentVariable("VELMORA_CRASH_DS");
    QString error;
    QSqlDatabase db = data::openDatabase(ds, QStringLiteral("child"), &error);
    if (!db.isOpen()) {
        std::fprintf(stderr, "child cannot open: %s\n", qPrintable(error));
        return 2;
    }
    data::DataModule dm(db);
    const QStringList files = qEnvironmentVariable("VELMORA_CRASH_FILES").split(u'|');
    ready();
    // Loops with no exit while calls succeed; round starts again at 1 in each new child process.
    for (int round = 1;; ++round) {
        if (mode == QLatin1String("backup")) {
            // The backup result is ignored: the test only checks the copy left on disk after the
            // kill.
            backupDatabaseTo(db, files.first());
        } else if (mode == QLatin1String("restore")) {
            // Alternates sources: round 1 takes files[1] (b.back), round 2 takes files[0]
            // (a.back), and so on; files[2] is the safety folder passed as the third argument.
            const BackupResult r = restoreDatabase(db, files.at(round % 2), files.at(2));
            if (!r.ok) {
                std::fprintf(stderr, "restore refused: %s %s\n", qPrintable(r.message), qPrintable(r.detail));
                return 3;
            }
        } else {
            // Each call writes a fresh batch built for this round, so a batch cut short by the
            // kill would show as a prefix with fewer than kBatch rows.
            const ImportResult r = writeImport(dm, *importKindForAction(106), batch(round));
            if (!r.ok) {
                std::fprintf(stderr, "import failed: %s\n", qPrintable(r.detail));
                return 3;
            }
        }
    }
}

// Codes come back sorted, so two lists compare equal exactly when the table holds the same codes.
QStringList goodCodes(QSqlDatabase db)
{
    QStringList codes;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select F_code from t_goods order by F_code"));
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

// Opens a file as a database of its own and checks it is whole.
QStringList openWholeSqlite(const QString &file, const QString &name)
{
    QStringList codes;
    {
        // Kept inside its own scope so the connection handle and the query are destroyed before
        // removeDatabase, which Qt expects when a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // A damaged file yields the "<damaged>" marker, which never equals a list of real
            // codes; a file that will not open yields an empty list.
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() && q.value(0).toString() == QLatin1String("ok"))
                codes = goodCodes(db);
            else
                codes << QStringLiteral("<damaged>");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return codes;
}

bool addGoods(QSqlDatabase db, const QStringList &codes)
{
    QSqlQuery q(db);
    // Replaces the whole table inside one transaction; the delete must succeed before ok can be
    // true.
    bool ok = db.transaction() && q.exec(QStringLiteral("delete from t_goods"));
    for (const QString &c : codes) {
        q.prepare(QStringLiteral("insert into t_goods (F_code, F_name) values (?, ?)"));
        q.addBindValue(c);
        q.addBindValue(c);
        // exec comes first so every insert runs even after an earlier failure; ok ends false if
        // any one failed.
        ok = q.exec() && ok;
    }
    // Commit is tried whatever happened before, and the result is true only if the commit and
    // every earlier step succeeded.
    return db.commit() && ok;
}
} // namespace

class TstMaintenanceCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedBackupLeavesOldOrNewCopy();
    void killedRestoreLeavesOldOrNewState();
    void killedImportLeavesWholeBatches();

private:
    // Starts the child, lets it work a random while, kills it.
    bool killMidway(const QString &mode, const QString &ds, const QStringList &files, QString *why);
};

bool TstMaintenanceCrash::killMidway(const QString &mode, const QString &ds, const QStringList &files, QString *why)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_CRASH_CHILD"), mode);
    env.insert(QStringLiteral("VELMORA_CRASH_DS"), ds);
    env.insert(QStringLiteral("VELMORA_CRASH_FILES"), files.join(u'|'));
    child.setProcessEnvironment(env);
    // Starts this same test binary; the VELMORA_CRASH_CHILD entry makes main take the child branch
    // instead of running QTest.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 30 s for the child's ready line; on timeout the child's stderr explains why.
    if (!child.waitForReadyRead(30000)) {
        *why = QString::fromUtf8(child.readAllStandardError());
        return false;
    }
    // Sleeps 150 to 549 ms, since bounded(400) returns 0..399, so the kill lands at a different
    // point of the work each round.
    QThread::msleep(150 + QRandomGenerator::global()->bounded(400));
    // A child that already exited has failed one of its own checks, and killing it then would
    // prove nothing.
    if (child.state() != QProcess::Running) {
        *why = QStringLiteral("child ended early: ") + QString::fromUtf8(child.readAllStandardError());
        return false;
    }
    child.kill(); // SIGKILL
    // Reaps the killed process before the caller opens the files it was using.
    child.waitForFinished();
    return true;
}

void TstMaintenanceCrash::killedBackupLeavesOldOrNewCopy()
{
    test::TestDb db;
    if (db.engine() != data::Engine::SQLite)
        QSKIP("the server keeps its own database; the copy is covered on SQLite");
    QStringList codes;
    for (int i = 0; i < 3000; ++i)
        codes << QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
    QVERIFY(addGoods(db.connection(), codes));
    const QString target = db.scratchDir() + QStringLiteral("/dp20261213.back");
    for (int round = 0; round < 3; ++round) {
        QString why;
        QVERIFY2(killMidway(QStringLiteral("backup"), db.dataSource(), {target}, &why), qPrintable(why));
        // Round 0 may be killed before the first copy finishes, so only then may the target be
        // missing; in later rounds a copy left by an earlier round must remain.
        QVERIFY(QFileInfo::exists(target) || round == 0);
        // Old or new, every copy holds the same 3000 codes, so any whole copy compares equal.
        if (QFileInfo::exists(target))
            QCOMPARE(openWholeSqlite(target, QStringLiteral("check")), codes);
        // The source database must be left unchanged by a backup that was killed.
        QCOMPARE(goodCodes(db.connection()), codes);
    }
}

void TstMaintenanceCrash::killedRestoreLeavesOldOrNewState()
{
    test::TestDb db;
    if (db.engine() != data::Engine::SQLite)
        QSKIP("pg_restore runs as one transaction of the server");
    QStringList stateA, stateB;
    for (int i = 0; i < 2000; ++i) {
        stateA << QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
        stateB << QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
    }
    const QString dir = db.scratchDir();
    QVERIFY(addGoods(db.connection(), stateA));
    QVERIFY(backupDatabaseTo(db.connection(), dir + QStringLiteral("/a.back")).ok);
    // live.db starts as a copy of state A, and the child restores into it as its data source, not
    // into the test database.
    QVERIFY(backupDatabaseTo(db.connection(), dir + QStringLiteral("/live.db")).ok);
    QVERIFY(addGoods(db.connection(), stateB));
    QVERIFY(backupDatabaseTo(db.connection(), dir + QStringLiteral("/b.back")).ok);
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/safety")));
    const QString live = dir + QStringLiteral("/live.db");
    for (int round = 0; round < 3; ++round) {
        QString why;
        QVERIFY2(killMidway(QStringLiteral("restore"), live,
                            {dir + QStringLiteral("/a.back"), dir + QStringLiteral("/b.back"), dir + QStringLiteral("/safety")},
                            &why),
                 qPrintable(why));
        const QStringList now = openWholeSqlite(live, QStringLiteral("live"));
        // The live file must hold exactly state A or state B, never a mix; the first three codes
        // are printed on failure.
        QVERIFY2(now == stateA || now == stateB, qPrintable(now.mid(0, 3).join(u',')));
    }
}

void TstMaintenanceCrash::killedImportLeavesWholeBatches()
{
    test::TestDb db;
    for (int round = 0; round < 3; ++round) {
        QString why;
        QVERIFY2(killMidway(QStringLiteral("import"), db.dataSource(), {}, &why), qPrintable(why));
        // The integrity check is SQLite only; on a server engine just the batch count below is
        // checked.
        if (db.engine() == data::Engine::SQLite) {
            QSqlQuery check(db.connection());
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlQuery q(db.connection());
        // position(... in ...) is tried first and instr second, so one of the two matches the
        // engine; || stops at the first that runs.
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct substr(F_code, 1, position('-' in F_code))) "
                                      "from t_goods where F_code like 'R%'"))
                || q.exec(QStringLiteral("select count(*), count(distinct substr(F_code, 1, instr(F_code, '-'))) "
                                         "from t_goods where F_code like 'R%'")));
        // E.g. two whole batches give 300 rows with 2 prefixes; a third batch cut off after 70
        // rows would give 370 against 450.
        QVERIFY(q.next());
        // Every batch that is there is there whole.
        QCOMPARE(q.value(0).toInt(), q.value(1).toInt() * kBatch);
    }
}

int main(int argc, char **argv)
{
    // A non-empty VELMORA_CRASH_CHILD marks the copy started by killMidway, which runs runChild
    // and never reaches QTest.
    const QString mode = qEnvironmentVariable("VELMORA_CRASH_CHILD");
    if (!mode.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runChild(mode);
    }
    QCoreApplication app(argc, argv);
    TstMaintenanceCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_maintenancecrash.moc"
