/*
 * Reads the goods table for the label windows: the list of codes, the row of one code, and the
 * price text built from a selling price. The same trimmed form of a code is used when listing and
 * when looking up.
 */
#include "labels/Barang.h"

#include "core/AngkaDepan.h"
#include "core/FormatAngka.h"
#include "core/Teks.h"

namespace labels {

QStringList daftarKodeBarang(db::Connection& connection)
{
    QStringList kode;
    connection.forEach(QStringLiteral("SELECT Kode FROM MASTERBARANG"), {}, [&kode](const db::RowCursor& row) {
        if (!row.isNull(0))
            kode << core::trimBlanks(row.text(0));
        return true;
    });
    return kode;
}

DataBarang bacaDataBarang(db::Connection& connection, const QString& kode)
{
    DataBarang data;
    const db::Result r = connection.query(QStringLiteral("SELECT * FROM MASTERBARANG WHERE Kode = ?"),
                                          {db::Value(core::trimBlanks(kode))});
    // A failed query leaves hasil at TidakTerbaca, which tells an unreadable table apart from a
    // code that simply has no row.
    if (!r.ok())
        return data;
    if (r.rows.empty()) {
        data.hasil = DataBarang::Hasil::TidakAda;
        return data;
    }
    data.hasil = DataBarang::Hasil::Ada;
    const db::Value nama = r.value(0, QStringLiteral("Nama"));
    if (!nama.isNull())
        data.nama = core::trimBlanks(nama.text());
    const db::Value harga = r.value(0, QStringLiteral("HargaJual"));
    if (!harga.isNull())
        data.teksHarga = teksHarga(harga.text());
    return data;
}

QString teksHarga(QStringView hargaJual)
{
    // Only the leading number of the text is used, so trailing characters after the price do not
    // stop the formatting.
    return QStringLiteral("Rp.") + core::angkaBulatBerkelompok(core::angkaDepan(hargaJual));
}

} // namespace labels
