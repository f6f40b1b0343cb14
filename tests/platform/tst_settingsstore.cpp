#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"
#include "support/NonRegularFiles.h"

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
    void berkasBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void berkasBukanFileBiasa();
    void tujuanBukanFileTidakDiganti_data() { testing::addNonFileDestinationRows(); }
    void tujuanBukanFileTidakDiganti();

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

// A store file that is a pipe, a device, a folder or over a settings file's size
// is not read: the start reads the defaults at once and goes on.
void TestSettingsStore::berkasBukanFileBiasa()
{
    QFETCH(QString, jenis);
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    // Taken anyway, each would give the server back end.
    const QByteArray isi("[Database]\nJenisDatabase=mysql\n");
    testing::NonRegularFile berkas(jenis, file(), isi, platform::maxFileBytes(platform::FileKind::Settings) + 1);
    QVERIFY(berkas.made());
    platform::SettingsStore::makeFilePrivate();
    QCOMPARE(platform::SettingsStore::value(platform::settings::jenisDatabase()), QStringLiteral("access"));
    QVERIFY(!platform::SettingsStore::contains(QStringLiteral("Database"), QStringLiteral("JenisDatabase")));
    QCOMPARE(platform::SettingsStore::value(QStringLiteral("Database"), QStringLiteral("JenisDatabase"),
                                            QStringLiteral("bawaan")),
             QStringLiteral("bawaan"));
    QVERIFY(!berkas.readerBlocked());
    // A write would read it first, and replace what could not be read: it is refused.
    // (A device as the destination is the next test's, on a node of its own.)
    if (jenis == QLatin1String("link to /dev/zero"))
        return;
    const QFileInfo sebelum(file());
    QVERIFY(!platform::SettingsStore::setValue(platform::settings::jenisDatabase(), QStringLiteral("access")));
    QVERIFY(!berkas.readerBlocked());
    const QFileInfo sesudah(file());
    QCOMPARE(sesudah.isFile(), sebelum.isFile());
    QCOMPARE(sesudah.size(), sebelum.size());
    QCOMPARE(sesudah.lastModified(), sebelum.lastModified());
}

// A write of the store replaces only a regular file or nothing: a pipe, a folder,
// a device or a link to one stays as it was, its mode too, and the write fails.
void TestSettingsStore::tujuanBukanFileTidakDiganti()
{
    QFETCH(QString, jenis);
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    MAKE_NON_FILE_DESTINATION(tujuan, jenis, file());
    platform::SettingsStore::makeFilePrivate();
    QVERIFY(!platform::SettingsStore::setValue(platform::settings::passwordDatabaseMdb(), QStringLiteral("kunci")));
    QVERIFY(!platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}}));
    QVERIFY(tujuan.unchanged());
    QCOMPARE(platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()), QStringLiteral("tamu lembing"));
    QCOMPARE(tujuan.othersInFolder(), QStringList());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
