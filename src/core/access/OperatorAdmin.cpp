/*
 * Saving, loading, listing and deleting operators and roles, and changing an operator's password,
 * against OperList, PartList, PartLimit and Limits. Saves check their input in a fixed order and
 * answer an AdminResult with the message, its kind and the field to focus at the first failure;
 * only after all checks pass do they write, inside one transaction where several statements are
 * involved. Deletes repeat the refusal checks the window asks before its question. Passwords reach
 * the table only as hashes from hashPassword.
 */
#include "OperatorAdmin.h"
#include "Login.h"
#include "PasswordHash.h"
#include "data/Messages.h"
#include "data/Transaction.h"
#include <QSqlQuery>

namespace velmora::access {

namespace {
// Shared by both saves when a statement or the commit fails.
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
const QString kHashFailed = QStringLiteral("密码加密失败，未能保存，请重试！");

// Builds a failed result; focus stays empty for messages that point at no field.
AdminResult refuse(const QString &text, int kind, const QString &focus = {})
{
    return {false, text, kind, focus};
}

// Every write goes through here, and its success flag feeds the ok chains below.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    return data::DataModule::run(q, sql, binds);
}
} // namespace

AdminResult saveOperator(data::DataModule &dm, const OperatorRecord &rec, const QString &originalCode)
{
    // With an original code, the row id is looked up once by that old code and every update
    // targets the id, so the code itself may change during an edit.
    const bool editing = !originalCode.isEmpty();
    const QString code = rec.code.trimmed();
    int id = 0;
    if (editing)
        id = dm.QueryInteger(QStringLiteral("select F_ID from OperList where F_Code = ?"), {originalCode});
    if (code.isEmpty())
        return refuse(QStringLiteral("操作员编号不能为空！"), MsgInfo, QStringLiteral("edtCode"));
    // A typed role must name an existing one; an empty role code would leave
    // the operator half-made.
    const QString partCode = rec.roleName.trimmed().isEmpty()
        ? QString()
        : dm.QueryText(QStringLiteral("select F_Code from PartList where F_Name = ?"), {rec.roleName.trimmed()});
    // A blank role name and a name with no matching PartList row both end here with an empty
    // partCode.
    if (partCode.trimmed().isEmpty())
        return refuse(QStringLiteral("角色类型不能为空，请选择角色！"), MsgInfo, QStringLiteral("cbbPart"));
    const int clash = dm.QueryInteger(QStringLiteral("select F_ID from OperList where F_Code = ?"), {code});
    // A clash is allowed only with the row being edited: editing id 7 and keeping its code finds
    // clash 7 and passes, while renaming it to a code held by id 9 is refused.
    if (clash > 0 && (!editing || clash != id))
        return refuse(QStringLiteral("操作员编号重复!"), MsgInfo, QStringLiteral("edtCode"));
    // Runs after the duplicate check, so a clash is reported first; it refuses editing the super
    // user's row and also giving an edited operator that code.
    if (editing && (originalCode.trimmed() == kSuperUser || code == kSuperUser))
        return refuse(QStringLiteral("此用户为系统专用用户，不能被编辑！"), MsgWarning);
    // Blanks only would count as an empty password at the login.
    if (!rec.password.isEmpty() && rec.password.trimmed().isEmpty())
        return refuse(QStringLiteral("密码不能只由空格组成，请重新输入！"), MsgInfo, QStringLiteral("edtPassWord"));
    // In edit mode an empty box keeps the stored password.
    const bool writePassword = !editing || !rec.password.isEmpty();
    // Hashing happens before the transaction opens, so a failed hash writes nothing; a new
    // operator with an empty password gets the hash of the empty text.
    const QString hash = writePassword ? hashPassword(rec.password) : QString();
    if (writePassword && hash.isEmpty())
        return refuse(kHashFailed, MsgError, QStringLiteral("edtPassWord"));

    // If the transaction did not become active, ok starts false and every statement is skipped.
    data::Transaction tx(dm.db());
    QSqlQuery q(dm.db());
    // Rights bind in the order new, edit, delete, check, set, matching the column lists of both
    // statements.
    const QVariantList rights = {rec.rights[0], rec.rights[1], rec.rights[2], rec.rights[3], rec.rights[4]};
    bool ok = tx.isActive();
    if (ok && !editing) {
        ok = exec(q,
                  QStringLiteral("insert into OperList(F_Code, F_Name, F_PassWord, F_PartCode, F_Mem, F_Flag, "
                                 "F_new, F_edit, F_del, F_check, F_set) values(?,?,?,?,?,?,?,?,?,?,?)"),
                  QVariantList{code, rec.name.trimmed(), hash, partCode, rec.memo.trimmed(),
                               rec.disabled}
                      + rights);
    } else if (ok) {
        // Each false result stops the chain, so a failed update skips the password write.
        ok = exec(q,
                  QStringLiteral("update OperList set F_Name = ?, F_PartCode = ?, F_Mem = ?, F_Flag = ?, "
                                 "F_new = ?, F_edit = ?, F_del = ?, F_check = ?, F_set = ? where F_ID = ?"),
                  QVariantList{rec.name.trimmed(), partCode, rec.memo.trimmed(), rec.disabled} + rights
                      + QVariantList{id});
        // Kept as its own statement so the stored hash stays untouched when the edit box was left
        // empty.
        if (ok && writePassword)
            ok = exec(q, QStringLiteral("update OperList set F_PassWord = ? where F_ID = ?"), {hash, id});
    }
    // Commit is only tried when every statement succeeded.
    if (!ok || !tx.commit())
        return refuse(kSaveFailed, MsgError);
    return AdminResult::success();
}

// Same check-then-write pattern as saveOperator, without the super-user and role checks; the
// role's PartLimit rows are replaced inside the same transaction.
AdminResult saveRole(data::DataModule &dm, const RoleRecord &rec, const QString &originalCode)
{
    const bool editing = !originalCode.isEmpty();
    const QString code = rec.code.trimmed();
    int id = 0;
    if (editing)
        id = dm.QueryInteger(QStringLiteral("select F_ID from PartList where F_Code = ?"), {originalCode});
    if (code.isEmpty())
        return refuse(QStringLiteral("角色编号不能为空！"), MsgInfo, QStringLiteral("edtPartCode"));
    const int clash = dm.QueryInteger(QStringLiteral("select F_ID from PartList where F_Code = ?"), {code});
    if (clash > 0 && (!editing || clash != id))
        return refuse(QStringLiteral("角色编号重复!"), MsgInfo, QStringLiteral("edtPartCode"));

    data::Transaction tx(dm.db());
    QSqlQuery q(dm.db());
    bool ok = tx.isActive();
    if (ok && !editing)
        ok = exec(q, QStringLiteral("insert into PartList(F_Code, F_Name, F_Mem, F_Flag) values(?,?,?,?)"),
                  {code, rec.name.trimmed(), rec.memo.trimmed(), rec.disabled});
    else if (ok)
        ok = exec(q, QStringLiteral("update PartList set F_Name = ?, F_Mem = ?, F_Flag = ? where F_ID = ?"),
                  {rec.name.trimmed(), rec.memo.trimmed(), rec.disabled, id});
    // Permissions are rebuilt from scratch: all rows under the saved code are deleted, then one
    // insert per name.
    if (ok)
        ok = exec(q, QStringLiteral("delete from PartLimit where F_PartCode = ?"), {code});
    for (const QString &name : rec.permissionNames) {
        if (!ok)
            break;
        // The insert-select maps a name to its Limits code; a name with no match adds nothing and
        // still counts as success, and a name matching several Limits rows adds one row per match.
        ok = exec(q,
                  QStringLiteral("insert into PartLimit(F_PartCode, F_LmtCode) "
                                 "select ?, F_Code from Limits where F_Name = ?"),
                  {code, name});
    }
    if (!ok || !tx.commit())
        return refuse(kSaveFailed, MsgError);
    return AdminResult::success();
}

// Only the super-user code is special here; any other code then needs a super-user login through
// checkRoleDelete.
AdminResult checkOperatorDelete(const data::DataModule &dm, const QString &code)
{
    if (code.trimmed() == kSuperUser)
        return refuse(QStringLiteral("此用户为系统专用用户，不能被删除！"), MsgWarning);
    return checkRoleDelete(dm);
}

// Decided by the logged-in operator, not by the row being deleted.
AdminResult checkRoleDelete(const data::DataModule &dm)
{
    if (!dm.login.isSuperUser())
        return refuse(QStringLiteral("只有系统超级用户才能删除！"), MsgWarning);
    return AdminResult::success();
}

AdminResult deleteOperator(data::DataModule &dm, const QString &code)
{
    // Checked again here, so a caller that skips the ask still cannot delete.
    if (AdminResult r = checkOperatorDelete(dm, code); !r.ok)
        return r;
    QSqlQuery q(dm.db());
    // There is no existence check: a code with no row deletes nothing and still answers success.
    if (!exec(q, QStringLiteral("delete from OperList where F_Code = ?"), {code.trimmed()}))
        return refuse(QStringLiteral("删除操作失败，请检查数据连接... "), MsgError);
    return AdminResult::success();
}

AdminResult deleteRole(data::DataModule &dm, const QString &code)
{
    if (AdminResult r = checkRoleDelete(dm); !r.ok)
        return r;
    data::Transaction tx(dm.db());
    QSqlQuery q(dm.db());
    // The && chain stops at the first failure, and commit is only reached after both deletes
    // succeed.
    const bool ok = tx.isActive()
        && exec(q, QStringLiteral("delete from PartList where F_Code = ?"), {code.trimmed()})
        && exec(q, QStringLiteral("delete from PartLimit where F_PartCode = ?"), {code.trimmed()})
        && tx.commit();
    if (!ok)
        return refuse(QStringLiteral("删除操作失败，请检查数据连接... "), MsgError);
    return AdminResult::success();
}

// Joins the role name in, so a role that no longer exists gives an empty roleName; when nothing is
// found the record keeps its defaults, with all five rights true.
OperatorRecord loadOperator(data::DataModule &dm, const QString &code, bool *found)
{
    OperatorRecord rec;
    QSqlQuery q(dm.db());
    const bool ok = dm.OpenSql(
        QStringLiteral("select O.F_Code, O.F_Name, P.F_Name, O.F_Mem, O.F_Flag, O.F_new, O.F_edit, O.F_del, "
                       "O.F_check, O.F_set from OperList as O left join PartList as P on O.F_PartCode = P.F_Code "
                       "where O.F_Code = ?"),
        q, {code});
    // found may be null, in which case only the returned record tells the caller anything.
    if (found)
        *found = ok && q.first();
    if (ok && q.first()) {
        rec.code = q.value(0).toString();
        rec.name = q.value(1).toString();
        rec.roleName = q.value(2).toString();
        rec.memo = q.value(3).toString();
        rec.disabled = q.value(4).toBool();
        // Columns 5 to 9 map to rights[0] to rights[4] in the order new, edit, delete, check, set.
        for (int i = 0; i < 5; ++i)
            rec.rights[i] = q.value(5 + i).toBool();
    }
    return rec;
}

RoleRecord loadRole(data::DataModule &dm, const QString &code, bool *found)
{
    RoleRecord rec;
    QSqlQuery q(dm.db());
    bool ok = dm.OpenSql(QStringLiteral("select F_Code, F_Name, F_Mem, F_Flag from PartList where F_Code = ?"), q,
                         {code});
    if (found)
        *found = ok && q.first();
    if (ok && q.first()) {
        rec.code = q.value(0).toString();
        rec.name = q.value(1).toString();
        rec.memo = q.value(2).toString();
        rec.disabled = q.value(3).toBool();
    }
    // Runs whether or not the role row was found, reusing q; it lists only names of Limits rows
    // whose flag is true, sorted by Limits code.
    ok = dm.OpenSql(QStringLiteral("select L.F_Name from PartLimit as P left join Limits as L "
                                   "on P.F_LmtCode = L.F_Code where P.F_PartCode = ? and L.F_Flag = ? "
                                   "order by L.F_Code"),
                    q, {code, true});
    while (ok && q.next())
        rec.permissionNames << q.value(0).toString();
    return rec;
}

// Here a false flag marks an enabled role, the opposite sense of the Limits flag used below.
QStringList enabledRoleNames(data::DataModule &dm)
{
    return dm.FillComboItems(QStringLiteral("select F_Name from PartList where F_Flag = ? order by F_Code"), {false});
}

QStringList offeredPermissionNames(data::DataModule &dm)
{
    return dm.FillComboItems(QStringLiteral("select F_Name from Limits where F_Flag = ? order by F_Code"), {true});
}

// One forward pass is enough; rows come out in F_ID order, and a failed query gives an empty list.
QList<OperatorRow> operatorList(data::DataModule &dm)
{
    QList<OperatorRow> rows;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!dm.OpenSql(QStringLiteral("select O.F_Code, O.F_Name, P.F_Name, O.F_Mem, O.F_Flag from OperList as O "
                                   "left join PartList as P on O.F_PartCode = P.F_Code order by O.F_ID"),
                    q))
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toBool()});
    return rows;
}

QList<RoleRow> roleList(data::DataModule &dm)
{
    QList<RoleRow> rows;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!dm.OpenSql(QStringLiteral("select F_Code, F_Name, F_Mem, F_Flag from PartList order by F_ID"), q))
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool()});
    return rows;
}

// Checks run in this order: the operator exists, the old password matches, the new one and its
// confirmation agree once trimmed ("abc " matches "abc"), emptiness when not allowed, then the
// hash; only then is the single update run, with no transaction.
PasswordChange changePassword(data::DataModule &dm, const QString &operCode, const QString &oldPassword,
                              const QString &newPassword, const QString &confirmation, bool emptyAllowed)
{
    QSqlQuery q(dm.db());
    if (!dm.OpenSql(QStringLiteral("select F_ID, F_PassWord from OperList where F_Code = ?"), q, {operCode})
        || !q.next())
        return PasswordChange::NoOperator;
    const qint64 id = q.value(0).toLongLong();
    if (!verifyPassword(oldPassword, q.value(1).toString()))
        return PasswordChange::OldPasswordWrong;
    if (newPassword.trimmed() != confirmation.trimmed())
        return PasswordChange::ConfirmationDiffers;
    if (!emptyAllowed && newPassword.trimmed().isEmpty())
        return PasswordChange::NewPasswordEmpty;
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty())
        return PasswordChange::HashFailed;
    // The select is finished before the update runs on a second query over the same connection.
    q.finish();
    QSqlQuery u(dm.db());
    if (!exec(u, QStringLiteral("update OperList set F_PassWord = ? where F_ID = ?"), {hash, id}))
        return PasswordChange::Failed;
    return PasswordChange::Changed;
}

} // namespace velmora::access
