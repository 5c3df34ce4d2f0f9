#include "Ostrakon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#endif

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes

bool looksLikeSqlite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(sizeof kSqliteMagic);
    return head == QByteArray(kSqliteMagic, sizeof kSqliteMagic);
}

// Whether any process we may look at has the file open, this one included.
// An idle SQLite connection in rollback-journal mode holds no lock, so the
// lock test alone would miss it and its later writes would go to the
// replaced file.
bool openedElsewhere(const QString &path)
{
#if defined(Q_OS_LINUX)
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return true;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat opened;
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &opened) == 0
                && opened.st_dev == target.st_dev && opened.st_ino == target.st_ino)
                return true;
        }
    }
#else
    Q_UNUSED(path);
#endif
    return false;
}

bool run(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

bool copyInto(QSaveFile &target, const QString &sourcePath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Leftovers of the old file's write-ahead log: the next opener would replay
// them onto the compacted file, whatever its header says.
bool removeLogFiles(const QString &path)
{
    bool ok = true;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString log = path + QLatin1String(suffix);
        if (QFileInfo::exists(log))
            ok = QFile::remove(log) && ok;
    }
    return ok;
}

// Compacts into target's (uncommitted) sibling file, under an exclusive lock
// on the source that lasts until db is closed.
bool compactInto(QSqlDatabase &db, const QString &path, QSaveFile &target)
{
    // Busy at once instead of waiting: a connection that holds the file
    // means it is in use.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;

    // In WAL mode every open connection keeps a shared lock, so this fails
    // while another one is open; in exclusive locking mode the lock is then
    // held until the close.
    if (!run(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
        || !run(db, QStringLiteral("BEGIN EXCLUSIVE")) || !run(db, QStringLiteral("COMMIT")))
        return false;

    QTemporaryFile compacted(QDir::tempPath() + QStringLiteral("/~CPXXXXXX.db"));
    if (!compacted.open())
        return false;
    compacted.close();  // VACUUM INTO accepts the empty file that reserves the name

    {
        // Reads committed WAL content too.
        QSqlQuery vacuum(db);
        if (!vacuum.prepare(QStringLiteral("VACUUM INTO ?")))
            return false;
        vacuum.addBindValue(compacted.fileName());
        if (!vacuum.exec())
            return false;
    }
    return target.open(QIODevice::WriteOnly) && copyInto(target, compacted.fileName());
}

} // namespace

extern "C" OSTRAKON_API int CompactDatabase(const char *path, const char *password)
{
    Q_UNUSED(password);  // SQLite files carry no password
    if (!path || !*path)
        return 0;
    const QString file = QString::fromUtf8(path);
    const QFileInfo info(file);
    if (!info.isFile() || !looksLikeSqlite(file) || openedElsewhere(file))
        return 0;

    // Written beside the source and renamed over it only on commit, so a
    // failure anywhere leaves the source whole.
    QSaveFile target(file);
    target.setDirectWriteFallback(false);

    const QString connection = QStringLiteral("ostrakon-compact-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        ok = compactInto(db, file, target);
        // Closing as the last connection folds the log into the old file,
        // which the swap then discards.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    // Nothing may have opened the old file since the lock went; then no one
    // can be using its log either.
    ok = ok && !openedElsewhere(file) && removeLogFiles(file) && target.commit();
    if (!ok)
        target.cancelWriting();
    return ok ? 1 : 0;
}
