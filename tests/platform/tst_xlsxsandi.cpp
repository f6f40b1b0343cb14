#include "platform/WorkbookReader.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsxDecrypt.h"
#include "platform/workbook/XlsxPackage.h"
#include "support/BukuBermusuhan.h"
#include "support/BukuDibaca.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>

using namespace Qt::Literals::StringLiterals;
using namespace testing::xls;
using platform::WorkbookReader;
using platform::workbook::XlsxPackage;
namespace xlsx = platform::workbook::xlsx;

namespace {

const QString kOwnPassword = u"The workbook is protected by a password"_s;
const QString kUnknown = u"The workbook is encrypted in a way that cannot be read"_s;
const QString kDamaged = u"The workbook's encryption is damaged"_s;
const QString kCutShort = u"The encrypted workbook ends before its size"_s;
const QString kDefault = u"VelvetSweatshop"_s;

QString dataFile(const QString& name)
{
    return qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/"_s + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray le64(quint64 v)
{
    return le32(quint32(v)) + le32(quint32(v >> 32));
}

// ---- Encrypting a package as the spreadsheet programs do --------------------------

QByteArray digest(const char* name, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(data.constData(), std::size_t(data.size()), out, &size, EVP_get_digestbyname(name), nullptr);
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
}

// AES over whole blocks: ECB where iv is empty, else CBC.
QByteArray aes(const QByteArray& key, const QByteArray& iv, QByteArray plain)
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

QByteArray utf16(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += le16(c.unicode());
    return out;
}

QByteArray spun(const char* hash, const QByteArray& salt, const QString& password, int rounds)
{
    QByteArray h = digest(hash, salt + utf16(password));
    for (int i = 0; i < rounds; ++i)
        h = digest(hash, le32(quint32(i)) + h);
    return h;
}

// The two streams of an encrypted package, each of which a row may damage.
struct Encrypted
{
    QByteArray info;
    QByteArray package;
};

const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");

Encrypted standard(const QByteArray& plain, const QString& password)
{
    const QByteArray final = digest("SHA1", spun("SHA1", kSalt, password, 50000) + le32(0));
    QByteArray x1(64, '\x36');
    QByteArray x2(64, '\x5C');
    for (int i = 0; i < 20; ++i) {
        x1[i] = char(x1[i] ^ final[i]);
        x2[i] = char(x2[i] ^ final[i]);
    }
    const QByteArray key = (digest("SHA1", x1) + digest("SHA1", x2)).left(16);
    const QByteArray verifier = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QByteArray header = le32(0x24) + le32(0) + le32(0x660E) + le32(0x8004) + le32(128) + le32(0x18) + le32(0) +
                              le32(0) + utf16(u"Microsoft Enhanced RSA and AES Cryptographic Provider"_s) + le16(0);
    return {le16(4) + le16(2) + le32(0x24) + le32(quint32(header.size())) + header + le32(16) + kSalt +
                aes(key, {}, verifier) + le32(20) + aes(key, {}, digest("SHA1", verifier)),
            le64(quint64(plain.size())) + aes(key, {}, plain)};
}

QByteArray base64(const QByteArray& bytes)
{
    return bytes.toBase64();
}

// The agile encryption with one hash and key size, the password's hash given so many rounds.
Encrypted agile(const QByteArray& plain, const QString& password, const char* hash, int keyBits, int rounds)
{
    const int keyBytes = keyBits / 8;
    const QByteArray keySalt = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
    const QByteArray secret =
        QByteArray::fromHex("303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f").left(keyBytes);
    const QByteArray hashed = spun(hash, kSalt, password, rounds);
    auto keyFor = [&](const char* block) {
        QByteArray k = digest(hash, hashed + QByteArray::fromHex(block));
        k.append(QByteArray(std::max<qsizetype>(0, keyBytes - k.size()), '\x36'));
        return k.left(keyBytes);
    };
    const QByteArray input = QByteArray::fromHex("5f4e3d2c1b0a09181726354453627180");
    const qsizetype hashSize = digest(hash, {}).size();
    const QByteArray params = "saltSize=\"16\" blockSize=\"16\" keyBits=\"" + QByteArray::number(keyBits) +
                              "\" hashSize=\"" + QByteArray::number(hashSize) +
                              "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" +
                              QByteArray(hash) + "\" ";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                           "<keyData " +
                           params + "saltValue=\"" + base64(keySalt) +
                           "\"/><dataIntegrity encryptedHmacKey=\"\" encryptedHmacValue=\"\"/><keyEncryptors>"
                           "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                           "<p:encryptedKey spinCount=\"" +
                           QByteArray::number(rounds) + "\" " + params + "saltValue=\"" + base64(kSalt) +
                           "\" encryptedVerifierHashInput=\"" + base64(aes(keyFor("fea7d2763b4b9e79"), kSalt, input)) +
                           "\" encryptedVerifierHashValue=\"" +
                           base64(aes(keyFor("d7aa0f6d3061344e"), kSalt, digest(hash, input))) +
                           "\" encryptedKeyValue=\"" + base64(aes(keyFor("146e0be7abacd0d6"), kSalt, secret)) +
                           "\"/></keyEncryptor></keyEncryptors></encryption>";
    QByteArray package = le64(quint64(plain.size()));
    for (qsizetype at = 0; at < plain.size(); at += 4096) {
        const QByteArray iv = digest(hash, keySalt + le32(quint32(at / 4096))).left(16);
        package += aes(secret, iv, plain.mid(at, 4096));
    }
    return {le16(4) + le16(4) + le32(0x40) + xml, package};
}

// A compound document of streams in its root, as spreadsheet programs write
// one: a stream under 4,096 bytes in the mini stream, each other in sectors of
// its own; the allocation table first, then the directory, the mini stream's
// table, the mini stream and the other streams.
QByteArray compoundOf(const QList<QPair<QString, QByteArray>>& streams)
{
    auto padded = [](QByteArray b, int unit) { return b.append(QByteArray((unit - b.size() % unit) % unit, '\0')); };
    QByteArray mini;
    QList<quint32> miniFat;
    QByteArray big;
    QList<quint32> starts;
    for (const auto& [name, bytes] : streams) {
        const bool small = bytes.size() < 4096;
        QByteArray& into = small ? mini : big;
        const int unit = small ? 64 : 512;
        const auto first = quint32(into.size() / unit);
        into += padded(bytes, unit);
        starts << (small ? first : first | 0x80000000); // big ones placed below
        if (small)
            for (quint32 i = first; i < quint32(mini.size() / 64); ++i)
                miniFat << (i + 1 < quint32(mini.size() / 64) ? i + 1 : 0xFFFFFFFE);
    }
    mini = padded(mini, 512);
    const int miniSectors = int(mini.size() / 512);
    const int bigSectors = int(big.size() / 512);
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 2 + miniSectors + bigSectors)
        ++fatSectors;
    const int directory = fatSectors;
    const int miniTable = directory + 1;
    const int miniStart = miniTable + 1;
    const int bigStart = miniStart + miniSectors;
    QList<quint32> fat(fatSectors * 128, 0xFFFFFFFF);
    for (int i = 0; i < fatSectors; ++i)
        fat[i] = 0xFFFFFFFD;
    fat[directory] = 0xFFFFFFFE;
    fat[miniTable] = 0xFFFFFFFE;
    auto chain = [&fat](int first, int count) {
        for (int i = 0; i < count; ++i)
            fat[first + i] = i + 1 < count ? quint32(first + i + 1) : 0xFFFFFFFE;
    };
    chain(miniStart, miniSectors);
    for (qsizetype i = 0; i < streams.size(); ++i) {
        if (!(starts[i] & 0x80000000))
            continue;
        starts[i] = (starts[i] & 0x7FFFFFFF) + quint32(bigStart);
        chain(int(starts[i]), int(padded(streams[i].second, 512).size() / 512));
    }

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3) +
                        le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0') + le32(0) + le32(quint32(fatSectors)) +
                        le32(quint32(directory)) + le32(0) + le32(4096) + le32(quint32(miniTable)) + le32(1) +
                        le32(0xFFFFFFFE) + le32(0);
    for (int i = 0; i < fatSectors; ++i)
        header += le32(quint32(i));
    while (header.size() < 512)
        header += le32(0xFFFFFFFF);
    auto entry = [](const QString& name, int type, quint32 start, quint32 size, quint32 right, quint32 child) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        return e + le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1) + le32(kNoEntry) +
               le32(right) + le32(child) + QByteArray(36, '\0') + le32(start) + le32(size) + le32(0);
    };
    QByteArray entries = entry(u"Root Entry"_s, 5, quint32(miniStart), quint32(mini.size()), kNoEntry, 1);
    for (qsizetype i = 0; i < streams.size(); ++i)
        entries += entry(streams[i].first, 2, starts[i], quint32(streams[i].second.size()),
                         i + 1 < streams.size() ? quint32(i + 2) : kNoEntry, kNoEntry);
    QByteArray table;
    for (quint32 v : fat)
        table += le32(v);
    QByteArray miniTableBytes;
    for (quint32 v : miniFat)
        miniTableBytes += le32(v);
    miniTableBytes.append(QByteArray(512 - miniTableBytes.size(), '\xFF'));
    return header + table + padded(entries, 512) + miniTableBytes + mini + big;
}

// The compound document an encrypted package is kept in.
QByteArray compoundOf(const Encrypted& e)
{
    return compoundOf({{u"EncryptionInfo"_s, e.info}, {u"EncryptedPackage"_s, e.package}});
}

// A table as lines of cells: its column names first, then each row.
QString asText(const WorkbookReader::Table& table)
{
    QStringList lines{table.columns.join(u'|')};
    for (const auto row : table.rows)
        lines << row.toList().join(u'|');
    return lines.join(u'\n');
}

// Every sheet of a workbook file, read as the program reads it.
QStringList readAll(const QString& path, QString& why)
{
    WorkbookReader reader;
    if (!reader.open(path)) {
        why = reader.errorString();
        return {};
    }
    QStringList sheets;
    for (const QString& name : reader.sheetNames()) {
        WorkbookReader::Table t;
        sheets << u"= "_s + name;
        if (reader.readSheet(name, t))
            sheets << asText(t);
        else
            sheets << u"! "_s + reader.errorString();
    }
    return sheets;
}

} // namespace

// Encrypted .xlsx packages: read where encrypted with the default password, as
// spreadsheet programs open them unasked, refused otherwise. The files other
// writers encrypted with passwords of their own are decrypted with those
// passwords, handed to the decryption itself.
class TestXlsxSandi : public QObject
{
    Q_OBJECT

private slots:
    // Read as the program reads them, by children of its spawner.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(platform::workbook::XlsChild::startSpawner(error), qPrintable(error));
    }
    void penulisLain_data();
    void penulisLain();
    void sandiBawaan_data();
    void sandiBawaan();
    void ditolak_data();
    void ditolak();

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

void TestXlsxSandi::penulisLain_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("sheets");
    const QStringList secret{u"= Sheet1"_s, u"SECRET"_s};
    QTest::newRow("standard, LibreOffice") << u"excelize-encryptAES.xlsx"_s << u"password"_s << secret;
    QTest::newRow("agile, SHA-1") << u"excelize-encryptSHA1.xlsx"_s << u"password"_s << secret;
    QTest::newRow("agile, SHA-512") << u"excelize-encryptSHA512.xlsx"_s << u"password"_s << secret;
    QTest::newRow("standard, three sheets") << u"xlnt-7_encrypted_standard.xlsx"_s << u"password"_s
                                            << QStringList{u"= Sheet1"_s, u"This|is|a|test|for bugzilla|bug|76222"_s,
                                                           u"= Sheet2"_s, QString(),
                                                           u"= Sheet3"_s, QString()};
    // A package of many segments, each with an IV of its own.
    QTest::newRow("agile, SHA-1, 480 KB")
        << u"xlnt-8_encrypted_numbers.xlsx"_s << u"secret"_s << QStringList{u"= Sheet 1"_s, u"Table 1\nsecret"_s};
    QTest::newRow("agile, SHA-512, AES-256")
        << u"msoffcrypto-example_password.xlsx"_s << u"Password1234_"_s << QStringList{u"= Sheet1"_s, u"lorem|ipsum"_s};
}

void TestXlsxSandi::penulisLain()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QStringList, sheets);
    const QString path = dataFile(u"sandi/"_s + file);
    const QByteArray bytes = readFile(path);
    QVERIFY(!bytes.isEmpty());

    QByteArray package;
    QString why;
    QCOMPARE(xlsx::decryptPackage(bytes, password, package, why), xlsx::Encrypted::Decrypted);
    QCOMPARE(why, QString());
    if (file.startsWith(u"msoffcrypto"_s)) // its suite's own decrypted form
        QCOMPARE(package, readFile(dataFile(u"sandi/msoffcrypto-example.xlsx"_s)));
    XlsxPackage xlsx;
    QVERIFY2(xlsx.open(package), qPrintable(xlsx.error()));
    QStringList read;
    for (int i = 0; i < xlsx.sheetNames().size(); ++i) {
        platform::workbook::SheetBuilder builder;
        QVERIFY2(xlsx.readSheet(i, builder), qPrintable(xlsx.error()));
        WorkbookReader::Table t;
        builder.build(t);
        read << u"= "_s + xlsx.sheetNames()[i] << asText(t);
    }
    QCOMPARE(read, sheets);

    // The program tries the default password only, and tells why it does not read them.
    QCOMPARE(readAll(path, why), QStringList());
    QCOMPARE(why, kOwnPassword);
    QCOMPARE(xlsx::decryptPackage(bytes, u"Password"_s, package, why), xlsx::Encrypted::Refused);
    QCOMPARE(why, kOwnPassword);
    QCOMPARE(package, QByteArray());
}

void TestXlsxSandi::sandiBawaan_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray plain = readFile(dataFile(u"jenis-sel.xlsx"_s));
    QTest::newRow("standard") << compoundOf(standard(plain, kDefault));
    QTest::newRow("agile, SHA-512, AES-256") << compoundOf(agile(plain, kDefault, "SHA512", 256, 100000));
    QTest::newRow("agile, SHA-1, AES-128") << compoundOf(agile(plain, kDefault, "SHA1", 128, 100000));
    QTest::newRow("agile, SHA-1, AES-256, the key drawn out") << compoundOf(agile(plain, kDefault, "SHA1", 256, 1000));
    QTest::newRow("agile, SHA-512, AES-128, the key cut") << compoundOf(agile(plain, kDefault, "SHA512", 128, 1000));
}

// Encrypted with the default password: every sheet read as from the package itself.
void TestXlsxSandi::sandiBawaan()
{
    QFETCH(QByteArray, file);
    const QString path = write(u"bawaan.xlsx"_s, file);
    testing::keepSeed(path);
    QString why;
    const QStringList plain = readAll(dataFile(u"jenis-sel.xlsx"_s), why);
    QVERIFY(plain.size() > 2);
    QCOMPARE(readAll(path, why), plain);
    QCOMPARE(why, QString());
}

void TestXlsxSandi::ditolak_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray plain = readFile(dataFile(u"jenis-sel.xlsx"_s));
    const Encrypted standardOne = standard(plain, kDefault);
    const Encrypted agileOne = agile(plain, kDefault, "SHA512", 256, 1000);
    auto damagedInfo = [](Encrypted e, const QByteArray& from, const QByteArray& to) {
        e.info.replace(from, to);
        return compoundOf(e);
    };
    auto withInfo = [](Encrypted e, const QByteArray& info) {
        e.info = info;
        return compoundOf(e);
    };
    auto withPackage = [](Encrypted e, const QByteArray& package) {
        e.package = package;
        return compoundOf(e);
    };

    QTest::newRow("standard, a password of its own") << compoundOf(standard(plain, u"rahasia"_s)) << kOwnPassword;
    QTest::newRow("agile, a password of its own")
        << compoundOf(agile(plain, u"rahasia"_s, "SHA512", 256, 1000)) << kOwnPassword;

    // The description of the encryption.
    QTest::newRow("standard, cut inside the verifier")
        << withInfo(standardOne, standardOne.info.chopped(10)) << kDamaged;
    QTest::newRow("standard, header past the stream")
        << withInfo(standardOne, standardOne.info.left(8) + le32(0x10000) + standardOne.info.mid(12)) << kDamaged;
    QTest::newRow("standard, salt of another size")
        << damagedInfo(standardOne, le32(16) + kSalt, le32(12) + kSalt) << kDamaged;
    QTest::newRow("standard, RC4") << withInfo(standardOne, standardOne.info.left(12) + le32(0x04) +
                                                                standardOne.info.mid(16, 4) + le32(0x6801) +
                                                                standardOne.info.mid(24))
                                   << kUnknown;
    QTest::newRow("extensible") << withInfo(standardOne, le16(4) + le16(3) + standardOne.info.mid(4)) << kUnknown;
    QTest::newRow("no version") << withInfo(standardOne, le16(4)) << kDamaged;
    QTest::newRow("agile, cut in its XML") << withInfo(agileOne, agileOne.info.left(300)) << kDamaged;
    QTest::newRow("agile, a document type")
        << damagedInfo(agileOne, "<encryption", "<!DOCTYPE e [<!ENTITY a \"a\">]><encryption") << kDamaged;
    QTest::newRow("agile, no password to decrypt the key with")
        << damagedInfo(agileOne, "keyEncryptor/password\"><p:", "keyEncryptor/certificate\"><p:") << kUnknown;
    QTest::newRow("agile, a verifier not in base64")
        << damagedInfo(agileOne, "encryptedVerifierHashInput=\"", "encryptedVerifierHashInput=\"*") << kDamaged;
    QTest::newRow("agile, a verifier cut")
        << damagedInfo(agileOne, "encryptedVerifierHashInput=\"", "encryptedVerifierHashInput=\"AAAA") << kDamaged;
    QTest::newRow("agile, a salt of another size")
        << damagedInfo(agileOne, "saltSize=\"16\"", "saltSize=\"20\"") << kDamaged;
    QTest::newRow("agile, rounds past ten million")
        << damagedInfo(agileOne, "spinCount=\"1000\"", "spinCount=\"4000000000\"") << kDamaged;
    QTest::newRow("agile, SHA-256") << damagedInfo(agileOne, "hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"SHA256\"")
                                    << kUnknown;
    QTest::newRow("agile, CFB") << damagedInfo(agileOne, "ChainingModeCBC", "ChainingModeCFB") << kUnknown;
    QTest::newRow("agile, a key of 64 bits") << damagedInfo(agileOne, "keyBits=\"256\"", "keyBits=\"64\"") << kUnknown;

    // The package.
    QTest::newRow("standard, package past its stream")
        << withPackage(standardOne, le64(quint64(plain.size()) + 16) + standardOne.package.mid(8)) << kCutShort;
    QTest::newRow("agile, package past its stream")
        << withPackage(agileOne, le64(quint64(plain.size()) + 16) + agileOne.package.mid(8)) << kCutShort;
    QTest::newRow("agile, package cut") << withPackage(agileOne, agileOne.package.chopped(100)) << kCutShort;
    QTest::newRow("package without its size") << withPackage(agileOne, le32(0)) << kCutShort;
    QTest::newRow("package larger than a workbook")
        << withPackage(standardOne, le64(quint64(1) << 40) + standardOne.package.mid(8))
        << u"The file is larger than a workbook that can be read"_s;
    QTest::newRow("decrypted, no package")
        << compoundOf(standard(QByteArray(5000, 'x'), kDefault)) << u"The file is not a readable workbook"_s;
    QTest::newRow("decrypted, a package cut")
        << compoundOf(standard(plain.left(3000), kDefault)) << u"The file is not a readable workbook"_s;

    // Without both streams, no encrypted package.
    QTest::newRow("description alone") << compoundOf({{u"EncryptionInfo"_s, standardOne.info}})
                                       << u"The compound document holds no workbook"_s;
    QTest::newRow("package alone") << compoundOf({{u"EncryptedPackage"_s, standardOne.package}})
                                   << u"The compound document holds no workbook"_s;
}

void TestXlsxSandi::ditolak()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const QString path = write(u"ditolak.xlsx"_s, file);
    testing::keepSeed(path);
    QString why;
    QCOMPARE(readAll(path, why), QStringList());
    QCOMPARE(why, reason);
}

QTEST_GUILESS_MAIN(TestXlsxSandi)
#include "tst_xlsxsandi.moc"
