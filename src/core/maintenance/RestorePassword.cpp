/*
 * Checks and changes the restore password kept in the ini file. The delivered value is used while
 * the entry is missing or no config is open. A stored value with the argon2 prefix is verified as
 * a hash, and any other value is compared as plain text. A change always stores a hash, and only
 * the super user may make one.
 */
#include "RestorePassword.h"
#include "access/PasswordHash.h"
#include "data/IniFile.h"

namespace velmora::maintenance {

namespace {
const QString kSection = QStringLiteral("config");
const QString kKey = QStringLiteral("restorepass");
const QString kDelivered = QStringLiteral("482957");
// The prefix of the hashes hashPassword writes; anything else is plain text.
const QString kHashPrefix = QStringLiteral("$argon2");

QString storedRestorePassword(const data::DataModule &dm)
{
    // Without a config object, the delivered value is used.
    return dm.config() ? dm.config()->readString(kSection, kKey, kDelivered) : kDelivered;
}
} // namespace

bool restorePasswordAccepted(const data::DataModule &dm, const QString &typed)
{
    const QString stored = storedRestorePassword(dm);
    // The value is trimmed only for the prefix test; verifyPassword gets it as stored.
    if (stored.trimmed().startsWith(kHashPrefix))
        return access::verifyPassword(typed, stored);
    // Plain text must match exactly, including case and spaces.
    return typed == stored;
}

access::PasswordChange changeRestorePassword(data::DataModule &dm, const QString &oldPassword,
                                             const QString &newPassword, const QString &confirmation)
{
    using access::PasswordChange;
    // The checks run in this order, so a user who is not the super user gets NoOperator before the
    // old password is tried.
    if (!dm.login.isSuperUser())
        return PasswordChange::NoOperator;
    if (!restorePasswordAccepted(dm, oldPassword))
        return PasswordChange::OldPasswordWrong;
    // Compared after trimming, but the untrimmed new password is hashed, so any surrounding spaces
    // become part of it.
    if (newPassword.trimmed() != confirmation.trimmed())
        return PasswordChange::ConfirmationDiffers;
    if (newPassword.trimmed().isEmpty())
        return PasswordChange::NewPasswordEmpty;
    const QString hash = access::hashPassword(newPassword);
    if (hash.isEmpty())
        return PasswordChange::HashFailed;
    if (!dm.config() || !dm.config()->writeString(kSection, kKey, hash))
        return PasswordChange::Failed;
    return PasswordChange::Changed;
}

} // namespace velmora::maintenance
