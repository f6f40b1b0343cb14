#include "platform/SettingsStore.h"
#include "support/Doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

// The settings store may hold a school's database key: only its owner reads it.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<testing::SandboxEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void berkasBaruHanyaUntukPemilik();
    void berkasLamaDitutupSaatMulai();
    void beberapaNilaiSekaliTulis();

private:
    QString file() const
    {
        return m_env->path(
            QStringLiteral("config/%1/%2.ini")
                .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    }
    static int mode(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
};

void TestSettingsStore::berkasBaruHanyaUntukPemilik()
{
    platform::SettingsStore::setValue(platform::settings::passwordDatabaseMdb(), QStringLiteral("kunci sekolah"));
    QVERIFY(QFile::exists(file()));
    QCOMPARE(mode(file()), 0600);
    QCOMPARE(mode(QFileInfo(file()).absolutePath()), 0700);
    // Replacing the file keeps it so.
    platform::SettingsStore::setValue(platform::settings::passwordDatabaseMdb(), QStringLiteral("kunci lain"));
    QCOMPARE(mode(file()), 0600);
    QCOMPARE(platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()), QStringLiteral("kunci lain"));
}

void TestSettingsStore::berkasLamaDitutupSaatMulai()
{
    // A store an earlier version left readable by everyone.
    const QString folder = QFileInfo(file()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Database]\nPasswordDatabaseMdb=kunci sekolah\n");
    f.close();
    ::chmod(QFile::encodeName(file()).constData(), 0644);
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    platform::SettingsStore::makeFilePrivate();
    QCOMPARE(mode(file()), 0600);
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()),
             QStringLiteral("kunci sekolah"));

    // Nothing is made where there was nothing.
    QVERIFY(QFile::remove(file()));
    platform::SettingsStore::makeFilePrivate();
    QVERIFY(!QFile::exists(file()));
}

void TestSettingsStore::beberapaNilaiSekaliTulis()
{
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    testing::FileReplacementCounter replaced(file());
    const std::vector<platform::SettingsStore::Entry> values{
        {QStringLiteral("A"), QStringLiteral("satu"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("dua"), QString()},
        {QStringLiteral("B/C"), QStringLiteral("tiga"), QStringLiteral("3")},
    };
    platform::SettingsStore::setValues(values);
    QCOMPARE(replaced.count(), 1);
    platform::SettingsStore::setValues(values);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(platform::SettingsStore::value(QStringLiteral("B/C"), QStringLiteral("tiga")), QStringLiteral("3"));
    QVERIFY(platform::SettingsStore::contains(QStringLiteral("A"), QStringLiteral("dua")));
    // One value changed: written again.
    platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("satu"), QStringLiteral("9")}});
    QCOMPARE(replaced.count(), 2);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
