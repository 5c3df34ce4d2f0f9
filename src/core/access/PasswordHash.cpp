/*
 * Argon2id hashing and checking of operator passwords through libsodium, with a replaceable hasher
 * for hashPassword. The library is initialised once, on first use, and a failed start makes every
 * hash empty and every check false. Both hashing and checking trim the plain text first, so a
 * password typed with blanks around it matches its stored hash.
 */
#include "PasswordHash.h"
#include <sodium.h>

namespace velmora::access {
namespace {
bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString argon2Hash(const QString &plain)
{
    if (!ready())
        return {};
    const QByteArray bytes = plain.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

ScopedPasswordHasher::Hasher &hasher()
{
    static ScopedPasswordHasher::Hasher current;
    return current;
}
} // namespace

QString hashPassword(const QString &plain)
{
    // An installed hasher takes precedence over Argon2; verifyPassword always checks with
    // libsodium.
    return hasher() ? hasher()(plain) : argon2Hash(plain);
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    if (!ready() || stored.isEmpty())
        return false;
    const QByteArray bytes = plain.trimmed().toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

// The constructor saves the current hasher and the destructor puts it back, so nested scopes
// unwind in reverse order.
ScopedPasswordHasher::ScopedPasswordHasher(Hasher h) : m_previous(hasher()) { hasher() = std::move(h); }
ScopedPasswordHasher::~ScopedPasswordHasher() { hasher() = m_previous; }

} // namespace velmora::access
