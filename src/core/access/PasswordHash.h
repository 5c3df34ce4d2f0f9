#pragma once
#include <QString>
#include <functional>

namespace velmora::access {

// Operator passwords are kept as salted Argon2id hashes; blanks around a
// password never count.
// Answers an empty text when the hash could not be made (no memory, no
// library): never store that as a password.
QString hashPassword(const QString &plain);
bool verifyPassword(const QString &plain, const QString &stored);

// Stands another hasher in for the life of the object (tests of a failing hash).
class ScopedPasswordHasher
{
public:
    using Hasher = std::function<QString(const QString &plain)>;
    explicit ScopedPasswordHasher(Hasher hasher);
    ~ScopedPasswordHasher();

private:
    Hasher m_previous;
};

} // namespace velmora::access
