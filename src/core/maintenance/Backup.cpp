/*
 * Backs up, verifies, restores and compacts the database on SQLite or PostgreSQL. Each public
 * entry point opens db when needed, sweeps stale partial files from the folder it will write to,
 * then hands off to the engine's own function. writeBackup gives backups a write-then-rename
 * pattern: the copy goes into a uniquely named partial file, which replaces the target only once
 * complete. withDataSource wraps the same calls for scheduled runs on a temporary, uniquely named
 * connection.
 */
#include "Backup.h"
#include "BackupCommon.h"
#include "StockCheckReport.h"
#include "Ostrakon.h"
#include "data/Connection.h"
#include "data/DatabaseInstaller.h"
#include "data/Dialect.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <cstdio>

namespace velmora::maintenance {

using data::Engine;

namespace backup {

BackupResult failure(const QString &message, int kind, const QString &detail, const QString &file)
{
    return BackupResult{false, file, message, kind, detail};
}

BackupResult success(const QString &message, const QString &file)
{
    return BackupResult{true, file, message, MsgInfo, {}};
}

BackupResult refusal(const QString &message, const QStringList &names, const QString &file)
{
    // The message shows at most 12 names: with 20, the first 12 are joined and a count of 20 is
    // appended. The detail lists all of them.
    constexpr int shown = 12;
    QString text = names.mid(0, shown).join(QStringLiteral("、"));
    if (names.size() > shown)
        text += QStringLiteral(" 等 %1 项").arg(names.size());
    return failure(message + u'\n' + text, MsgError, names.join(QStringLiteral(", ")), file);
}

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

Partial createPartial(const QString &file)
{
    // The random suffix and NewOnly make the open fail rather than reuse a file that already
    // exists, so two runs never share a partial.
    Partial p{file + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8), {}, false};
    QFile f(p.path);
    p.created = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!p.created)
        p.error = f.errorString() + QStringLiteral(": ") + p.path;
    return p;
}

BackupResult writeBackup(const QString &file, const std::function<bool(const QString &, QString *)> &write)
{
    const Partial partial = createPartial(file);
    QString error = partial.error;
    // write fills the partial; on failure, the partial and its journals are removed and its error
    // is returned.
    if (partial.created && !write(partial.path, &error)) {
        removePartial(partial.path);
        return failure(kBackupFailed, MsgError, error, file);
    }
    if (partial.created && std::rename(QFile::encodeName(partial.path).constData(), QFile::encodeName(file).constData()) == 0)
        return success(kBackupDone, file);
    if (partial.created) {
        error = QStringLiteral("cannot rename ") + partial.path;
        removePartial(partial.path);
    }
    // Reached when the partial could not be created or renamed; notWritten tells the caller the
    // target was not written.
    BackupResult r = failure(kBackupFailed, MsgError, error, file);
    r.notWritten = true;
    return r;
}

void removePartial(const QString &partial)
{
    // The partial itself, then the journal files SQLite may keep beside it.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(partial + QLatin1String(suffix));
}

bool exec(QSqlDatabase db, const QString &statement, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

data::SchemaScript deliveredSchema(const QSqlDatabase &db)
{
    return data::parseSchema(data::schemaStatements(data::engineOf(db)));
}

QStringList missingColumns(QSqlDatabase db, const data::SchemaScript &schema)
{
    QStringList missing;
    for (const data::TableDef &t : schema.tables) {
        QSqlQuery q(db);
        // A table that cannot be read is reported whole, without its columns.
        if (!q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(t.name))) {
            missing << t.name;
            continue;
        }
        const QSqlRecord present = q.record();
        for (const data::ColumnDef &c : t.columns)
            if (!present.contains(c.name))
                missing << t.name + u'.' + c.name;
    }
    return missing;
}

QStringList undeliveredColumns(QSqlDatabase db, const data::SchemaScript &schema)
{
    QStringList extra;
    for (const data::TableDef &t : schema.tables) {
        QSqlQuery q(db);
        // Tables that cannot be read are skipped here; only extra columns of readable delivered
        // tables are reported, with names compared regardless of case.
        if (!q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(t.name)))
            continue;
        const QSqlRecord present = q.record();
        for (int i = 0; i < present.count(); ++i)
            if (std::none_of(t.columns.cbegin(), t.columns.cend(), [&](const data::ColumnDef &c) {
                    return c.name.compare(present.fieldName(i), Qt::CaseInsensitive) == 0;
                }))
                extra << QStringLiteral("column %1.%2").arg(t.name, present.fieldName(i));
    }
    return extra;
}

} // namespace backup

using namespace backup;

namespace {

bool ensureOpen(QSqlDatabase &db)
{
    if (db.isOpen())
        return true;
    if (!db.open())
        return false;
    // Tuning runs only on a connection this call opened.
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
    // isDir also rejects a path that names an existing file.
    return !f.isEmpty() && QDir().mkpath(f) && QFileInfo(f).isDir();
}

int sweepPartialBackups(const QString &folder, int staleAfterSeconds)
{
    const QDir dir(folder.trimmed());
    if (folder.trimmed().isEmpty() || !dir.exists())
        return 0;
    // A partial file and its journals go together, and only when all of them are stale.
    static const QStringList journals = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-staleAfterSeconds);
    QHash<QString, QList<QFileInfo>> groups;
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.back.part-*")}, QDir::Files | QDir::Hidden)) {
        QString base = f.fileName();
        // Stripping the journal suffix groups "x.back.part-ab12-wal" with "x.back.part-ab12".
        for (const QString &j : journals)
            if (base.endsWith(j))
                base.chop(j.size());
        groups[base] << f;
    }
    int removed = 0;
    for (const QList<QFileInfo> &group : std::as_const(groups)) {
        // One member written within the window keeps the whole group.
        if (std::any_of(group.cbegin(), group.cend(),
                        [&](const QFileInfo &f) { return f.lastModified().toUTC() >= staleBefore; }))
            continue;
        for (const QFileInfo &f : group)
            removed += QFile::remove(f.absoluteFilePath()) ? 1 : 0;
    }
    return removed;
}

BackupResult backupDatabaseTo(QSqlDatabase db, const QString &file)
{
    if (!ensureOpen(db))
        return failure(kBackupFailed, MsgError, db.lastError().text(), file);
    sweepPartialBackups(QFileInfo(file).absolutePath());
    if (data::engineOf(db) == Engine::PostgreSQL)
        return backupPg(db, file);
    return backupSqlite(db, file);
}

BackupResult backupDatabase(QSqlDatabase db, const QString &folder, QDate day)
{
    // A missing folder is refused, never created, and marked notWritten.
    if (!QFileInfo(folder.trimmed()).isDir()) {
        BackupResult r = failure(kBackupFailed, MsgError, QStringLiteral("no such folder: ") + folder);
        r.notWritten = true;
        return r;
    }
    return backupDatabaseTo(db, backupFilePath(folder, day));
}

BackupResult verifyBackupFile(QSqlDatabase db, const QString &file)
{
    if (!QFileInfo(file).isFile())
        return failure(kNotOurs, MsgError, QStringLiteral("no such file"), file);
    if (!ensureOpen(db))
        return failure(kRestoreFailed, MsgError, db.lastError().text(), file);
    if (data::engineOf(db) == Engine::PostgreSQL)
        return verifyPg(db, file);
    return verifySqlite(db, file);
}

BackupResult restoreDatabase(QSqlDatabase db, const QString &file, const QString &safetyFolder)
{
    if (!QFileInfo(file).isFile())
        return failure(kNotOurs, MsgError, QStringLiteral("no such file"), file);
    if (!ensureOpen(db))
        return failure(kRestoreFailed, MsgError, db.lastError().text(), file);
    // Without a safety folder, the safety copy goes beside the backup file.
    const QString folder = safetyFolder.trimmed().isEmpty() ? QFileInfo(file).absolutePath() : safetyFolder.trimmed();
    sweepPartialBackups(folder);
    // The safety file is named to the second, so two restores in the same second share a name.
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
    } else {
        const QString path = db.databaseName();
        // SQLite: the file is rewritten by CompactDatabase, so db is closed first and reopened
        // whatever the outcome.
        db.close();
        const bool ok = CompactDatabase(QFile::encodeName(path).constData(), password.toUtf8().constData()) == 1;
        const bool reopened = db.open();
        if (reopened)
            data::tuneConnection(db);
        // If reopened, the compaction failed; otherwise the reopen error is the detail.
        if (!ok || !reopened)
            return failure(failed, MsgError, reopened ? QStringLiteral("file in use or unreadable") : db.lastError().text(),
                           path);
    }
    BackupResult done{true, db.databaseName(), QStringLiteral("压缩数据库成功！"), MsgInfo, {}};
    // The stock check runs after a successful compaction on either engine and only adds a warning.
    done.stockWarning = stockCheckWarning(stock::checkStock(db));
    return done;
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
