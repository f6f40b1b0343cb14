/*
 * Reads and writes MASTERUSER rows for the account list and editor. Saves first check the typed
 * entries in periksaIsian, then hash the password. They build the column list and matching ?
 * values, with the right columns taken from daftarHak through kolomDitulis. Each write runs inside
 * a db::Transaction and commits only after every step succeeded. Edits and deletions re-count the
 * accounts before committing through adaPengatur. They refuse to commit a state in which accounts
 * remain but none holds Pengaturan. Database errors map to a result through gagalKarena.
 */
#include "session/Akun.h"

#include "core/KataSandi.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "session/HakAkses.h"

#include <QStringList>

namespace session {

namespace {

// The 104 right columns every save writes, with the values the boxes give them.
void kolomDitulis(const KotakHak& kotak, QStringList& kolom, db::Params& nilai)
{
    // Columns and values are appended in the same order, so each ? pairs with its column. A box
    // missing from kotak counts as unticked, and TidakDitulis columns such as the Barang ones are
    // left out entirely.
    for (const KolomHak& h : daftarHak()) {
        switch (h.penulisan) {
        case KolomHak::Penulisan::DariKotak:
            kolom << h.kolom;
            nilai.push_back(db::Value(teksHak(kotak.value(h.kotak, false))));
            break;
        case KolomHak::Penulisan::SelaluFalse:
            kolom << h.kolom;
            nilai.push_back(db::Value(teksHak(false)));
            break;
        case KolomHak::Penulisan::TidakDitulis:
            break;
        }
    }
}

std::optional<HasilSimpanAkun> periksaIsian(const IsianAkun& isian)
{
    // The checks run in a fixed order: unequal passwords give PasswordBeda even when a password is
    // also too long. Two empty, equal passwords pass.
    if (isian.nama.isEmpty())
        return HasilSimpanAkun::NamaKosong;
    if (isian.password1 != isian.password2)
        return HasilSimpanAkun::PasswordBeda;
    if (core::isianTerlaluPanjang(isian.nama))
        return HasilSimpanAkun::NamaTerlaluPanjang;
    if (core::isianTerlaluPanjang(isian.password1))
        return HasilSimpanAkun::PasswordTerlaluPanjang;
    return std::nullopt;
}

// Whether the accounts as they stand (inside the write's transaction) leave
// someone who can reach them: none at all (the first run), or one that holds
// the settings right.
db::Error adaPengatur(db::Connection& connection, bool& ada)
{
    // If there are three accounts and none holds Pengaturan, ada is false; if there are no rows,
    // ada is true. ada is set even when the read failed, so callers check the error first.
    int akun = 0;
    int pengatur = 0;
    const db::Error e =
        connection.forEach(QStringLiteral("SELECT Pengaturan FROM MASTERUSER"), {}, [&](const db::RowCursor& row) {
            ++akun;
            if (nilaiMemberiHak(row.value(0)))
                ++pengatur;
            return true;
        });
    ada = akun == 0 || pengatur > 0;
    return e;
}

// A write that failed, by what the database said: only where it names no other
// cause is the name taken the reason.
HasilSimpanAkun gagalKarena(const db::Error& e)
{
    if (e.is(db::ErrorKind::Busy))
        return HasilSimpanAkun::Sibuk;
    if (e.is(db::ErrorKind::NotOpen))
        return HasilSimpanAkun::Terputus;
    return HasilSimpanAkun::Gagal;
}

} // namespace

std::optional<AkunTersimpan> bacaAkun(db::Connection& connection, const QString& nama)
{
    const db::Result r = connection.query(QStringLiteral("SELECT * FROM MASTERUSER WHERE Nama = ?"), {db::Value(nama)});
    // A failed query and a missing row both give nothing, so callers cannot tell them apart.
    if (!r.ok() || r.rows.empty())
        return std::nullopt;
    AkunTersimpan akun;
    akun.nama = r.value(0, QStringLiteral("Nama")).text();
    for (const KolomHak& h : daftarHak()) {
        // Only DariKotak columns become boxes; SelaluFalse and TidakDitulis columns never appear
        // in kotak.
        if (h.penulisan == KolomHak::Penulisan::DariKotak)
            akun.kotak.insert(h.kotak, nilaiMemberiHak(r.value(0, h.kolom)));
    }
    return akun;
}

AturanAkunPertama periksaAkunPertama(db::Connection& connection, bool pengaturanDicentang)
{
    // When any row exists, this is not the first account, so the box is not checked.
    switch (periksaTabelUser(connection)) {
    case KeadaanTabelUser::AdaBaris:
        return AturanAkunPertama::BolehSimpan;
    case KeadaanTabelUser::Kosong:
        return pengaturanDicentang ? AturanAkunPertama::BolehSimpan : AturanAkunPertama::HarusCentangPengaturan;
    case KeadaanTabelUser::TidakAda:
    case KeadaanTabelUser::GagalBaca:
        break;
    }
    // A table that cannot be counted is taken as empty, whatever the box says.
    return AturanAkunPertama::HarusCentangPengaturan;
}

HasilSimpanAkun tambahAkun(db::Connection& connection, const IsianAkun& isian)
{
    if (const auto salah = periksaIsian(isian))
        return *salah;
    const QString hash = core::passwords::hash(isian.password1);
    if (hash.isEmpty())
        return HasilSimpanAkun::Gagal;

    QStringList kolom{QStringLiteral("Nama"), QStringLiteral("Password")};
    db::Params nilai{db::Value(isian.nama), db::Value(hash)};
    kolomDitulis(isian.kotak, kolom, nilai);
    QStringList tanda;
    // One placeholder per column: two for the name and password plus one per written right column.
    for (int i = 0; i < kolom.size(); ++i)
        tanda << QStringLiteral("?");

    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return gagalKarena(transaksi.beginError());
    db::Error e = connection.execute(QStringLiteral("INSERT INTO MASTERUSER (%1) VALUES (%2)")
                                         .arg(kolom.join(QStringLiteral(", ")), tanda.join(QStringLiteral(", "))),
                                     nilai);
    // The commit is reached only when the insert succeeded. A duplicate name fails here and,
    // unless it is Busy or NotOpen, becomes Gagal.
    if (e.ok())
        e = transaksi.commit();
    return e.ok() ? HasilSimpanAkun::Tersimpan : gagalKarena(e);
}

HasilSimpanAkun simpanAkunEdit(db::Connection& connection, const QString& namaTerpilih, const IsianAkun& isian,
                               QString* namaLama)
{
    if (const auto salah = periksaIsian(isian))
        return *salah;

    QStringList kolom{QStringLiteral("Nama")};
    db::Params nilai{db::Value(isian.nama)};
    // Both boxes start empty on an edit; left empty they keep the stored password.
    if (!(isian.password1.isEmpty() && isian.password2.isEmpty())) {
        const QString hash = core::passwords::hash(isian.password1);
        if (hash.isEmpty())
            return HasilSimpanAkun::Gagal;
        kolom << QStringLiteral("Password");
        nilai.push_back(db::Value(hash));
    }
    kolomDitulis(isian.kotak, kolom, nilai);
    QStringList set;
    for (const QString& k : std::as_const(kolom))
        set << k + QStringLiteral(" = ?");
    const QString kunci = core::trimBlanks(namaTerpilih);
    // The key comes last, matching the WHERE placeholder after every SET value.
    nilai.push_back(db::Value(kunci));

    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return gagalKarena(transaksi.beginError());
    // The account may have gone meanwhile; an update of no row is no save.
    const db::Result ada =
        connection.query(QStringLiteral("SELECT Nama FROM MASTERUSER WHERE Nama = ?"), {db::Value(kunci)});
    if (!ada.ok())
        return gagalKarena(ada.error);
    // The stored name is read before the update, so it is the name as it was before any rename.
    if (ada.rows.empty())
        return HasilSimpanAkun::Gagal;
    db::Error e = connection.execute(
        QStringLiteral("UPDATE MASTERUSER SET %1 WHERE Nama = ?").arg(set.join(QStringLiteral(", "))), nilai);
    if (!e.ok())
        return gagalKarena(e);
    bool pengatur = false;
    // The count runs after the update inside the same transaction. For example, the only
    // Pengaturan holder unticking the box gives 1 account and 0 holders, so TanpaPengatur is
    // returned without a commit.
    e = adaPengatur(connection, pengatur);
    if (!e.ok())
        return gagalKarena(e);
    if (!pengatur)
        return HasilSimpanAkun::TanpaPengatur;
    e = transaksi.commit();
    if (!e.ok())
        return gagalKarena(e);
    // namaLama is filled only after a successful commit.
    if (namaLama)
        *namaLama = ada.rows.front().front().text();
    return HasilSimpanAkun::Tersimpan;
}

std::optional<QString> namaAkunTersimpan(db::Connection& connection, const QString& nama)
{
    const db::Result r =
        connection.query(QStringLiteral("SELECT Nama FROM MASTERUSER WHERE Nama = ?"), {db::Value(nama)});
    if (!r.ok() || r.rows.empty())
        return std::nullopt;
    return r.rows.front().front().text();
}

HasilHapusAkun hapusAkun(db::Connection& connection, const QString& namaTersimpan)
{
    // Starts true so that a failed delete, which skips the count, is never reported as
    // TanpaPengatur.
    bool pengatur = true;
    // The whole transaction is rerun while the database reports Busy. When no settings holder
    // would remain, the lambda returns the OK error without committing, so the outcome is read
    // from pengatur.
    const db::Error e = db::retryWhileBusy([&] {
        db::Transaction transaksi(connection);
        if (!transaksi.beginError().ok())
            return transaksi.beginError();
        db::Error galat =
            connection.execute(QStringLiteral("DELETE FROM MASTERUSER WHERE Nama = ?"), {db::Value(namaTersimpan)});
        if (galat.ok())
            galat = adaPengatur(connection, pengatur);
        if (!galat.ok() || !pengatur)
            return galat;
        return transaksi.commit();
    });
    if (e.is(db::ErrorKind::Busy))
        return HasilHapusAkun::Sibuk;
    if (!e.ok())
        return HasilHapusAkun::Gagal;
    return pengatur ? HasilHapusAkun::Terhapus : HasilHapusAkun::TanpaPengatur;
}

QString pesanSimpanTanpaPengatur()
{
    return QStringLiteral("Data operator tidak disimpan. Harus ada paling sedikit satu operator yang mencentang "
                          "Jendela Pengaturan, agar daftar operator tetap bisa dibuka.");
}

QString pesanHapusTanpaPengatur()
{
    return QStringLiteral("Operator tidak dihapus. Harus ada paling sedikit satu operator yang mencentang "
                          "Jendela Pengaturan, agar daftar operator tetap bisa dibuka.");
}

QString pesanAkunPertamaTersimpan()
{
    return QStringLiteral("Operator pertama berhasil disimpan. Mulai sekarang silakan login dengan nama dan "
                          "password operator ini.");
}

QString pesanAkunSendiriDihapus()
{
    return QStringLiteral("Operator yang sedang login telah dihapus. Sesi ini diakhiri.");
}

QString pesanAkunHilang()
{
    return QStringLiteral("Operator yang sedang login sudah tidak ada dalam daftar operator, mungkin dihapus dari "
                          "komputer lain. Sesi ini diakhiri, silakan login kembali.");
}

QString pesanAkunPertamaDariLuar()
{
    return QStringLiteral("Operator pertama sudah dibuat, mungkin dari komputer lain. Mulai sekarang silakan login "
                          "dengan nama dan password operator tersebut.");
}

} // namespace session
