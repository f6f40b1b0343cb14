#include "platform/WorkbookReader.h"
#include "platform/workbook/Spawner.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsxDecrypt.h"
#include "platform/workbook/XlsxPackage.h"
#include "support/BukuBermusuhan.h"
#include "support/BukuDibaca.h"
#include "support/BukuSandi.h"
#include "support/PuncakMemori.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace testing::sandi;
using platform::WorkbookReader;
using platform::workbook::XlsxPackage;
namespace xlsx = platform::workbook::xlsx;

Q_DECLARE_METATYPE(testing::sandi::Standard)

namespace {

const QString kOwnPassword = u"The workbook is protected by a password"_s;
const QString kUnknown = u"The workbook is encrypted in a way that cannot be read"_s;
const QString kDamaged = u"The workbook's encryption is damaged"_s;
const QString kCutShort = u"The encrypted workbook ends before its size"_s;
const QString kDefault = kDefaultPassword;

// Under the address sanitizer, memory given back is held a while before it is
// used again: a peak there tells nothing of what the reader keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksTell = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeaksTell = false;
#else
constexpr bool kPeaksTell = true;
#endif
#else
constexpr bool kPeaksTell = true;
#endif

// The size of the large packages.
constexpr qint64 kLarge = 40LL << 20;

QString dataFile(const QString& name)
{
    return qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/"_s + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table as lines of cells: its column names first, then each row.
QString asText(const WorkbookReader::Table& table)
{
    QStringList lines{table.columns.join(u'|')};
    for (const auto row : table.rows)
        lines << row.toList().join(u'|');
    return lines.join(u'\n');
}

// The agile description with one attribute of one element (keyData, or the
// password's p:encryptedKey) given another value, or left out for a null one.
Encrypted withAttribute(Encrypted e, const QByteArray& element, const QByteArray& name, const QByteArray& value)
{
    const qsizetype start = e.info.indexOf("<" + element + " ");
    const qsizetype end = e.info.indexOf('>', start);
    const qsizetype at = e.info.indexOf(" " + name + "=\"", start);
    if (start < 0 || at < 0 || at > end)
        return {};
    const qsizetype close = e.info.indexOf('"', at + name.size() + 3);
    e.info.replace(at, close + 1 - at, value.isNull() ? QByteArray() : " " + name + "=\"" + value + "\"");
    return e;
}

// The value an attribute of the agile description has, as it stands there.
QByteArray attributeOf(const Encrypted& e, const QByteArray& element, const QByteArray& name)
{
    const qsizetype at = e.info.indexOf(" " + name + "=\"", e.info.indexOf("<" + element + " "));
    const qsizetype from = at + name.size() + 3;
    return at < 0 ? QByteArray() : e.info.mid(from, e.info.indexOf('"', from) - from);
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
    void ringkasanBaku_data();
    void ringkasanBaku();
    void sandiBawaan_data();
    void sandiBawaan();
    void ditolak_data();
    void ditolak();
    void kepalaStandar_data();
    void kepalaStandar();
    void paketBesarHemat_data();
    void paketBesarHemat();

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

void TestXlsxSandi::ringkasanBaku_data()
{
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("SHA-1") << QByteArray("SHA1") << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d");
    QTest::newRow("SHA-256") << QByteArray("SHA256")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("SHA-384") << QByteArray("SHA384")
                             << QByteArray("cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
                                           "8086072ba1e7cc2358baeca134c825a7");
    QTest::newRow("SHA-512") << QByteArray("SHA512")
                             << QByteArray("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                           "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

// The encryptor the packages below are made with gives each hash's published
// digest of "abc": a package the reader decrypts was hashed as the format says.
void TestXlsxSandi::ringkasanBaku()
{
    QFETCH(QByteArray, hash);
    QFETCH(QByteArray, digest);
    QCOMPARE(testing::sandi::digest(hash.constData(), "abc").toHex(), digest);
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
    QTest::newRow("agile, SHA-256, AES-256") << compoundOf(agile(plain, kDefault, "SHA256", 256, 1000));
    QTest::newRow("agile, SHA-384, AES-256, the key cut") << compoundOf(agile(plain, kDefault, "SHA384", 256, 1000));
    QTest::newRow("agile, SHA-256, AES-128, the key cut") << compoundOf(agile(plain, kDefault, "SHA256", 128, 1000));
    // The password's hash and key size decrypt the package's key, the key data's make each segment's IV.
    const Agile sha1Key{"SHA1", 128, QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8")};
    const Agile sha512Key{"SHA512", 256, QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadb")};
    QTest::newRow("agile, key data SHA-1 AES-128, password SHA-512 AES-256")
        << compoundOf(agile(plain, kDefault, sha1Key, sha512Key, 10));
    QTest::newRow("agile, key data SHA-512 AES-256, password SHA-1 AES-128")
        << compoundOf(agile(plain, kDefault, sha512Key, sha1Key, 10));
    const Agile sha256Key{"SHA256", 192, QByteArray::fromHex("e0e1e2e3e4e5e6e7e8e9eaebecedeeef")};
    const Agile sha384Key{"SHA384", 256, QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff0001020304")};
    QTest::newRow("agile, key data SHA-384 AES-256, password SHA-256 AES-192")
        << compoundOf(agile(plain, kDefault, sha384Key, sha256Key, 10));
    QTest::newRow("agile, key data SHA-256 AES-192, password SHA-384 AES-256")
        << compoundOf(agile(plain, kDefault, sha256Key, sha384Key, 10));
    QTest::newRow("agile, no rounds") << compoundOf(agile(plain, kDefault, "SHA1", 128, 0));
    // The description laid out otherwise: a certificate's key ahead of the password's,
    // the key data after the key encryptors, and each given again after, which is passed over.
    Encrypted reordered = agile(plain, kDefault, "SHA512", 256, 10);
    const qsizetype keyDataAt = reordered.info.indexOf("<keyData ");
    const QByteArray keyData = reordered.info.mid(keyDataAt, reordered.info.indexOf("/>", keyDataAt) + 2 - keyDataAt);
    const qsizetype passwordAt = reordered.info.indexOf("<p:encryptedKey ");
    const QByteArray passwordKey =
        reordered.info.mid(passwordAt, reordered.info.indexOf("/>", passwordAt) + 2 - passwordAt);
    const QByteArray certificate =
        "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
        "<c:encryptedKey xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\" "
        "encryptedKeyValue=\"AAAAAAAAAAAAAAAAAAAAAA==\"/></keyEncryptor>";
    reordered.info.replace(keyData, QByteArray());
    reordered.info.replace("<keyEncryptors>", "<keyEncryptors>" + certificate);
    reordered.info.replace(passwordKey,
                           passwordKey + withAttribute({passwordKey, {}}, "p:encryptedKey", "spinCount", "7").info);
    reordered.info.replace("</keyEncryptors>", "</keyEncryptors>" + keyData +
                                                   withAttribute({keyData, {}}, "keyData", "keyBits", "64").info);
    QTest::newRow("agile, a certificate's key first, the key data last, each given again after")
        << compoundOf(reordered);
    // The package's sectors in an order of their own: gathered in the file's memory, each where it belongs.
    const Encrypted agileSpread = agile(plain, kDefault, "SHA512", 256, 10);
    QTest::newRow("agile, its sectors spread over the file") << compoundOf(agileSpread, {.spread = 7});
    QTest::newRow("standard, its sectors spread over the file")
        << compoundOf(standard(plain, kDefault), {.spread = 11});
    const qsizetype spare = (512 - agileSpread.package.size() % 512) % 512;
    QVERIFY(spare > 0);
    QTest::newRow("agile, spread, the file ending where its package does")
        << compoundOf(agileSpread, {.spread = 13}).chopped(spare);
    // Every sector in its order but the last, which lies past a free one: not read on from the others.
    QTest::newRow("agile, its last sector apart") << compoundOf(agileSpread, {.lastApart = true});
    QTest::newRow("agile, its last sector apart, the file ending where its package does")
        << compoundOf(agileSpread, {.lastApart = true}).chopped(spare);
    QTest::newRow("standard, spread, its last sector apart")
        << compoundOf(standard(plain, kDefault), {.spread = 17, .lastApart = true});
    // The list of the allocation table's sectors going on past what the file needs.
    QTest::newRow("standard, its DIFAT going on past its table")
        << testing::xls::difatPadded(compoundOf(standard(plain, kDefault)), 2);
    QTest::newRow("agile, its table's sector named in every free place of the header")
        << testing::xls::difatPadded(compoundOf(agileSpread), 0);
    // In a file of 512-byte sectors the upper half of a stream's size may hold anything.
    QTest::newRow("standard, junk in the sizes' upper half")
        << testing::xls::junkInSizes(compoundOf(standard(plain, kDefault)));
    QTest::newRow("agile, junk in the sizes' upper half")
        << testing::xls::junkInSizes(compoundOf(agile(plain, kDefault, "SHA512", 256, 10)));
    const QByteArray mostSalt = QByteArray::fromHex("5a17").repeated(32768);
    QTest::newRow("agile, salts of 65,536 bytes, the most")
        << compoundOf(agile(plain, kDefault, {"SHA512", 256, mostSalt}, {"SHA1", 128, mostSalt}, 10));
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
    // Each segment's IV is a hash of the key data's salt, the verifier as long as the password's.
    const QByteArray pastMostSalt = QByteArray::fromHex("5a").repeated(65537);
    QTest::newRow("agile, key data's salt past 65,536 bytes")
        << compoundOf(agile(plain, kDefault, {"SHA512", 256, pastMostSalt}, {"SHA512", 256, kSalt}, 10)) << kDamaged;
    QTest::newRow("agile, password's salt past 65,536 bytes")
        << compoundOf(agile(plain, kDefault, {"SHA512", 256, kSalt}, {"SHA512", 256, pastMostSalt}, 10)) << kDamaged;
    // A description some hundreds of times a real one's size, however well it is formed.
    QTest::newRow("agile, a description of 1 MB")
        << damagedInfo(agileOne, "<keyData ", "<keyData unread=\"" + QByteArray(1024 * 1024, 'a') + "\" ")
        << kDamaged;
    const quint32 headerSize = testing::xls::dwordAt(standardOne.info, 8);
    QTest::newRow("standard, a description of 1 MB")
        << withInfo(standardOne, standardOne.info.left(8) + le32(headerSize + 1024 * 1024) +
                                     standardOne.info.mid(12, headerSize) + QByteArray(1024 * 1024, '\0') +
                                     standardOne.info.mid(12 + headerSize))
        << kDamaged;
    QTest::newRow("agile, MD5") << damagedInfo(agileOne, "hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"MD5\"")
                                << kUnknown;
    QTest::newRow("agile, CFB") << damagedInfo(agileOne, "ChainingModeCBC", "ChainingModeCFB") << kUnknown;
    // One attribute of the key data or of the password's key changed.
    const auto changed = [&agileOne](const char* element, const char* name, const QByteArray& value) {
        const Encrypted e = withAttribute(agileOne, element, name, value);
        return e.info.isEmpty() ? QByteArray() : compoundOf(e);
    };
    const QByteArray password = "p:encryptedKey";
    QTest::newRow("agile, the key data's cipher DES") << changed("keyData", "cipherAlgorithm", "DES") << kUnknown;
    QTest::newRow("agile, the password's cipher RC4") << changed(password, "cipherAlgorithm", "RC4") << kUnknown;
    QTest::newRow("agile, the key data's blocks of 8 bytes") << changed("keyData", "blockSize", "8") << kUnknown;
    QTest::newRow("agile, the password's hash in small letters")
        << changed(password, "hashAlgorithm", "sha512") << kUnknown;
    QTest::newRow("agile, the key data's hash of another size") << changed("keyData", "hashSize", "20") << kDamaged;
    QTest::newRow("agile, the password's key size no number") << changed(password, "keyBits", "2x6") << kDamaged;
    QTest::newRow("agile, the key data's key size below zero") << changed("keyData", "keyBits", "-256") << kDamaged;
    QTest::newRow("agile, the key data's salt left out") << changed("keyData", "saltValue", {}) << kDamaged;
    QTest::newRow("agile, the password's salt not in base64") << changed(password, "saltValue", "*AAA") << kDamaged;
    QTest::newRow("agile, rounds one past ten million") << changed(password, "spinCount", "10000001") << kDamaged;
    QTest::newRow("agile, rounds below zero") << changed(password, "spinCount", "-1") << kDamaged;
    QTest::newRow("agile, no rounds given") << changed(password, "spinCount", {}) << kDamaged;
    QTest::newRow("agile, the key left out") << changed(password, "encryptedKeyValue", {}) << kDamaged;
    const QByteArray key = QByteArray::fromBase64(attributeOf(agileOne, password, "encryptedKeyValue"));
    QVERIFY(key.size() == 32);
    QTest::newRow("agile, the key a block short")
        << changed(password, "encryptedKeyValue", key.left(16).toBase64()) << kDamaged;
    const QByteArray verifier = QByteArray::fromBase64(attributeOf(agileOne, password, "encryptedVerifierHashValue"));
    QTest::newRow("agile, the verifier's hash not in whole blocks")
        << changed(password, "encryptedVerifierHashValue", verifier.chopped(6).toBase64()) << kDamaged;
    QTest::newRow("agile, the verifier's hash a block short")
        << changed(password, "encryptedVerifierHashValue", verifier.chopped(16).toBase64()) << kDamaged;
    QTest::newRow("agile, the key encryptor of no kind")
        << damagedInfo(agileOne,
                       "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">",
                       "<keyEncryptor>")
        << kUnknown;
    const qsizetype keyDataAt = agileOne.info.indexOf("<keyData ");
    QTest::newRow("agile, no key data") << withInfo(agileOne,
                                                    agileOne.info.left(keyDataAt) +
                                                        agileOne.info.mid(agileOne.info.indexOf("/>", keyDataAt) + 2))
                                        << kDamaged;
    QTest::newRow("agile, a key of 64 bits") << damagedInfo(agileOne, "keyBits=\"256\"", "keyBits=\"64\"") << kUnknown;

    // The package.
    QTest::newRow("standard, package past its stream")
        << withPackage(standardOne, le64(quint64(plain.size()) + 16) + standardOne.package.mid(8)) << kCutShort;
    QTest::newRow("agile, package past its stream")
        << withPackage(agileOne, le64(quint64(plain.size()) + 16) + agileOne.package.mid(8)) << kCutShort;
    QTest::newRow("agile, package cut") << withPackage(agileOne, agileOne.package.chopped(100)) << kCutShort;
    QTest::newRow("package without its size") << withPackage(agileOne, le32(0)) << kCutShort;
    // A size that is no whole number of blocks, the stream ending inside the last one: the
    // rest of that block lies in the stream's sectors, and would decrypt the package whole.
    QVERIFY(plain.size() % 16 != 0);
    auto endingInLastBlock = [](const Encrypted& e, qsizetype plainSize) {
        return compoundOf({{u"EncryptionInfo"_s, e.info}, {u"EncryptedPackage"_s, e.package, 8 + plainSize}});
    };
    QTest::newRow("standard, stream ends inside its last block")
        << endingInLastBlock(standardOne, plain.size()) << kCutShort;
    QTest::newRow("agile, stream ends inside its last block") << endingInLastBlock(agileOne, plain.size()) << kCutShort;
    QTest::newRow("agile, small stream ends inside its last block")
        << endingInLastBlock(agile(plain.left(3001), kDefault, "SHA512", 256, 1000), 3001) << kCutShort;
    QTest::newRow("package larger than a workbook")
        << withPackage(standardOne, le64(quint64(1) << 40) + standardOne.package.mid(8))
        << u"The file is larger than a workbook that can be read"_s;
    QTest::newRow("decrypted, no package")
        << compoundOf(standard(QByteArray(5000, 'x'), kDefault)) << u"The file is not a readable workbook"_s;
    QTest::newRow("decrypted, a package cut")
        << compoundOf(standard(plain.left(3000), kDefault)) << u"The file is not a readable workbook"_s;

    // The format fixes the mini stream's cutoff: under another, a package of any
    // size could lie in the mini stream, gathered through its 64-byte sectors.
    const QString cutoff = u"The compound document has a mini stream cutoff it cannot have"_s;
    QTest::newRow("agile, in the mini stream under a cutoff of 4 GB")
        << compoundOf(agileOne, {.cutoff = 0xFFFFFFFF}) << cutoff;
    QTest::newRow("standard, in the mini stream under a cutoff of 8,192")
        << compoundOf(standardOne, {.cutoff = 8192}) << cutoff;
    QTest::newRow("standard, a cutoff of 0") << compoundOf(standardOne, {.cutoff = 0}) << cutoff;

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

void TestXlsxSandi::kepalaStandar_data()
{
    // The standard encryption's header, one field changed at a time: what the
    // reader takes, and what it refuses and why.
    QTest::addColumn<Standard>("header");
    QTest::addColumn<QString>("reason"); // empty: read as the package itself
    const Standard usual;
    auto with = [&usual](const std::function<void(Standard&)>& change) {
        Standard h = usual;
        change(h);
        return h;
    };
    QTest::newRow("version 2.2") << with([](Standard& h) { h.major = 2; }) << QString();
    QTest::newRow("version 3.2") << with([](Standard& h) { h.major = 3; }) << QString();
    QTest::newRow("version 1.2") << with([](Standard& h) { h.major = 1; }) << kUnknown;
    QTest::newRow("version 5.2") << with([](Standard& h) { h.major = 5; }) << kUnknown;
    QTest::newRow("version 4.1") << with([](Standard& h) { h.minor = 1; }) << kUnknown;
    QTest::newRow("flags: CryptoAPI without AES") << with([](Standard& h) { h.flags = 0x04; }) << kUnknown;
    QTest::newRow("flags: AES without CryptoAPI") << with([](Standard& h) { h.flags = 0x20; }) << kUnknown;
    QTest::newRow("flags: an external provider") << with([](Standard& h) { h.flags = 0x34; }) << kUnknown;
    QTest::newRow("flags: properties left plain") << with([](Standard& h) { h.flags = 0x2C; }) << QString();
    QTest::newRow("algorithm given by the flags") << with([](Standard& h) { h.algorithm = 0; }) << QString();
    QTest::newRow("AES-192") << with([](Standard& h) {
        h.algorithm = 0x660F;
        h.keyBits = 192;
    }) << QString();
    QTest::newRow("AES-256") << with([](Standard& h) {
        h.algorithm = 0x6610;
        h.keyBits = 256;
    }) << QString();
    QTest::newRow("RC4") << with([](Standard& h) { h.algorithm = 0x6801; }) << kUnknown;
    QTest::newRow("an algorithm past AES-256") << with([](Standard& h) { h.algorithm = 0x6611; }) << kUnknown;
    QTest::newRow("AES-128 with a key of 256 bits") << with([](Standard& h) { h.keyBits = 256; }) << kUnknown;
    QTest::newRow("a key of 40 bits") << with([](Standard& h) { h.keyBits = 40; }) << kUnknown;
    QTest::newRow("no key size") << with([](Standard& h) { h.keyBits = 0; }) << kUnknown;
    QTest::newRow("hash given by the flags") << with([](Standard& h) { h.hash = 0; }) << QString();
    QTest::newRow("MD5") << with([](Standard& h) { h.hash = 0x8003; }) << kUnknown;
    QTest::newRow("a provider of another type") << with([](Standard& h) { h.providerType = 0x01; }) << QString();
    QTest::newRow("the prototype provider") << with([](Standard& h) {
        h.provider = u"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)"_s;
    }) << QString();
    QTest::newRow("no provider named") << with([](Standard& h) { h.provider.clear(); }) << QString();
    QTest::newRow("a provider's name of 1,000 characters")
        << with([](Standard& h) { h.provider = QString(1000, u'p'); }) << QString();
    QTest::newRow("a salt of 12 bytes") << with([](Standard& h) { h.saltSize = 12; }) << kDamaged;
    QTest::newRow("a salt of 32 bytes") << with([](Standard& h) { h.saltSize = 32; }) << kDamaged;
    QTest::newRow("a verifier's hash of 32 bytes") << with([](Standard& h) { h.verifierHashSize = 32; }) << kDamaged;
    QTest::newRow("a verifier's hash of 16 bytes") << with([](Standard& h) { h.verifierHashSize = 16; }) << kDamaged;
}

void TestXlsxSandi::kepalaStandar()
{
    QFETCH(Standard, header);
    QFETCH(QString, reason);
    const QString path =
        write(u"standar.xlsx"_s, compoundOf(standard(readFile(dataFile(u"jenis-sel.xlsx"_s)), kDefault, header)));
    testing::keepSeed(path);
    QString why;
    const QStringList read = readAll(path, why);
    QCOMPARE(why, reason);
    if (reason.isEmpty())
        QCOMPARE(read, readAll(dataFile(u"jenis-sel.xlsx"_s), why));
}

void TestXlsxSandi::paketBesarHemat_data()
{
    QTest::addColumn<bool>("isAgile");
    QTest::addColumn<quint32>("spread");
    QTest::addColumn<bool>("difatPadded");
    QTest::newRow("agile") << true << 0u << false;
    QTest::newRow("standard") << false << 0u << false;
    QTest::newRow("agile, its sectors spread over the file") << true << 5u << false;
    // The list of the allocation table's sectors going on past what the file
    // needs, one sector named again and again about as often as the file has
    // sectors: a table read through all of them is as large as the file.
    QTest::newRow("agile, its DIFAT going on past its table") << true << 0u << true;
}

// A large encrypted package is decrypted in the memory the child read the file
// into, its sectors gathered there where they lie apart: it costs about the
// file's size, where decrypting it beside the file took twice that, and three
// times where its sectors were copied together first.
void TestXlsxSandi::paketBesarHemat()
{
    QFETCH(bool, isAgile);
    QFETCH(quint32, spread);
    QFETCH(bool, difatPadded);
    // 200 rows, padded with a part nothing reads.
    const QString plainPath = m_dir.filePath(u"polos.xlsx"_s);
    QVERIFY(testing::writeSheetPackage(
        plainPath,
        [](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>NIS</t></is></c></row>";
            if (i <= 200)
                return "<row><c><v>" + QByteArray::number(1000 + i) + "</v></c></row>";
            return i == 201 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int) { return QByteArray(); }));
    QVERIFY(testing::padPackage(plainPath, int(kLarge)));
    const QByteArray plain = readFile(plainPath);
    const Encrypted e = isAgile ? agile(plain, kDefault, "SHA512", 256, 10) : standard(plain, kDefault);
    QByteArray bytes = compoundOf(e, {.spread = spread});
    QVERIFY(bytes.size() > kLarge && bytes.size() < kLarge + kLarge / 64);
    if (difatPadded)
        bytes = testing::xls::difatPadded(bytes, int(bytes.size() / 512 / 128));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(write(u"besar.xlsx"_s, bytes)) && reader.readSheet(reader.sheetNames().value(0), t),
             qPrintable(reader.errorString()));
    QCOMPARE(t.columns, QStringList{u"NIS"_s});
    QCOMPARE(int(t.rows.size()), 200);
    QCOMPARE(t.rows.back().at(0), u"1200"_s);
    // The child stays while the workbook is open: what it took at its peak, above
    // the spawner it was forked from, is the file and little more.
    const long spawner = platform::workbook::XlsChild::spawner().pid();
    long peak = 0;
    for (long child : testing::childrenOf(spawner))
        peak = std::max(peak, testing::statusKb("VmHWM", child) - testing::statusKb("VmRSS", spawner));
    QVERIFY(peak > 0);
    if (kPeaksTell)
        QVERIFY2(peak < bytes.size() / 1024 * 5 / 4, qPrintable(u"%1 KB"_s.arg(peak)));
}

QTEST_GUILESS_MAIN(TestXlsxSandi)
#include "tst_xlsxsandi.moc"
