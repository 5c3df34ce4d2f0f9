#pragma once
#include <QString>
#include <QStringList>

namespace velmora::data {

// What the installation step did: one line of outcome ("created ...",
// "... is up to date.", "upgraded ...: ..."), the upgrade's notes, or why it
// failed (nothing changed then; a file it began is removed).
struct SetupResult
{
    bool ok = false;
    QString outcome;
    QStringList notes;
    QStringList warnings; // objects in the database the program does not deliver
    QString error;
};

// The installation step that VelmoraSetup runs and the installed program runs
// at every start: a new database from the delivered schema at ds (a file, or
// an empty PostgreSQL database), or one made by an earlier version brought up
// to the delivered schema.
SetupResult setUpDatabase(const QString &ds);

} // namespace velmora::data
