#pragma once

// .xlsx packages encrypted as spreadsheet programs encrypt them, in either
// encryption (standard, agile), for the reader's tests, its benchmark and the
// fuzzer's seeds: each of the two streams apart, so that a test may damage one,
// and the compound document that holds them.

#include "support/BukuBermusuhan.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <openssl/evp.h>

#include <algorithm>

namespace testing::sandi {

using testing::xls::kNoEntry;
using testing::xls::le16;
using testing::xls::le32;

// The password every spreadsheet program opens an encrypted workbook with unasked.
inline const QString kDefaultPassword = QStringLiteral("VelvetSweatshop");

inline QByteArray le64(quint64 v)
{
    return le32(quint32(v)) + le32(quint32(v >> 32));
}

inline QByteArray digest(const char* name, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(data.constData(), std::size_t(data.size()), out, &size, EVP_get_digestbyname(name), nullptr);
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
}

// AES over whole blocks: ECB where iv is empty, else CBC.
inline QByteArray aes(const QByteArray& key, const QByteArray& iv, QByteArray plain)
{
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    const QByteArray name = "AES-" + QByteArray::number(key.size() * 8) + (iv.isEmpty() ? "-ECB" : "-CBC");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(plain.size(), '\0');
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_get_cipherbyname(name.constData()), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

inline QByteArray utf16(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += le16(c.unicode());
    return out;
}

inline QByteArray spun(const char* hash, const QByteArray& salt, const QString& password, int rounds)
{
    QByteArray h = digest(hash, salt + utf16(password));
    for (int i = 0; i < rounds; ++i)
        h = digest(hash, le32(quint32(i)) + h);
    return h;
}

// The two streams of an encrypted package, each of which a test may damage.
struct Encrypted
{
    QByteArray info;
    QByteArray package;
};

inline const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// The header of the standard encryption and the sizes of its verifier, as
// spreadsheet programs write them unless changed: CryptoAPI with AES-128 and
// SHA-1, named by the provider that writes them.
struct Standard
{
    int major = 4;
    int minor = 2;
    quint32 flags = 0x24; // CryptoAPI, AES
    quint32 algorithm = 0x660E;
    quint32 hash = 0x8004;
    quint32 keyBits = 128;
    quint32 providerType = 0x18;
    QString provider = QStringLiteral("Microsoft Enhanced RSA and AES Cryptographic Provider");
    quint32 saltSize = 16;
    quint32 verifierHashSize = 20;
};

// The standard encryption: the key, of the size the header gives, drawn from
// the password's SHA-1 after 50,000 rounds.
inline Encrypted standard(const QByteArray& plain, const QString& password, const Standard& h = {})
{
    const QByteArray final = digest("SHA1", spun("SHA1", kSalt, password, 50000) + le32(0));
    QByteArray x1(64, '\x36');
    QByteArray x2(64, '\x5C');
    for (int i = 0; i < 20; ++i) {
        x1[i] = char(x1[i] ^ final[i]);
        x2[i] = char(x2[i] ^ final[i]);
    }
    const int keyBytes = h.keyBits == 192 || h.keyBits == 256 ? int(h.keyBits / 8) : 16;
    const QByteArray key = (digest("SHA1", x1) + digest("SHA1", x2)).left(keyBytes);
    const QByteArray verifier = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QByteArray header = le32(h.flags) + le32(0) + le32(h.algorithm) + le32(h.hash) + le32(h.keyBits) +
                              le32(h.providerType) + le32(0) + le32(0) + utf16(h.provider) + le16(0);
    return {le16(h.major) + le16(h.minor) + le32(h.flags) + le32(quint32(header.size())) + header + le32(h.saltSize) +
                kSalt + aes(key, {}, verifier) + le32(h.verifierHashSize) + aes(key, {}, digest("SHA1", verifier)),
            le64(quint64(plain.size())) + aes(key, {}, plain)};
}

// What the agile encryption's key data, or its password's key encryptor, gives of
// its own encryption: each names a hash, a key size and a salt of its own.
struct Agile
{
    const char* hash = "SHA512";
    int keyBits = 256;
    QByteArray salt;
};

// The agile encryption: the package's key, drawn from the key data's salt, hash
// and size, encrypted with the password given so many rounds of its own hash.
inline Encrypted agile(const QByteArray& plain, const QString& password, const Agile& keyData, const Agile& byPassword,
                       int rounds)
{
    const int keyBytes = keyData.keyBits / 8;
    const int passwordKeyBytes = byPassword.keyBits / 8;
    const QByteArray secret =
        QByteArray::fromHex("303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f").left(keyBytes);
    const QByteArray hashed = spun(byPassword.hash, byPassword.salt, password, rounds);
    auto keyFor = [&](const char* block) {
        QByteArray k = digest(byPassword.hash, hashed + QByteArray::fromHex(block));
        k.append(QByteArray(std::max<qsizetype>(0, passwordKeyBytes - k.size()), '\x36'));
        return k.left(passwordKeyBytes);
    };
    // The verifier's input is as long as the password's salt; its IV, like each key's, is that salt's first block.
    QByteArray input = QByteArray::fromHex("5f4e3d2c1b0a09181726354453627180").repeated(
        int(byPassword.salt.size() / 16 + 1));
    input.truncate(byPassword.salt.size());
    const QByteArray iv = byPassword.salt.left(16);
    auto params = [](const Agile& a) {
        return "saltSize=\"" + QByteArray::number(a.salt.size()) + "\" blockSize=\"16\" keyBits=\"" +
               QByteArray::number(a.keyBits) + "\" hashSize=\"" + QByteArray::number(digest(a.hash, {}).size()) +
               "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" + QByteArray(a.hash) +
               "\" saltValue=\"" + a.salt.toBase64() + "\"";
    };
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                           "<keyData " +
                           params(keyData) +
                           "/><dataIntegrity encryptedHmacKey=\"\" encryptedHmacValue=\"\"/><keyEncryptors>"
                           "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                           "<p:encryptedKey spinCount=\"" +
                           QByteArray::number(rounds) + "\" " + params(byPassword) +
                           " encryptedVerifierHashInput=\"" +
                           aes(keyFor("fea7d2763b4b9e79"), iv, input).toBase64() +
                           "\" encryptedVerifierHashValue=\"" +
                           aes(keyFor("d7aa0f6d3061344e"), iv, digest(byPassword.hash, input)).toBase64() +
                           "\" encryptedKeyValue=\"" + aes(keyFor("146e0be7abacd0d6"), iv, secret).toBase64() +
                           "\"/></keyEncryptor></keyEncryptors></encryption>";
    // Each segment's IV is the key data's hash of its salt and the segment's number:
    // the salt taken in once, however long it is.
    QByteArray package = le64(quint64(plain.size()));
    EVP_MD_CTX* salted = EVP_MD_CTX_new();
    EVP_MD_CTX* segment = EVP_MD_CTX_new();
    EVP_DigestInit_ex(salted, EVP_get_digestbyname(keyData.hash), nullptr);
    EVP_DigestUpdate(salted, keyData.salt.constData(), std::size_t(keyData.salt.size()));
    for (qsizetype at = 0; at < plain.size(); at += 4096) {
        unsigned char ivBytes[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        const QByteArray number = le32(quint32(at / 4096));
        EVP_MD_CTX_copy_ex(segment, salted);
        EVP_DigestUpdate(segment, number.constData(), 4);
        EVP_DigestFinal_ex(segment, ivBytes, &size);
        package += aes(secret, QByteArray(reinterpret_cast<const char*>(ivBytes), 16), plain.mid(at, 4096));
    }
    EVP_MD_CTX_free(segment);
    EVP_MD_CTX_free(salted);
    return {le16(4) + le16(4) + le32(0x40) + xml, package};
}

// The agile encryption with one hash and key size for both, the password's hash given so many rounds.
inline Encrypted agile(const QByteArray& plain, const QString& password, const char* hash, int keyBits, int rounds)
{
    return agile(plain, password, {hash, keyBits, QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf")},
                 {hash, keyBits, kSalt}, rounds);
}

// A compound document of streams in its root, as spreadsheet programs write
// one: a stream under 4,096 bytes in the mini stream, each other in sectors of
// its own; the allocation table first, then the directory, the mini stream's
// table, the mini stream and the other streams. A stream may claim fewer bytes
// than it lays out (its size given apart), the rest left in its sectors.
struct Stream
{
    QString name;
    QByteArray bytes;
    qint64 size = -1; // -1: the stream's own
};

// How the document lays its streams out where asked to differ. Given a seed, the
// other streams' sectors are spread in an order of its own over the sectors they
// take, the last of them kept last; apart, that last sector lies after a free
// one instead, the others in their order. The header may give another cutoff,
// under which a stream lies in the mini stream.
struct Layout
{
    quint32 spread = 0;
    bool lastApart = false;
    quint32 cutoff = 4096;
};

inline QByteArray compoundOf(const QList<Stream>& streams, const Layout& layout = {})
{
    auto padded = [](QByteArray b, int unit) { return b.append(QByteArray((unit - b.size() % unit) % unit, '\0')); };
    auto claimed = [](const Stream& s) { return s.size >= 0 ? s.size : s.bytes.size(); };
    QByteArray mini;
    QList<quint32> miniFat;
    QByteArray big;
    QList<quint32> starts;
    for (const Stream& s : streams) {
        const bool small = claimed(s) < qint64(layout.cutoff);
        QByteArray& into = small ? mini : big;
        const int unit = small ? 64 : 512;
        const auto first = quint32(into.size() / unit);
        into += padded(s.bytes, unit);
        starts << (small ? first : first | 0x80000000); // big ones placed below
        if (small)
            for (quint32 i = first; i < quint32(mini.size() / 64); ++i)
                miniFat << (i + 1 < quint32(mini.size() / 64) ? i + 1 : 0xFFFFFFFE);
    }
    mini = padded(mini, 512);
    const int miniSectors = int(mini.size() / 512);
    const int bigSectors = int(big.size() / 512);
    const int bigSlots = bigSectors + (layout.lastApart && bigSectors > 0 ? 1 : 0);
    const int miniTableSectors = std::max(1, int((miniFat.size() * 4 + 511) / 512));
    // The table's sectors past the 109 the header names are named in sectors of their own, 127 to each.
    int fatSectors = 1;
    int difatSectors = 0;
    for (;;) {
        difatSectors = std::max(0, (fatSectors - 109 + 126) / 127);
        if (fatSectors * 128 >= fatSectors + difatSectors + 1 + miniTableSectors + miniSectors + bigSlots)
            break;
        ++fatSectors;
    }
    const int difat = fatSectors;
    const int directory = difat + difatSectors;
    const int miniTable = directory + 1;
    const int miniStart = miniTable + miniTableSectors;
    const int bigStart = miniStart + miniSectors;
    QList<quint32> fat(fatSectors * 128, 0xFFFFFFFF);
    for (int i = 0; i < fatSectors; ++i)
        fat[i] = 0xFFFFFFFD;
    for (int i = 0; i < difatSectors; ++i)
        fat[difat + i] = 0xFFFFFFFC;
    fat[directory] = 0xFFFFFFFE;
    auto chain = [&fat](int first, int count) {
        for (int i = 0; i < count; ++i)
            fat[first + i] = i + 1 < count ? quint32(first + i + 1) : 0xFFFFFFFE;
    };
    chain(miniTable, miniTableSectors);
    chain(miniStart, miniSectors);
    // Where each sector of the other streams lies, by its place among them.
    QList<int> place(bigSectors);
    for (int i = 0; i < bigSectors; ++i)
        place[i] = i;
    quint32 spread = layout.spread;
    for (int i = bigSectors - 2; spread && i > 0; --i) {
        spread = spread * 1103515245 + 12345;
        std::swap(place[i], place[int((spread >> 8) % quint32(i + 1))]);
    }
    if (bigSlots > bigSectors)
        place[bigSectors - 1] = bigSectors;
    QByteArray laid(qsizetype(bigSlots) * 512, '\0');
    for (int i = 0; i < bigSectors; ++i)
        laid.replace(qsizetype(place[i]) * 512, 512, big.mid(qsizetype(i) * 512, 512));
    big = laid;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        if (!(starts[i] & 0x80000000))
            continue;
        const int first = int(starts[i] & 0x7FFFFFFF);
        const int count = int(padded(streams[i].bytes, 512).size() / 512);
        starts[i] = quint32(bigStart + place[first]);
        for (int k = first; k < first + count; ++k)
            fat[bigStart + place[k]] = k + 1 < first + count ? quint32(bigStart + place[k + 1]) : 0xFFFFFFFE;
    }

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3) +
                        le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0') + le32(0) + le32(quint32(fatSectors)) +
                        le32(quint32(directory)) + le32(0) + le32(layout.cutoff) + le32(quint32(miniTable)) +
                        le32(quint32(miniTableSectors)) + le32(difatSectors ? quint32(difat) : 0xFFFFFFFE) +
                        le32(quint32(difatSectors));
    for (int i = 0; i < std::min(fatSectors, 109); ++i)
        header += le32(quint32(i));
    while (header.size() < 512)
        header += le32(0xFFFFFFFF);
    QByteArray difatBytes;
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < 127; ++i) {
            const int id = 109 + d * 127 + i;
            difatBytes += le32(id < fatSectors ? quint32(id) : 0xFFFFFFFF);
        }
        difatBytes += le32(d + 1 < difatSectors ? quint32(difat + d + 1) : 0xFFFFFFFE);
    }
    auto entry = [](const QString& name, int type, quint32 start, quint32 size, quint32 right, quint32 child) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        return e + le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1) + le32(kNoEntry) +
               le32(right) + le32(child) + QByteArray(36, '\0') + le32(start) + le32(size) + le32(0);
    };
    QByteArray entries =
        entry(QStringLiteral("Root Entry"), 5, quint32(miniStart), quint32(mini.size()), kNoEntry, 1);
    for (qsizetype i = 0; i < streams.size(); ++i)
        entries += entry(streams[i].name, 2, starts[i], quint32(claimed(streams[i])),
                         i + 1 < streams.size() ? quint32(i + 2) : kNoEntry, kNoEntry);
    QByteArray table;
    for (quint32 v : fat)
        table += le32(v);
    QByteArray miniTableBytes;
    for (quint32 v : miniFat)
        miniTableBytes += le32(v);
    miniTableBytes.append(QByteArray(miniTableSectors * 512 - miniTableBytes.size(), '\xFF'));
    return header + table + difatBytes + padded(entries, 512) + miniTableBytes + mini + big;
}

// The compound document an encrypted package is kept in.
inline QByteArray compoundOf(const Encrypted& e, const Layout& layout = {})
{
    return compoundOf({{QStringLiteral("EncryptionInfo"), e.info}, {QStringLiteral("EncryptedPackage"), e.package}},
                      layout);
}

} // namespace testing::sandi
