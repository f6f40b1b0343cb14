#include "platform/workbook/XlsxDecrypt.h"

#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/XlsDecrypt.h"
#include "platform/workbook/XlsRecords.h"
#include "platform/workbook/XlsxXml.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

namespace platform::workbook::xlsx {

namespace {

using xls::Bytes;
using xls::u32;
using xls::u64;
using xls::u8;

const QString kOwnPassword = QStringLiteral("The workbook is protected by a password");
const QString kUnknown = QStringLiteral("The workbook is encrypted in a way that cannot be read");
const QString kDamaged = QStringLiteral("The workbook's encryption is damaged");
const QString kCutShort = QStringLiteral("The encrypted workbook ends before its size");
const QString kTooLarge = QStringLiteral("The file is larger than a workbook that can be read");

// The most rounds a password's hash may be given: some 3 s of SHA-512.
constexpr long long kMaxSpinCount = 10'000'000;
// The longest salt there is, in the key data and in the password's key encryptor.
constexpr long long kMaxSalt = 65'536;
// The description of the encryption, whole: real ones take a kilobyte or two;
// this holds the longest salts twice over in base64, beside their verifier, with
// room for key encryptors of many certificates. One larger is damaged, and
// refused before any of it is read.
constexpr xls::u64 kMaxDescription = 1024 * 1024;
// The agile encryption decrypts its package in segments of its own, each with an IV of its own.
constexpr std::size_t kSegment = 4096;

QByteArray le32(u32 v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}

// The password as the digests take it: UTF-16, little-endian.
QByteArray wide(QStringView password)
{
    QByteArray out;
    for (QChar c : password) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A digest of one kind, its context kept for the many rounds a key takes.
class Digest
{
public:
    explicit Digest(const char* name)
        : m_md(EVP_MD_fetch(nullptr, name, nullptr)), m_context(EVP_MD_CTX_new()), m_prefix(EVP_MD_CTX_new())
    {
    }
    ~Digest()
    {
        EVP_MD_CTX_free(m_prefix);
        EVP_MD_CTX_free(m_context);
        EVP_MD_free(m_md);
    }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    qsizetype size() const { return m_md ? EVP_MD_get_size(m_md) : 0; }

    // Empty where the library fails, which matches no verifier.
    QByteArray of(QByteArrayView first, QByteArrayView second = {})
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        if (!m_md || !m_context || EVP_DigestInit_ex2(m_context, m_md, nullptr) != 1 ||
            EVP_DigestUpdate(m_context, first.data(), std::size_t(first.size())) != 1 ||
            EVP_DigestUpdate(m_context, second.data(), std::size_t(second.size())) != 1 ||
            EVP_DigestFinal_ex(m_context, out, &size) != 1)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    }

    // The password hashed with the salt, then again with each round's number. A
    // round hashes one block, and there may be ten million: each works in place.
    QByteArray password(QByteArrayView salt, QStringView password, long long rounds)
    {
        const QByteArray first = of(salt, wide(password));
        const auto size = std::size_t(first.size());
        if (first.isEmpty() || size > EVP_MAX_MD_SIZE)
            return QByteArray();
        unsigned char round[4 + EVP_MAX_MD_SIZE];
        std::memcpy(round + 4, first.constData(), size);
        for (long long i = 0; i < rounds; ++i) {
            const auto n = u32(i);
            round[0] = u8(n);
            round[1] = u8(n >> 8);
            round[2] = u8(n >> 16);
            round[3] = u8(n >> 24);
            unsigned made = 0;
            if (EVP_DigestInit_ex2(m_context, m_md, nullptr) != 1 ||
                EVP_DigestUpdate(m_context, round, 4 + size) != 1 ||
                EVP_DigestFinal_ex(m_context, round + 4, &made) != 1 || made != size)
                return QByteArray();
        }
        return QByteArray(reinterpret_cast<const char*>(round + 4), qsizetype(size));
    }

    // Digests of one prefix and many endings, the prefix taken in once: hashed
    // anew for each ending, a long one would cost its length for every ending.
    bool setPrefix(QByteArrayView prefix)
    {
        m_hasPrefix = m_md && m_context && m_prefix && EVP_DigestInit_ex2(m_prefix, m_md, nullptr) == 1 &&
                      EVP_DigestUpdate(m_prefix, prefix.data(), std::size_t(prefix.size())) == 1;
        return m_hasPrefix;
    }
    // Empty where the library fails, or no prefix was set.
    QByteArray ofPrefixed(QByteArrayView ending)
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        if (!m_hasPrefix || EVP_MD_CTX_copy_ex(m_context, m_prefix) != 1 ||
            EVP_DigestUpdate(m_context, ending.data(), std::size_t(ending.size())) != 1 ||
            EVP_DigestFinal_ex(m_context, out, &size) != 1)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    }

private:
    EVP_MD* m_md;
    EVP_MD_CTX* m_context;
    EVP_MD_CTX* m_prefix;
    bool m_hasPrefix = false;
};

// AES decrypting whole blocks, without padding: ECB, or CBC from the IV given.
class Aes
{
public:
    Aes(int keyBits, bool chained)
        : m_cipher(EVP_CIPHER_fetch(
              nullptr, QByteArray("AES-" + QByteArray::number(keyBits) + (chained ? "-CBC" : "-ECB")).constData(),
              nullptr)),
          m_context(EVP_CIPHER_CTX_new())
    {
    }
    ~Aes()
    {
        EVP_CIPHER_CTX_free(m_context);
        EVP_CIPHER_free(m_cipher);
    }
    Aes(const Aes&) = delete;
    Aes& operator=(const Aes&) = delete;

    // size is a whole number of blocks; out may be in.
    bool decrypt(QByteArrayView key, QByteArrayView iv, const u8* in, std::size_t size, u8* out)
    {
        int made = 0;
        int last = 0;
        return m_cipher && m_context && size % 16 == 0 && size <= std::size_t(INT_MAX) &&
               key.size() == EVP_CIPHER_get_key_length(m_cipher) &&
               EVP_DecryptInit_ex2(m_context, m_cipher, reinterpret_cast<const unsigned char*>(key.data()),
                                   iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data()),
                                   nullptr) == 1 &&
               EVP_CIPHER_CTX_set_padding(m_context, 0) == 1 &&
               EVP_DecryptUpdate(m_context, out, &made, in, int(size)) == 1 &&
               EVP_DecryptFinal_ex(m_context, out + made, &last) == 1 && std::size_t(made + last) == size;
    }

    QByteArray decrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView in)
    {
        QByteArray out(in.size(), Qt::Uninitialized);
        if (!decrypt(key, iv, reinterpret_cast<const u8*>(in.data()), std::size_t(in.size()),
                     reinterpret_cast<u8*>(out.data())))
            return QByteArray();
        return out;
    }

private:
    EVP_CIPHER* m_cipher;
    EVP_CIPHER_CTX* m_context;
};

bool same(QByteArrayView a, QByteArrayView b)
{
    u8 differ = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        differ |= u8(a[i] ^ b[i]);
    return differ == 0;
}

// Cut or filled with 0x36 to so many bytes, as keys and IVs are made from digests.
QByteArray sized(QByteArray bytes, qsizetype size)
{
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\x36'));
    bytes.truncate(size);
    return bytes;
}

// The package's size as it gives it first, and the bytes that hold it encrypted,
// which must reach a whole number of blocks past it.
bool packageBytes(Bytes stream, std::size_t& size, Bytes& data, QString& why)
{
    if (stream.size < 8) {
        why = kCutShort;
        return false;
    }
    const u64 declared = stream.qword(0);
    data = stream.from(8);
    if (declared > u64(kMaxFileBytes)) {
        why = kTooLarge;
        return false;
    }
    size = std::size_t(declared);
    if ((size + 15) / 16 * 16 > data.size) {
        why = kCutShort;
        return false;
    }
    return true;
}

// What decrypts the package, once the password has been found good: its key,
// and for the agile encryption the key data's hash and salt, which give each
// segment an IV of its own.
struct PackageKey
{
    QByteArray key;
    int keyBits = 0;
    bool agile = false;
    const char* hash = nullptr;
    QByteArray salt;
};

// The package decrypted where its stream lies, in the file's own memory, each
// segment moved down over the size ahead of it: the stream is then the package.
bool decryptInPlace(const PackageKey& k, QByteArray& stream, QString& why)
{
    std::size_t size = 0;
    Bytes data;
    if (!packageBytes(Bytes{reinterpret_cast<const u8*>(stream.constData()), std::size_t(stream.size())}, size, data,
                      why))
        return false;
    std::optional<Digest> segmentDigest;
    if (k.agile) {
        segmentDigest.emplace(k.hash);
        segmentDigest->setPrefix(k.salt);
    }
    Aes aes(k.keyBits, k.agile);
    auto* base = reinterpret_cast<u8*>(stream.data());
    const std::size_t blocks = (size + 15) / 16 * 16;
    for (std::size_t at = 0; at < blocks; at += kSegment) {
        const std::size_t length = std::min(kSegment, blocks - at);
        QByteArray iv;
        if (k.agile) {
            // Each segment's IV is the key data's hash of its salt and the segment's number.
            const QByteArray ivHash = segmentDigest->ofPrefixed(le32(u32(at / kSegment)));
            iv = ivHash.isEmpty() ? QByteArray() : sized(ivHash, 16);
        }
        if ((k.agile && iv.isEmpty()) || !aes.decrypt(k.key, iv, base + 8 + at, length, base + 8 + at)) {
            stream.clear();
            why = kUnknown;
            return false;
        }
        std::memmove(base + at, base + 8 + at, length);
    }
    stream.truncate(qsizetype(size));
    return true;
}

// ---- The standard encryption ---------------------------------------------------

bool standardKey(Bytes info, QStringView password, PackageKey& out, QString& why)
{
    // Flags, the header's size, the header, then the verifier: its salt's size and salt,
    // the verifier, its hash's size and the hash, encrypted as two blocks.
    const std::size_t headerSize = info.dword(8);
    if (headerSize < 32 || !info.has(12, headerSize) || !info.has(12 + headerSize, 72)) {
        why = kDamaged;
        return false;
    }
    const Bytes header = Bytes{info.data + 12, headerSize};
    const Bytes verifier = info.from(12 + headerSize);
    const u32 flags = header.dword(0);
    const u32 algorithm = header.dword(8);
    const u32 hash = header.dword(12);
    const u32 keyBits = header.dword(16);
    const u32 wantedBits = algorithm == 0x660E || algorithm == 0 ? 128 : algorithm == 0x660F ? 192 : 256;
    // CryptoAPI with AES, not an external provider.
    if ((flags & 0x24) != 0x24 || (flags & 0x10) || (algorithm != 0 && (algorithm < 0x660E || algorithm > 0x6610)) ||
        (hash != 0 && hash != 0x8004) || keyBits != wantedBits) {
        why = kUnknown;
        return false;
    }
    if (verifier.dword(0) != 16 || verifier.dword(36) != 20) {
        why = kDamaged;
        return false;
    }

    // The password's hash after 50,000 rounds, then with block 0, drawn out to the key.
    Digest sha1("SHA1");
    const QByteArray salt(reinterpret_cast<const char*>(verifier.data + 4), 16);
    const QByteArray final = sha1.of(sha1.password(salt, password, 50'000), le32(0));
    if (final.size() != 20) {
        why = kUnknown;
        return false;
    }
    auto drawn = [&](char fill) {
        QByteArray block(64, fill);
        for (int i = 0; i < 20; ++i)
            block[i] = char(block[i] ^ final[i]);
        return sha1.of(block);
    };
    const QByteArray key = (drawn('\x36') + drawn('\x5C')).left(qsizetype(keyBits / 8));

    Aes aes(int(keyBits), false);
    const QByteArray plain = aes.decrypt(key, {}, QByteArrayView(verifier.data + 20, 16));
    const QByteArray plainHash = aes.decrypt(key, {}, QByteArrayView(verifier.data + 40, 32));
    if (plain.isEmpty() || plainHash.isEmpty()) {
        why = kUnknown;
        return false;
    }
    if (!same(sha1.of(plain), plainHash.left(20))) {
        why = kOwnPassword;
        return false;
    }
    out.key = key;
    out.keyBits = int(keyBits);
    return true;
}

// ---- The agile encryption ------------------------------------------------------

// What the description gives of one encryption: the package's key's, or the password's.
struct Encryption
{
    bool given = false;
    QByteArray salt;
    long long saltSize = 0;
    long long blockSize = 0;
    long long keyBits = 0;
    long long hashSize = 0;
    long long spinCount = 0;
    QByteArray cipher;
    QByteArray chaining;
    QByteArray hash;
    QByteArray verifierInput;
    QByteArray verifierValue;
    QByteArray keyValue;
    bool damaged = false;
};

// The description in XML: the package's key data, and the key encrypted with the password.
class DescriptionHandler : public XmlHandler
{
public:
    Encryption keyData;
    Encryption password;

    void start(const char* local, const XML_Char** atts) override
    {
        if (is(local, "keyData") && !keyData.given) {
            read(keyData, atts);
        } else if (is(local, "keyEncryptor")) {
            const char* uri = attribute(atts, "uri");
            m_inPassword = uri && is(uri, "http://schemas.microsoft.com/office/2006/keyEncryptor/password");
        } else if (is(local, "encryptedKey") && m_inPassword && !password.given) {
            read(password, atts);
            password.spinCount = number(atts, "spinCount", password);
            password.verifierInput = base64(atts, "encryptedVerifierHashInput", password);
            password.verifierValue = base64(atts, "encryptedVerifierHashValue", password);
            password.keyValue = base64(atts, "encryptedKeyValue", password);
        }
    }
    void end(const char* local) override
    {
        if (is(local, "keyEncryptor"))
            m_inPassword = false;
    }

private:
    static long long number(const XML_Char** atts, const char* name, Encryption& e)
    {
        long long v = 0;
        if (!parseInt(attribute(atts, name), v) || v < 0)
            e.damaged = true;
        return v;
    }
    static QByteArray base64(const XML_Char** atts, const char* name, Encryption& e)
    {
        const char* text = attribute(atts, name);
        const auto decoded =
            QByteArray::fromBase64Encoding(QByteArray(text ? text : ""), QByteArray::AbortOnBase64DecodingErrors);
        if (!text || !decoded)
            e.damaged = true;
        return decoded.decoded;
    }
    static void read(Encryption& e, const XML_Char** atts)
    {
        e.given = true;
        e.salt = base64(atts, "saltValue", e);
        e.saltSize = number(atts, "saltSize", e);
        e.blockSize = number(atts, "blockSize", e);
        e.keyBits = number(atts, "keyBits", e);
        e.hashSize = number(atts, "hashSize", e);
        const char* cipher = attribute(atts, "cipherAlgorithm");
        const char* chaining = attribute(atts, "cipherChaining");
        const char* hash = attribute(atts, "hashAlgorithm");
        e.cipher = cipher ? cipher : "";
        e.chaining = chaining ? chaining : "";
        e.hash = hash ? hash : "";
    }

    bool m_inPassword = false;
};

// The digest an encryption names, of those the reader knows.
const char* digestName(const QByteArray& hash)
{
    for (const char* name : {"SHA1", "SHA256", "SHA384", "SHA512"})
        if (hash == name)
            return name;
    return nullptr;
}

// Whether the reader knows the encryption, and whether what it gives agrees with itself.
bool known(const Encryption& e, QString& why)
{
    if (!e.given || e.damaged) {
        why = kDamaged;
        return false;
    }
    if (e.cipher != "AES" || e.chaining != "ChainingModeCBC" || !digestName(e.hash) ||
        (e.keyBits != 128 && e.keyBits != 192 && e.keyBits != 256) || e.blockSize != 16) {
        why = kUnknown;
        return false;
    }
    if (e.salt.size() != e.saltSize || e.salt.isEmpty() || e.saltSize > kMaxSalt ||
        e.hashSize != Digest(digestName(e.hash)).size()) {
        why = kDamaged;
        return false;
    }
    return true;
}

bool agileKey(Bytes info, QStringView password, PackageKey& out, QString& why)
{
    DescriptionHandler description;
    QString broken;
    if (!parseXml(QByteArrayView(info.data + 8, qsizetype(info.size - 8)), description, broken)) {
        why = kDamaged;
        return false;
    }
    // A key encrypted for a certificate alone, which no password decrypts.
    if (description.keyData.given && !description.password.given) {
        why = kUnknown;
        return false;
    }
    if (!known(description.keyData, why) || !known(description.password, why))
        return false;
    const Encryption& keyData = description.keyData;
    const Encryption& p = description.password;
    if (p.spinCount > kMaxSpinCount) {
        why = kDamaged;
        return false;
    }

    // A key for each thing the password's key decrypts, from the password's hash and a block of its own.
    Digest digest(digestName(p.hash));
    const QByteArray hashed = digest.password(p.salt, password, p.spinCount);
    auto keyFor = [&](const char* block) {
        return sized(digest.of(hashed, QByteArray::fromHex(block)), qsizetype(p.keyBits / 8));
    };
    const QByteArray iv = sized(p.salt, 16);
    Aes aes(int(p.keyBits), true);
    // Only the blocks that hold what is wanted: CBC decrypts them without those after.
    auto decrypt = [&](const char* block, const QByteArray& encrypted, qsizetype wanted) {
        const qsizetype blocks = (wanted + 15) / 16 * 16;
        const QByteArray plain = encrypted.size() % 16 == 0 && encrypted.size() >= blocks
                                     ? aes.decrypt(keyFor(block), iv, QByteArrayView(encrypted).first(blocks))
                                     : QByteArray();
        return plain.size() >= wanted && wanted > 0 ? plain.left(wanted) : QByteArray();
    };
    const QByteArray input = decrypt("fea7d2763b4b9e79", p.verifierInput, qsizetype(p.saltSize));
    const QByteArray value = decrypt("d7aa0f6d3061344e", p.verifierValue, qsizetype(p.hashSize));
    if (input.isEmpty() || value.isEmpty()) {
        why = kDamaged;
        return false;
    }
    if (!same(digest.of(input), value)) {
        why = kOwnPassword;
        return false;
    }
    const QByteArray key = decrypt("146e0be7abacd0d6", p.keyValue, qsizetype(keyData.keyBits / 8));
    if (key.isEmpty()) {
        why = kDamaged;
        return false;
    }
    out.key = key;
    out.keyBits = int(keyData.keyBits);
    out.agile = true;
    out.hash = digestName(keyData.hash);
    out.salt = keyData.salt;
    return true;
}

} // namespace

Encrypted decryptPackage(QByteArray file, QStringView password, QByteArray& package, QString& why)
{
    package.clear();
    CompoundFile compound;
    if (!compound.open(file) || !compound.holds(u"EncryptionInfo") || !compound.holds(u"EncryptedPackage"))
        return Encrypted::No;
    if (compound.streamSize(u"EncryptionInfo") > kMaxDescription) {
        why = kDamaged;
        return Encrypted::Refused;
    }
    Bytes read;
    QByteArray storage;
    if (!compound.stream(u"EncryptionInfo", read, storage)) {
        why = compound.error();
        return Encrypted::Refused;
    }
    // The description kept apart, for the file's memory becomes the package's.
    const QByteArray description(reinterpret_cast<const char*>(read.data), qsizetype(read.size));
    storage = QByteArray();
    if (!compound.takeStream(u"EncryptedPackage", file)) {
        why = compound.error();
        return Encrypted::Refused;
    }
    const Bytes info{reinterpret_cast<const u8*>(description.constData()), std::size_t(description.size())};
    const auto major = info.word(0);
    const auto minor = info.word(2);
    PackageKey key;
    bool known = false;
    if (!info.has(0, 8))
        why = kDamaged;
    else if (major == 4 && minor == 4)
        known = agileKey(info, password, key, why);
    else if (major >= 2 && major <= 4 && minor == 2)
        known = standardKey(info, password, key, why);
    else
        why = kUnknown;
    if (!known || !decryptInPlace(key, file, why))
        return Encrypted::Refused;
    package = std::move(file);
    return Encrypted::Decrypted;
}

Encrypted decryptPackage(QByteArray file, QByteArray& package, QString& why)
{
    return decryptPackage(std::move(file), QString::fromLatin1(xls::kDefaultPassword), package, why);
}

} // namespace platform::workbook::xlsx
