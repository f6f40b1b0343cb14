#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QString>

#include <optional>

// User accounts: the rows of MASTERUSER as the account list and the account editor see them.
namespace session {

// The editor's boxes by name (the box "Password" stands for the right psw), ticked or not.
using KotakHak = QHash<QString, bool>;

// Every box that has a right column, ticked where the stored right grants it;
// nothing when the account has no row or the table cannot be read.
struct AkunTersimpan
{
    QString nama; // as stored
    KotakHak kotak;
};
std::optional<AkunTersimpan> bacaAkun(db::Connection& connection, const QString& nama);

// The first account must be able to reach the settings page.
enum class AturanAkunPertama { BolehSimpan, HarusCentangPengaturan };
AturanAkunPertama periksaAkunPertama(db::Connection& connection, bool pengaturanDicentang);

struct IsianAkun
{
    QString nama;      // as typed
    QString password1; // as typed
    QString password2;
    KotakHak kotak; // boxes missing here count as unticked
};

// TanpaPengatur: the save would have left accounts of which none holds the
// settings right, so that nobody could reach the accounts again; nothing was written.
// Sibuk: another workstation held the register through the wait; nothing was written.
// Terputus: the connection broke under the save or the register cannot be reached;
// the save may or may not have been stored. Gagal: anything else, a name taken among it.
enum class HasilSimpanAkun {
    Tersimpan,
    NamaKosong,
    PasswordBeda,
    NamaTerlaluPanjang,
    PasswordTerlaluPanjang,
    TanpaPengatur,
    Sibuk,
    Terputus,
    Gagal
};

// Adds an account: name, password hash and the 104 written rights in one write.
HasilSimpanAkun tambahAkun(db::Connection& connection, const IsianAkun& isian);
// Overwrites the account whose name is the list's selected name without its outer
// blanks; may rename it. Both password boxes empty keep the stored password.
// namaLama, when given, takes the account's name as it was stored.
HasilSimpanAkun simpanAkunEdit(db::Connection& connection, const QString& namaTerpilih, const IsianAkun& isian,
                               QString* namaLama = nullptr);

// The stored name of the account, looked up as given; nothing when it has no row.
std::optional<QString> namaAkunTersimpan(db::Connection& connection, const QString& nama);
enum class HasilHapusAkun { Terhapus, TanpaPengatur, Sibuk, Gagal };
// Deletes the account, unless that would leave accounts of which none holds the settings right.
HasilHapusAkun hapusAkun(db::Connection& connection, const QString& namaTersimpan);

// Why a save or deletion that would leave nobody able to reach the accounts was refused.
QString pesanSimpanTanpaPengatur();
QString pesanHapusTanpaPengatur();
// The first account is saved: the session that no login opened ends, and the user logs in with it.
QString pesanAkunPertamaTersimpan();
// The logged-in user's own account was deleted: the session ends.
QString pesanAkunSendiriDihapus();
// The session's account is gone from the table, deleted (or renamed) elsewhere: the session ends.
QString pesanAkunHilang();
// A session that no login opened finds an account saved elsewhere: it ends, and the user logs in.
QString pesanAkunPertamaDariLuar();

} // namespace session
