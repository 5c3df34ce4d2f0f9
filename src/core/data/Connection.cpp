#include "Connection.h"
#include "Dialect.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace velmora::data {

QString resolveDataSource(const QString &ds, const QString &home)
{
    const QString t = ds.trimmed();
    if (t.isEmpty())
        return QDir(home).filePath(QStringLiteral("data/Velmora.db"));
    if (isPostgresAddress(t))
        return t;
    return QDir(home).absoluteFilePath(t);
}

bool isPostgresAddress(const QString &ds)
{
    return ds.trimmed().startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || ds.trimmed().startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Looks at a file read-only before any setting is written to it: a file
// that is not a database of this program stays byte for byte as it was.
bool isProgramDatabaseFile(const QString &path, const QString &connectionName, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return fail(error, QStringLiteral("not a database: ") + path);
    file.close();
    const QString probeName = connectionName + QStringLiteral("-probe");
    bool ours = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(driverFor(Engine::SQLite), probeName);
        // Without a write-ahead log beside it the file alone is the database:
        // read as unchanging, the engine creates no -wal or -shm next to it.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const bool logBeside = QFileInfo::exists(absolute + QStringLiteral("-wal"));
        probe.setDatabaseName(logBeside ? absolute
                                        : QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)
                                              + QStringLiteral("?immutable=1"));
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=15000"));
        if (!probe.open()) {
            fail(error, probe.lastError().text());
        } else {
            QSqlQuery q(probe);
            ours = q.exec(QStringLiteral("select count(*) from SysInfo")) && q.next();
            if (!ours)
                fail(error, q.lastError().text());
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(probeName);
    return ours;
}

} // namespace

bool setConnectionTarget(QSqlDatabase &db, const QString &ds, bool fileMustExist, QString *error)
{
    if (isPostgresAddress(ds)) {
        const QUrl url(ds.trimmed());
        if (!url.isValid() || url.path().size() < 2)
            return fail(error, QStringLiteral("bad address: ") + ds);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        return true;
    }
    const QFileInfo file(ds);
    if (fileMustExist && !file.isFile())
        return fail(error, QStringLiteral("no such file: ") + ds);
    db.setDatabaseName(file.absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    return true;
}

QSqlDatabase openDatabase(const QString &ds, const QString &connectionName, QString *error)
{
    const Engine engine = isPostgresAddress(ds) ? Engine::PostgreSQL : Engine::SQLite;
    QSqlDatabase db = QSqlDatabase::addDatabase(driverFor(engine), connectionName);
    bool ok = setConnectionTarget(db, ds, true, error);
    if (ok && engine == Engine::SQLite)
        ok = isProgramDatabaseFile(db.databaseName(), connectionName, error);
    if (ok && !db.open())
        ok = fail(error, db.lastError().text());
    if (ok) {
        tuneConnection(db);
        QSqlQuery q(db);
        // A file that is not one of ours counts as no database.
        if (!q.exec(QStringLiteral("select count(*) from SysInfo")))
            ok = fail(error, q.lastError().text());
    }
    if (!ok) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return db;
}

void tuneConnection(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (engineOf(db) == Engine::PostgreSQL) {
        // Statistics statements are costed high enough for the server to
        // compile them, which takes longer than running them; their sorts
        // and groupings fit in memory instead of spilling to disk.
        q.exec(QStringLiteral("SET jit = off"));
        q.exec(QStringLiteral("SET work_mem = '64MB'"));
        return;
    }
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    installTextFold(db);
}

} // namespace velmora::data
