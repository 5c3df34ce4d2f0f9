// Installation step: creates the program's database from the delivered
// schema and seed, or brings one made by an earlier version up to them.
// Usage: VelmoraSetup [file-or-postgresql-address]
#include "data/Connection.h"
#include "data/DatabaseInstaller.h"
#include "data/Dialect.h"
#include "data/report/ReportDefaults.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QFile>
#include <cstdio>

using namespace velmora;
using namespace velmora::data;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Every template name has a printable layout, even where the delivered
    // file went missing.
    QString templateError;
    const QString qr = QDir(app.applicationDirPath()).filePath(QStringLiteral("Qr"));
    QDir().mkpath(qr);
    report::writeMissingTemplates(qr, nullptr, &templateError);
    if (!templateError.isEmpty())
        std::fprintf(stderr, "report templates: %s\n", qPrintable(templateError));
    const QString ds = resolveDataSource(args.value(0), app.applicationDirPath());
    const bool postgres = isPostgresAddress(ds);

    const bool fileExists = !postgres && QFileInfo(ds).exists() && QFileInfo(ds).size() > 0;
    if (!postgres && !fileExists)
        QDir().mkpath(QFileInfo(ds).absolutePath());

    QSqlDatabase db = QSqlDatabase::addDatabase(driverFor(postgres ? Engine::PostgreSQL : Engine::SQLite),
                                                QStringLiteral("setup"));
    QString error;
    if (!setConnectionTarget(db, ds, false, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(ds), qPrintable(db.lastError().text()));
        return 1;
    }
    if (fileExists || (postgres && isInstalled(db))) {
        const UpgradeResult u = upgradeDatabase(db);
        const UndeliveredObjects foreign = u.ok ? undeliveredObjects(db) : UndeliveredObjects{};
        db.close();
        if (!u.ok) {
            std::fprintf(stderr, "upgrade of %s failed, nothing was changed: %s\n", qPrintable(ds), qPrintable(u.error));
            return 1;
        }
        for (const QString &note : u.notes)
            std::fprintf(stderr, "note: %s\n", qPrintable(note));
        if (u.upToDate())
            std::printf("%s is up to date.\n", qPrintable(ds));
        else
            std::printf("upgraded %s: %s\n", qPrintable(ds), qPrintable(u.summary()));
        // Code or objects that came in from outside run with every save:
        // name them, so someone removes what does not belong.
        if (!foreign.ok)
            std::fprintf(stderr, "warning: cannot list the objects of %s: %s\n", qPrintable(ds), qPrintable(foreign.error));
        for (const QString &object : foreign.objects)
            std::fprintf(stderr, "warning: %s holds %s, which Velmora does not deliver\n", qPrintable(ds),
                         qPrintable(object));
        return 0;
    }
    const InstallResult r = installDatabase(db);
    db.close();
    if (!r.ok) {
        std::fprintf(stderr, "installation failed: %s\n", qPrintable(r.error));
        if (!postgres)
            QFile::remove(ds);
        return 1;
    }
    std::printf("created %s\n", qPrintable(ds));
    return 0;
}
