/*
 * Keeps strings so that only the current user can read them back, using libsodium secretbox under
 * a random key kept in a per-user file. readKey takes the key through the bounded regular-file
 * reader, and makeKey creates the file once, atomically. protect makes the key when none can be
 * read, while unprotect only reads it, so a missing key never yields a value. setValue and value
 * pass the protected form through SettingsStore.
 */
#include "platform/SecretProtector.h"

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kKeyBytes = crypto_secretbox_KEYBYTES;
static_assert(kKeyBytes == 32);

bool sodiumReady()
{
    // sodium_init runs once and the result is cached; when it fails, every entry point below
    // returns empty or nothing.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes the key when it goes out of scope.
struct Key
{
    unsigned char bytes[kKeyBytes];
    bool valid = false;
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

bool readKey(Key& key)
{
    // Read as any named file is: a pipe there would hold the read for ever.
    qint64 at = 0;
    const FileCheck check =
        readRegularFile(SecretProtector::keyFilePath(), kKeyBytes, [&key, &at](const char* data, qint64 size) {
            std::memcpy(key.bytes + at, data, std::size_t(size));
            at += size;
            return true;
        });
    // The key counts only when the read succeeded and exactly kKeyBytes arrived; a 20-byte file
    // leaves at at 20 and is rejected.
    key.valid = check == FileCheck::Ok && at == kKeyBytes;
    return key.valid;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // An interrupted write is retried, and a partial write advances data so the rest
            // follows.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Makes the key file once. It appears whole or not at all: the key is written to
// a private temporary file that is then linked into place, which never replaces
// a key another process made meanwhile.
bool makeKey()
{
    const QString path = SecretProtector::keyFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray folderName = QFile::encodeName(folder);
    ::chmod(folderName.constData(), S_IRWXU);

    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        return false;
    unsigned char fresh[kKeyBytes];
    randombytes_buf(fresh, sizeof fresh);
    const bool written = writeAll(fd, fresh, sizeof fresh) && ::fsync(fd) == 0;
    sodium_memzero(fresh, sizeof fresh);
    const bool closed = ::close(fd) == 0;
    bool placed = false;
    if (written && closed) {
        const QByteArray target = QFile::encodeName(path);
        // link never replaces an existing name, so EEXIST means another process placed its key
        // first; that key is the one the caller reads next.
        placed = ::link(temp.constData(), target.constData()) == 0 || errno == EEXIST;
    }
    ::unlink(temp.constData());
    return placed;
}

} // namespace

QString SecretProtector::keyFilePath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(SettingsStore::organisationName() + QLatin1Char('/') + SettingsStore::applicationName() +
                               QLatin1String("/protector.key"));
}

QString SecretProtector::protect(const QString& plain)
{
    if (!sodiumReady())
        return QString();
    Key key;
    // The key is made only when reading fails, and then read again; a makeKey that lost the race
    // still succeeds because the winner's key is read.
    if (!readKey(key) && !(makeKey() && readKey(key)))
        return QString();

    const QByteArray message = plain.toUtf8();
    // Layout is nonce, then MAC and cipher text: a 5-byte message gives 24 + 16 + 5 = 45 bytes, or
    // 60 base64 characters.
    QByteArray out(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              static_cast<unsigned long long>(message.size()), nonce, key.bytes) != 0)
        return QString();
    return QString::fromLatin1(out.toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& stored)
{
    if (!sodiumReady())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty string decodes without error to an empty box, so it is rejected here explicitly.
    if (!decoded || stored.isEmpty())
        return std::nullopt;
    const QByteArray& box = *decoded;
    // Anything shorter than 40 bytes cannot hold a nonce and a MAC and would make the message size
    // negative.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    Key key;
    if (!readKey(key))
        return std::nullopt;

    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    // cipherSize includes the 16-byte MAC, which the opened message does not.
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, static_cast<unsigned long long>(cipherSize),
                                   nonce, key.bytes) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

bool SecretProtector::setValue(const Setting& setting, const QString& plain)
{
    const QString stored = protect(plain);
    // An empty protected form means no key could be had, so nothing is written.
    if (stored.isEmpty())
        return false;
    return SettingsStore::setValue(setting, stored);
}

std::optional<QString> SecretProtector::value(const Setting& setting)
{
    // Only a missing setting falls back to its default; a stored value is always unprotected, and
    // gives nothing when it does not authenticate under the key.
    if (!SettingsStore::contains(setting.section, setting.key))
        return setting.defaultValue ? setting.defaultValue() : QString();
    return unprotect(SettingsStore::value(setting));
}

} // namespace platform
