/*
 * Decides between installing and upgrading a database and reports what happened as a SetupResult.
 * setUpDatabase registers a temporary named connection, and setUpOn points it at the data source.
 * A non-empty file, or a PostgreSQL database that already holds the program's tables, is upgraded
 * and then checked for objects the program does not deliver. Anything else gets a fresh
 * installation. The connection is closed before setUpOn returns and removed by name afterwards.
 */
#include "DatabaseSetup.h"
#include "Connection.h"
#include "DatabaseInstaller.h"
#include "Dialect.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace velmora::data {

namespace {
const QString kConnection = QStringLiteral("setup");

SetupResult setUpOn(QSqlDatabase db, const QString &ds, bool postgres, bool fileExists)
{
    SetupResult r;
    QString error;
    if (!setConnectionTarget(db, ds, false, &error)) {
        r.error = error;
        return r;
    }
    if (!db.open()) {
        r.error = QStringLiteral("cannot open %1: %2").arg(ds, db.lastError().text());
        return r;
    }
    // A PostgreSQL database without the program's tables counts as empty and is installed into.
    if (fileExists || (postgres && isInstalled(db))) {
        const UpgradeResult u = upgradeDatabase(db);
        // Foreign objects are only listed after a successful upgrade.
        const UndeliveredObjects foreign = u.ok ? undeliveredObjects(db) : UndeliveredObjects{};
        db.close();
        if (!u.ok) {
            r.error = QStringLiteral("upgrade of %1 failed, nothing was changed: %2").arg(ds, u.error);
            return r;
        }
        r.ok = true;
        r.notes = u.notes;
        r.outcome = u.upToDate() ? QStringLiteral("%1 is up to date.").arg(ds)
                                 : QStringLiteral("upgraded %1: %2").arg(ds, u.summary());
        // Code or objects that came in from outside run with every save:
        // name them, so someone removes what does not belong.
        if (!foreign.ok)
            r.warnings << QStringLiteral("cannot list the objects of %1: %2").arg(ds, foreign.error);
        for (const QString &object : foreign.objects)
            r.warnings << QStringLiteral("%1 holds %2, which Velmora does not deliver").arg(ds, object);
        return r;
    }
    const InstallResult installed = installDatabase(db);
    db.close();
    if (!installed.ok) {
        r.error = QStringLiteral("installation failed: ") + installed.error;
        // Removing the SQLite file means the next run finds no non-empty file and installs afresh
        // rather than upgrading a half-built database.
        if (!postgres)
            QFile::remove(ds);
        return r;
    }
    r.ok = true;
    r.outcome = QStringLiteral("created ") + ds;
    return r;
}
} // namespace

SetupResult setUpDatabase(const QString &ds)
{
    const bool postgres = isPostgresAddress(ds);
    // A zero-byte file counts as new, so it is installed into rather than upgraded.
    const bool fileExists = !postgres && QFileInfo(ds).exists() && QFileInfo(ds).size() > 0;
    if (!postgres && !fileExists)
        QDir().mkpath(QFileInfo(ds).absolutePath());
    SetupResult r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverFor(postgres ? Engine::PostgreSQL : Engine::SQLite),
                                                    kConnection);
        r = setUpOn(db, ds, postgres, fileExists);
    }
    QSqlDatabase::removeDatabase(kConnection);
    return r;
}

} // namespace velmora::data
