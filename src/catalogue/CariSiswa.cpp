/*
 * Builds the student picker's queries and reads their rows into a four-column SelDaftar. A search
 * joins four columns through students::ekspresiGabungan and matches a cleaned, %-wrapped keyword
 * with LIKE.
 */
#include "catalogue/CariSiswa.h"

#include "core/Teks.h"

namespace catalogue {

namespace {

// These are the four columns that bacaDaftarPilih's kLebar of 4 expects.
const QString kKolom = QStringLiteral("NIS, NISN, A_NamaLengkap, Status");

} // namespace

QString bersihkanKataKunci(const QString& teks)
{
    QString out = teks;
    // Every occurrence is removed: "a.b,c" becomes "abc".
    for (const QChar c : {u'\'', u'[', u']', u'\\', u';', u',', u'.', u'/', u'\0'})
        out.remove(c);
    return out;
}

students::Kueri kueriIsiPilih()
{
    return students::Kueri{QStringLiteral("SELECT %1 FROM MASTERSISWA").arg(kKolom), {}};
}

students::Kueri kueriCariPilih(db::Engine engine, const QString& teks)
{
    const QString gabungan =
        students::ekspresiGabungan(engine, {QStringLiteral("NIS"), QStringLiteral("NISN"),
                                            QStringLiteral("A_NamaLengkap"), QStringLiteral("A_NamaPanggilan")});
    return students::Kueri{QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE %2 LIKE ?").arg(kKolom, gabungan),
                           {db::Value(QLatin1Char('%') + bersihkanKataKunci(teks) + QLatin1Char('%'))}};
}

db::Error bacaDaftarPilih(db::Connection& connection, const students::Kueri& kueri, SelDaftar& rows, bool pencarian)
{
    constexpr int kLebar = 4;
    // A row with fewer than four columns is padded with empty cells, so every row fills exactly
    // four.
    rows.kosongkanUntukDiisi(kLebar);
    const auto baris = [&rows](const db::RowCursor& row) {
        for (int i = 0; i < kLebar; ++i) {
            if (i < row.columnCount())
                rows.sel.appendTrimmed(row, i);
            else
                rows.sel.append(QStringView());
        }
        return true;
    };
    const db::Error error = pencarian ? connection.search(kueri.sql, kueri.params, baris)
                                      : connection.forEach(kueri.sql, kueri.params, baris);
    // On failure the rows are emptied, so a partial read never shows.
    if (!error.ok())
        rows.kosongkan();
    return error;
}

} // namespace catalogue
