#pragma once
#include "data/DataModule.h"
#include <QList>
#include <QStringList>

namespace velmora::access {

// Outcome of an administration save or delete: ok, or the message to show
// (with its kind) and which field to put the focus on.
struct AdminResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QString focus; // objectName of the field at fault, if any
    static AdminResult success() { return {true, {}, 0, {}}; }
};

struct OperatorRecord
{
    QString code;
    QString name;
    QString password;      // as typed; empty in edit mode keeps the stored one
    QString roleName;
    QString memo;
    bool disabled = false;
    bool rights[5] = {true, true, true, true, true}; // new, edit, delete, audit, design
};

struct RoleRecord
{
    QString code;
    QString name;
    QString memo;
    bool disabled = false;
    QStringList permissionNames; // names from Limits, in list order
};

// Operator editor save; originalCode empty means a new operator.
AdminResult saveOperator(data::DataModule &dm, const OperatorRecord &rec, const QString &originalCode);
// Role editor save; originalCode empty means a new role.
AdminResult saveRole(data::DataModule &dm, const RoleRecord &rec, const QString &originalCode);

// Deletes are the super user's alone, whatever the screen shows.
AdminResult deleteOperator(data::DataModule &dm, const QString &code);
AdminResult deleteRole(data::DataModule &dm, const QString &code);

OperatorRecord loadOperator(data::DataModule &dm, const QString &code, bool *found = nullptr);
RoleRecord loadRole(data::DataModule &dm, const QString &code, bool *found = nullptr);
QStringList enabledRoleNames(data::DataModule &dm);
QStringList offeredPermissionNames(data::DataModule &dm);

// One row of the administration window's lists.
struct OperatorRow
{
    QString code;
    QString name;
    QString roleName; // empty when the role is gone
    QString memo;
    bool disabled = false;
};

struct RoleRow
{
    QString code;
    QString name;
    QString memo;
    bool disabled = false;
};

QList<OperatorRow> operatorList(data::DataModule &dm);
QList<RoleRow> roleList(data::DataModule &dm);

// Why a delete would be refused, asked before the question is put; the
// deletes themselves check again.
AdminResult checkOperatorDelete(const data::DataModule &dm, const QString &code);
AdminResult checkRoleDelete(const data::DataModule &dm);

enum class PasswordChange {
    NoOperator,
    OldPasswordWrong,
    ConfirmationDiffers,
    NewPasswordEmpty, // only when an empty one is not allowed
    HashFailed,       // nothing written
    Changed,
    Failed,
};
// emptyAllowed false: a new password of blanks or nothing is refused (the
// prompt after a login with an empty password).
PasswordChange changePassword(data::DataModule &dm, const QString &operCode, const QString &oldPassword,
                              const QString &newPassword, const QString &confirmation, bool emptyAllowed = true);

} // namespace velmora::access
