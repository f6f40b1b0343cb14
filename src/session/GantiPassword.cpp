/*
 * Checks the stored name and old password of one MASTERUSER row, then the two new entries. It
 * writes the new hash, using the row's stored name as the key. The read and the write are two
 * separate statements with no transaction around them.
 */
#include "session/GantiPassword.h"

#include "core/KataSandi.h"
#include "core/Pesan.h"

namespace session {

HasilRubahPassword rubahPassword(db::Connection& connection, const QString& nama, const QString& passwordLama,
                                 const QString& passwordBaru1, const QString& passwordBaru2)
{
    const db::Result r =
        connection.query(QStringLiteral("SELECT Nama, Password FROM MASTERUSER WHERE Nama = ?"), {db::Value(nama)});
    if (!r.ok() || r.rows.empty())
        return HasilRubahPassword::Gagal;
    const db::Value namaTersimpan = r.rows.front().at(0);
    const db::Value passwordTersimpan = r.rows.front().at(1);
    if (passwordTersimpan.isNull())
        return HasilRubahPassword::Gagal;

    // Unlike the login, the name must be typed in the stored letter case.
    if (namaTersimpan.text() != nama || !core::passwords::verify(passwordLama, passwordTersimpan.text()))
        return HasilRubahPassword::LamaSalah;
    // This check is reached only after the old password matched, so a wrong old password is
    // reported before a mismatch of the new ones.
    if (passwordBaru1 != passwordBaru2)
        return HasilRubahPassword::BaruBeda;
    if (core::isianTerlaluPanjang(passwordBaru1))
        return HasilRubahPassword::BaruTerlaluPanjang;

    const QString hash = core::passwords::hash(passwordBaru1);
    if (hash.isEmpty())
        return HasilRubahPassword::Gagal;
    const db::Error e = connection.execute(QStringLiteral("UPDATE MASTERUSER SET Password = ? WHERE Nama = ?"),
                                           {db::Value(hash), namaTersimpan});
    return e.ok() ? HasilRubahPassword::Berhasil : HasilRubahPassword::Gagal;
}

} // namespace session
