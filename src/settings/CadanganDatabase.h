#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Backing up the database file and putting a backup back in its place. Only
// the embedded engine has a file; the callers do nothing on the server.
namespace settings {

// The endings of the proposed backup names: the clearing window's and the back office's.
const QString& akhiranCadanganPengaturan(); // "-DatabaseLumbrast.mdb"
const QString& akhiranCadanganBackOffice(); // "-Database.mdb"

// "2014-01-25-DatabaseLumbrast.mdb": the date, then the ending.
QString namaCadangan(const QDate& tanggal, const QString& akhiran);

// Today, for the backup names; tests put a fixed date in its place (an empty function restores the clock).
QDate tanggalHariIni();
void setSumberTanggal(std::function<QDate()> sumber);
// The time by which leftovers are judged old; tests put another in its place.
QDateTime waktuSekarang();
void setSumberWaktu(std::function<QDateTime()> sumber);

// Copies a file whole: a new file beside the target takes the target's place
// only once every byte is on disk, so a failed copy leaves an earlier file of
// that name as it was. Copying a file onto itself changes nothing.
bool salinFileUtuh(const QString& sumber, const QString& target);

// Copies the database file at LokasiDatabase to each target in turn, each one
// tried whatever became of the others. The shared connection is closed for the
// copies and opened again on every path. Before each copy, the folder it goes to
// is cleared of old leftovers as hapusSisaSalinan clears the database's folder,
// the target's own name counting as the database's. For each target, whether its copy was made.
QList<bool> cadangkanDatabase(const QStringList& target);

// Whether two paths name the same file (links and other spellings included).
bool fileSama(const QString& a, const QString& b);

enum class HasilRestore {
    Berhasil,
    FileDatabaseSendiri, // the chosen file is the database in use
    BukanDatabase,       // does not open with the key, lacks the register's tables or is not whole
    Gagal,               // the old database is back in place and in use
};

// The steps of a restore, in order. A kill at any of them leaves a whole
// database at the configured path: the old one up to the rename, the new one after.
enum class LangkahRestore { Periksa, Salin, PeriksaSalinan, Tutup, SimpanLama, Ganti, BukaLagi, HapusLama };

// Called before each step; false makes that step fail (tests).
using KaitanRestore = std::function<bool(LangkahRestore)>;

// Replaces the database file at LokasiDatabase by the chosen backup: the backup
// is checked where it is (it must be written with the database key and, when no
// journal or log lies beside it, open with it and hold the register's tables;
// with one, its first page alone proves the key), and only then
// copied beside the database with the journal or write-ahead log beside it and
// checked again there, whole, while the database stays in use. The engine opens
// that copy as it would open the backup, so a transaction that never committed
// is rolled back and rows committed to the log are kept; the backup itself and
// what lies beside it are only read. Then the shared connection is closed, the
// old file kept under a second name, the copy renamed over the database and the
// connection opened on it. When that reopening fails, the old file goes back and
// is opened again.
HasilRestore pulihkanDatabase(const QString& sumber, const KaitanRestore& kaitan = {});

// A backup or restore killed part-way leaves its hidden copy (with the journal
// or log of a restore's copy, or the old file under its second name) beside the
// target. Removes those in the folder of the database at LokasiDatabase that
// nothing has touched for more than an hour (a younger one may be another
// workstation's copy in the making), and only the names the program itself
// makes there: those of the database file and of the proposed backup names.
// The names removed.
QStringList hapusSisaSalinan();

} // namespace settings
