#pragma once

#include "platform/SettingsStore.h"

#include <QString>

#include <optional>

namespace platform {

// Keeps a value so that only the current user can read it back: libsodium
// secretbox under a random 32-byte key in a file of the user's own (mode 0600,
// in the application's data folder). The protected form is base64 of nonce and
// cipher text.
class SecretProtector
{
public:
    // The protected form; empty when the key cannot be had.
    static QString protect(const QString& plain);
    // The value back; nothing when there is no key, the key is another one or the text is damaged.
    static std::optional<QString> unprotect(const QString& stored);

    // A setting kept only in protected form. Reading a missing setting gives its
    // default; one that cannot be unprotected gives nothing.
    static bool setValue(const Setting& setting, const QString& plain);
    static std::optional<QString> value(const Setting& setting);

    // The key file: <data folder>/<organisation>/<application>/protector.key.
    static QString keyFilePath();
};

} // namespace platform
