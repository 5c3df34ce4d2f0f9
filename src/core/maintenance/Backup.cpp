#include "Backup.h"
#include "Ostrakon.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>
#include <sqlite3.h>
#include "data/SqliteHandle.h"

namespace velmora::maintenance {

using data::Engine;
using data::sqliteHandle;

namespace {
const QString kBackupFailed = QStringLiteral("数据备份失败！");
const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据备份，不能恢复！");
const QString kInUse = QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！");
const QString kRestoreFailed = QStringLiteral("恢复失败！");

BackupResult failure(const QString &message, int kind, const QString &detail, const QString &file = {})
{
    return BackupResult{false, file, message, kind, detail};
}

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A temporary sibling of file: renamed over it once complete, so the file
// is always either the previous copy or the whole new one.
QString partialName(const QString &file)
{
    return file + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

bool replaceWith(const QString &partial, const QString &file, QString *error)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) == 0)
        return true;
    *error = QStringLiteral("cannot rename ") + partial;
    QFile::remove(partial);
    return false;
}

bool exec(QSqlDatabase db, const QString &statement, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Lower-case names of the program's tables in db.
QSet<QString> tablesOf(const QSqlDatabase &db)
{
    QSet<QString> names;
    for (const QString &t : db.tables(QSql::Tables))
        if (!t.startsWith(QLatin1String("sqlite_")))
            names.insert(t.toLower());
    return names;
}

// ---- SQLite ---------------------------------------------------------------

bool vacuumInto(QSqlDatabase db, const QString &target, QString *error)
{
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("VACUUM INTO ?"));
    if (ok) {
        q.addBindValue(target);
        ok = q.exec();
    }
    if (!ok)
        *error = q.lastError().text();
    return ok;
}


// A connection of its own, removed again when the object goes.
class ScopedConnection
{
public:
    ScopedConnection(const QString &driver, const QString &prefix)
        : m_name(uniqueName(prefix)), m_db(QSqlDatabase::addDatabase(driver, m_name))
    {
    }
    ~ScopedConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

bool hasSqliteHeader(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Opens a backup file read-only and checks it is sound and holds every table.
bool openSqliteBackup(QSqlDatabase &src, const QString &file, const QSet<QString> &required, QString *detail)
{
    if (!hasSqliteHeader(file)) {
        *detail = QStringLiteral("not an SQLite database");
        return false;
    }
    src.setDatabaseName(file);
    src.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!src.open()) {
        *detail = src.lastError().text();
        return false;
    }
    QSqlQuery check(src);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
        || check.value(0).toString() != QLatin1String("ok")) {
        *detail = QStringLiteral("damaged database");
        return false;
    }
    const QSet<QString> present = tablesOf(src);
    for (const QString &t : required) {
        if (!present.contains(t)) {
            *detail = QStringLiteral("table missing: ") + t;
            return false;
        }
    }
    return true;
}

BackupResult backupSqlite(QSqlDatabase db, const QString &file)
{
    const QString partial = partialName(file);
    QString error;
    if (!vacuumInto(db, partial, &error)) {
        QFile::remove(partial);
        return failure(kBackupFailed, MsgError, error, file);
    }
    if (!replaceWith(partial, file, &error))
        return failure(kBackupFailed, MsgError, error, file);
    return BackupResult{true, file, QStringLiteral("数据备份成功！"), MsgInfo, {}};
}

// Takes the database for this connection alone: fails at once while any
// other connection, of this program or another, has the file open.
bool lockAlone(QSqlDatabase &live, const QString &path)
{
    live.setDatabaseName(path);
    live.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    return live.open() && exec(live, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
        && exec(live, QStringLiteral("BEGIN EXCLUSIVE")) && exec(live, QStringLiteral("COMMIT"));
}

BackupResult restoreSqlite(QSqlDatabase db, const QString &file, const QString &safetyFile)
{
    const QSet<QString> required = tablesOf(db);
    const QString path = db.databaseName();
    ScopedConnection src(QStringLiteral("QSQLITE"), QStringLiteral("velmora-restore-src-"));
    QString detail;
    if (!openSqliteBackup(src.db(), file, required, &detail))
        return failure(kNotOurs, MsgError, detail, file);

    db.close();
    BackupResult result;
    {
        ScopedConnection live(QStringLiteral("QSQLITE"), QStringLiteral("velmora-restore-"));
        if (!lockAlone(live.db(), path)) {
            result = failure(kInUse, MsgWarning, live.db().lastError().text(), file);
        } else if (BackupResult safety = backupSqlite(live.db(), safetyFile); !safety.ok) {
            result = failure(QStringLiteral("当前数据库的安全副本保存失败，恢复取消！"), MsgError, safety.detail, file);
        } else {
            // The engine copies every page inside one write transaction of the
            // live database: an interruption leaves the old content.
            sqlite3 *to = sqliteHandle(live.db());
            sqlite3 *from = sqliteHandle(src.db());
            sqlite3_backup *copy = to && from ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
            int rc = SQLITE_ERROR;
            if (copy) {
                rc = sqlite3_backup_step(copy, -1);
                const int finished = sqlite3_backup_finish(copy);
                if (rc == SQLITE_DONE && finished != SQLITE_OK)
                    rc = finished;
            }
            if (rc == SQLITE_DONE)
                result = BackupResult{true, file, QStringLiteral("数据恢复成功！"), MsgInfo, {}};
            else
                result = failure(kRestoreFailed, MsgError,
                                 to ? QString::fromUtf8(sqlite3_errmsg(to)) : QStringLiteral("no handle"), file);
        }
    }
    if (!db.open())
        return failure(QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理..."), MsgError,
                       db.lastError().text(), file);
    data::tuneConnection(db);
    return result;
}

// ---- PostgreSQL -----------------------------------------------------------

QString pgProgram(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        found = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, name);
        if (QFileInfo(found).isExecutable())
            return found;
    }
    return name;
}

// The connection's account reaches the tools through the environment, never
// the command line.
struct PgRun
{
    bool ok = false;
    QString output;
    QString error;
};

PgRun runPgTool(const QSqlDatabase &db, const QString &tool, const QStringList &args, int timeoutMs = 600000)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!db.hostName().isEmpty())
        env.insert(QStringLiteral("PGHOST"), db.hostName());
    if (db.port() > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(db.port()));
    if (!db.userName().isEmpty())
        env.insert(QStringLiteral("PGUSER"), db.userName());
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=10000"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(pgProgram(tool), args);
    PgRun run;
    if (!p.waitForStarted()) {
        run.error = tool + QStringLiteral(" cannot start");
        return run;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.error = tool + QStringLiteral(" timed out");
        return run;
    }
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    run.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

BackupResult backupPg(QSqlDatabase db, const QString &file)
{
    const QString partial = partialName(file);
    const PgRun dump = runPgTool(db, QStringLiteral("pg_dump"),
                                 {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                  QStringLiteral("--no-privileges"), QStringLiteral("--file=") + partial});
    QString error = dump.error;
    if (!dump.ok) {
        QFile::remove(partial);
        return failure(kBackupFailed, MsgError, error, file);
    }
    if (!replaceWith(partial, file, &error))
        return failure(kBackupFailed, MsgError, error, file);
    return BackupResult{true, file, QStringLiteral("数据备份成功！"), MsgInfo, {}};
}

bool pgBackupHolds(const QSqlDatabase &db, const QString &file, const QSet<QString> &required, QString *detail)
{
    const PgRun list = runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, 60000);
    if (!list.ok) {
        *detail = list.error;
        return false;
    }
    QSet<QString> present;
    static const QString marker = QStringLiteral(" TABLE public ");
    for (const QString &line : list.output.split(u'\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0 && !line.trimmed().startsWith(u';'))
            present.insert(line.mid(at + marker.size()).section(u' ', 0, 0).toLower());
    }
    for (const QString &t : required) {
        if (!present.contains(t)) {
            *detail = QStringLiteral("table missing: ") + t;
            return false;
        }
    }
    return true;
}

int otherPgSessions(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from pg_stat_activity "
                               "where datname = current_database() and pid <> pg_backend_pid()"))
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

BackupResult restorePg(QSqlDatabase db, const QString &file, const QString &safetyFile)
{
    QString detail;
    if (!pgBackupHolds(db, file, tablesOf(db), &detail))
        return failure(kNotOurs, MsgError, detail, file);
    if (otherPgSessions(db) != 0)
        return failure(kInUse, MsgWarning, QStringLiteral("other sessions connected"), file);
    if (BackupResult safety = backupPg(db, safetyFile); !safety.ok)
        return failure(QStringLiteral("当前数据库的安全副本保存失败，恢复取消！"), MsgError, safety.detail, file);

    db.close();
    // One transaction on the server: a failure or an interruption leaves the
    // database as it was.
    const PgRun restore = runPgTool(db, QStringLiteral("pg_restore"),
                                    {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                     QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                     QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                     QStringLiteral("--dbname=") + db.databaseName(), file});
    const bool reopened = db.open();
    if (!reopened)
        return failure(QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理..."), MsgError,
                       db.lastError().text(), file);
    if (!restore.ok)
        return failure(kRestoreFailed, MsgError, restore.error, file);
    return BackupResult{true, file, QStringLiteral("数据恢复成功！"), MsgInfo, {}};
}

bool ensureOpen(QSqlDatabase &db)
{
    if (db.isOpen())
        return true;
    if (!db.open())
        return false;
    data::tuneConnection(db);
    return true;
}

} // namespace

QString backupFilePath(const QString &folder, QDate day)
{
    return QDir(folder.trimmed()).filePath(QStringLiteral("dp") + day.toString(QStringLiteral("yyyyMMdd"))
                                           + QStringLiteral(".back"));
}

bool createBackupFolder(const QString &folder)
{
    const QString f = folder.trimmed();
    return !f.isEmpty() && QDir().mkpath(f) && QFileInfo(f).isDir();
}

BackupResult backupDatabaseTo(QSqlDatabase db, const QString &file)
{
    if (!ensureOpen(db))
        return failure(kBackupFailed, MsgError, db.lastError().text(), file);
    if (data::engineOf(db) == Engine::PostgreSQL)
        return backupPg(db, file);
    return backupSqlite(db, file);
}

BackupResult backupDatabase(QSqlDatabase db, const QString &folder, QDate day)
{
    if (!QFileInfo(folder.trimmed()).isDir())
        return failure(kBackupFailed, MsgError, QStringLiteral("no such folder: ") + folder);
    return backupDatabaseTo(db, backupFilePath(folder, day));
}

BackupResult verifyBackupFile(QSqlDatabase db, const QString &file)
{
    if (!ensureOpen(db))
        return failure(kRestoreFailed, MsgError, db.lastError().text(), file);
    QString detail;
    bool ok = false;
    if (data::engineOf(db) == Engine::PostgreSQL) {
        ok = pgBackupHolds(db, file, tablesOf(db), &detail);
    } else {
        ScopedConnection src(QStringLiteral("QSQLITE"), QStringLiteral("velmora-verify-"));
        ok = openSqliteBackup(src.db(), file, tablesOf(db), &detail);
    }
    return ok ? BackupResult{true, file, {}, MsgInfo, {}} : failure(kNotOurs, MsgError, detail, file);
}

BackupResult restoreDatabase(QSqlDatabase db, const QString &file, const QString &safetyFolder)
{
    if (!QFileInfo(file).isFile())
        return failure(kNotOurs, MsgError, QStringLiteral("no such file"), file);
    if (!ensureOpen(db))
        return failure(kRestoreFailed, MsgError, db.lastError().text(), file);
    const QString folder = safetyFolder.trimmed().isEmpty() ? QFileInfo(file).absolutePath() : safetyFolder.trimmed();
    const QString safetyFile = QDir(folder).filePath(
        QStringLiteral("restore-safety-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
        + QStringLiteral(".back"));
    if (data::engineOf(db) == Engine::PostgreSQL)
        return restorePg(db, file, safetyFile);
    return restoreSqlite(db, file, safetyFile);
}

BackupResult compactDatabase(QSqlDatabase db, const QString &password)
{
    const QString failed = QStringLiteral("压缩数据库失败！");
    if (data::engineOf(db) == Engine::PostgreSQL) {
        QString error;
        if (!ensureOpen(db) || !exec(db, QStringLiteral("VACUUM ANALYZE"), &error))
            return failure(failed, MsgError, error);
        return BackupResult{true, db.databaseName(), QStringLiteral("压缩数据库成功！"), MsgInfo, {}};
    }
    const QString path = db.databaseName();
    db.close();
    const bool ok = CompactDatabase(QFile::encodeName(path).constData(), password.toUtf8().constData()) == 1;
    const bool reopened = db.open();
    if (reopened)
        data::tuneConnection(db);
    if (!ok || !reopened)
        return failure(failed, MsgError, reopened ? QStringLiteral("file in use or unreadable") : db.lastError().text(), path);
    return BackupResult{true, path, QStringLiteral("压缩数据库成功！"), MsgInfo, {}};
}

namespace {
template <typename Fn>
BackupResult withDataSource(const QString &ds, const QString &programDir, Fn fn)
{
    const QString name = uniqueName(QStringLiteral("velmora-maint-"));
    BackupResult result;
    {
        QString error;
        QSqlDatabase db = data::openDatabase(data::resolveDataSource(ds, programDir), name, &error);
        if (!db.isValid() || !db.isOpen())
            return failure(QStringLiteral("数据库连接失败！"), MsgError, error);
        result = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
} // namespace

BackupResult backupDataSource(const QString &ds, const QString &programDir, const QString &folder, QDate day)
{
    return withDataSource(ds, programDir, [&](QSqlDatabase db) { return backupDatabase(db, folder, day); });
}

BackupResult restoreDataSource(const QString &ds, const QString &programDir, const QString &file,
                               const QString &safetyFolder)
{
    return withDataSource(ds, programDir, [&](QSqlDatabase db) { return restoreDatabase(db, file, safetyFolder); });
}

} // namespace velmora::maintenance
