/*
 * Holds the session-wide state and rules used by the login and main windows. The logged-in name
 * and a close-guard flag live in function-local statics, so every caller shares one copy. The user
 * list and the login check both read MASTERUSER. A successful login also upgrades a stored
 * password that needs rehashing. The title-bar rule reads a settings row, and the fixed ribbon
 * button table is filtered through a caller-supplied rights predicate.
 */
#include "session/Sesi.h"

#include "core/KataSandi.h"
#include "core/Teks.h"
#include "settings/BarisPengaturan.h"

namespace session {

// The static is created on first call and shared by the whole program; callers assign through the
// returned reference, as the account editor does after renaming the session's own account.
QString& NamaUser()
{
    static QString nama;
    return nama;
}

qint16& CegahTutupUtama()
{
    static qint16 flag = 0;
    return flag;
}

// On a failed read the rows gathered so far are cleared, so a caller sees either the full list or
// none, while the error is kept for tanpaAkun.
DaftarUser bacaDaftarUser(db::Connection& connection)
{
    DaftarUser d;
    const db::Error e =
        connection.forEach(QStringLiteral("SELECT Nama FROM MASTERUSER"), {}, [&](const db::RowCursor& row) {
            d.nama << row.text(0);
            return true;
        });
    d.terbaca = e.ok();
    d.error = e;
    if (!d.terbaca)
        d.nama.clear();
    return d;
}

HasilLogin cekNamaDanPassword(db::Connection& connection, const QString& nama, const QString& password)
{
    HasilLogin hasil;
    if (core::trimBlanks(nama).isEmpty()) {
        hasil.status = HasilLogin::NamaKosong;
        return hasil;
    }
    const db::Result r =
        connection.query(QStringLiteral("SELECT Nama, Password FROM MASTERUSER WHERE Nama = ?"), {db::Value(nama)});
    // A failed query and an unknown name both leave status Salah, so the caller cannot tell them
    // apart.
    if (!r.ok() || r.rows.empty())
        return hasil;
    const QString stored = r.rows[0][0].text();
    const QString storedPassword = r.rows[0][1].text();
    // The names are compared ignoring case, and the stored spelling becomes namaTersimpan: a typed
    // "admin" matching a stored "Admin" yields "Admin".
    if (stored.toLower() != nama.toLower() || !core::passwords::verify(password, storedPassword))
        return hasil;

    if (core::passwords::needsRehash(storedPassword)) {
        // A failed upgrade leaves the old value; the login itself stands.
        connection.execute(QStringLiteral("UPDATE MASTERUSER SET Password = ? WHERE Nama = ?"),
                           {db::Value(core::passwords::hash(password)), db::Value(stored)});
    }
    hasil.status = HasilLogin::Benar;
    hasil.namaTersimpan = stored;
    return hasil;
}

QString terapkanTitleBar(db::Connection& connection, const QString& caption, const QString& judulSoftware)
{
    // A caption shorter than two characters falls back to judulSoftware: "" or "X" give
    // judulSoftware, while "AB" stays.
    QString result = caption.size() < 2 ? judulSoftware : caption;
    const auto baris = settings::bacaBaris(connection, QStringLiteral("TitleBar"));
    if (!baris)
        return result;
    const QString nilai = (*baris)[1].text();
    // When the TitleBar row exists, the caption is no longer used: column 1 wins if its trimmed
    // text has at least five characters, and anything shorter gives judulSoftware.
    return core::trimBlanks(nilai).size() >= 5 ? nilai : judulSoftware;
}

const std::vector<TombolRibbon>& tombolRibbonUtama()
{
    // The entries are listed in the order the ribbon shows them. Each holds a right, an id, a
    // category, a caption and an image index.
    static const std::vector<TombolRibbon> list{
        {QStringLiteral("Siswa"), QStringLiteral("siswa"), QStringLiteral("1"), QStringLiteral("DATA SISWA"), 33},
        {QStringLiteral("KatalogSiswa"), QStringLiteral("katalogsiswa"), QStringLiteral("1"),
         QStringLiteral("KATALOG SISWA"), 34},
        {QStringLiteral("Kalkulator"), QStringLiteral("kalkulator"), QStringLiteral("2"), QStringLiteral("KALKULATOR"),
         18},
        {QStringLiteral("psw"), QStringLiteral("password"), QStringLiteral("2"), QStringLiteral("PASSWORD"), 19},
        {QStringLiteral("Pengaturan"), QStringLiteral("pengaturan"), QStringLiteral("2"), QStringLiteral("PENGATURAN"),
         25},
    };
    return list;
}

std::vector<TombolRibbon> tombolDenganHak(const std::function<bool(const QString&)>& punya)
{
    std::vector<TombolRibbon> out;
    // punya is asked once per button, and the table's order is kept.
    for (const TombolRibbon& t : tombolRibbonUtama()) {
        if (punya(t.hak))
            out.push_back(t);
    }
    return out;
}

} // namespace session
