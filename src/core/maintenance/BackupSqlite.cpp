// Backup and restore of a SQLite database: copies made by the engine, and a
// restore that proves a copy of the backup sound before it replaces a page.
#include "BackupCommon.h"
#include "data/Connection.h"
#include "data/DatabaseInstaller.h"
#include "data/SqliteHandle.h"
#include "stock/StockJournal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace velmora::maintenance::backup {

namespace {

// Problems the full integrity check reports before it stops.
constexpr int kIntegrityReport = 20;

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

bool hasSqliteHeader(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Copies every page of from into to inside one write transaction of to: an
// interruption leaves to as it was.
bool copyPages(const QSqlDatabase &from, const QSqlDatabase &to, QString *error)
{
    sqlite3 *source = data::sqliteHandle(from);
    sqlite3 *target = data::sqliteHandle(to);
    sqlite3_backup *copy = source && target ? sqlite3_backup_init(target, "main", source, "main") : nullptr;
    int rc = SQLITE_ERROR;
    if (copy) {
        rc = sqlite3_backup_step(copy, -1);
        const int finished = sqlite3_backup_finish(copy);
        if (rc == SQLITE_DONE && finished != SQLITE_OK)
            rc = finished;
    }
    if (rc == SQLITE_DONE)
        return true;
    *error = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("no handle");
    return false;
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

// Loads the backup in file into the empty database scratch and proves it a
// sound database of this program there, brought up to date as the
// installation step does. Nothing of the live database is touched.
BackupResult loadAndCheck(const QString &file, QSqlDatabase &scratch)
{
    if (!hasSqliteHeader(file))
        return failure(kNotOurs, MsgError, QStringLiteral("not an SQLite database"), file);
    QString error;
    {
        ScopedConnection src(QStringLiteral("QSQLITE"), QStringLiteral("velmora-restore-src-"));
        src.db().setDatabaseName(file);
        src.db().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!src.db().open())
            return failure(kNotOurs, MsgError, src.db().lastError().text(), file);
        if (!copyPages(src.db(), scratch, &error))
            return failure(kDamaged, MsgError, error, file);
    }
    // The schema is the file's: none of its expressions may call a function
    // that reaches beyond the row.
    exec(scratch, QStringLiteral("PRAGMA trusted_schema=OFF"));

    QSqlQuery check(scratch);
    QStringList problems;
    if (!check.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(kIntegrityReport)))
        problems << check.lastError().text();
    while (check.next())
        problems << check.value(0).toString();
    check.finish();
    if (problems != QStringList{QStringLiteral("ok")})
        return failure(kDamaged + u'\n' + problems.mid(0, 3).join(u'\n'), MsgError, problems.join(u'\n'), file);

    if (!scratch.tables().contains(QStringLiteral("SysInfo"), Qt::CaseInsensitive))
        return failure(kNotOurs, MsgError, QStringLiteral("table missing: SysInfo"), file);
    const data::SchemaScript schema = deliveredSchema(scratch);
    const data::UndeliveredObjects foreign = data::undeliveredObjects(scratch);
    if (!foreign.ok)
        return failure(kDamaged, MsgError, foreign.error, file);
    if (const QStringList extra = foreign.objects + undeliveredColumns(scratch, schema); !extra.isEmpty())
        return refusal(kForeign, extra, file);

    const data::UpgradeResult upgrade = data::upgradeDatabase(scratch);
    if (!upgrade.ok)
        return failure(kNotOurs, MsgError, upgrade.error, file);
    if (const QStringList missing = missingColumns(scratch, schema); !missing.isEmpty())
        return refusal(kMissing, missing, file);
    // The file's journal is never taken: it is rebuilt from the restored bills.
    if (!upgrade.stockRebuilt && !stock::rebuildStock(scratch, &error))
        return failure(kRestoreFailed, MsgError, error, file);
    BackupResult ok = success(kRestoreDone, file);
    ok.detail = upgrade.upToDate() ? QString() : QStringLiteral("brought up to date: ") + upgrade.summary();
    return ok;
}

// The scratch database beside the safety copy, checked; removed with the object.
class CheckedCopy
{
public:
    CheckedCopy(const QString &file, const QString &folder)
        : m_connection(QStringLiteral("QSQLITE"), QStringLiteral("velmora-restore-check-"))
    {
        const Partial scratch = createPartial(QDir(folder).filePath(QStringLiteral("restore-check.back")));
        m_path = scratch.path;
        if (!scratch.created) { // the safety copy could not be written there either
            m_result = failure(kSafetyFailed, MsgError, scratch.error, file);
            return;
        }
        m_connection.db().setDatabaseName(m_path);
        if (!m_connection.db().open()) {
            m_result = failure(kRestoreFailed, MsgError, m_connection.db().lastError().text(), file);
            return;
        }
        m_result = loadAndCheck(file, m_connection.db());
    }
    ~CheckedCopy()
    {
        m_connection.db().close();
        removePartial(m_path);
    }
    const BackupResult &result() const { return m_result; }
    QSqlDatabase &db() { return m_connection.db(); }

private:
    ScopedConnection m_connection;
    QString m_path;
    BackupResult m_result;
};

} // namespace

BackupResult backupSqlite(QSqlDatabase db, const QString &file)
{
    return writeBackup(file, [&](const QString &partial, QString *error) { return vacuumInto(db, partial, error); });
}

BackupResult verifySqlite(QSqlDatabase, const QString &file)
{
    CheckedCopy copy(file, QDir::tempPath());
    return copy.result();
}

BackupResult restoreSqlite(QSqlDatabase db, const QString &file, const QString &safetyFile)
{
    CheckedCopy copy(file, QFileInfo(safetyFile).absolutePath());
    if (!copy.result().ok)
        return copy.result();

    const QString path = db.databaseName();
    db.close();
    BackupResult result;
    {
        ScopedConnection live(QStringLiteral("QSQLITE"), QStringLiteral("velmora-restore-"));
        QString error;
        if (!lockAlone(live.db(), path))
            result = failure(kInUse, MsgWarning, live.db().lastError().text(), file);
        else if (BackupResult safety = backupSqlite(live.db(), safetyFile); !safety.ok)
            result = failure(kSafetyFailed, MsgError, safety.detail, file);
        else if (!copyPages(copy.db(), live.db(), &error))
            result = failure(kRestoreFailed, MsgError, error, file);
        else
            result = copy.result();
    }
    if (!db.open())
        return failure(kReopenFailed, MsgError, db.lastError().text(), file);
    data::tuneConnection(db);
    return result;
}

} // namespace velmora::maintenance::backup
