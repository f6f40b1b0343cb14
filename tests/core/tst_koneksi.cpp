/*
 * Tests the database location and connection code in core. BacaLokasiDatabase and
 * SimpanLokasiDatabase read and write the path held by LokasiDatabase in database.ini in the
 * program folder, and a failed or refused save must leave what was there before. BukaKoneksi opens
 * that path through a fixed series of driver and password-setting attempts, recorded in
 * percobaanTerakhir, and leaves the result in KoneksiDatabase, a connection that is not open when
 * every attempt fails. Each test runs in a fresh SandboxEnvironment with the constants filled and
 * the location cleared.
 */
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/NonRegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace core;

class TestKoneksi : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot, so no test sees a path or file that an earlier one left.
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        isiKonstanta();
        LokasiDatabase().clear();
    }
    void cleanup() { m_env.reset(); }

    void bacaLokasi_data();
    void bacaLokasi();
    void bacaLokasiTanpaFile();
    void simpanLokasiMenulisSatuBaris();
    void simpanLokasiGagalMenyimpanIsiLama();
    void simpanLokasiTidakMenggantiBukanFile_data() { testing::addNonFileDestinationRows(); }
    void simpanLokasiTidakMenggantiBukanFile();
    void simpanLokasiTujuanBerubahSebelumGanti_data() { testing::addNonFileDestinationRows(); }
    void simpanLokasiTujuanBerubahSebelumGanti();

    void percobaan_data();
    void percobaan();
    void kunciSalahGagalDalamPercobaan();
    void gagalSetelahBerhasilTidakTerbuka();
    void fileTidakAdaTidakDibuat();
    void fileKosongDitolakDanTidakDitulis();
    void fileDigantiDibukaApaAdanya();
    void stringKoneksiJalurKosong();

private:
    void writeIni(const QByteArray& content)
    {
        QFile f(platform::ProgramFolder::filePath(QStringLiteral("database.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readIni()
    {
        QFile f(platform::ProgramFolder::filePath(QStringLiteral("database.ini")));
        // A missing or unreadable file reads as the marker "<missing>", so a comparison shows it
        // plainly instead of an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString dbPath(const QString& name) { return m_env->path(name); }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
};

void TestKoneksi::bacaLokasi_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << QByteArray("D:\\b.mdb\r\n") << QStringLiteral("D:\\b.mdb");
    QTest::newRow("no line break") << QByteArray("D:\\b.mdb") << QStringLiteral("D:\\b.mdb");
    // Only the last line counts: outer blanks and surrounding quotes are dropped, a trailing blank
    // line gives an empty path, and commas and tabs inside are kept.
    QTest::newRow("last line counts") << QByteArray("C:\\a.mdb\r\nD:\\b.mdb\r\n") << QStringLiteral("D:\\b.mdb");
    QTest::newRow("quoted with blanks") << QByteArray("  \"/data/my school/Siswa.mdb\"  \r\n")
                                        << QStringLiteral("/data/my school/Siswa.mdb");
    QTest::newRow("blank line after the path") << QByteArray("D:\\b.mdb\r\n\r\n") << QString();
    QTest::newRow("comma kept") << QByteArray("/data/a,b.mdb\r\n") << QStringLiteral("/data/a,b.mdb");
    QTest::newRow("utf-8") << QByteArray("/data/sekolah \xc3\xa9l\xc3\xa8ve.mdb\n")
                           << QString::fromUtf8("/data/sekolah \xc3\xa9l\xc3\xa8ve.mdb");
    QTest::newRow("tab kept, blanks dropped") << QByteArray(" /a\t.mdb \n") << QStringLiteral("/a\t.mdb");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestKoneksi::bacaLokasi()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    writeIni(content);
    // Set first so the rows that expect an empty result prove the read overwrote it.
    LokasiDatabase() = QStringLiteral("previous");
    BacaLokasiDatabase();
    QCOMPARE(LokasiDatabase(), expected);
}

void TestKoneksi::bacaLokasiTanpaFile()
{
    LokasiDatabase() = QStringLiteral("kept");
    BacaLokasiDatabase();
    QCOMPARE(LokasiDatabase(), QStringLiteral("kept"));
}

void TestKoneksi::simpanLokasiMenulisSatuBaris()
{
    // The old two-line content is longer than the new line, so the exact comparison below also
    // proves nothing of it remains after the save.
    writeIni("something much longer that was here before\r\nand a second line\r\n");
    LokasiDatabase() = QStringLiteral("D:\\b.mdb");
    QVERIFY(SimpanLokasiDatabase());
    QCOMPARE(readIni(), QByteArray("D:\\b.mdb\r\n"));

    // What the writer wrote, the reader gives back.
    LokasiDatabase() = QStringLiteral("/data/a, \"b\".mdb");
    QVERIFY(SimpanLokasiDatabase());
    LokasiDatabase().clear();
    BacaLokasiDatabase();
    QCOMPARE(LokasiDatabase(), QStringLiteral("/data/a, \"b\".mdb"));
}

void TestKoneksi::simpanLokasiGagalMenyimpanIsiLama()
{
    writeIni("/old/Siswa.mdb\r\n");
    // At 4096 characters the path is sure to pass the 16-byte limit set below.
    LokasiDatabase() = QString(4096, QLatin1Char('x'));

    // A file-size limit makes the write fail part-way, as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The signal sent for going over the file-size limit is ignored, so the write reports an error
    // instead of ending the test run; the old limit and handler are put back right after the save.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SimpanLokasiDatabase();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(readIni(), QByteArray("/old/Siswa.mdb\r\n"));
}

// A database.ini that is a pipe, a folder, a device or a link to one is left as it is.
void TestKoneksi::simpanLokasiTidakMenggantiBukanFile()
{
    QFETCH(QString, jenis);
    MAKE_NON_FILE_DESTINATION(tujuan, jenis, platform::ProgramFolder::filePath(QStringLiteral("database.ini")));
    LokasiDatabase() = QStringLiteral("/data/Siswa.mdb");
    QVERIFY(!SimpanLokasiDatabase());
    QVERIFY(tujuan.unchanged());
}

// What stands at database.ini is looked at again just before the new file takes
// its place: one that became a pipe, a folder, a device or a link to one while
// the new content was written stays as it is, and the write fails.
void TestKoneksi::simpanLokasiTujuanBerubahSebelumGanti()
{
    QFETCH(QString, jenis);
    if (jenis.contains(QLatin1String("device")) && ::geteuid() != 0)
        QSKIP("device nodes can be made only by root");
    writeIni("/old/Siswa.mdb\r\n");
    const QString ini = platform::ProgramFolder::filePath(QStringLiteral("database.ini"));
    std::unique_ptr<testing::NonFileDestination> tujuan;
    // The hook runs just before the last look at the destination; on its first call for
    // database.ini it removes the file and puts a non-file there, so the swap happens after the
    // new content was written.
    platform::setBeforeLastLook([&](const QString& path) {
        if (path == ini && !tujuan && QFile::remove(path))
            tujuan = std::make_unique<testing::NonFileDestination>(jenis, path);
    });
    // Clears the hook on every way out of the test, a failed check included, so later tests don't
    // run it.
    const auto lepas = qScopeGuard([] { platform::setBeforeLastLook({}); });
    LokasiDatabase() = QStringLiteral("/data/Siswa.mdb");
    QVERIFY(!SimpanLokasiDatabase());
    QVERIFY(tujuan && tujuan->made());
    QVERIFY(tujuan->unchanged());
    // Nothing else may be left in the folder after the failed write.
    QCOMPARE(tujuan->othersInFolder(), QStringList());
}

void TestKoneksi::percobaan_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("keySetting");
    QTest::addColumn<QStringList>("attempts"); // setting keys tried, in order
    QTest::addColumn<bool>("opens");

    const QString mdb = QStringLiteral("PasswordDatabaseMdb");
    const QString lain = QStringLiteral("PasswordDatabaseLain");
    const QString cadangan = QStringLiteral("PasswordDatabaseCadangan");
    // Each row keys a database with one setting's password; a name ending in mdb, in any letter
    // case and even without a dot, tries the mdb key twice and then the backup key, while other
    // names try the other key, then the mdb key, then the backup.
    QTest::newRow("Siswa.MDB, first attempt") << "Siswa.MDB" << mdb << QStringList{mdb} << true;
    QTest::newRow("siswamdb counts as mdb") << "siswamdb" << mdb << QStringList{mdb} << true;
    QTest::newRow("Siswa.accdb, first attempt") << "Siswa.accdb" << lain << QStringList{lain} << true;
    QTest::newRow("Siswa.accdb, second attempt") << "Siswa.accdb" << mdb << QStringList{lain, mdb} << true;
    QTest::newRow("Siswa.accdb, third attempt")
        << "Siswa.accdb" << cadangan << QStringList{lain, mdb, cadangan} << true;
    QTest::newRow("Siswa.MDB, third attempt") << "Siswa.MDB" << cadangan << QStringList{mdb, mdb, cadangan} << true;
    // An mdb name never tries the other key, so all three attempts fail.
    QTest::newRow("Siswa.MDB keyed with the other key")
        << "Siswa.MDB" << lain << QStringList{mdb, mdb, cadangan} << false;
}

void TestKoneksi::percobaan()
{
    QFETCH(QString, fileName);
    QFETCH(QString, keySetting);
    QFETCH(QStringList, attempts);
    QFETCH(bool, opens);

    const platform::Setting* setting = nullptr;
    // The setting is found by its key among all settings, and its stored value becomes the
    // database's key.
    for (const auto* s : platform::settings::all()) {
        if (s->key == keySetting)
            setting = s;
    }
    QVERIFY(setting);
    const QString path = dbPath(fileName);
    QVERIFY(testing::makeDatabase(path, platform::SettingsStore::value(*setting), true));

    LokasiDatabase() = path;
    QCOMPARE(BukaKoneksi(), opens);
    QCOMPARE(KoneksiDatabase()->isOpen(), opens);

    QStringList tried;
    for (const auto& p : percobaanTerakhir())
        tried << p.passwordSetting;
    QCOMPARE(tried, attempts);
    // The first attempt uses the driver for both file kinds, the second the mdb-only one.
    QCOMPARE(percobaanTerakhir().first().driver, QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)"));
    if (attempts.size() > 1)
        QCOMPARE(percobaanTerakhir().at(1).driver, QStringLiteral("Microsoft Access Driver (*.mdb)"));
    if (opens)
        QVERIFY(KoneksiDatabase()->query(QStringLiteral("SELECT count(*) FROM MASTERSISWA")).ok());
}

void TestKoneksi::kunciSalahGagalDalamPercobaan()
{
    // A key the settings name differently from the file's: every attempt fails at its own read.
    const QString path = dbPath(QStringLiteral("Siswa.mdb"));
    QVERIFY(testing::makeDatabase(path, QStringLiteral("a school's own key"), true));
    db::Error error;
    // Opening the file directly with "tamu lembing" fails with an error, confirming the file
    // really has another key.
    QVERIFY(!db::openEmbedded(path, QStringLiteral("tamu lembing"), &error));
    QVERIFY(!error.ok());
    LokasiDatabase() = path;
    QVERIFY(!BukaKoneksi());
    QCOMPARE(percobaanTerakhir().size(), 3);

    // The school's key set in the settings store opens it.
    platform::SettingsStore::setValue(platform::settings::passwordDatabaseMdb(), QStringLiteral("a school's own key"));
    QVERIFY(BukaKoneksi());
}

void TestKoneksi::gagalSetelahBerhasilTidakTerbuka()
{
    const QString good = dbPath(QStringLiteral("Siswa.mdb"));
    QVERIFY(testing::makeDatabase(good, QStringLiteral("tamu lembing"), true));
    LokasiDatabase() = good;
    QVERIFY(BukaKoneksi());
    db::ConnectionPtr earlier = KoneksiDatabase();

    LokasiDatabase() = dbPath(QStringLiteral("missing.mdb"));
    QVERIFY(!BukaKoneksi());
    QVERIFY(!KoneksiDatabase()->isOpen());
    // After a failed open KoneksiDatabase is not null but holds a connection whose queries fail
    // with NotOpen.
    QVERIFY(KoneksiDatabase()->query(QStringLiteral("SELECT 1")).error.is(db::ErrorKind::NotOpen));
    // A connection taken before the replacement still works.
    QVERIFY(earlier->query(QStringLiteral("SELECT count(*) FROM MASTERUSER")).ok());

    LokasiDatabase() = good;
    QVERIFY(BukaKoneksi());
    QVERIFY(KoneksiDatabase()->isOpen());
}

void TestKoneksi::fileTidakAdaTidakDibuat()
{
    const QString missing = dbPath(QStringLiteral("nothing-here.mdb"));
    LokasiDatabase() = missing;
    QVERIFY(!BukaKoneksi());
    QVERIFY(!QFile::exists(missing));
}

void TestKoneksi::fileKosongDitolakDanTidakDitulis()
{
    const QString empty = dbPath(QStringLiteral("Kosong.mdb"));
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    LokasiDatabase() = empty;
    QVERIFY(!BukaKoneksi());
    QCOMPARE(percobaanTerakhir().size(), 3);
    QVERIFY(!KoneksiDatabase()->isOpen());
    // The empty file is rejected after all three attempts, and its size stays zero, so no attempt
    // wrote into it.
    QCOMPARE(QFileInfo(empty).size(), qint64(0));
}

void TestKoneksi::fileDigantiDibukaApaAdanya()
{
    // Every opening reads the file as it is now, whatever was opened before in this run.
    const QString path = dbPath(QStringLiteral("Siswa.mdb"));
    const QString other = dbPath(QStringLiteral("Lain.mdb"));
    const QString otherKey = dbPath(QStringLiteral("KunciLain.mdb"));
    QVERIFY(testing::makeDatabase(path, QStringLiteral("tamu lembing"), true));
    QVERIFY(testing::makeDatabase(other, QStringLiteral("tamu lembing"), false));
    QVERIFY(testing::makeDatabase(otherKey, QStringLiteral("a school's own key"), true));
    LokasiDatabase() = path;
    // The key made ready on a helper thread first, as the start does.
    siapkanKunciAccess();
    // Each of three opens in a row must succeed with the key made ready once.
    for (int i = 0; i < 3; ++i)
        QVERIFY(BukaKoneksiAccess());
    QVERIFY(KoneksiDatabase()->query(QStringLiteral("SELECT count(*) FROM MASTERSISWA")).ok());

    // Replaced by another register with the same key: opens, and is that other file.
    KoneksiDatabase() = db::notOpenConnection();
    QVERIFY(QFile::remove(path) && QFile::copy(other, path));
    QVERIFY(BukaKoneksiAccess());
    // TableMissing for MASTERSISWA shows that the copied file, which lacks that table, is the one
    // opened.
    QVERIFY(KoneksiDatabase()
                ->query(QStringLiteral("SELECT count(*) FROM MASTERSISWA"))
                .error.is(db::ErrorKind::TableMissing));

    // Replaced by a file with another key: fails as a wrong key does.
    KoneksiDatabase() = db::notOpenConnection();
    QVERIFY(QFile::remove(path) && QFile::copy(otherKey, path));
    siapkanKunciAccess();
    QVERIFY(!BukaKoneksiAccess());

    // Gone: fails.
    QVERIFY(QFile::remove(path));
    QVERIFY(!BukaKoneksiAccess());
}

void TestKoneksi::stringKoneksiJalurKosong()
{
    LokasiDatabase().clear();
    QVERIFY(!BukaKoneksi());
    QCOMPARE(percobaanTerakhir().size(), 3);
    // The connection string keeps an empty DBQ= and ends with a quote; it names the user admin and
    // must not hold the password text.
    QVERIFY(StringKoneksi().contains(QStringLiteral("DBQ=;Driver={Microsoft Access Driver (*.mdb)};")));
    QVERIFY(StringKoneksi().endsWith(QStringLiteral("UserCommitSync=Yes;\"")));
    QCOMPARE(UserDatabase(), QStringLiteral("admin"));
    QVERIFY(!StringKoneksi().contains(QStringLiteral("tamu lembing")));
}

QTEST_GUILESS_MAIN(TestKoneksi)
#include "tst_koneksi.moc"
