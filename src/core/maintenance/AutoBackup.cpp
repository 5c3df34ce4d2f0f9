#include "AutoBackup.h"

namespace velmora::maintenance {

bool autoBackupDue(int ibak, QDate today)
{
    switch (ibak) {
    case 1:
        return true;
    case 2:
        return today.dayOfWeek() == Qt::Monday;
    case 3:
        return today.day() == 1;
    default:
        return false;
    }
}

void AutoBackup(data::DataModule &)
{
    // The backup itself arrives with the backup window; until then a due
    // backup has nothing to write.
}

} // namespace velmora::maintenance
