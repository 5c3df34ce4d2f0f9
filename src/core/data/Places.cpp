/*
 * Works out where the program's settings, user data and report templates live. placesFor looks for
 * a share/velmora/Qr folder beside the program's folder: without it everything sits beside the
 * program, and with it settings and user files go to the generic writable locations from
 * QStandardPaths while delivered templates and samples are read from the shared folder.
 * programPlaces works this out once per run and prepares the user's folders. templateFile then
 * prefers a user's saved template over the delivered one.
 */
#include "Places.h"
#include "IniFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::data {

Places placesFor(const QString &programDir)
{
    const QDir program(programDir);
    // For a program in /usr/bin this cleans "/usr/bin/../share/velmora" down to
    // "/usr/share/velmora".
    const QString shared = QDir::cleanPath(program.filePath(QStringLiteral("../share/velmora")));
    Places p;
    p.installed = QFileInfo(shared + QStringLiteral("/Qr")).isDir();
    if (!p.installed) {
        p.configFile = program.filePath(QStringLiteral("Config.ini"));
        p.home = program.absolutePath();
        p.templates = program.filePath(QStringLiteral("Qr"));
        // Both template folders are the same here, so templateFile gives the same path whether or
        // not a saved copy exists.
        p.deliveredTemplates = p.templates;
        p.samples = p.home;
        return p;
    }
    // Generic rather than per-application locations: VelmoraGL, VelmoraSetup
    // and velmora carry different application names but share one place.
    const QString folder = QStringLiteral("/velmora");
    p.configFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + folder
        + QStringLiteral("/Config.ini");
    p.home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + folder;
    p.templates = p.home + QStringLiteral("/Qr");
    p.deliveredTemplates = shared + QStringLiteral("/Qr");
    p.samples = shared + QStringLiteral("/samples");
    return p;
}

QString Places::templateFile(const QString &name) const
{
    const QString file = u'/' + name + QStringLiteral(".json");
    const QString own = templates + file;
    // The delivered path is returned without checking that it exists.
    return QFileInfo::exists(own) ? own : deliveredTemplates + file;
}

const Places &programPlaces()
{
    // A function-local static is built on the first call only and under the language's own
    // initialisation guard, so the folders are created at most once.
    static const Places places = [] {
        Places p = placesFor(QCoreApplication::applicationDirPath());
        if (p.installed) {
            QDir().mkpath(QFileInfo(p.configFile).absolutePath());
            QDir().mkpath(p.home + QStringLiteral("/data"));
            // Only a missing file is written, so an existing Config.ini keeps its settings; the
            // new one gets an empty ds under config.
            if (!QFileInfo::exists(p.configFile))
                IniFile(p.configFile).writeString(QStringLiteral("config"), QStringLiteral("ds"), QString());
        }
        return p;
    }();
    return places;
}

} // namespace velmora::data
