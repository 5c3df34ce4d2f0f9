/*
 * Login and rights lookups against the OperList, PartLimit and SysInfo tables through the
 * DataModule. checkLogin decides whether a code and password may enter, then completeLogin fills
 * dm.login with the operator's code, name, role, five rights and company caption, and
 * HasPermission later tests single permission codes against that stored role. The lookups by
 * operator code trim the code first, so a code typed with blanks around it matches its stored
 * form.
 */
#include "Login.h"
#include "PasswordHash.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora::access {

QString operatorName(data::DataModule &dm, const QString &code)
{
    return dm.QueryText(QStringLiteral("select F_Name from OperList where F_Code = ?"), {code.trimmed()});
}

LoginCheck checkLogin(data::DataModule &dm, const QString &code, const QString &typedPassword)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return LoginCheck::EmptyCode;
    QSqlQuery q(dm.db());
    // An operator whose stored name is blank counts as unknown, the same as a missing row or a
    // failed query.
    if (!dm.OpenSql(QStringLiteral("select F_Name, F_PassWord, F_Flag from OperList where F_Code = ?"), q, {c})
        || !q.next() || q.value(0).toString().trimmed().isEmpty())
        return LoginCheck::UnknownOperator;
    // The flag column marks a disabled operator; the super-user code is exempt, so it is never
    // refused as disabled.
    if (c != kSuperUser && q.value(2).toBool())
        return LoginCheck::Disabled;
    return verifyPassword(typedPassword, q.value(1).toString()) ? LoginCheck::Ok : LoginCheck::WrongPassword;
}

bool hasEmptyPassword(data::DataModule &dm, const QString &code)
{
    const QString stored =
        dm.QueryText(QStringLiteral("select F_PassWord from OperList where F_Code = ?"), {code.trimmed()});
    // verifyPassword answers false for an empty stored column, so this is true only when a stored
    // hash matches the empty text.
    return verifyPassword(QString(), stored);
}

bool completeLogin(data::DataModule &dm, const QString &code, const QString &name)
{
    data::LoginState &s = dm.login;
    s.bNew = s.bEdit = s.bDel = s.bCheck = s.bSet = false;
    s.sOperCode = code.trimmed();
    s.sOperName = name;
    s.sPartCode = operatorRole(dm, s.sOperCode);
    bool rightsRead = true;
    // The super user gets all five rights without reading the table, and rightsRead stays true.
    if (s.isSuperUser()) {
        s.bNew = s.bEdit = s.bDel = s.bCheck = s.bSet = true;
    } else {
        QSqlQuery q(dm.db());
        rightsRead = dm.OpenSql(
            QStringLiteral("select F_new, F_edit, F_del, F_check, F_set from OperList where F_Code = ?"), q,
            {s.sOperCode});
        // A query that runs but finds no row still answers true, with every right left false.
        if (rightsRead && q.next()) {
            s.bNew = q.value(0).toBool();
            s.bEdit = q.value(1).toBool();
            s.bDel = q.value(2).toBool();
            s.bCheck = q.value(3).toBool();
            s.bSet = q.value(4).toBool();
        }
    }
    s.sCurKHname = companyCaption(dm);
    return rightsRead;
}

QString operatorRole(data::DataModule &dm, const QString &code)
{
    return dm.QueryText(QStringLiteral("select F_PartCode from OperList where F_Code = ?"), {code.trimmed()});
}

QSet<int> rolePermissions(data::DataModule &dm, const QString &partCode)
{
    QSet<int> codes;
    QSqlQuery q(dm.db());
    // A failed query answers an empty set, the same as a role with no permissions.
    if (!dm.OpenSql(QStringLiteral("select F_LmtCode from PartLimit where F_PartCode = ?"), q, {partCode}))
        return codes;
    while (q.next()) {
        bool ok = false;
        // Codes stored as text are trimmed and parsed, so " 305 " gives 305; a value that is not a
        // whole number is skipped.
        const int n = q.value(0).toString().trimmed().toInt(&ok);
        if (ok)
            codes.insert(n);
    }
    return codes;
}

bool HasPermission(data::DataModule &dm, int code)
{
    // Uses the role saved by completeLogin, so the answer is for the logged-in operator; the code
    // is bound as text, 305 as "305", and the result is true only when the F_ID found is positive.
    return dm.QueryInteger(QStringLiteral("select F_ID from PartLimit where F_PartCode = ? and F_LmtCode = ?"),
                           {dm.login.sPartCode, QString::number(code)})
        > 0;
}

QString companyCaption(data::DataModule &dm)
{
    QSqlQuery q(dm.db());
    if (!dm.OpenSql(QStringLiteral("select F_Code, F_Phone from SysInfo"), q) || !q.next())
        return {};
    QString caption = q.value(0).toString();
    const QString phone = q.value(1).toString();
    // A phone of blanks only is left off; a code "Main" with phone "555" gives "Main(555)".
    if (!phone.trimmed().isEmpty())
        caption += u'(' + phone + u')';
    return caption;
}

} // namespace velmora::access
