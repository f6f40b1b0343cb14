#pragma once

#include <QString>

// Account passwords: argon2id hashes, with the older enciphered values still recognised.
namespace core::passwords {

// The argon2id hash text of a typed password (under 128 characters); empty when hashing failed.
QString hash(const QString& typed);

// True when the stored hash matches the typed password, or when the stored value is an
// older enciphered one that deciphers to exactly the typed password.
bool verify(const QString& typed, const QString& stored);

// True when the stored value is no argon2id hash and should be replaced after a match.
bool needsRehash(const QString& stored);

} // namespace core::passwords
