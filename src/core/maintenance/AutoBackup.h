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

// Mode to Config.ini and the data module, folder to SysInfo.
bool saveBackupSettings(data::DataModule &dm, const QString &folder, int ibak);

// The password that a restore asks for: config/restorepass of Config.ini,
// the delivered value when the entry is missing.
QString restorePassword(const data::DataModule &dm);

// Copies db into file on a connection of its own in a worker thread, so the
// caller's thread goes on; done runs on context's thread with the outcome.
void startBackupInBackground(QSqlDatabase db, const QString &file, QObject *context,
                             std::function<void(const BackupResult &)> done);

} // namespace velmora::maintenance
