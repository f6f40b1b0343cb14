#include "core/Koneksi.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"
#include "settings/CadanganDatabase.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/NonRegularFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using settings::HasilRestore;
using settings::LangkahRestore;

Q_DECLARE_METATYPE(LangkahRestore)
Q_DECLARE_METATYPE(HasilRestore)

namespace {

const char* kChildStep = "REGISTER_RESTORE_CHILD_STEP";
const char* kChildDb = "REGISTER_RESTORE_CHILD_DB";
const char* kChildSource = "REGISTER_RESTORE_CHILD_SOURCE";
const char* kChildWriter = "REGISTER_RESTORE_CHILD_WRITER";

QString kunci()
{
    return platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
}

// The restore run in a process of its own, which stops at the step it is given
// and says so; the test then kills it there.
int jalankanAnak()
{
    core::LokasiDatabase() = qEnvironmentVariable(kChildDb);
    if (!core::BukaKoneksi())
        return 2;
    const int berhenti = qEnvironmentVariableIntValue(kChildStep);
    settings::pulihkanDatabase(qEnvironmentVariable(kChildSource), [berhenti](LangkahRestore l) {
        if (int(l) == berhenti) {
            std::printf("at %d\n", berhenti);
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
        return true;
    });
    return 3; // never reached the step
}

// A writer in a process of its own that stops the way a killed one does, with
// nothing of its connection closed: "sisip", "ubah" and "geser" in the middle of
// an insert or an update, a small cache having already put part of it in the
// file, and "log" right after committing rows to a write-ahead log it never folds back.
int tulisLaluBerhenti()
{
    const QString cara = qEnvironmentVariable(kChildWriter);
    db::ConnectionPtr c = db::openEmbedded(qEnvironmentVariable(kChildDb), kunci());
    if (!c)
        return 2;
    auto jalankan = [&c](const QString& sql, const db::Params& params = {}) {
        if (!c->execute(sql, params).ok())
            ::_exit(3);
    };
    if (cara == QLatin1String("log")) {
        jalankan(QStringLiteral("PRAGMA journal_mode = WAL"));
        jalankan(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        if (!c->begin().ok())
            return 3;
        for (int i = 1; i <= 3; ++i)
            jalankan(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES (?, ?)"),
                     {db::Value(QStringLiteral("L%1").arg(i)), db::Value(QStringLiteral("Siswa di log %1").arg(i))});
        if (!c->commit().ok())
            return 3;
    } else {
        jalankan(QStringLiteral("PRAGMA cache_size = 10"));
        if (!c->begin().ok())
            return 3;
        if (cara == QLatin1String("sisip")) {
            for (int i = 1; i <= 400; ++i)
                jalankan(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES (?, ?)"),
                         {db::Value(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))),
                          db::Value(QStringLiteral("Belum disimpan %1 ").arg(i).leftJustified(120, QLatin1Char('x')))});
        } else if (cara == QLatin1String("ubah")) {
            // Names of the same length: every row stays on its page.
            jalankan(QStringLiteral("UPDATE MASTERSISWA SET A_NamaLengkap = 'Belum ' || substr(NIS, 2)"));
        } else {
            // Longer names: rows move to new pages.
            jalankan(QStringLiteral("UPDATE MASTERSISWA SET A_NamaLengkap = A_NamaLengkap || ' belum disimpan'"));
        }
    }
    std::printf("berhenti\n");
    std::fflush(stdout);
    ::_exit(0);
}

// Keeps the files of a database as they lie at every write its writer makes:
// before each write, truncation, sync or removal of the database, its journal or
// its log, the three are copied into a folder of their own, numbered from 1, as a
// backup copied at that moment would hold them, or as a writer killed right there
// would leave them. The engine's files are made through it while it lives.
class RekamTulisan
{
public:
    RekamTulisan(const QString& database, const QString& folder) : m_database(database), m_folder(folder)
    {
        s_self = this;
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "rekam-tulisan";
        m_vfs.szOsFile = int(sizeof(Berkas)) + m_base->szOsFile;
        m_vfs.xOpen = buka;
        m_vfs.xDelete = hapus;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~RekamTulisan()
    {
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    RekamTulisan(const RekamTulisan&) = delete;
    RekamTulisan& operator=(const RekamTulisan&) = delete;

    void mulai() { m_aktif = true; }
    // Keeps the files once more, as the writer left them, and records no more.
    void berhenti()
    {
        simpan();
        m_aktif = false;
    }
    // The folders made, in the order of the writes.
    QStringList titik() const { return m_titik; }

private:
    struct Berkas
    {
        sqlite3_file base;
        bool direkam;
        sqlite3_file* asli() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static Berkas* dari(sqlite3_file* f) { return reinterpret_cast<Berkas*>(f); }

    void simpan()
    {
        if (!m_aktif)
            return;
        const QString folder = m_folder + QStringLiteral("/%1").arg(m_titik.size() + 1, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        const QString nama = QFileInfo(m_database).fileName();
        for (const QString& akhiran : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(m_database + akhiran))
                QFile::copy(m_database + akhiran, folder + QLatin1Char('/') + nama + akhiran);
        }
        m_titik << folder;
    }

    static int buka(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        Berkas* b = dari(file);
        b->base.pMethods = nullptr;
        const int rc = s_self->m_base->xOpen(s_self->m_base, name, b->asli(), flags, outFlags);
        if (rc != SQLITE_OK)
            return rc;
        b->direkam = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
        s_self->m_metode = *b->asli()->pMethods;
        s_self->m_metode.xClose = [](sqlite3_file* f) {
            const int r = dari(f)->asli()->pMethods->xClose(dari(f)->asli());
            f->pMethods = nullptr;
            return r;
        };
        s_self->m_metode.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return dari(f)->asli()->pMethods->xRead(dari(f)->asli(), p, n, o);
        };
        s_self->m_metode.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            if (dari(f)->direkam)
                s_self->simpan();
            return dari(f)->asli()->pMethods->xWrite(dari(f)->asli(), p, n, o);
        };
        s_self->m_metode.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (dari(f)->direkam)
                s_self->simpan();
            return dari(f)->asli()->pMethods->xTruncate(dari(f)->asli(), size);
        };
        s_self->m_metode.xSync = [](sqlite3_file* f, int how) {
            if (dari(f)->direkam)
                s_self->simpan();
            return dari(f)->asli()->pMethods->xSync(dari(f)->asli(), how);
        };
        s_self->m_metode.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return dari(f)->asli()->pMethods->xFileSize(dari(f)->asli(), size);
        };
        s_self->m_metode.xLock = [](sqlite3_file* f, int l) {
            return dari(f)->asli()->pMethods->xLock(dari(f)->asli(), l);
        };
        s_self->m_metode.xUnlock = [](sqlite3_file* f, int l) {
            return dari(f)->asli()->pMethods->xUnlock(dari(f)->asli(), l);
        };
        s_self->m_metode.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return dari(f)->asli()->pMethods->xCheckReservedLock(dari(f)->asli(), out);
        };
        s_self->m_metode.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return dari(f)->asli()->pMethods->xFileControl(dari(f)->asli(), op, arg);
        };
        s_self->m_metode.xSectorSize = [](sqlite3_file* f) {
            return dari(f)->asli()->pMethods->xSectorSize(dari(f)->asli());
        };
        s_self->m_metode.xDeviceCharacteristics = [](sqlite3_file* f) {
            return dari(f)->asli()->pMethods->xDeviceCharacteristics(dari(f)->asli());
        };
        s_self->m_metode.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
            return dari(f)->asli()->pMethods->xShmMap(dari(f)->asli(), pg, sz, extend, p);
        };
        s_self->m_metode.xShmLock = [](sqlite3_file* f, int offset, int n, int how) {
            return dari(f)->asli()->pMethods->xShmLock(dari(f)->asli(), offset, n, how);
        };
        s_self->m_metode.xShmBarrier = [](sqlite3_file* f) { dari(f)->asli()->pMethods->xShmBarrier(dari(f)->asli()); };
        s_self->m_metode.xShmUnmap = [](sqlite3_file* f, int del) {
            return dari(f)->asli()->pMethods->xShmUnmap(dari(f)->asli(), del);
        };
        s_self->m_metode.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return dari(f)->asli()->pMethods->xFetch(dari(f)->asli(), o, n, p);
        };
        s_self->m_metode.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return dari(f)->asli()->pMethods->xUnfetch(dari(f)->asli(), o, p);
        };
        b->base.pMethods = &s_self->m_metode;
        return SQLITE_OK;
    }
    static int hapus(sqlite3_vfs*, const char* name, int syncDir)
    {
        s_self->simpan();
        return s_self->m_base->xDelete(s_self->m_base, name, syncDir);
    }

    static inline RekamTulisan* s_self = nullptr;
    QString m_database;
    QString m_folder;
    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_metode{};
    bool m_aktif = false;
    QStringList m_titik;
};

} // namespace

class TestPulihkan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namaCadangan();
    void salinanMenggantiFileLama();
    void pulihkanBerhasil();
    void fileDitolak_data();
    void fileDitolak();
    void cadanganBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void cadanganBukanFileBiasa();
    void tujuanBukanFile_data() { testing::addNonFileDestinationRows(); }
    void tujuanBukanFile();
    void tujuanBerubahSebelumGanti_data() { testing::addNonFileDestinationRows(); }
    void tujuanBerubahSebelumGanti();
    void pemeriksaanTidakMengubahPilihan_data();
    void pemeriksaanTidakMengubahPilihan();
    void cadanganLewatTautan_data();
    void cadanganLewatTautan();
    void pulihkanLewatTautan();
    void langkahGagal_data();
    void langkahGagal();
    void dibunuhDiTengah_data();
    void dibunuhDiTengah();
    void cadanganSetengahDitulis_data();
    void cadanganSetengahDitulis();
    void cadanganDisalinDiSetiapTitikTulis_data();
    void cadanganDisalinDiSetiapTitikTulis();
    void cadanganRobekTanpaJurnal();
    void jurnalBukanFileBiasa_data();
    void jurnalBukanFileBiasa();
    void sampingSalinanDihapusSebelumGanti_data();
    void sampingSalinanDihapusSebelumGanti();
    void cadanganMembersihkanFoldernya();
    void sisaPemeriksaanSalinan_data();
    void sisaPemeriksaanSalinan();

private:
    // The names of the students in a database file.
    static QStringList siswa(const QString& path)
    {
        QStringList out;
        db::ConnectionPtr c = db::openEmbedded(path, kunci());
        if (!c)
            return {QStringLiteral("<tidak terbuka>")};
        for (const db::Row& r : c->query(QStringLiteral("SELECT NIS FROM MASTERSISWA ORDER BY NIS")).rows)
            out << r.front().text();
        return out;
    }
    static void tambahSiswa(const QString& path, const QString& nis)
    {
        db::ConnectionPtr c = db::openEmbedded(path, kunci());
        QVERIFY(c);
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value(nis)}).ok());
    }
    QStringList sisaFile() const
    {
        return QDir(m_env->path(QStringLiteral("db"))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The shared connection is open on the database at the configured path.
    static QStringList siswaLewatKoneksi()
    {
        QStringList out;
        for (const db::Row& r :
             core::KoneksiDatabase()->query(QStringLiteral("SELECT NIS FROM MASTERSISWA ORDER BY NIS")).rows)
            out << r.front().text();
        return out;
    }

    // Every name in a folder with its bytes and its time of writing.
    static QStringList isiFolder(const QString& folder)
    {
        QStringList out;
        const QDir d(folder);
        for (const QString& name : d.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QByteArray path = QFile::encodeName(d.filePath(name));
            struct stat st;
            QFile f(d.filePath(name));
            if (::lstat(path.constData(), &st) != 0 || !f.open(QIODevice::ReadOnly)) {
                out << name + QStringLiteral(" <tidak terbaca>");
                continue;
            }
            const QByteArray hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
            out << QStringLiteral("%1 %2.%3 %4")
                       .arg(name)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec)
                       .arg(QString::fromLatin1(hash));
        }
        return out;
    }
    static QString modeJurnal()
    {
        const db::Result r = core::KoneksiDatabase()->query(QStringLiteral("PRAGMA journal_mode"));
        return r.ok() && r.rows.size() == 1 ? r.rows.front().front().text() : QStringLiteral("<gagal>");
    }

    // A backup holding students S0001.. with their names, in one committed transaction.
    void buatCadanganSiswa(const QString& path, int jumlah)
    {
        QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("t.mdb")), path));
        db::ConnectionPtr c = db::openEmbedded(path, kunci());
        QVERIFY(c);
        QVERIFY(c->begin().ok());
        for (int i = 1; i <= jumlah; ++i)
            QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES (?, ?)"),
                               {db::Value(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'))),
                                db::Value(QStringLiteral("Siswa %1").arg(i, 4, 10, QLatin1Char('0')))})
                        .ok());
        QVERIFY(c->commit().ok());
    }
    // The engine's own check of the whole file, then every student as "NIS|name".
    static QStringList isiRegister(const db::ConnectionPtr& koneksi)
    {
        if (!koneksi)
            return {QStringLiteral("<tidak terbuka>")};
        db::Connection& c = *koneksi;
        QStringList out;
        const db::Result periksa = c.query(QStringLiteral("PRAGMA integrity_check"));
        out << (periksa.ok() && !periksa.rows.empty() ? periksa.rows.front().front().text() : periksa.error.message);
        const db::Result r = c.query(QStringLiteral("SELECT NIS, A_NamaLengkap FROM MASTERSISWA ORDER BY NIS"));
        if (!r.ok())
            out << r.error.message;
        for (const db::Row& row : r.rows)
            out << row.at(0).text() + QLatin1Char('|') + row.at(1).text();
        return out;
    }
    // Runs a writer that stops as a killed one does on the file at path.
    static void tulisDanHentikan(const QString& cara, const QString& path)
    {
        const bool log = cara == QLatin1String("log");
        QProcess anak;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildWriter), cara);
        env.insert(QString::fromLatin1(kChildDb), path);
        anak.setProcessEnvironment(env);
        anak.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(anak.waitForFinished(60000));
        QCOMPARE(anak.readAllStandardOutput(), QByteArray("berhenti\n"));
        QVERIFY(QFileInfo::exists(path + (log ? QStringLiteral("-wal") : QStringLiteral("-journal"))));
    }
    // A backup of students in the folder "pilihan", left mid-write by a writer
    // stopped as cara says; in utuh what it held before the writer began.
    QString buatCadanganSetengahDitulis(const QString& cara, int jumlah = 50, QStringList* utuh = nullptr)
    {
        const QString folder = m_env->path(QStringLiteral("pilihan"));
        if (!QDir().mkpath(folder))
            return QString();
        const QString pilihan = folder + QStringLiteral("/2014-01-25-DatabaseLumbrast.mdb");
        buatCadanganSiswa(pilihan, jumlah);
        if (utuh)
            *utuh = isiRegister(db::openEmbedded(pilihan, kunci()));
        tulisDanHentikan(cara, pilihan);
        return QTest::currentTestFailed() ? QString() : pilihan;
    }
    static void tuakan(const QString& folder)
    {
        // Written a while ago, so that a change of its time shows however coarse the clock.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(QDir(folder).filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }

    QTemporaryDir m_template;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    QString m_db;
    QString m_cadangan;
};

void TestPulihkan::initTestCase()
{
    testing::SandboxEnvironment env;
    QVERIFY(testing::makeDatabase(m_template.filePath(QStringLiteral("t.mdb")), kunci(), true));
}

void TestPulihkan::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    QDir().mkpath(m_env->path(QStringLiteral("db")));
    m_db = m_env->path(QStringLiteral("db/Data Siswa.mdb")); // a blank in the path
    m_cadangan = m_env->path(QStringLiteral("2014-01-25-DatabaseLumbrast.mdb"));
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("t.mdb")), m_db));
    tambahSiswa(m_db, QStringLiteral("LAMA"));
    // The backup holds another student than the database in use.
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("t.mdb")), m_cadangan));
    tambahSiswa(m_cadangan, QStringLiteral("CADANGAN"));
    core::LokasiDatabase() = m_db;
    QVERIFY(core::BukaKoneksi());
}

void TestPulihkan::cleanup()
{
    core::KoneksiDatabase() = db::notOpenConnection();
    core::LokasiDatabase().clear();
    settings::setSumberTanggal({});
    settings::setSumberWaktu({});
    platform::setMaxFileBytes(platform::FileKind::Database, 0);
    m_env.reset();
}

void TestPulihkan::namaCadangan()
{
    QCOMPARE(settings::namaCadangan(QDate(2014, 1, 25), QStringLiteral("-DatabaseLumbrast.mdb")),
             QStringLiteral("2014-01-25-DatabaseLumbrast.mdb"));
    settings::setSumberTanggal([] { return QDate(2009, 12, 3); });
    QCOMPARE(settings::namaCadangan(settings::tanggalHariIni(), QStringLiteral("-Database.mdb")),
             QStringLiteral("2009-12-03-Database.mdb"));
}

void TestPulihkan::salinanMenggantiFileLama()
{
    const QString target = m_env->path(QStringLiteral("salinan.mdb"));
    QFile lama(target);
    QVERIFY(lama.open(QIODevice::WriteOnly));
    lama.write("salinan yang lebih lama");
    lama.close();
    QCOMPARE(settings::cadangkanDatabase({target}), QList<bool>{true});
    QCOMPARE(siswa(target), QStringList{QStringLiteral("LAMA")});
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});

    // No file at the database's path: nothing is copied, the connection is tried again.
    core::LokasiDatabase() = m_env->path(QStringLiteral("tidak-ada.mdb"));
    QCOMPARE(settings::cadangkanDatabase({m_env->path(QStringLiteral("lain.mdb"))}), QList<bool>{false});
    QVERIFY(!QFile::exists(m_env->path(QStringLiteral("lain.mdb"))));
}

void TestPulihkan::pulihkanBerhasil()
{
    QCOMPARE(settings::pulihkanDatabase(m_cadangan), HasilRestore::Berhasil);
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("CADANGAN")});
    QCOMPARE(siswa(m_db), QStringList{QStringLiteral("CADANGAN")});
    // The backup itself is left as it was, and nothing else stays in the folder.
    QCOMPARE(siswa(m_cadangan), QStringList{QStringLiteral("CADANGAN")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

void TestPulihkan::fileDitolak_data()
{
    QTest::addColumn<QString>("jenis");
    QTest::addColumn<HasilRestore>("hasil");
    QTest::newRow("a text file") << "teks" << HasilRestore::BukanDatabase;
    QTest::newRow("another key") << "kunci" << HasilRestore::BukanDatabase;
    // Only the key is proven on the chosen file then, from its first page.
    QTest::newRow("another key, a journal beside it") << "kunci+jurnal" << HasilRestore::BukanDatabase;
    QTest::newRow("a text file, a log beside it") << "teks+log" << HasilRestore::BukanDatabase;
    QTest::newRow("no register tables") << "kosong" << HasilRestore::BukanDatabase;
    QTest::newRow("64 MiB of zeros") << "nol" << HasilRestore::BukanDatabase;
    QTest::newRow("the database itself") << "sendiri" << HasilRestore::FileDatabaseSendiri;
    QTest::newRow("the database through a link") << "tautan" << HasilRestore::FileDatabaseSendiri;
    QTest::newRow("a missing file") << "hilang" << HasilRestore::Gagal;
}

void TestPulihkan::fileDitolak()
{
    QFETCH(QString, jenis);
    QFETCH(HasilRestore, hasil);
    QString sumber = m_env->path(QStringLiteral("pilihan.mdb"));
    QString samping;
    if (const qsizetype plus = jenis.indexOf(QLatin1Char('+')); plus > 0) {
        samping = jenis.mid(plus + 1) == QLatin1String("log") ? QStringLiteral("-wal") : QStringLiteral("-journal");
        jenis.truncate(plus);
    }
    if (jenis == QLatin1String("teks")) {
        QFile f(sumber);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ini bukan database.\n");
    } else if (jenis == QLatin1String("kunci")) {
        QVERIFY(testing::makeDatabase(sumber, QStringLiteral("kunci lain"), true));
    } else if (jenis == QLatin1String("kosong")) {
        db::ConnectionPtr c = testing::makeDatabase(sumber, kunci(), false);
        QVERIFY(c);
        QVERIFY(c->execute(QStringLiteral("CREATE TABLE Lain (a TEXT)")).ok());
    } else if (jenis == QLatin1String("nol")) {
        QFile f(sumber);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(64LL * 1024 * 1024)); // sparse: no disk taken
    } else if (jenis == QLatin1String("sendiri")) {
        sumber = m_db;
    } else if (jenis == QLatin1String("tautan")) {
        QVERIFY(QFile::link(m_db, sumber));
    }
    if (!samping.isEmpty()) {
        QFile f(sumber + samping);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QByteArray(4096, 'j')) == 4096);
    }
    // A file refused is checked where it is: not a byte of it is copied beside the database.
    testing::FolderWatch dibuat(m_env->path(QStringLiteral("db")));
    QCOMPARE(settings::pulihkanDatabase(sumber), hasil);
    QCOMPARE(dibuat.names(), QStringList());
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(siswa(m_db), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

// A pipe, a device, a folder or a file over a database's size chosen as the
// backup is refused at once as no valid backup, and nothing is copied.
void TestPulihkan::cadanganBukanFileBiasa()
{
    QFETCH(QString, jenis);
    QFile cadangan(m_cadangan);
    QVERIFY(cadangan.open(QIODevice::ReadOnly));
    const QByteArray isi = cadangan.readAll();
    // The valid backup itself, one byte over a lowered bound: taking it anyway would restore it.
    if (jenis == QLatin1String("oversize"))
        platform::setMaxFileBytes(platform::FileKind::Database, isi.size() - 1);
    const QString sumber = m_env->path(QStringLiteral("pilihan.mdb"));
    testing::NonRegularFile file(jenis, sumber, isi, isi.size());
    QVERIFY(file.made());
    testing::FolderWatch dibuat(m_env->path(QStringLiteral("db")));
    QCOMPARE(settings::pulihkanDatabase(sumber), HasilRestore::BukanDatabase);
    QVERIFY(!file.readerBlocked());
    QCOMPARE(dibuat.names(), QStringList());
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(siswa(m_db), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

// A backup is never put in the place of a pipe, a folder, a device or a link to
// one, nor is a restored database: each fails as a failed copy does, and what
// stood there stays.
void TestPulihkan::tujuanBukanFile()
{
    QFETCH(QString, jenis);
    const QString target = m_env->path(QStringLiteral("cadangan/salinan.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    MAKE_NON_FILE_DESTINATION(salinan, jenis, target);
    QCOMPARE(settings::cadangkanDatabase({target}), QList<bool>{false});
    QVERIFY(salinan.unchanged());
    QCOMPARE(salinan.othersInFolder(), QStringList());
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});

    // The database's own path, which then opens no connection.
    MAKE_NON_FILE_DESTINATION(database, jenis, m_env->path(QStringLiteral("db/lain.mdb")));
    core::LokasiDatabase() = m_env->path(QStringLiteral("db/lain.mdb"));
    QCOMPARE(settings::pulihkanDatabase(m_cadangan), HasilRestore::Gagal);
    QVERIFY(database.unchanged());
    QCOMPARE(database.othersInFolder(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

// What stands at a backup's target is looked at again just before the copy takes
// its place: one that became a pipe, a folder, a device or a link to one while
// the copy was written stays as it is, and the backup fails.
void TestPulihkan::tujuanBerubahSebelumGanti()
{
    QFETCH(QString, jenis);
    if (jenis.contains(QLatin1String("device")) && ::geteuid() != 0)
        QSKIP("device nodes can be made only by root");
    const QString target = m_env->path(QStringLiteral("cadangan/salinan.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(QFile::copy(m_cadangan, target));
    std::unique_ptr<testing::NonFileDestination> salinan;
    platform::setBeforeLastLook([&](const QString& path) {
        if (path == target && !salinan && QFile::remove(path))
            salinan = std::make_unique<testing::NonFileDestination>(jenis, path);
    });
    const auto lepas = qScopeGuard([] { platform::setBeforeLastLook({}); });
    QCOMPARE(settings::cadangkanDatabase({target}), QList<bool>{false});
    QVERIFY(salinan && salinan->made());
    QVERIFY(salinan->unchanged());
    QCOMPARE(salinan->othersInFolder(), QStringList());
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
}

void TestPulihkan::pemeriksaanTidakMengubahPilihan_data()
{
    QTest::addColumn<QString>("samping");
    QTest::newRow("a write-ahead log beside it") << "-wal";
    QTest::newRow("a rollback journal beside it") << "-journal";
}

// The backup the user chose is checked where it lies, read only: no byte of it,
// nor its time of writing, nor a file beside it changes, and a log or journal
// there is not folded into it. The restored database keeps the program's own
// rollback journal, whatever mode the chosen file was left in.
void TestPulihkan::pemeriksaanTidakMengubahPilihan()
{
    QFETCH(QString, samping);
    // Characters that mean something in a URI, in the chosen file's path.
    const QString folder = m_env->path(QStringLiteral("pilihan 100% #1?"));
    QVERIFY(QDir().mkpath(folder));
    const QString pilihan = folder + QStringLiteral("/cadangan.mdb");
    if (samping == QLatin1String("-wal")) {
        // A backup some other program left in write-ahead mode, a row still in its log.
        const QString asal = m_env->path(QStringLiteral("asal.mdb"));
        QVERIFY(QFile::copy(m_cadangan, asal));
        db::ConnectionPtr c = db::openEmbedded(asal, kunci());
        QVERIFY(c);
        const db::Result mode = c->query(QStringLiteral("PRAGMA journal_mode = WAL"));
        QVERIFY(mode.ok() && mode.rows.size() == 1);
        QCOMPARE(mode.rows.front().front().text(), QStringLiteral("wal"));
        QVERIFY(c->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0")).ok());
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('DI LOG')")).ok());
        QVERIFY(QFile::copy(asal, pilihan));
        QVERIFY(QFile::copy(asal + samping, pilihan + samping));
    } else {
        QVERIFY(QFile::copy(m_cadangan, pilihan));
        QFile jurnal(pilihan + samping);
        QVERIFY(jurnal.open(QIODevice::WriteOnly));
        QVERIFY(jurnal.write(QByteArray(4096, 'j')) == 4096);
    }
    // Written a while ago, so that a change of its time shows however coarse the clock.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QStringList sebelum = isiFolder(folder);

    QCOMPARE(settings::pulihkanDatabase(pilihan), HasilRestore::Berhasil);
    QCOMPARE(isiFolder(folder), sebelum);
    QVERIFY(siswaLewatKoneksi().contains(QStringLiteral("CADANGAN")));
    QCOMPARE(modeJurnal(), QStringLiteral("delete"));
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

void TestPulihkan::cadanganLewatTautan_data()
{
    QTest::addColumn<int>("tautan");
    QTest::newRow("a link to an earlier backup") << 1;
    QTest::newRow("a link to a link to it") << 2;
}

// A backup saved over a link to a regular file (a copy kept on a share) goes
// where the link leads, as the other whole-file writes do: the links stay links.
void TestPulihkan::cadanganLewatTautan()
{
    QFETCH(int, tautan);
    const QString share = m_env->path(QStringLiteral("share"));
    QVERIFY(QDir().mkpath(share));
    const QString asli = share + QStringLiteral("/salinan.mdb");
    QFile lama(asli);
    QVERIFY(lama.open(QIODevice::WriteOnly));
    lama.write("salinan yang lebih lama");
    lama.close();
    QStringList tautanTautan;
    QString tujuan = asli;
    for (int i = 1; i <= tautan; ++i) {
        const QString baru = m_env->path(QStringLiteral("tautan%1.mdb").arg(i));
        QVERIFY(QFile::link(tujuan, baru));
        tautanTautan << baru;
        tujuan = baru;
    }
    QCOMPARE(settings::cadangkanDatabase({tujuan}), QList<bool>{true});
    for (const QString& t : std::as_const(tautanTautan))
        QVERIFY(QFileInfo(t).isSymLink());
    QCOMPARE(QFileInfo(tujuan).canonicalFilePath(), QFileInfo(asli).canonicalFilePath());
    QCOMPARE(siswa(asli), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("salinan.mdb")});
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
}

// A database kept behind a link (on a share) is restored there: the link stays
// a link, and the share holds the restored database and nothing else.
void TestPulihkan::pulihkanLewatTautan()
{
    const QString share = m_env->path(QStringLiteral("share"));
    QVERIFY(QDir().mkpath(share));
    const QString asli = share + QStringLiteral("/register.mdb");
    core::KoneksiDatabase() = db::notOpenConnection();
    QVERIFY(QFile::rename(m_db, asli));
    QVERIFY(QFile::link(asli, m_db));
    QVERIFY(core::BukaKoneksi());

    QCOMPARE(settings::pulihkanDatabase(m_cadangan), HasilRestore::Berhasil);
    QVERIFY(QFileInfo(m_db).isSymLink());
    QCOMPARE(QFileInfo(m_db).symLinkTarget(), asli);
    QCOMPARE(siswa(asli), QStringList{QStringLiteral("CADANGAN")});
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("CADANGAN")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
    const auto diShare = [&share] {
        return QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QCOMPARE(diShare(), QStringList{QStringLiteral("register.mdb")});

    // A restore stopped before removing the old file leaves it on the share, and
    // the clearing of old leftovers finds it there.
    tambahSiswa(m_cadangan, QStringLiteral("KEDUA"));
    QCOMPARE(settings::pulihkanDatabase(m_cadangan, [](LangkahRestore l) { return l != LangkahRestore::HapusLama; }),
             HasilRestore::Berhasil);
    QCOMPARE(diShare().size(), 2);
    settings::setSumberWaktu([] { return QDateTime::currentDateTime().addSecs(3601 + 60); });
    QCOMPARE(settings::hapusSisaSalinan().size(), 1);
    QCOMPARE(diShare(), QStringList{QStringLiteral("register.mdb")});
    QVERIFY(QFileInfo(m_db).isSymLink());
    QCOMPARE(siswa(asli), (QStringList{QStringLiteral("CADANGAN"), QStringLiteral("KEDUA")}));
}

void TestPulihkan::langkahGagal_data()
{
    QTest::addColumn<LangkahRestore>("langkah");
    QTest::addColumn<HasilRestore>("hasil");
    QTest::addColumn<QString>("siswa");
    QTest::newRow("check") << LangkahRestore::Periksa << HasilRestore::BukanDatabase << "LAMA";
    QTest::newRow("copy") << LangkahRestore::Salin << HasilRestore::Gagal << "LAMA";
    QTest::newRow("checking the copy") << LangkahRestore::PeriksaSalinan << HasilRestore::BukanDatabase << "LAMA";
    QTest::newRow("close") << LangkahRestore::Tutup << HasilRestore::Gagal << "LAMA";
    QTest::newRow("keeping the old file") << LangkahRestore::SimpanLama << HasilRestore::Gagal << "LAMA";
    QTest::newRow("rename") << LangkahRestore::Ganti << HasilRestore::Gagal << "LAMA";
    QTest::newRow("reopen: the old file comes back") << LangkahRestore::BukaLagi << HasilRestore::Gagal << "LAMA";
    QTest::newRow("removing the old file") << LangkahRestore::HapusLama << HasilRestore::Berhasil << "CADANGAN";
}

void TestPulihkan::langkahGagal()
{
    QFETCH(LangkahRestore, langkah);
    QFETCH(HasilRestore, hasil);
    QFETCH(QString, siswa);
    QCOMPARE(settings::pulihkanDatabase(m_cadangan, [langkah](LangkahRestore l) { return l != langkah; }), hasil);
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{siswa});
    QCOMPARE(TestPulihkan::siswa(m_db), QStringList{siswa});
    // Only a restore whose last step failed leaves the old file behind, under its second name.
    const QStringList sisa = sisaFile();
    QCOMPARE(sisa.size(), langkah == LangkahRestore::HapusLama ? 2 : 1);
    QVERIFY(sisa.contains(QStringLiteral("Data Siswa.mdb")));
}

void TestPulihkan::dibunuhDiTengah_data()
{
    QTest::addColumn<LangkahRestore>("langkah");
    QTest::addColumn<QString>("siswa");
    QTest::addColumn<QString>("cara"); // how the chosen backup was left: empty when whole
    QTest::newRow("before the check") << LangkahRestore::Periksa << "LAMA"
                                      << "";
    QTest::newRow("before the copy") << LangkahRestore::Salin << "LAMA"
                                     << "";
    QTest::newRow("before checking the copy") << LangkahRestore::PeriksaSalinan << "LAMA"
                                              << "";
    QTest::newRow("before checking the copy, with its journal") << LangkahRestore::PeriksaSalinan << "LAMA"
                                                                << "sisip";
    QTest::newRow("before checking the copy, with its log") << LangkahRestore::PeriksaSalinan << "LAMA"
                                                            << "log";
    QTest::newRow("before closing") << LangkahRestore::Tutup << "LAMA"
                                    << "";
    QTest::newRow("before keeping the old file") << LangkahRestore::SimpanLama << "LAMA"
                                                 << "";
    QTest::newRow("before the rename") << LangkahRestore::Ganti << "LAMA"
                                       << "";
    QTest::newRow("before reopening") << LangkahRestore::BukaLagi << "CADANGAN"
                                      << "";
    QTest::newRow("before removing the old file") << LangkahRestore::HapusLama << "CADANGAN"
                                                  << "";
}

void TestPulihkan::dibunuhDiTengah()
{
    QFETCH(LangkahRestore, langkah);
    QFETCH(QString, siswa);
    QFETCH(QString, cara);
    const QString sumber = cara.isEmpty() ? m_cadangan : buatCadanganSetengahDitulis(cara);
    QVERIFY(!sumber.isEmpty());
    core::KoneksiDatabase() = db::notOpenConnection();
    // A database last written long ago: the second name the restore gives it
    // keeps that time of writing, though the name itself was made just now.
    {
        QFile db(m_db);
        QVERIFY(db.open(QIODevice::ReadWrite));
        QVERIFY(db.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    }

    QProcess anak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildStep), QString::number(int(langkah)));
    env.insert(QString::fromLatin1(kChildDb), m_db);
    env.insert(QString::fromLatin1(kChildSource), sumber);
    anak.setProcessEnvironment(env);
    anak.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(anak.waitForStarted());
    QByteArray out;
    while (!out.contains('\n') && anak.waitForReadyRead(20000))
        out += anak.readAllStandardOutput();
    QCOMPARE(out, QByteArray("at ") + QByteArray::number(int(langkah)) + '\n');
    anak.kill(); // SIGKILL: nothing of the program runs after it
    QVERIFY(anak.waitForFinished());
    QCOMPARE(anak.exitStatus(), QProcess::CrashExit);

    // A whole database at the configured path, which the program opens.
    QCOMPARE(TestPulihkan::siswa(m_db), QStringList{siswa});
    core::LokasiDatabase() = m_db;
    QVERIFY(core::BukaKoneksi());
    QCOMPARE(siswaLewatKoneksi(), QStringList{siswa});

    // What the kill left beside the database stays while it is young and goes once it is old.
    const QStringList sisa = sisaFile();
    // With the journal or log copied beside the copy.
    if (!cara.isEmpty())
        QCOMPARE(sisa.filter(cara == QLatin1String("log") ? QStringLiteral("-wal") : QStringLiteral("-journal")).size(),
                 1);
    QVERIFY(settings::hapusSisaSalinan().isEmpty());
    QCOMPARE(sisaFile(), sisa);
    settings::setSumberWaktu([] { return QDateTime::currentDateTime().addSecs(3601 + 60); });
    const QStringList dihapus = settings::hapusSisaSalinan();
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
    QCOMPARE(dihapus.size(), sisa.size() - 1);
    QCOMPARE(TestPulihkan::siswa(m_db), QStringList{siswa});
}

void TestPulihkan::cadanganSetengahDitulis_data()
{
    QTest::addColumn<QString>("cara");
    QTest::addColumn<int>("jumlah");
    QTest::newRow("an insert stopped before its commit") << "sisip" << 50;
    QTest::newRow("an update stopped before its commit") << "ubah" << 1000;
    QTest::newRow("an update moving rows, stopped before its commit") << "geser" << 1000;
    QTest::newRow("rows committed to a log kept beside it") << "log" << 50;
}

// A backup copied while a register was being written is restored at its last
// committed state, as the engine reads it: a transaction that never committed
// is rolled back, rows committed to the log are kept. The backup and what lies
// beside it stay as they were.
void TestPulihkan::cadanganSetengahDitulis()
{
    QFETCH(QString, cara);
    QFETCH(int, jumlah);
    QStringList harap;
    const QString pilihan = buatCadanganSetengahDitulis(cara, jumlah, &harap);
    QVERIFY(!pilihan.isEmpty());
    QCOMPARE(harap.size(), jumlah + 1);
    if (cara == QLatin1String("log")) {
        for (int i = 1; i <= 3; ++i)
            harap.insert(i, QStringLiteral("L%1|Siswa di log %1").arg(i)); // in the order of their NIS
    }
    // The file alone is not the backup's committed state.
    QVERIFY(isiRegister(db::openEmbeddedUnchanged(pilihan, kunci())) != harap);
    const QString folder = QFileInfo(pilihan).absolutePath();
    tuakan(folder);
    const QStringList sebelum = isiFolder(folder);

    QCOMPARE(settings::pulihkanDatabase(pilihan), HasilRestore::Berhasil);
    QCOMPARE(isiFolder(folder), sebelum);
    QCOMPARE(isiRegister(core::KoneksiDatabase()), harap);
    QCOMPARE(modeJurnal(), QStringLiteral("delete"));
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
    // A student of the backup is not saved twice; one whose insert never committed is saved once.
    const QString simpan = QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)");
    QCOMPARE(core::KoneksiDatabase()->execute(simpan, {db::Value(QStringLiteral("S0001"))}).kind,
             db::ErrorKind::DuplicateKey);
    QVERIFY(core::KoneksiDatabase()->execute(simpan, {db::Value(QStringLiteral("T0001"))}).ok());
    QCOMPARE(core::KoneksiDatabase()->execute(simpan, {db::Value(QStringLiteral("T0001"))}).kind,
             db::ErrorKind::DuplicateKey);
}

void TestPulihkan::cadanganDisalinDiSetiapTitikTulis_data()
{
    QTest::addColumn<QString>("cara");
    QTest::newRow("an insert that grows the file") << "sisip";
    QTest::newRow("a checkpoint of the log") << "log";
}

// A backup copied at any moment of a write to the register it was copied from
// (or left by a writer killed there) is restored at the state the engine reads
// it in, its journal or log beside it; only where the engine itself cannot open
// it is it refused, and then the database stays as it was.
void TestPulihkan::cadanganDisalinDiSetiapTitikTulis()
{
    QFETCH(QString, cara);
    const QString asal = m_env->path(QStringLiteral("asal/2014-01-25-DatabaseLumbrast.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(asal).absolutePath()));
    buatCadanganSiswa(asal, 20);
    QStringList titik;
    {
        RekamTulisan rekam(asal, m_env->path(QStringLiteral("titik")));
        db::ConnectionPtr c = db::openEmbedded(asal, kunci());
        QVERIFY(c);
        const auto tulis = [&c](int dari, int sampai) {
            for (int i = dari; i <= sampai; ++i)
                QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES (?, ?)"),
                                   {db::Value(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))),
                                    db::Value(QStringLiteral("Baru %1 ").arg(i).leftJustified(240, QLatin1Char('x')))})
                            .ok());
        };
        if (cara == QLatin1String("log")) {
            QVERIFY(c->query(QStringLiteral("PRAGMA journal_mode = WAL")).ok());
            QVERIFY(c->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0")).ok());
            for (int n = 0; n < 4; ++n) {
                QVERIFY(c->begin().ok());
                tulis(n * 30 + 1, n * 30 + 30);
                QVERIFY(c->commit().ok());
            }
            rekam.mulai();
            QVERIFY(c->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).ok());
        } else {
            // A small cache puts pages in the file before the commit.
            QVERIFY(c->execute(QStringLiteral("PRAGMA cache_size = 5")).ok());
            rekam.mulai();
            QVERIFY(c->begin().ok());
            tulis(1, 120);
            QVERIFY(c->commit().ok());
        }
        // The writer closes the file: a log is folded in and removed.
        c.reset();
        rekam.berhenti();
        titik = rekam.titik();
    }
    QVERIFY(titik.size() > 10);

    QStringList salah;
    QStringList sekarang = isiRegister(core::KoneksiDatabase());
    for (const QString& folder : std::as_const(titik)) {
        const QString pilihan = folder + QStringLiteral("/2014-01-25-DatabaseLumbrast.mdb");
        // What the engine reads: a copy of the files opened as the engine opens a register.
        const QString uji = m_env->path(QStringLiteral("uji"));
        QDir(uji).removeRecursively();
        QVERIFY(QDir().mkpath(uji));
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QVERIFY(QFile::copy(folder + QLatin1Char('/') + name, uji + QLatin1Char('/') + name));
        const QStringList harap =
            isiRegister(db::openEmbedded(uji + QStringLiteral("/2014-01-25-DatabaseLumbrast.mdb"), kunci()));
        const bool terbaca = harap.value(0) == QLatin1String("ok");

        const HasilRestore hasil = settings::pulihkanDatabase(pilihan);
        if (terbaca)
            sekarang = harap;
        const QStringList ada = isiRegister(core::KoneksiDatabase());
        if (hasil != (terbaca ? HasilRestore::Berhasil : HasilRestore::BukanDatabase) || ada != sekarang)
            salah << QStringLiteral("%1: %2, %3 rows in use, the engine reads %4")
                         .arg(QFileInfo(folder).fileName(), hasil == HasilRestore::Berhasil ? QStringLiteral("restored")
                                                            : hasil == HasilRestore::BukanDatabase
                                                                ? QStringLiteral("refused")
                                                                : QStringLiteral("failed"))
                         .arg(ada.size() - 1)
                         .arg(terbaca ? QStringLiteral("%1 rows").arg(harap.size() - 1) : QStringLiteral("nothing"));
        QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
    }
    QCOMPARE(salah.join(QStringLiteral("; ")), QString());
}

// The file of a backup left mid-write, copied without its journal, holds part of
// a transaction: rows its index lacks. It is refused and the database stays.
void TestPulihkan::cadanganRobekTanpaJurnal()
{
    const QString pilihan = buatCadanganSetengahDitulis(QStringLiteral("sisip"));
    QVERIFY(!pilihan.isEmpty());
    const QString robek = m_env->path(QStringLiteral("robek.mdb"));
    QVERIFY(QFile::copy(pilihan, robek));
    {
        db::ConnectionPtr c = db::openEmbeddedUnchanged(robek, kunci());
        QVERIFY(c);
        QCOMPARE(c->query(QStringLiteral("PRAGMA quick_check")).rows.front().front().text(), QStringLiteral("ok"));
        QVERIFY(isiRegister(c).front() != QLatin1String("ok"));
    }
    QCOMPARE(settings::pulihkanDatabase(robek), HasilRestore::BukanDatabase);
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(siswa(m_db), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

void TestPulihkan::jurnalBukanFileBiasa_data()
{
    QTest::addColumn<QString>("jenis");
    QTest::addColumn<bool>("utuh"); // a whole backup, or one left mid-write
    for (const char* kind : {"fifo", "link to /dev/zero", "device", "folder", "oversize"}) {
        QTest::addRow("%s beside a whole backup", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s beside a backup left mid-write", kind) << QString::fromLatin1(kind) << false;
    }
}

// A journal beside the chosen backup that is a pipe, a device, a folder or over a
// database's size cannot be read as the engine would read it: the backup is
// refused at once, nothing is left beside the database, and the database stays.
// That holds for a whole backup too, which the copy's check alone would pass.
void TestPulihkan::jurnalBukanFileBiasa()
{
    QFETCH(QString, jenis);
    QFETCH(bool, utuh);
    const QString pilihan = utuh ? m_cadangan : buatCadanganSetengahDitulis(QStringLiteral("sisip"));
    QVERIFY(!pilihan.isEmpty());
    const QString jurnal = pilihan + QStringLiteral("-journal");
    // What a reader that took it anyway finds: the journal itself, or for a whole
    // backup nothing, which the engine passes over; either would restore the backup.
    QByteArray isi;
    if (!utuh) {
        QCOMPARE(platform::readRegularFile(jurnal, platform::kNoByteBound, isi), platform::FileCheck::Ok);
        QVERIFY(QFile::remove(jurnal));
    }
    const qint64 batas = std::max(QFileInfo(pilihan).size(), qint64(isi.size()));
    if (jenis == QLatin1String("oversize"))
        platform::setMaxFileBytes(platform::FileKind::Database, batas);
    std::unique_ptr<testing::NonRegularFile> file;
    std::unique_ptr<testing::NonFileDestination> perangkat;
    if (jenis == QLatin1String("device")) {
        // The null device, made beside it: read, it gives nothing.
        perangkat = std::make_unique<testing::NonFileDestination>(jenis, jurnal);
        if (perangkat->needsRoot() && !perangkat->made())
            QSKIP("device nodes can be made only by root");
        QVERIFY(perangkat->made());
    } else {
        file = std::make_unique<testing::NonRegularFile>(jenis, jurnal, isi, batas + 1);
        QVERIFY(file->made());
    }
    QCOMPARE(settings::pulihkanDatabase(pilihan), HasilRestore::BukanDatabase);
    if (file)
        QVERIFY(!file->readerBlocked());
    if (perangkat)
        QVERIFY(perangkat->unchanged());
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(siswa(m_db), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
}

void TestPulihkan::sampingSalinanDihapusSebelumGanti_data()
{
    QTest::addColumn<QString>("samping");
    QTest::addColumn<QByteArray>("isi");
    // The engine neither reads nor removes a log beside a file in rollback mode.
    QTest::newRow("a stray log") << "-wal" << QByteArray("bukan log");
    QTest::newRow("an empty log") << "-wal" << QByteArray();
    QTest::newRow("a journal that is none") << "-journal" << QByteArray(4096, 'j');
}

// What lies beside the copy once it is checked (what the chosen file had beside
// it and the engine left there) is removed before the copy takes the database's
// place, so nothing of it is left beside the database after the restore.
void TestPulihkan::sampingSalinanDihapusSebelumGanti()
{
    QFETCH(QString, samping);
    QFETCH(QByteArray, isi);
    {
        QFile f(m_cadangan + samping);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(isi), isi.size());
    }
    QStringList diGanti;
    QCOMPARE(settings::pulihkanDatabase(m_cadangan,
                                        [&](LangkahRestore l) {
                                            if (l == LangkahRestore::Ganti)
                                                diGanti = sisaFile();
                                            return true;
                                        }),
             HasilRestore::Berhasil);
    // The database, its second name and the copy, nothing beside the copy.
    QCOMPARE(diGanti.filter(QRegularExpression(QStringLiteral("-(wal|journal|shm)$"))), QStringList());
    QCOMPARE(diGanti.size(), 3);
    QCOMPARE(sisaFile(), QStringList{QStringLiteral("Data Siswa.mdb")});
    QCOMPARE(siswaLewatKoneksi(), QStringList{QStringLiteral("CADANGAN")});
}

// A backup killed between its copy and its rename leaves a whole register hidden
// in the folder the user backs up into. The next backup there removes those over
// an hour old, of the names the program copies there, and nothing else.
void TestPulihkan::cadanganMembersihkanFoldernya()
{
    const QDir folder(m_env->path(QStringLiteral("cadangan")));
    QVERIFY(QDir().mkpath(folder.path()));
    const QDateTime sekarang = QDateTime::currentDateTime();
    auto buat = [&](const QString& name, qint64 umurDetik) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("salinan");
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(sekarang.addSecs(7200 - umurDetik), QFileDevice::FileModificationTime));
    };
    const QStringList lama{QStringLiteral(".2014-01-25-DatabaseLumbrast.mdb.salinan-0123456789abcdef"),
                           QStringLiteral(".2013-12-31-Database.mdb.salinan-fedcba9876543210"),
                           // The name this backup is saved under.
                           QStringLiteral(".senin.mdb.salinan-00ff00ff00ff00ff")};
    for (const QString& name : lama)
        buat(name, 3 * 3600);
    const QStringList tetap{
        QStringLiteral(".2014-01-25-DatabaseLumbrast.mdb.salinan-0000111122223333"), // 59 minutes old
        QStringLiteral(".catatan.txt.salinan-0123456789abcdef"), QStringLiteral(".selasa.mdb.salinan-0123456789abcdef"),
        QStringLiteral("2014-01-25-DatabaseLumbrast.mdb"),
        // A user's own files named like the program's: another alphabet or length for the random part.
        QStringLiteral(".senin.mdb.salinan-user01"), QStringLiteral(".senin.mdb.salinan-0123456789ABCDEF"),
        QStringLiteral(".senin.mdb.salinan-0123456789abcde"),
        // Names a backup never makes: a restore's old file and what the engine makes beside a restore's copy.
        QStringLiteral(".senin.mdb.lama-0a1b2c3d"), QStringLiteral(".senin.mdb.lama-0123456789abcdef"),
        QStringLiteral(".senin.mdb.salinan-0123456789abcdef-wal")};
    buat(tetap.front(), 59 * 60);
    for (qsizetype i = 1; i < tetap.size(); ++i)
        buat(tetap.at(i), 3 * 3600);
    // Two hours from now, so that the change times of the files just made count as old too.
    settings::setSumberWaktu([sekarang] { return sekarang.addSecs(7200); });

    QCOMPARE(settings::cadangkanDatabase({folder.filePath(QStringLiteral("senin.mdb"))}), QList<bool>{true});
    QStringList ada = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList harap = tetap + QStringList{QStringLiteral("senin.mdb")};
    ada.sort();
    harap.sort();
    QCOMPARE(ada, harap);
    QCOMPARE(siswa(folder.filePath(QStringLiteral("senin.mdb"))), QStringList{QStringLiteral("LAMA")});
}

void TestPulihkan::sisaPemeriksaanSalinan_data()
{
    QTest::addColumn<QString>("nama");
    QTest::addColumn<bool>("dihapus");
    QTest::newRow("a restore's copy") << ".Data Siswa.mdb.salinan-0123456789abcdef" << true;
    QTest::newRow("the copy's journal") << ".Data Siswa.mdb.salinan-0123456789abcdef-journal" << true;
    QTest::newRow("the copy's log") << ".Data Siswa.mdb.salinan-0123456789abcdef-wal" << true;
    QTest::newRow("the index of the copy's log") << ".Data Siswa.mdb.salinan-0123456789abcdef-shm" << true;
    QTest::newRow("the old file under its second name") << ".Data Siswa.mdb.lama-0123456789abcdef" << true;
    QTest::newRow("a backup's copy") << ".2014-01-25-Database.mdb.salinan-0123456789abcdef" << true;
    QTest::newRow("another ending") << ".Data Siswa.mdb.salinan-0123456789abcdef-lain" << false;
    QTest::newRow("a backup's copy, never checked there")
        << ".2014-01-25-Database.mdb.salinan-0123456789abcdef-wal" << false;
    QTest::newRow("the old file's log") << ".Data Siswa.mdb.lama-0123456789abcdef-wal" << false;
    // A user's own files named like the program's.
    QTest::newRow("a user's copy") << ".Data Siswa.mdb.salinan-user01" << false;
    QTest::newRow("letters of another alphabet") << ".Data Siswa.mdb.salinan-0123456789ABCDEF" << false;
    QTest::newRow("one digit short") << ".Data Siswa.mdb.salinan-0123456789abcde" << false;
    QTest::newRow("one digit over") << ".Data Siswa.mdb.salinan-0123456789abcdef0" << false;
    QTest::newRow("a user's old file") << ".Data Siswa.mdb.lama-0a1b2c3d" << false;
}

// The start's clean-up beside the database takes the program's own leftovers
// there and nothing else, whatever it is named like: the copies a restore or a
// backup makes, what the engine makes beside a restore's copy while it checks
// it, and the old file under its second name.
void TestPulihkan::sisaPemeriksaanSalinan()
{
    QFETCH(QString, nama);
    QFETCH(bool, dihapus);
    const QString path = m_env->path(QStringLiteral("db/") + nama);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("sisa");
    f.close();
    settings::setSumberWaktu([] { return QDateTime::currentDateTime().addSecs(3601 + 60); });
    QCOMPARE(settings::hapusSisaSalinan(), dihapus ? QStringList{nama} : QStringList());
    QCOMPARE(QFile::exists(path), !dihapus);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildStep))
        return jalankanAnak();
    if (qEnvironmentVariableIsSet(kChildWriter))
        return tulisLaluBerhenti();
    TestPulihkan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pulihkan.moc"
