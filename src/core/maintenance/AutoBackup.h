#pragma once
#include "Backup.h"
#include "data/DataModule.h"
#include <QDate>
#include <QObject>
#include <functional>

namespace velmora::maintenance {

// ibak 1: every start; 2: Mondays; 3: the first of the month.
bool autoBackupDue(int ibak, QDate today);

// The backup folder kept in SysInfo, trimmed.
QString backupFolder(data::DataModule &dm);

// Folder to SysInfo, then the mode to the data module and Config.ini. Not
// ok: the message to show; when only Config.ini failed, the folder is saved
// and the mode holds for this run.
BackupResult saveBackupSettings(data::DataModule &dm, const QString &folder, int ibak);

// Copies db into file on a connection of its own in a worker thread, so the
// caller's thread goes on; done runs on context's thread with the outcome.
void startBackupInBackground(QSqlDatabase db, const QString &file, QObject *context,
                             std::function<void(const BackupResult &)> done);

} // namespace velmora::maintenance
