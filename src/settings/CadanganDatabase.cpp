#include "settings/CadanganDatabase.h"

#include "core/Koneksi.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

std::function<QDate()> g_sumberTanggal;
std::function<QDateTime()> g_sumberWaktu;

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The program's own files beside a target while it is copied or replaced, hidden
// and marked so that leftovers of a killed run can be told from anything else.
const QString kTandaSalinan = QStringLiteral("salinan-");
const QString kTandaLama = QStringLiteral("lama-");

enum class Salin { Berhasil, SumberDitolak, TargetDitolak, Gagal };

// A source that is no regular file of a database's size is refused: a pipe would
// block the copy, a device fill the disk.
Salin dariPemeriksaan(platform::FileCheck check)
{
    switch (check) {
    case platform::FileCheck::Ok:
        return Salin::Berhasil;
    case platform::FileCheck::NotRegular:
    case platform::FileCheck::TooLarge:
        return Salin::SumberDitolak;
    default:
        return Salin::Gagal;
    }
}

// The random part of the program's own names beside a target: 16 lowercase
// hexadecimal digits, so that a user's file named like one is never taken for it.
const QString kPolaAcak = QStringLiteral("[0-9a-f]{16}");

QString bagianAcak()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// The program's own name beside target, marked as tanda says.
QString namaSendiri(const QString& target, const QString& tanda)
{
    const QFileInfo t(target);
    return t.absoluteDir().filePath(QStringLiteral(".") + t.fileName() + QStringLiteral(".") + tanda + bagianAcak());
}

// A new file beside the target, holding every byte of the source, on disk; its
// path in baru. Nothing is made for a target that may not be replaced.
Salin salinKeFileBaru(const QString& sumber, const QString& target, QString& baru)
{
    baru.clear();
    if (!platform::mayReplace(target))
        return Salin::TargetDitolak;
    QFile out;
    const auto buat = [&out, &target] {
        for (int i = 0; i < 16; ++i) {
            out.setFileName(namaSendiri(target, kTandaSalinan));
            if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
                return true;
        }
        return false;
    };
    auto hapus = qScopeGuard([&out] {
        if (out.isOpen()) {
            out.close();
            out.remove();
        }
    });
    // The new file is made once the source has proved readable.
    const Salin dibaca = dariPemeriksaan(platform::readRegularFile(
        sumber, platform::maxFileBytes(platform::FileKind::Database), [&out, &buat](const char* data, qint64 size) {
            return (out.isOpen() || buat()) && out.write(data, size) == size;
        }));
    if (dibaca != Salin::Berhasil)
        return dibaca;
    // An empty source gave no piece to write.
    if (!out.isOpen() && !buat())
        return Salin::Gagal;
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return Salin::Gagal;
    // A replaced file keeps the permissions it had; a new one takes the source's.
    const QFileInfo t(target);
    out.setPermissions(t.exists() ? QFile::permissions(target) : QFile::permissions(sumber));
    out.close();
    hapus.dismiss();
    baru = out.fileName();
    return Salin::Berhasil;
}

// The engine reads a database file with the journal of a transaction that never
// committed beside it (and rolls it back), or with its write-ahead log (and takes
// the rows committed there): together they are the file at its last committed state.
const std::array<QString, 2> kSampingDibaca{QStringLiteral("-journal"), QStringLiteral("-wal")};
// And the index of a log, which the engine makes beside a file it opens in that mode.
const QString kIndeksLog = QStringLiteral("-shm");

bool adaSampingDibaca(const QString& path)
{
    for (const QString& akhiran : kSampingDibaca) {
        if (QFileInfo::exists(path + akhiran))
            return true;
    }
    return false;
}

// Removes what the engine reads or makes beside the program's own copy.
void hapusSamping(const QString& baru)
{
    for (const QString& akhiran : kSampingDibaca)
        QFile::remove(baru + akhiran);
    QFile::remove(baru + kIndeksLog);
}

void hapusSalinan(const QString& baru)
{
    hapusSamping(baru);
    QFile::remove(baru);
}

// A file read beside the source, copied to a new file beside the copy under the
// copy's own name, so that the engine finds it there.
Salin salinSamping(const QString& sumber, const QString& baru)
{
    QFile out(baru);
    const auto buka = [&out] {
        return out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
    };
    const Salin dibaca = dariPemeriksaan(platform::readRegularFile(
        sumber, platform::maxFileBytes(platform::FileKind::Database),
        [&](const char* data, qint64 size) { return (out.isOpen() || buka()) && out.write(data, size) == size; }));
    if (dibaca != Salin::Berhasil)
        return dibaca;
    return (out.isOpen() || buka()) && out.flush() ? Salin::Berhasil : Salin::Gagal;
}

// The chosen file copied beside the target with the journal or log beside it,
// so that the engine can bring the copy to the state it would read the file in;
// the chosen file and what lies beside it are only read.
Salin salinDenganSamping(const QString& sumber, const QString& target, QString& baru)
{
    const Salin salin = salinKeFileBaru(sumber, target, baru);
    if (salin != Salin::Berhasil)
        return salin;
    for (const QString& akhiran : kSampingDibaca) {
        if (!QFileInfo::exists(sumber + akhiran))
            continue;
        const Salin samping = salinSamping(sumber + akhiran, baru + akhiran);
        if (samping != Salin::Berhasil) {
            hapusSalinan(baru);
            baru.clear();
            return samping;
        }
    }
    return Salin::Berhasil;
}

bool gantiDengan(const QString& baru, const QString& target)
{
    // Looked at again just before the rename: what stands there may have changed since the copy began.
    platform::beforeLastLook(target);
    if (!platform::mayReplace(target) ||
        ::rename(QFile::encodeName(baru).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

// The keys to try, in the order the connection tries them; only the one the
// database was last opened with when that is known.
QStringList kunciDatabase()
{
    const QList<const platform::Setting*> semua{&platform::settings::passwordDatabaseMdb(),
                                                &platform::settings::passwordDatabaseLain(),
                                                &platform::settings::passwordDatabaseCadangan()};
    for (const core::PercobaanKoneksi& p : core::percobaanTerakhir()) {
        if (!p.berhasil)
            continue;
        for (const platform::Setting* s : semua) {
            if (s->key == p.passwordSetting)
                return {platform::SettingsStore::value(*s)};
        }
    }
    QStringList keys;
    for (const platform::Setting* s : semua)
        keys << platform::SettingsStore::value(*s);
    return keys;
}

// The file the user chose is only read, as it lies; the copy beside the database
// is the program's own, and is made ready to take the database's place.
enum class Periksa { Pilihan, Salinan };

// The register's files use the engine's own rollback journal; a copy keeps the
// mode of the file it was copied from, which a file made elsewhere may have changed.
const QString kModeJurnal = QStringLiteral("delete");

bool hasilOk(const db::Result& r, const QString& harap)
{
    return r.ok() && r.rows.size() == 1 && r.rows.front().front().text() == harap;
}

// Whether the file opens with the database key and holds the register's tables, whole.
// The copy is opened as the engine opens a register, which rolls back a journal
// or takes a log beside it; the checks then see what replaces the database, its
// log folded into it.
bool databaseRegister(const QString& path, Periksa periksa)
{
    // With a journal or log beside it, the chosen file as it lies may hold part
    // of a transaction that never committed: only its key is proven there.
    const bool kunciSaja = periksa == Periksa::Pilihan && adaSampingDibaca(path);
    for (const QString& key : kunciDatabase()) {
        // Nor can the engine read it alone: its first page may already count pages
        // that are not written yet, or its pages wait in the log. Only that page is read.
        if (kunciSaja) {
            if (db::embeddedKeyFits(path, key))
                return true;
            continue;
        }
        db::ConnectionPtr c =
            periksa == Periksa::Pilihan ? db::openEmbeddedUnchanged(path, key) : db::openEmbedded(path, key);
        if (!c)
            continue;
        for (const char* tabel : {"MASTERSISWA", "MASTERCATATAN", "MASTERUSER", "Pengaturan"}) {
            db::Error e;
            c->tableColumns(QString::fromLatin1(tabel), &e);
            if (!e.ok())
                return false;
        }
        if (periksa == Periksa::Pilihan)
            return hasilOk(c->query(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
        // Rows and their indexes are held against each other too: a file torn by a
        // writer stopped mid-write passes the quick check.
        return hasilOk(c->query(QStringLiteral("PRAGMA journal_mode = %1").arg(kModeJurnal)), kModeJurnal) &&
               hasilOk(c->query(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    return false;
}

// A second name for the old file (a hard link), so it can come back.
QString simpanLama(const QString& target)
{
    for (int i = 0; i < 16; ++i) {
        const QString lama = namaSendiri(target, kTandaLama);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(lama).constData()) == 0)
            return lama;
        if (errno != EEXIST)
            break;
    }
    return QString();
}

// What a folder may hold of the program's own: beside the database the copies
// of a restore (with what the engine reads or makes beside a copy it checks) and
// the old file under its second name, and beside a backup only the copies a
// backup makes.
enum class Folder { Database, Cadangan };

// Removes the leftovers of killed backups and restores in the folder of file that
// nothing has touched for more than an hour (a younger one may be another
// workstation's copy in the making), and only the names the program itself
// makes there for that file and for a backup under its proposed name. A folder
// already in dilihat is skipped.
QStringList hapusSisaDiFolder(const QString& file, Folder jenis, QStringList& dilihat)
{
    const QString polaCadangan = QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}(%1|%2)")
                                     .arg(QRegularExpression::escape(akhiranCadanganPengaturan()),
                                          QRegularExpression::escape(akhiranCadanganBackOffice()));
    const QFileInfo info(file);
    const QDir folder = info.absoluteDir();
    const QString kunci = folder.absolutePath() + QLatin1Char('/') + info.fileName();
    if (dilihat.contains(kunci))
        return {};
    dilihat << kunci;
    const QString nama = QRegularExpression::escape(info.fileName());
    const QString salinan = QStringLiteral("\\.%1%2").arg(kTandaSalinan, kPolaAcak);
    const QString pola = jenis == Folder::Database ? QStringLiteral("%1%2(-journal|-wal|-shm)?|%1\\.%3%4|(%5)%2")
                                                         .arg(nama, salinan, kTandaLama, kPolaAcak, polaCadangan)
                                                   : QStringLiteral("(%1|%2)%3").arg(nama, polaCadangan, salinan);
    const QRegularExpression milikSendiri(QStringLiteral("^\\.(%1)$").arg(pola));
    const QDateTime sekarang = waktuSekarang();
    QStringList dihapus;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!milikSendiri.match(f.fileName()).hasMatch())
            continue;
        // A link made for a restore keeps the old file's time of writing; its change time says when it was made.
        const QDateTime terakhir = std::max(f.lastModified(), f.metadataChangeTime());
        if (terakhir.secsTo(sekarang) > 3600 && QFile::remove(f.absoluteFilePath()))
            dihapus << f.fileName();
    }
    return dihapus;
}

} // namespace

const QString& akhiranCadanganPengaturan()
{
    static const QString akhiran = QStringLiteral("-DatabaseLumbrast.mdb");
    return akhiran;
}

const QString& akhiranCadanganBackOffice()
{
    static const QString akhiran = QStringLiteral("-Database.mdb");
    return akhiran;
}

QString namaCadangan(const QDate& tanggal, const QString& akhiran)
{
    return tanggal.toString(QStringLiteral("yyyy-MM-dd")) + akhiran;
}

QDate tanggalHariIni()
{
    return g_sumberTanggal ? g_sumberTanggal() : QDate::currentDate();
}

void setSumberTanggal(std::function<QDate()> sumber)
{
    g_sumberTanggal = std::move(sumber);
}

QDateTime waktuSekarang()
{
    return g_sumberWaktu ? g_sumberWaktu() : QDateTime::currentDateTime();
}

void setSumberWaktu(std::function<QDateTime()> sumber)
{
    g_sumberWaktu = std::move(sumber);
}

bool fileSama(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool salinFileUtuh(const QString& sumber, const QString& tujuan)
{
    if (fileSama(sumber, tujuan))
        return true;
    // A link to a regular file stays a link: the file it names takes the copy.
    const QString target = platform::replacedPath(tujuan);
    QString baru;
    if (salinKeFileBaru(sumber, target, baru) != Salin::Berhasil)
        return false;
    if (!gantiDengan(baru, target)) {
        QFile::remove(baru);
        return false;
    }
    return true;
}

QList<bool> cadangkanDatabase(const QStringList& target)
{
    const QString sumber = core::LokasiDatabase();
    // No database work runs between here and the reopening: one thread.
    core::KoneksiDatabase() = db::notOpenConnection();
    // Each copy is tried whatever became of the others.
    QList<bool> dibuat;
    QStringList dilihat;
    for (const QString& t : target) {
        // A backup killed before its rename left its hidden copy, a whole register,
        // where the user keeps backups: old ones go before the next copy takes room there.
        if (!sumber.isEmpty())
            hapusSisaDiFolder(platform::replacedPath(t), Folder::Cadangan, dilihat);
        dibuat << (!sumber.isEmpty() && salinFileUtuh(sumber, t));
    }
    core::BukaKoneksi();
    return dibuat;
}

HasilRestore pulihkanDatabase(const QString& sumber, const KaitanRestore& kaitan)
{
    // A database kept behind a link (on a share) is replaced there; the link stays.
    const QString target = platform::replacedPath(core::LokasiDatabase());
    auto langkah = [&](LangkahRestore l) { return !kaitan || kaitan(l); };
    if (target.isEmpty() || fileSama(sumber, target))
        return HasilRestore::FileDatabaseSendiri;

    // The chosen file is checked where it is, before a byte of it is copied: a file
    // of another kind is refused at once, whatever its size. The database stays in use meanwhile.
    QFile dipilih;
    const Salin dibuka = dariPemeriksaan(
        platform::openRegularFile(dipilih, sumber, platform::maxFileBytes(platform::FileKind::Database)));
    dipilih.close();
    if (dibuka == Salin::SumberDitolak)
        return HasilRestore::BukanDatabase;
    if (dibuka != Salin::Berhasil)
        return HasilRestore::Gagal;
    if (!langkah(LangkahRestore::Periksa) || !databaseRegister(sumber, Periksa::Pilihan))
        return HasilRestore::BukanDatabase;

    QString baru;
    const Salin salin = langkah(LangkahRestore::Salin) ? salinDenganSamping(sumber, target, baru) : Salin::Gagal;
    if (salin == Salin::SumberDitolak)
        return HasilRestore::BukanDatabase;
    if (salin != Salin::Berhasil)
        return HasilRestore::Gagal;
    // The copy is what takes the database's place, and the chosen file may have changed since it was checked.
    const bool sah = langkah(LangkahRestore::PeriksaSalinan) && databaseRegister(baru, Periksa::Salinan);
    // Once checked the copy stands alone: a journal the engine found not to be one is no longer wanted.
    hapusSamping(baru);
    if (!sah) {
        QFile::remove(baru);
        return HasilRestore::BukanDatabase;
    }

    auto batal = [&](const QString& lama) {
        QFile::remove(baru);
        if (!lama.isEmpty())
            QFile::remove(lama);
        core::BukaKoneksi();
        return HasilRestore::Gagal;
    };
    if (!langkah(LangkahRestore::Tutup))
        return batal(QString());
    core::KoneksiDatabase() = db::notOpenConnection();
    const QString lama = langkah(LangkahRestore::SimpanLama) ? simpanLama(target) : QString();
    if (lama.isEmpty())
        return batal(QString());
    if (!langkah(LangkahRestore::Ganti) || !gantiDengan(baru, target))
        return batal(lama);

    // From here the restored file is the database; the old one waits under its second name.
    if (!langkah(LangkahRestore::BukaLagi) || !core::BukaKoneksi()) {
        core::KoneksiDatabase() = db::notOpenConnection();
        if (gantiDengan(lama, target))
            core::BukaKoneksi();
        return HasilRestore::Gagal;
    }
    if (langkah(LangkahRestore::HapusLama))
        QFile::remove(lama);
    return HasilRestore::Berhasil;
}

QStringList hapusSisaSalinan()
{
    const QString database = core::LokasiDatabase();
    if (database.isEmpty())
        return {};
    // A database behind a link is replaced where the link leads, so both are looked at.
    QStringList dihapus;
    QStringList dilihat;
    for (const QString& file : {database, platform::replacedPath(database)})
        dihapus << hapusSisaDiFolder(file, Folder::Database, dilihat);
    return dihapus;
}

} // namespace settings
