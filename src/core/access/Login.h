#pragma once
#include "data/DataModule.h"
#include <QSet>
#include <QString>

namespace velmora::access {

inline const QString kSuperUser = QStringLiteral("000");

enum class LoginCheck { Ok, EmptyCode, UnknownOperator, Disabled, WrongPassword };

// Name of the operator with this code (trimmed); empty when there is none.
QString operatorName(data::DataModule &dm, const QString &code);

// Checks code and password; the typed password counts without the blanks
// around it. A disabled operator is refused before the password is looked at.
LoginCheck checkLogin(data::DataModule &dm, const QString &code, const QString &typedPassword);

// True when the operator's stored password is the empty one.
bool hasEmptyPassword(data::DataModule &dm, const QString &code);

// Sets the login values for a checked operator. The five rights are cleared
// first, so a failed read leaves none. Answers whether the rights were read.
bool completeLogin(data::DataModule &dm, const QString &code, const QString &name);

// Role code of an operator; empty when there is none.
QString operatorRole(data::DataModule &dm, const QString &code);

// Permission codes of a role, read in one statement.
QSet<int> rolePermissions(data::DataModule &dm, const QString &partCode);
bool HasPermission(data::DataModule &dm, int code);

// Company caption printed on reports: name, and "(phone)" when there is one.
QString companyCaption(data::DataModule &dm);

} // namespace velmora::access
