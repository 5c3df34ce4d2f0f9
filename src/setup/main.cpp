// Installation step: creates the program's database from the delivered
// schema and seed, or brings one made by an earlier version up to them.
// Usage: VelmoraSetup [file-or-postgresql-address]
#include "data/Connection.h"
#include "data/DatabaseSetup.h"
#include "data/Places.h"
#include "data/report/ReportDefaults.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace velmora;
using namespace velmora::data;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const Places &places = programPlaces();
    // Every template name has a printable layout, even where the delivered
    // file went missing. Installed, the package's folder is complete and
    // read-only, and a generated copy in the user's folder would hide it.
    if (!places.installed) {
        QString templateError;
        QDir().mkpath(places.templates);
        report::writeMissingTemplates(places.templates, nullptr, &templateError);
        if (!templateError.isEmpty())
            std::fprintf(stderr, "report templates: %s\n", qPrintable(templateError));
    }
    const SetupResult r = setUpDatabase(resolveDataSource(args.value(0), places.home));
    for (const QString &note : r.notes)
        std::fprintf(stderr, "note: %s\n", qPrintable(note));
    for (const QString &warning : r.warnings)
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning));
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(r.outcome));
    return 0;
}
