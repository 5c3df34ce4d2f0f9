#pragma once
#include "data/Messages.h"
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace velmora::maintenance {

// Outcome of a backup, restore or compaction; the caller shows message with kind.
struct BackupResult
{
    bool ok = false;
    QString file;    // the file written or read
    QString message;
    int kind = MsgInfo;
    QString detail;  // the engine's or tool's own words, for logs
    bool notWritten = false; // the backup file could not be written where asked
    // After a compaction: the stock check's warning (see stockCheckWarning),
    // empty when the stored stock agrees with the bills.
    QString stockWarning;
};

// "dp" + yyyymmdd + ".back" in folder.
QString backupFilePath(const QString &folder, QDate day = QDate::currentDate());

// Creates folder with every missing parent; false when that failed.
bool createBackupFolder(const QString &folder);

// Copies the database behind db (opened, of either engine) into file through
// the engine, replacing file only once the copy is complete. Other
// connections may go on writing meanwhile; the copy holds what was committed
// when it began.
BackupResult backupDatabaseTo(QSqlDatabase db, const QString &file);

// Removes what backups and restores killed midway left in folder: the
// "*.back.part-*" files and their journals once none of them has been
// written to for staleAfterSeconds (a running backup writes all the time).
// Finished backups never carry that suffix. Returns the number removed.
int sweepPartialBackups(const QString &folder, int staleAfterSeconds = 600);

// Today's (or day's) dated backup in folder, which must exist.
BackupResult backupDatabase(QSqlDatabase db, const QString &folder, QDate day = QDate::currentDate());

// Whether file is a sound backup of a database of this program, by the
// checks a restore makes before it replaces anything. ok false with the
// reason otherwise.
BackupResult verifyBackupFile(QSqlDatabase db, const QString &file);

// Replaces the database behind db with the backup in file. The file is first
// loaded beside the database and proven sound there: the engine's full
// integrity check, the program's tables only (no trigger, view, function or
// other object the program does not deliver; on PostgreSQL only the rows of
// the delivered tables are read, nothing of the file runs), every column the
// program needs once an older schema is brought up to date as the
// installation step does. Refused, with the database unchanged, when any of
// that fails, when another connection uses the database, or when the safety
// copy of the current database (written into safetyFolder, the backup file's
// folder when empty) fails. The replacement is one transaction of the engine:
// it lands whole or not at all. db is open again afterwards whenever possible.
BackupResult restoreDatabase(QSqlDatabase db, const QString &file, const QString &safetyFolder = {});

// Rewrites the database compactly. SQLite: closes db, compacts the file only
// when no other program holds it (the file is as it was on failure), reopens
// db. PostgreSQL: vacuums the database. Then checks the stored stock against
// the bills; a difference comes back in stockWarning, the compaction stays
// a success.
BackupResult compactDatabase(QSqlDatabase db, const QString &password = {});

// For scheduled runs without the program: open the database that a
// Config.ini ds names (resolved against programDir), then as above.
BackupResult backupDataSource(const QString &ds, const QString &programDir, const QString &folder,
                              QDate day = QDate::currentDate());
BackupResult restoreDataSource(const QString &ds, const QString &programDir, const QString &file,
                               const QString &safetyFolder = {});

} // namespace velmora::maintenance
