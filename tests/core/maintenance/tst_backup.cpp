/*
 * Tests backup, restore, backup verification, compaction and the background startup backup from
 * maintenance, on TestDb databases of either engine. Most tests back up one TestDb to a file in
 * its scratch folder, then restore it into another or into the same one, and check data, file
 * names and the exact user messages. Refused restores are checked with snapshot, which hashes the
 * database before and after to show nothing changed. BillWriter commits bills on its own thread
 * and connection, so a backup can be taken while another connection writes. The compaction tests
 * check the refusal while a second connection is open and the stock warning reported beside a
 * success.
 */
#include "TestDb.h"
#include "data/DatabaseInstaller.h"
#include "data/SchemaScript.h"
#include "maintenance/AutoBackup.h"
#include "maintenance/Backup.h"
#include <QCryptographicHash>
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
// -1 stands for a failed query or a missing row, so it cannot be mistaken for a count of 0.
int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The code doubles as the material's name, since only the code is looked up later.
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
    // -1 on a failed query, as in count.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

bool execAll(QSqlDatabase db, const QStringList &statements)
{
    // Statements run in order, and the first failure is logged and stops the list.
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// What must not change when a restore is refused: the bytes of the file
// (SQLite, its log folded in first) or every row of every table (PostgreSQL).
QByteArray snapshot(const test::TestDb &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlDatabase c = db.connection();
    if (db.engine() == data::Engine::SQLite) {
        // A TRUNCATE checkpoint folds the write-ahead log into the main file first, so the hash
        // reflects the database's content and not how much of it still sits in the log.
        QSqlQuery(c).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        for (const char *suffix : {"", "-wal"}) {
            QFile f(c.databaseName() + QLatin1String(suffix));
            // A missing -wal file fails to open and is simply left out of the hash.
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        return hash.result();
    }
    // PostgreSQL: for each delivered table, the row count and an md5 of its rows ordered by their
    // text form, so the physical order of rows does not matter.
    for (const data::TableDef &t : data::parseSchema(data::schemaStatements(db.engine())).tables) {
        QSqlQuery q(c);
        // string_agg over an empty table gives NULL, hence the coalesce.
        if (!q.exec(QStringLiteral("select count(*), md5(coalesce(string_agg(t::text, '|' order by t::text), '')) "
                                   "from %1 t").arg(t.name))
            || !q.next())
            return {};
        hash.addData((t.name + q.value(0).toString() + q.value(1).toString()).toUtf8());
    }
    return hash.result();
}

// Writes one bill after another on a connection of its own until stopped.
class BillWriter : public QThread
{
public:
    // source is the name of an existing connection, which run() clones.
    explicit BillWriter(QString source) : m_source(std::move(source)) {}
    // committed holds the number of the last bill that committed, and stop ends the loop; both are
    // atomic because the test thread reads and sets them while run() is going.
    std::atomic<int> committed{0};
    std::atomic<bool> stop{false};
    // Written by the thread when opening or an insert fails; the test reads it after wait().
    QString error;

protected:
    void run() override
    {
        {
            // Qt connections may only be used on the thread that made them, so the thread clones
            // its own connection under the name "writer".
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, QStringLiteral("writer"));
            if (!db.open()) {
                error = db.lastError().text();
                return;
            }
            // Bill codes are zero-padded to eight digits: n = 42 gives "CJD00000042".
            for (int n = 1; !stop; ++n) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag) values (?, 1, 1)"));
                q.addBindValue(QStringLiteral("CJD%1").arg(n, 8, 10, QLatin1Char('0')));
                if (!q.exec()) {
                    error = q.lastError().text();
                    break;
                }
                // Each insert commits on its own, so committed only ever names a bill that is
                // already in the database.
                committed = n;
            }
            // The inner scope ends before removeDatabase, so no QSqlDatabase handle to "writer" is
            // still alive when it is removed.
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
    void unsoundBackupRefusedAndDatabaseUnchanged_data();
    void unsoundBackupRefusedAndDatabaseUnchanged();
    void olderSchemaRestoredAndBroughtUpToDate();
    void killedBackupsSweptAndOthersKept();
    void compactionRefusedWhileHeldAndFileKept();
    void compactionReportsStockThatDiffersFromTheBills();
    void startupBackupRunsBesideTheCaller();
};

void TstBackup::backupWhileAnotherWrites()
{
    test::TestDb db;
    BillWriter writer(db.connection().connectionName());
    writer.start();
    // Waits up to 20 s until 50 bills have committed or the writer has failed, so the backup runs
    // under a steady stream of writes.
    QTRY_VERIFY_WITH_TIMEOUT(writer.committed >= 50 || !writer.error.isEmpty(), 20000);
    // before and after bracket the backup: a consistent copy holds at least before and at most
    // after bills.
    const int before = writer.committed;
    const BackupResult r = backupDatabase(db.connection(), db.scratchDir());
    const int after = writer.committed;
    writer.stop = true;
    writer.wait();
    QVERIFY2(writer.error.isEmpty(), qPrintable(writer.error));
    QVERIFY2(r.ok, qPrintable(r.detail));
    // The file is named after the current date, dp followed by yyyyMMdd and ".back".
    QCOMPARE(QFileInfo(r.file).fileName(), QStringLiteral("dp%1.back").arg(QDate::currentDate().toString("yyyyMMdd")));

    // Loaded into a fresh database, the copy holds every bill committed
    // before it began, and no half-written one.
    test::TestDb target;
    const BackupResult loaded = restoreDatabase(target.connection(), r.file, target.scratchDir());
    QVERIFY2(loaded.ok, qPrintable(loaded.detail));
    const int bills = count(target.connection(), QStringLiteral("select count(*) from depotM"));
    QVERIFY2(bills >= before && bills <= after, qPrintable(QStringLiteral("%1 <= %2 <= %3").arg(before).arg(bills).arg(after)));
    // With ids starting at 1 in a fresh database, the largest F_ID equal to the count means ids
    // run without a gap, so the copy holds the first bills committed and nothing in between is
    // missing.
    QCOMPARE(count(target.connection(), QStringLiteral("select max(F_ID) from depotM")), bills);
}

void TstBackup::sameDayBackupReplacesTheFile()
{
    test::TestDb db;
    // A fixed date makes both backups target the same file, dp20261207.back.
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
    // SECOND is only in the second backup, so finding it shows the second backup replaced the
    // first file.
    QCOMPARE(goods(target.connection(), QStringLiteral("SECOND")), 1);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(db.scratchDir()).entryList({QStringLiteral("*.part-*")}).size(), 0);

    // A folder that does not exist makes the backup fail with the user-facing failure message.
    const BackupResult missing = backupDatabase(db.connection(), db.scratchDir() + QStringLiteral("/none"), day);
    QVERIFY(!missing.ok);
    QCOMPARE(missing.message, QStringLiteral("数据备份失败！"));
}

void TstBackup::restoreRefused_data()
{
    // fileKind selects how the picked file is made; message is the refusal the restore must show.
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
    // other stays open until the test ends, so the "busy" row holds a second connection throughout
    // the restore.
    QSqlDatabase other;
    if (fileKind == QLatin1String("text")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dp backup list\n");
    } else if (fileKind == QLatin1String("random")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 50000 random bytes.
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
            // The handle is dropped before removeDatabase, so the "foreign" connection is not
            // still in use.
            f = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            // The server's own empty database: a sound dump without our tables.
            QProcess dump;
            // pg_dump in custom format of the database named by VELMORA_TEST_PG, waited for up to
            // 60 s.
            dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file,
                                                  QStringLiteral("--dbname=") + qEnvironmentVariable("VELMORA_TEST_PG")});
            QVERIFY(dump.waitForFinished(60000) && dump.exitCode() == 0);
        }
    } else {
        // The file is a sound backup, so in this row only the second open connection can cause the
        // refusal.
        QVERIFY(backupDatabaseTo(db.connection(), file).ok);
        other = db.openSecond(QStringLiteral("workstation2"));
        QVERIFY(other.isOpen());
        // A query on the second connection makes sure it is really connected to the database.
        QSqlQuery(other).exec(QStringLiteral("select count(*) from t_goods"));
    }
    // AFTER is added after the file was made, so it still being there after the refusal shows
    // nothing was restored.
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
    // KEPT is in the backup, while LATER is added and KEPT deleted afterwards, so each good shows
    // which state the database is in.
    QVERIFY(addGood(db.connection(), QStringLiteral("KEPT")));
    const QString file = db.scratchDir() + QStringLiteral("/dp20261201.back");
    QVERIFY(backupDatabaseTo(db.connection(), file).ok);
    QVERIFY(addGood(db.connection(), QStringLiteral("LATER")));
    QVERIFY(QSqlQuery(db.connection()).exec(QStringLiteral("delete from t_goods where F_code = 'KEPT'")));

    const QString safety = db.scratchDir() + QStringLiteral("/safety");
    QVERIFY(QDir().mkpath(safety));
    // The third argument is the folder where the restore writes a copy of the database as it was
    // before.
    const BackupResult r = restoreDatabase(db.connection(), file, safety);
    QVERIFY2(r.ok, qPrintable(r.detail));
    QVERIFY(db.connection().isOpen());
    QCOMPARE(goods(db.connection(), QStringLiteral("KEPT")), 1);
    QCOMPARE(goods(db.connection(), QStringLiteral("LATER")), 0);
    // The state before the restore can be had back from the safety copy.
    const QStringList copies = QDir(safety).entryList({QStringLiteral("*.back")});
    QCOMPARE(copies.size(), 1);
    // Restoring that copy brings LATER back, showing it held the state just before the first
    // restore.
    QVERIFY(restoreDatabase(db.connection(), QDir(safety).filePath(copies.first()), db.scratchDir()).ok);
    QCOMPARE(goods(db.connection(), QStringLiteral("LATER")), 1);
}

void TstBackup::unsoundBackupRefusedAndDatabaseUnchanged_data()
{
    // sqlite and postgres are the per-engine statements that spoil the source before the backup;
    // flip names a text to flip one bit of in the file; message is the start of the refusal; named
    // is what it must mention.
    QTest::addColumn<QStringList>("sqlite");   // statements that spoil the backed-up database
    QTest::addColumn<QStringList>("postgres");
    QTest::addColumn<QString>("flip");         // a text in the file to flip one bit of
    QTest::addColumn<QString>("message");      // the start of the refusal
    QTest::addColumn<QString>("named");        // what the refusal names

    const QString damaged = QStringLiteral("备份文件已损坏，不能恢复！");
    const QString foreign = QStringLiteral("备份文件含有本系统不提供的对象，不能恢复：");
    const QString missing = QStringLiteral("备份文件缺少本系统需要的字段，不能恢复：");
    // The text sits in a bill line and in two indexes over it: one flipped
    // bit leaves every page well formed and line and index disagreeing.
    QTest::newRow("bit flipped in a page") << QStringList{} << QStringList{} << QStringLiteral("ZQXJ-MARKER") << damaged
                                           << QString();
    // SQLite rebuilds the table from the two columns it keeps, which leaves F_ID out; PostgreSQL
    // simply drops the column.
    QTest::newRow("table without its key column")
        << QStringList{QStringLiteral("create table t_goods2 as select F_code, F_name from t_goods"),
                       QStringLiteral("drop table t_goods"), QStringLiteral("alter table t_goods2 rename to t_goods")}
        << QStringList{QStringLiteral("alter table t_goods drop column F_ID")} << QString() << missing
        << QStringLiteral("t_goods.F_ID");
    // On PostgreSQL the trigger needs a separate function, while on SQLite the trigger holds its
    // own body.
    QTest::newRow("trigger deleting bill lines")
        << QStringList{QStringLiteral("create trigger wipe_lines after insert on depotM begin delete from depotD; end")}
        << QStringList{QStringLiteral("create function wipe() returns trigger language plpgsql as "
                                      "$$ begin delete from depotD; return new; end $$"),
                       QStringLiteral("create trigger wipe_lines after insert on depotM for each row execute function wipe()")}
        << QString() << foreign << QStringLiteral("wipe_lines");
    // Were the dump's objects run, the view's function would write a file
    // named after the database it ran in.
    QTest::newRow("function and views")
        << QStringList{QStringLiteral("create view v_goods as select * from t_goods")}
        << QStringList{QStringLiteral("create function escape() returns int language plpgsql as $$ begin "
                                      "execute format('copy (select 1) to program %L', "
                                      "'touch /tmp/velmora-restore-ran-' || current_database()); return 1; end $$"),
                       QStringLiteral("create view v_goods as select * from t_goods"),
                       QStringLiteral("create materialized view mv_escape as select escape()")}
        << QString() << foreign << QStringLiteral("v_goods");
    // An extra column is named as table.column in the refusal.
    QTest::newRow("column the program does not deliver")
        << QStringList{QStringLiteral("alter table depotD add column F_Lock integer")}
        << QStringList{QStringLiteral("alter table depotD add column F_Lock integer")} << QString() << foreign
        << QStringLiteral("depotD.F_Lock");
    QTest::newRow("table of another program")
        << QStringList{QStringLiteral("create table notes (id integer, body text)")}
        << QStringList{QStringLiteral("create table notes (id integer, body text)")} << QString() << foreign
        << QStringLiteral("notes");
}

void TstBackup::unsoundBackupRefusedAndDatabaseUnchanged()
{
    QFETCH(QStringList, sqlite);
    QFETCH(QStringList, postgres);
    QFETCH(QString, flip);
    QFETCH(QString, message);
    QFETCH(QString, named);

    test::TestDb source;
    const bool pg = source.engine() == data::Engine::PostgreSQL;
    QVERIFY(addGood(source.connection(), QStringLiteral("FROM-BACKUP")));
    // The bill line's good code is the marker when a bit is to be flipped, so the marker's bytes
    // sit in the line and in its indexes.
    QVERIFY(source.dm().ExecSql(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount) values (?, ?, 1)"),
                                {QStringLiteral("L1"), flip.isEmpty() ? QStringLiteral("M1") : flip}));
    // Only the statements for the source's engine are run.
    QVERIFY(execAll(source.connection(), pg ? postgres : sqlite));
    const QString file = source.scratchDir() + QStringLiteral("/dp20261201.back");
    const BackupResult made = backupDatabaseTo(source.connection(), file);
    QVERIFY2(made.ok, qPrintable(made.detail));
    if (!flip.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // A custom dump compresses the rows of each table (zlib streams,
        // 78 9c): the bit goes into the longest of them instead.
        qsizetype at = bytes.indexOf(flip.toLatin1());
        if (pg) {
            const QByteArray zlib("\x78\x9c", 2);
            qsizetype longest = 0;
            // Each span from one 78 9c header to the next, or to the end of the file, is taken as
            // one stream. With headers at 100, 400 and 450 in a file of 900 bytes, the lengths are
            // 300, 50 and 450, so the bit goes at 460.
            for (qsizetype from = bytes.indexOf(zlib); from >= 0;) {
                const qsizetype next = bytes.indexOf(zlib, from + 2);
                const qsizetype length = (next < 0 ? bytes.size() : next) - from;
                if (length > longest) {
                    longest = length;
                    at = from + 10;
                }
                from = next;
            }
        }
        // at > 0 fails when neither the marker nor a header was found, since indexOf gives -1
        // then.
        QVERIFY(at > 0);
        // XOR with 0x01 flips the lowest bit of that byte.
        bytes[at] = char(bytes.at(at) ^ 0x01);
        // The bytes are written back over the whole file; the size does not change, so nothing is
        // left beyond them.
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
    }

    test::TestDb db;
    // The file that the dump's function would write if the restore ran it in this database.
    const QString ran = QStringLiteral("/tmp/velmora-restore-ran-") + db.connection().databaseName();
    QVERIFY(addGood(db.connection(), QStringLiteral("LIVE")));
    // The snapshot taken before the restore must come out the same afterwards, and an empty one
    // would mean the snapshot itself failed.
    const QByteArray before = snapshot(db);
    QVERIFY(!before.isEmpty());
    const BackupResult r = restoreDatabase(db.connection(), file, db.scratchDir());
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(message), qPrintable(r.message + u' ' + r.detail));
    // The refusal must name the offending object, regardless of case.
    QVERIFY2(r.message.contains(named, Qt::CaseInsensitive), qPrintable(r.message));
    QVERIFY(db.connection().isOpen());
    QCOMPARE(snapshot(db), before);
    QCOMPARE(goods(db.connection(), QStringLiteral("LIVE")), 1);
    QVERIFY(!QFileInfo::exists(ran));
    // The check leaves nothing behind, and the verdict is the same without a restore.
    QCOMPARE(QDir(db.scratchDir()).entryList({QStringLiteral("*.part-*")}), QStringList());
    // verifyBackupFile must reach the same verdict on its own as the refused restore did.
    QCOMPARE(verifyBackupFile(db.connection(), file).message, r.message);
    // Creating mv_escape on the source runs escape() there, which may write a file named after the
    // source database, so it is removed here.
    QFile::remove(QStringLiteral("/tmp/velmora-restore-ran-") + source.connection().databaseName());
}

void TstBackup::olderSchemaRestoredAndBroughtUpToDate()
{
    test::TestDb source;
    QVERIFY(addGood(source.connection(), QStringLiteral("OLD")));
    // A backup of a program without stock counts and without the current price.
    QVERIFY(execAll(source.connection(), {QStringLiteral("drop table pdDepotD"), QStringLiteral("drop table pdDepotM"),
                                          QStringLiteral("alter table t_goods drop column F_curPrice"),
                                          QStringLiteral("delete from Limits where F_Code = '112'")}));
    const QString file = source.scratchDir() + QStringLiteral("/dp20250101.back");
    QVERIFY(backupDatabaseTo(source.connection(), file).ok);

    test::TestDb db;
    // The restore upgrades the older schema as part of its work, which the checks below observe.
    const BackupResult r = restoreDatabase(db.connection(), file, db.scratchDir());
    QVERIFY2(r.ok, qPrintable(r.message + u' ' + r.detail));
    QCOMPARE(goods(db.connection(), QStringLiteral("OLD")), 1);
    // Every restored material gets F_curPrice 0 in the added column.
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from t_goods where F_curPrice = 0")),
             count(db.connection(), QStringLiteral("select count(*) from t_goods")));
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from pdDepotM")), 0);
    QCOMPARE(count(db.connection(), QStringLiteral("select count(*) from Limits where F_Code = '112'")), 1);
    // A further upgrade must find nothing left to do after the restore.
    const data::UpgradeResult again = data::upgradeDatabase(db.connection());
    QVERIFY2(again.ok && again.upToDate(), qPrintable(again.error + again.summary()));
    // New rows number on after the restored ones.
    QVERIFY(addGood(db.connection(), QStringLiteral("NEW")));
    // Equal counts mean the new row's F_ID collides with no restored id, so id numbering continues
    // after the restored rows.
    QCOMPARE(count(db.connection(), QStringLiteral("select count(distinct F_ID) from t_goods")),
             count(db.connection(), QStringLiteral("select count(*) from t_goods")));
}

void TstBackup::killedBackupsSweptAndOthersKept()
{
    test::TestDb db;
    const QDir dir(db.scratchDir());
    // Files dated an hour back count as stale; the others keep the current time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // Writes 4096 bytes and, for a stale file, sets its modification time an hour back.
    auto make = [&](const QString &name, bool stale) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096 && f.flush()
               && (!stale || f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    QVERIFY(make(QStringLiteral("dp20261201.back.part-1a2b3c4d"), true));
    QVERIFY(make(QStringLiteral("dp20261201.back.part-1a2b3c4d-journal"), true));
    QVERIFY(make(QStringLiteral("restore-check.back.part-5e6f7a8b"), true));
    QVERIFY(make(QStringLiteral("dp20261202.back.part-99990000"), false)); // another backup still writing
    QVERIFY(make(QStringLiteral("dp20261203.back.part-77778888"), true));
    QVERIFY(make(QStringLiteral("dp20261203.back.part-77778888-journal"), false));
    QVERIFY(make(QStringLiteral("dp20261130.back"), true)); // finished
    QVERIFY(make(QStringLiteral("notes.part-1"), true));

    // Running a backup sweeps leftover part files in its target folder as a side effect.
    const BackupResult r = backupDatabase(db.connection(), dir.path(), QDate(2026, 12, 13));
    QVERIFY2(r.ok, qPrintable(r.detail));
    // Three part files are swept: the stale dp20261201 one with its stale journal, and the stale
    // restore-check one. Kept are the fresh part, the stale part whose journal is still fresh, the
    // finished backup, and notes.part-1, which has no backup name.
    QStringList left = dir.entryList({QStringLiteral("dp*"), QStringLiteral("restore-*"), QStringLiteral("notes*")},
                                     QDir::Files);
    QCOMPARE(left, (QStringList{QStringLiteral("dp20261130.back"), QStringLiteral("dp20261202.back.part-99990000"),
                                QStringLiteral("dp20261203.back.part-77778888"),
                                QStringLiteral("dp20261203.back.part-77778888-journal"),
                                QStringLiteral("dp20261213.back"), QStringLiteral("notes.part-1")}));
}

void TstBackup::compactionRefusedWhileHeldAndFileKept()
{
    test::TestDb db;
    QVERIFY(addGood(db.connection(), QStringLiteral("C1")));
    // On PostgreSQL compaction is expected to succeed with no second connection involved, so the
    // test ends there.
    if (db.engine() == data::Engine::PostgreSQL) {
        QVERIFY(compactDatabase(db.connection()).ok);
        QCOMPARE(goods(db.connection(), QStringLiteral("C1")), 1);
        return;
    }
    // While "holder" keeps a second connection open, compaction must be refused and the data left
    // intact.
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
    // After a successful compaction the file must pass SQLite's integrity check.
    QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
}

// The compaction checks the stored stock afterwards; a difference is
// reported beside the success, never as a failure.
void TstBackup::compactionReportsStockThatDiffersFromTheBills()
{
    test::TestDb db;
    data::DataModule &dm = db.dm();
    // One bill with a single line of 5 of material M1, so the stored balance and the bills agree
    // at first.
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate) values (?, ?, ?, ?)"),
                       {QStringLiteral("CJD1"), 1, 1, QDate(2026, 3, 2)}));
    QVERIFY(dm.ExecSql(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_Amount, F_TotalPrice, F_flag) "
                                      "values (?, ?, ?, ?, ?)"),
                       {QStringLiteral("CJD1"), QStringLiteral("M1"), 5, 10, 0}));
    const BackupResult agreed = compactDatabase(db.connection());
    QVERIFY2(agreed.ok, qPrintable(agreed.detail));
    QCOMPARE(agreed.stockWarning, QString());

    // An edit of the balance itself: no bill changed, so nothing upkeeps
    // it; and an upkeep a bulk load left paused (PostgreSQL refuses to
    // commit that).
    QVERIFY(dm.ExecSql(QStringLiteral("update stockBalance set F_Amount = F_Amount + ? where F_GoodCode = ?"),
                       {2, QStringLiteral("M1")}));
    const bool paused = db.engine() == data::Engine::SQLite;
    if (paused)
        QVERIFY(dm.ExecSql(QStringLiteral("insert into stockUpkeep (F_ID, F_Paused) values (?, ?)"), {1, 1}));
    const BackupResult differs = compactDatabase(db.connection());
    QVERIFY2(differs.ok, qPrintable(differs.detail));
    QCOMPARE(differs.message, QStringLiteral("压缩数据库成功！"));
    QVERIFY2(differs.stockWarning.contains(QStringLiteral("\n原材料 M1 结存：记录 7，单据 5")),
             qPrintable(differs.stockWarning));
    // The paused-upkeep line appears only where a paused upkeep row could be inserted, which is
    // SQLite.
    QCOMPARE(differs.stockWarning.contains(QStringLiteral("\n库存流水的维护处于暂停状态")), paused);
    // The warning also points at rebuild-stock.
    QVERIFY(differs.stockWarning.contains(QStringLiteral("rebuild-stock")));
}

void TstBackup::startupBackupRunsBesideTheCaller()
{
    test::TestDb db;
    QObject context;
    QList<BackupResult> outcomes;
    const QString file = db.scratchDir() + QStringLiteral("/dp20261214.back");
    // The result reaches the callback, with context as the receiving object; the callback appends
    // it to outcomes.
    startBackupInBackground(db.connection(), file, &context, [&](const BackupResult &r) { outcomes << r; });
    // The caller's connection stays usable meanwhile.
    QVERIFY(addGood(db.connection(), QStringLiteral("DURING")));
    // QTRY_COMPARE_WITH_TIMEOUT processes events while it polls, for up to 60 s, which gives the
    // callback a chance to run.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 60000);
    QVERIFY2(outcomes.first().ok, qPrintable(outcomes.first().detail));
    QVERIFY(QFileInfo::exists(file));

    // A folder that does not exist makes the background backup fail, and the failure is reported
    // through the same callback with the user message.
    startBackupInBackground(db.connection(), db.scratchDir() + QStringLiteral("/gone/dp.back"), &context,
                            [&](const BackupResult &r) { outcomes << r; });
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 60000);
    QVERIFY(!outcomes.last().ok);
    QCOMPARE(outcomes.last().message, QStringLiteral("数据备份失败！"));
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
