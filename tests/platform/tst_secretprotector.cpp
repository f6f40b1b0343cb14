/*
 * Tests SecretProtector, which turns a string into base64 text and back under a key kept in a
 * file, together with the settings helpers built on it. init makes a fresh SandboxEnvironment for
 * each test function and data row, and cleanup drops it, so every case starts with no key file and
 * no settings. The first protect call creates the key. The tests check round trips, the key file's
 * size and modes, that damaged text or text under another key reads back as nullopt, that a
 * setting is read back only when it was stored protected, and that a key path holding anything but
 * a regular file disables both directions without blocking.
 */
#include "platform/SecretProtector.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using platform::SecretProtector;

class TestSecretProtector : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<testing::SandboxEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void kembaliUtuh_data();
    void kembaliUtuh();
    void kunciPribadi();
    void tidakTerbaca_data();
    void tidakTerbaca();
    void kunciLainTidakMembuka();
    void pengaturanHanyaTersimpanTerlindung();
    void kunciBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void kunciBukanFileBiasa();

private:
    static unsigned mode(const QString& path)
    {
        struct stat st;
        // Keeps only the permission bits, so a regular file with st_mode 0100600 gives 0600; a
        // failed stat gives 0, which never equals an expected mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    }
    std::unique_ptr<testing::SandboxEnvironment> m_env;
};

void TestSecretProtector::kembaliUtuh_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("word") << QStringLiteral("rahasia");
    QTest::newRow("blanks and signs") << QStringLiteral("  p;w=d'\"\n ");
    QTest::newRow("unicode") << QString::fromUtf8("s\xc3\xa9kr\xc3\xa9t \xf0\x9f\x94\x91");
    QTest::newRow("long") << QString(5000, QLatin1Char('k'));
}

void TestSecretProtector::kembaliUtuh()
{
    QFETCH(QString, plain);
    const QString stored = SecretProtector::protect(plain);
    // Even the empty row must give non-empty stored text.
    QVERIFY(!stored.isEmpty());
    // contains() on an empty string is always true, so the check runs only for non-empty values.
    if (!plain.isEmpty())
        QVERIFY(!stored.contains(plain));
    // The decoding result converts to true only when the whole text is valid base64.
    QVERIFY(QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
    QCOMPARE(SecretProtector::unprotect(stored), std::optional<QString>(plain));
    // A fresh nonce every time: the same value never gives the same text.
    QVERIFY(SecretProtector::protect(plain) != stored);
}

void TestSecretProtector::kunciPribadi()
{
    const QString keyFile = SecretProtector::keyFilePath();
    QVERIFY(keyFile.startsWith(m_env->path(QStringLiteral("data"))));
    // The key file is made lazily: it is absent until the protect call on the next line.
    QVERIFY(!QFile::exists(keyFile));
    QCOMPARE(SecretProtector::unprotect(SecretProtector::protect(QString())), std::optional<QString>(QString()));
    const QFileInfo info(keyFile);
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), qint64(32));
    QCOMPARE(mode(keyFile), 0600u);
    // The folder holding the key is owner-only as well.
    QCOMPARE(mode(info.absolutePath()), 0700u);
    // Made once: later values use the same key.
    QFile f(keyFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray key = f.readAll();
    f.close();
    SecretProtector::protect(QStringLiteral("x"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), key);
    // Only the key file remains in its folder, so creating it leaves no temporary file behind.
    QCOMPARE(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{info.fileName()});
}

void TestSecretProtector::tidakTerbaca_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("one byte changed") << "flip";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("not base64") << "text";
    QTest::newRow("empty") << "empty";
    QTest::newRow("the plain value itself") << "plain";
}

void TestSecretProtector::tidakTerbaca()
{
    QFETCH(QString, damage);
    const QString plain = QStringLiteral("rahasia sekolah");
    QByteArray box = QByteArray::fromBase64(SecretProtector::protect(plain).toLatin1());
    QString stored;
    if (damage == QLatin1String("flip")) {
        // Flips the lowest bit of the third-to-last decoded byte, so one byte differs from what
        // protect produced.
        box[box.size() - 3] = char(box[box.size() - 3] ^ 0x01);
        stored = QString::fromLatin1(box.toBase64());
    } else if (damage == QLatin1String("cut")) {
        // Keeps only the first 30 decoded bytes.
        stored = QString::fromLatin1(box.left(30).toBase64());
    } else if (damage == QLatin1String("text")) {
        stored = QStringLiteral("not*base64!");
    } else if (damage == QLatin1String("plain")) {
        stored = plain;
    }
    // In the "empty" row no branch runs, so stored stays the null QString from its declaration.
    QCOMPARE(SecretProtector::unprotect(stored), std::nullopt);
}

void TestSecretProtector::kunciLainTidakMembuka()
{
    const QString stored = SecretProtector::protect(QStringLiteral("rahasia"));
    // Another user (another key file), or the key file lost: the value cannot be read, and reading makes no key.
    QVERIFY(QFile::remove(SecretProtector::keyFilePath()));
    QCOMPARE(SecretProtector::unprotect(stored), std::nullopt);
    // A failed unprotect does not create a key; only the protect call that follows makes a new
    // one, and that new key still cannot open the old text.
    QVERIFY(!QFile::exists(SecretProtector::keyFilePath()));
    QVERIFY(!SecretProtector::protect(QStringLiteral("y")).isEmpty());
    QCOMPARE(SecretProtector::unprotect(stored), std::nullopt);
}

void TestSecretProtector::pengaturanHanyaTersimpanTerlindung()
{
    const platform::Setting& setting = platform::settings::mySqlPassword();
    // With nothing stored, value gives an empty string, not nullopt.
    QCOMPARE(SecretProtector::value(setting), std::optional<QString>(QString()));
    const QString plain = QStringLiteral("Sandi-Server-7");
    QVERIFY(SecretProtector::setValue(setting, plain));
    // Flushes the store so that the ini file read below holds the new entry.
    platform::SettingsStore::sync();
    QCOMPARE(SecretProtector::value(setting), std::optional<QString>(plain));

    QFile f(
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName())));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("MySQLPASSWORD"));
    // The key name is in the file, but the plain password is not.
    QVERIFY(!text.contains(plain.toUtf8()));

    platform::SettingsStore::setValue(setting, QStringLiteral("written in the clear"));
    // A value written in the clear through SettingsStore is refused as unreadable rather than
    // returned.
    QCOMPARE(SecretProtector::value(setting), std::nullopt);
}

// A key file that is a pipe, a device, a folder or longer than a key is one that
// cannot be read: nothing is protected or read back with it, at once, and it stays.
void TestSecretProtector::kunciBukanFileBiasa()
{
    QFETCH(QString, jenis);
    const QString stored = SecretProtector::protect(QStringLiteral("rahasia"));
    QFile f(SecretProtector::keyFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Taken anyway, each would give the right key.
    const QByteArray key = f.readAll();
    f.close();
    QVERIFY(f.remove());
    // The node carries the real key as its content and a size one byte over the key's length.
    testing::NonRegularFile file(jenis, SecretProtector::keyFilePath(), key, key.size() + 1);
    QVERIFY(file.made());
    QCOMPARE(SecretProtector::unprotect(stored), std::nullopt);
    QVERIFY(SecretProtector::protect(QStringLiteral("lain")).isEmpty());
    QVERIFY(!SecretProtector::setValue(platform::settings::mySqlPassword(), QStringLiteral("lain")));
    // No read of the node was left blocked by any of the calls above.
    QVERIFY(!file.readerBlocked());
    // The refused setValue left no entry under SERVER/MySQLPASSWORD.
    QVERIFY(!platform::SettingsStore::contains(QStringLiteral("SERVER"), QStringLiteral("MySQLPASSWORD")));
}

QTEST_GUILESS_MAIN(TestSecretProtector)
#include "tst_secretprotector.moc"
