#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"
#include "support/HeldLock.h"
#include "support/NonRegularFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The lock of a save in another program, stopped for a moment between making its
// lock and writing into it: empty, but locked as QLockFile locks it at once. After
// a second the save goes on, finds whether its lock was left to it, and removes it.
class KunciDipegang
{
public:
    explicit KunciDipegang(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            return;
        m_made = true;
        m_thread = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            struct stat mine, there;
            m_kept = ::fstat(m_fd, &mine) == 0 && ::lstat(m_path.constData(), &there) == 0 &&
                     mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
            if (m_kept)
                ::unlink(m_path.constData());
            ::close(m_fd);
        });
    }
    ~KunciDipegang()
    {
        if (m_thread.joinable())
            m_thread.join();
        else if (m_fd >= 0)
            ::close(m_fd);
    }
    KunciDipegang(const KunciDipegang&) = delete;
    KunciDipegang& operator=(const KunciDipegang&) = delete;

    bool made() const { return m_made; }
    bool kept()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_kept;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_made = false;
    bool m_kept = false;
    std::thread m_thread;
};

} // namespace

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
    void berkasTidakDapatDibuka_data();
    void berkasTidakDapatDibuka();
    void kunciBukanFileBiasa_data();
    void kunciBukanFileBiasa();
    void tulisanTertundaTidakLewatKunciBukanFile_data() { testing::addBlockingNodeRows(); }
    void tulisanTertundaTidakLewatKunciBukanFile();
    void kunciDipegangProsesLain_data();
    void kunciDipegangProsesLain();
    void kunciKosongDilepasSaatMenunggu_data();
    void kunciKosongDilepasSaatMenunggu();

private:
    QString file() const
    {
        return m_env->path(
            QStringLiteral("config/%1/%2.ini")
                .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    }
    QByteArray isiBerkas() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<tidak ada>");
    }
    void tulisBerkas(const QByteArray& isi) const
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(isi), isi.size());
    }
    // A lock file that QLockFile takes as stale: written long ago, by no program it
    // knows; made `size` bytes long with zeros after its line when size is given.
    static void tulisKunciBasi(const QString& path, qint64 size = 0)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("bukan kunci\n") > 0 && f.flush());
        if (size > 0)
            QVERIFY(f.resize(size));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    }
    // What stands at a path as lstat sees it, and where a link there leads.
    static QByteArray keadaan(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0)
            return QByteArrayLiteral("<tidak ada>");
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        return QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' ' +
               QByteArray::number(qlonglong(st.st_size)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' +
               (n > 0 ? QByteArray(target, qsizetype(n)) : QByteArray());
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
    // A file of the same size written within the same tick of the clock is read anew too.
    QCOMPARE(platform::SettingsStore::value(QStringLiteral("A"), QStringLiteral("satu")), QStringLiteral("9"));
    platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("satu"), QStringLiteral("8")}});
    QCOMPARE(platform::SettingsStore::value(QStringLiteral("A"), QStringLiteral("satu")), QStringLiteral("8"));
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

void TestSettingsStore::berkasTidakDapatDibuka_data()
{
    QTest::addColumn<QString>("jenis");
    QTest::newRow("a link to itself") << "tautan";
    QTest::newRow("a socket") << "soket";
}

// A settings file that is there but cannot be opened (root opens any mode, but
// not these) is never taken for a missing one: it reads as empty and a write,
// which would put a file holding only the new value in its place, is refused.
void TestSettingsStore::berkasTidakDapatDibuka()
{
    QFETCH(QString, jenis);
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    const QByteArray nama = QFile::encodeName(file());
    int soket = -1;
    const auto tutup = qScopeGuard([&soket] {
        if (soket >= 0)
            ::close(soket);
    });
    if (jenis == QLatin1String("tautan")) {
        QVERIFY(::symlink(nama.constData(), nama.constData()) == 0);
    } else {
        soket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un alamat{};
        alamat.sun_family = AF_UNIX;
        QVERIFY(soket >= 0 && std::size_t(nama.size()) < sizeof alamat.sun_path);
        std::memcpy(alamat.sun_path, nama.constData(), std::size_t(nama.size()));
        QVERIFY(::bind(soket, reinterpret_cast<const sockaddr*>(&alamat), sizeof alamat) == 0);
    }
    struct stat sebelum;
    QVERIFY(::lstat(nama.constData(), &sebelum) == 0);
    QVERIFY(::open(nama.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) < 0);

    platform::SettingsStore::makeFilePrivate();
    QCOMPARE(platform::SettingsStore::value(platform::settings::jenisDatabase()), QStringLiteral("access"));
    QVERIFY(!platform::SettingsStore::setValue(platform::settings::passwordDatabaseMdb(), QStringLiteral("kunci")));
    QVERIFY(!platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}}));
    QCOMPARE(platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()), QStringLiteral("tamu lembing"));
    struct stat sesudah;
    QVERIFY(::lstat(nama.constData(), &sesudah) == 0);
    QCOMPARE(sesudah.st_ino, sebelum.st_ino);
    QCOMPARE(sesudah.st_mode, sebelum.st_mode);
    QCOMPARE(QDir(QFileInfo(file()).absolutePath())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(file()).fileName()});
}

void TestSettingsStore::kunciBukanFileBiasa_data()
{
    QTest::addColumn<QString>("jenis");      // what stands at the lock
    QTest::addColumn<QString>("jenisHapus"); // what stands at the lock for its removal; empty: nothing
    QTest::addColumn<bool>("tersimpan");
    for (const char* kind : {"fifo", "link to a fifo", "link to /dev/zero", "folder", "link to nothing"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << QString() << false;
    // Removing a stale lock takes a lock of its own beside it.
    QTest::newRow("a stale lock and a fifo as the lock for its removal") << "stale"
                                                                         << "fifo" << false;
    QTest::newRow("a stale lock and a link to nothing as the lock for its removal") << "stale"
                                                                                    << "link to nothing" << false;
    // QLockFile reads a lock whole up to its first line break.
    QTest::newRow("a stale lock over a settings file's size") << "oversize" << QString() << false;
    QTest::newRow("link to a stale lock file") << "link to a file" << QString() << true;
    // Left moments ago by a save stopped between making its lock and writing into it.
    QTest::newRow("an empty lock") << "empty" << QString() << true;
    // Its writer still holds it: the save waits for it and leaves it to it.
    QTest::newRow("an empty lock its writer holds") << "held" << QString() << true;
    QTest::newRow("a stale lock and an empty lock for its removal") << "stale"
                                                                    << "empty" << true;
}

// QSettings writes under a lock file beside the settings file. One that is a
// pipe, a link to a pipe, to a device or to nothing, a folder, or a file over a
// settings file's size would hold every write (and the start that writes) for
// ever or read without bound: the write fails at once instead and leaves it as it
// was, on the first start as with a complete settings file, and reads go on. An
// empty lock that nobody writes into is stale, however new.
void TestSettingsStore::kunciBukanFileBiasa()
{
    QFETCH(QString, jenis);
    QFETCH(QString, jenisHapus);
    QFETCH(bool, tersimpan);
    const QString kunci = file() + QStringLiteral(".lock");
    const QString kunciHapus = kunci + QStringLiteral(".rmlock");
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    std::vector<std::unique_ptr<testing::BlockingNode>> simpul;
    std::unique_ptr<KunciDipegang> dipegang;
    for (const auto& [kind, path] : {std::pair{jenis, kunci}, std::pair{jenisHapus, kunciHapus}}) {
        if (kind.isEmpty())
            continue;
        if (kind == QLatin1String("stale")) {
            tulisKunciBasi(path);
        } else if (kind == QLatin1String("oversize")) {
            tulisKunciBasi(path, platform::maxFileBytes(platform::FileKind::Settings) + 1);
        } else if (kind == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("held")) {
            dipegang = std::make_unique<KunciDipegang>(path);
            QVERIFY(dipegang->made());
        } else if (kind == QLatin1String("link to a file")) {
            tulisKunciBasi(m_env->path(QStringLiteral("kunci-lain")));
            QVERIFY(QFile::link(m_env->path(QStringLiteral("kunci-lain")), path));
        } else {
            simpul.push_back(std::make_unique<testing::BlockingNode>(kind, path));
            QVERIFY(simpul.back()->made());
        }
    }
    const QByteArray sebelum = keadaan(kunci) + " | " + keadaan(kunciHapus);
    const auto& server = platform::settings::mySqlServer();
    testing::HangGuard guard;

    // The first start: no settings file yet.
    QElapsedTimer waktu;
    waktu.start();
    QCOMPARE(platform::SettingsStore::setValue(server, QStringLiteral("server-baru")), tersimpan);
    if (tersimpan) {
        // QLockFile alone takes an empty lock as stale only once it is half a minute old.
        QVERIFY2(waktu.elapsed() < 10000, "the save waited for the lock to grow old");
        QCOMPARE(platform::SettingsStore::value(server), QStringLiteral("server-baru"));
        if (jenis == QLatin1String("link to a file"))
            QVERIFY(QFileInfo(m_env->path(QStringLiteral("kunci-lain"))).isFile());
        if (dipegang)
            QVERIFY(dipegang->kept());
        QCOMPARE(keadaan(kunci) + " | " + keadaan(kunciHapus), QByteArray("<tidak ada> | <tidak ada>"));
        return;
    }
    QVERIFY(!QFileInfo::exists(file()));
    for (const auto& s : simpul)
        QVERIFY(s->unchanged());
    QCOMPARE(keadaan(kunci) + " | " + keadaan(kunciHapus), sebelum);

    // A complete settings file: read as it is, never written.
    const QByteArray isi("[SERVER]\nMySQLSERVER=server-lama\n");
    tulisBerkas(isi);
    QCOMPARE(platform::SettingsStore::value(server), QStringLiteral("server-lama"));
    QVERIFY(!platform::SettingsStore::setValue(server, QStringLiteral("server-baru")));
    QVERIFY(!platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}}));
    platform::SettingsStore::sync();
    QCOMPARE(platform::SettingsStore::value(server), QStringLiteral("server-lama"));
    QCOMPARE(isiBerkas(), isi);
    for (const auto& s : simpul)
        QVERIFY(s->unchanged());
    QCOMPARE(keadaan(kunci) + " | " + keadaan(kunciHapus), sebelum);
}

// A write QSettings could not finish stays with it, and it tries that write again
// as the store is next opened, for a mere read too: a lock file that has become a
// pipe or the like meanwhile holds that read no more than it holds a write.
void TestSettingsStore::tulisanTertundaTidakLewatKunciBukanFile()
{
    QFETCH(QString, jenis);
    const QString folder = QFileInfo(file()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray isi("[SERVER]\nMySQLSERVER=server-lama\n");
    tulisBerkas(isi);
    {
        testing::UnwritableFolder tertutup(folder);
        if (!tertutup.bites())
            QSKIP("no way here to keep files from being made in a folder");
        QVERIFY(!platform::SettingsStore::setValue(platform::settings::mySqlServer(), QStringLiteral("server-baru")));
    }
    testing::BlockingNode kunci(jenis, file() + QStringLiteral(".lock"));
    QVERIFY(kunci.made());
    testing::HangGuard guard;
    platform::SettingsStore::value(platform::settings::mySqlServer());
    QVERIFY(!platform::SettingsStore::setValue(platform::settings::mySqlUser(), QStringLiteral("guru")));
    QCOMPARE(isiBerkas(), isi);
    QVERIFY(kunci.unchanged());
}

void TestSettingsStore::kunciDipegangProsesLain_data()
{
    QTest::addColumn<int>("cara");
    QTest::addColumn<bool>("berisi"); // the holder's pid written in it, as QLockFile writes it
    using testing::HeldLock;
    QTest::newRow("empty, held with flock") << int(HeldLock::Flock) << false;
    QTest::newRow("empty, held with an fcntl lock alone") << int(HeldLock::Fcntl) << false;
    QTest::newRow("empty, held with a lock of its open file") << int(HeldLock::Ofd) << false;
    QTest::newRow("empty, held with flock and fcntl") << int(HeldLock::Flock | HeldLock::Fcntl) << false;
    QTest::newRow("held as the settings library holds it") << int(HeldLock::Flock | HeldLock::Fcntl) << true;
}

// A settings lock that another live process holds, however it holds it, holds a
// save only for a bounded time: the save fails, the lock and the file stay as they
// are. Once that process has ended, its lock is stale and the next save goes through.
void TestSettingsStore::kunciDipegangProsesLain()
{
    QFETCH(int, cara);
    QFETCH(bool, berisi);
    const QString kunci = file() + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    const QByteArray isi("[SERVER]\nMySQLSERVER=server-lama\n");
    tulisBerkas(isi);
    const auto tunggu = platform::SettingsStore::lockWait();
    const auto pulihkan = qScopeGuard([tunggu] { platform::SettingsStore::setLockWait(tunggu); });
    platform::SettingsStore::setLockWait(std::chrono::milliseconds(300));
    testing::HeldLock pemegang(kunci, cara, berisi);
    QVERIFY(pemegang.held());
    const QByteArray sebelum = keadaan(kunci);
    const auto& server = platform::settings::mySqlServer();
    {
        testing::HangGuard guard;
        QVERIFY(!platform::SettingsStore::setValue(server, QStringLiteral("server-baru")));
        QVERIFY(!platform::SettingsStore::setValues({{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}}));
    }
    QCOMPARE(isiBerkas(), isi);
    QCOMPARE(keadaan(kunci), sebelum);
    QCOMPARE(QDir(QFileInfo(file()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QFileInfo(file()).fileName(), QFileInfo(kunci).fileName()}));

    pemegang.release();
    QVERIFY(platform::SettingsStore::setValue(server, QStringLiteral("server-baru")));
    QCOMPARE(platform::SettingsStore::value(server), QStringLiteral("server-baru"));
    QCOMPARE(keadaan(kunci), QByteArray("<tidak ada>"));
}

void TestSettingsStore::kunciKosongDilepasSaatMenunggu_data()
{
    QTest::addColumn<int>("dilepasSetelah"); // ms after the save starts; -1: only after the save
    QTest::addColumn<bool>("tersimpan");
    // The least tries of the lock during the save: one every 100 ms, with the
    // look at the empty lock (200 ms) between two, makes about three a second;
    // a try once a second would make three in the whole wait.
    QTest::addColumn<int>("cobaPalingSedikit");
    QTest::newRow("let go after 2 s") << 2000 << true << 5;
    QTest::newRow("held the whole wait") << -1 << false << 6;
}

// An empty lock that another process holds (a tool that locks without writing)
// and lets go while a save waits is taken as soon as nobody holds it, within the
// save's wait, which keeps trying it throughout; one held for the whole of the
// wait, 3 s by default, fails the save at its end and is left to its holder.
void TestSettingsStore::kunciKosongDilepasSaatMenunggu()
{
    QFETCH(int, dilepasSetelah);
    QFETCH(bool, tersimpan);
    QFETCH(int, cobaPalingSedikit);
    using namespace std::chrono_literals;
    QCOMPARE(platform::SettingsStore::lockWait(), 3000ms);
    const QString kunci = file() + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
    const QByteArray isi("[SERVER]\nMySQLSERVER=server-lama\n");
    tulisBerkas(isi);
    testing::HeldLock pemegang(kunci, testing::HeldLock::Flock | testing::HeldLock::Fcntl, false);
    QVERIFY(pemegang.held());
    const QByteArray sebelum = keadaan(kunci);
    int coba = 0;
    platform::SettingsStore::setLockTryHook([&coba] { ++coba; });
    const auto lepasHook = qScopeGuard([] { platform::SettingsStore::setLockTryHook({}); });
    QElapsedTimer waktu;
    waktu.start();
    std::thread pelepas;
    if (dilepasSetelah >= 0)
        pelepas = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(dilepasSetelah));
            pemegang.release();
        });
    const auto& server = platform::settings::mySqlServer();
    bool hasil = false;
    {
        testing::HangGuard guard;
        hasil = platform::SettingsStore::setValue(server, QStringLiteral("server-baru"));
    }
    const qint64 lama = waktu.elapsed();
    if (pelepas.joinable())
        pelepas.join();
    QCOMPARE(hasil, tersimpan);
    QVERIFY2(coba >= cobaPalingSedikit, qPrintable(QStringLiteral("%1 tries").arg(coba)));
    if (tersimpan) {
        QVERIFY2(lama >= dilepasSetelah && lama < 3000, QByteArray::number(lama).constData());
        QCOMPARE(platform::SettingsStore::value(server), QStringLiteral("server-baru"));
        QCOMPARE(keadaan(kunci), QByteArray("<tidak ada>"));
        return;
    }
    // The wait, and the moment the empty lock is watched before it.
    QVERIFY2(lama >= 3000 && lama < 3700, QByteArray::number(lama).constData());
    QCOMPARE(isiBerkas(), isi);
    QCOMPARE(keadaan(kunci), sebelum);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
