/*
 * Hashes new passwords with libsodium's argon2id string format and checks typed passwords against
 * either such a hash or an older enciphered value, which needsRehash flags for replacement.
 */
#include "core/KataSandi.h"

#include "core/Enkripsi.h"

#include <sodium.h>

namespace core::passwords {

namespace {

bool sodiumReady()
{
    // sodium_init runs once, on the first call; a failure is remembered, so hash then returns
    // empty and verify returns false for hashes.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

} // namespace

QString hash(const QString& typed)
{
    if (!sodiumReady())
        return QString();
    const QByteArray password = typed.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.constData(), quint64(password.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verify(const QString& typed, const QString& stored)
{
    // Anything without the argon2id prefix is treated as an enciphered value and deciphered for an
    // exact comparison.
    if (!isHash(stored))
        return DekripsiTeks(stored) == typed;
    if (!sodiumReady())
        return false;
    const QByteArray password = typed.toUtf8();
    const QByteArray hashText = stored.toLatin1();
    return crypto_pwhash_str_verify(hashText.constData(), password.constData(), quint64(password.size())) == 0;
}

bool needsRehash(const QString& stored)
{
    return !isHash(stored);
}

} // namespace core::passwords
