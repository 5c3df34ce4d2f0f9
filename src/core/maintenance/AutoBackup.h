#pragma once
#include "data/DataModule.h"
#include <QDate>

namespace velmora::maintenance {

// ibak 1: every start; 2: Mondays; 3: the first of the month.
bool autoBackupDue(int ibak, QDate today);

// Backs the database up into the backup folder; the backup window sets it up.
void AutoBackup(data::DataModule &dm);

} // namespace velmora::maintenance
