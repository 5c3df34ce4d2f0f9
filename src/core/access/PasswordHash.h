#pragma once
#include <QString>

namespace velmora::access {

// Operator passwords are kept as salted Argon2id hashes; blanks around a
// password never count.
QString hashPassword(const QString &plain);
bool verifyPassword(const QString &plain, const QString &stored);

} // namespace velmora::access
