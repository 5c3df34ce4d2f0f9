#pragma once
#include <QString>

namespace velmora::data {

// Where the program keeps its files. Run from a build folder everything sits
// beside the program: Config.ini, data/, Qr/ and the sample workbooks.
// Installed (the program in bin/ beside share/velmora/) the delivered
// templates and samples are read from share/velmora, and each user's
// settings, database and changed templates live in the XDG config and data
// folders, so the package can be removed or replaced without touching them.
struct Places
{
    bool installed = false;
    QString configFile;          // Config.ini
    QString home;                // data/Velmora.db and relative ds paths resolve here
    QString templates;           // report templates the user saves
    QString deliveredTemplates;  // report templates that came with the program
    QString samples;             // folder of the import sample workbooks

    // The user's saved copy of a template, else the delivered one.
    QString templateFile(const QString &name) const;
};

Places placesFor(const QString &programDir);

// The places of the running program. Installed, the first call creates the
// user's folders and a Config.ini that names the embedded database.
const Places &programPlaces();

} // namespace velmora::data
