#pragma once
#include "access/OperatorAdmin.h"
#include "data/DataModule.h"

namespace velmora::maintenance {

// The password a restore asks for, kept in Config.ini as config/restorepass:
// the hash this program writes when it is changed, or a plain value (the
// delivered one while the entry is missing, or one an administrator typed
// into the file).
bool restorePasswordAccepted(const data::DataModule &dm, const QString &typed);

// The super user replaces it, giving the present one; the new one, never
// empty, is written as a hash. Failed: Config.ini could not be written, the
// old password stays in force.
access::PasswordChange changeRestorePassword(data::DataModule &dm, const QString &oldPassword,
                                             const QString &newPassword, const QString &confirmation);

} // namespace velmora::maintenance
