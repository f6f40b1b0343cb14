/*
 * Builds and prints the goods price catalogue. cariKatalog runs one LIKE search over MASTERBARANG
 * and expands each matching goods row into five display lines, using teksHarga for the price line.
 * cetakKatalog prints whatever line texts it receives through a TextPrinter, each one shaped by
 * barisCetakKatalog.
 */
#include "backoffice/Katalog.h"

#include "core/AngkaDepan.h"
#include "core/FormatAngka.h"
#include "core/Teks.h"
#include "platform/Printer.h"

namespace backoffice {

QString teksHarga(const db::Value& satuan, const db::Value& hargaJual)
{
    // The number comes from core::angkaDepan reading the stored text; a NULL price leaves the text
    // after "Rp. " empty.
    const QString harga =
        hargaJual.isNull() ? QString() : core::angkaBulatBerkelompok(core::angkaDepan(hargaJual.text()));
    return QStringLiteral("Harga 1 ") + core::trimBlanks(satuan.text()) + QStringLiteral(" =  Rp. ") + harga;
}

std::vector<BarisKatalog> cariKatalog(db::Connection& connection, const QString& keyword)
{
    std::vector<BarisKatalog> out;
    const db::Result r = connection.query(
        QStringLiteral(
            "SELECT * FROM MASTERBARANG WHERE (Kode IS NOT NULL OR Nama IS NOT NULL OR Deskripsi IS NOT NULL) "
            "AND (COALESCE(Kode, '') || COALESCE(Nama, '') || COALESCE(Deskripsi, '')) LIKE ?"),
        {db::Value(QStringLiteral("%") + keyword + QStringLiteral("%"))});
    if (!r.ok())
        return out;
    // Columns are found by name. A negative index, meaning the result lacks that column, reads as
    // a default Value through the nilai lambda.
    const int cKode = r.columnIndex(QStringLiteral("Kode"));
    const int cNama = r.columnIndex(QStringLiteral("Nama"));
    const int cDeskripsi = r.columnIndex(QStringLiteral("Deskripsi"));
    const int cSatuan = r.columnIndex(QStringLiteral("satuan"));
    const int cHarga = r.columnIndex(QStringLiteral("HargaJual"));
    auto nilai = [](const db::Row& row, int c) { return c >= 0 ? row.at(std::size_t(c)) : db::Value(); };
    // Reserves room for the five lines each goods row produces.
    out.reserve(r.rows.size() * 5);
    int nomor = 0;
    for (const db::Row& row : r.rows) {
        // Numbering starts at 1, and all five lines of one goods row share the same nomor and
        // kode.
        ++nomor;
        const QString kode = nilai(row, cKode).text();
        auto tambah = [&](const QString& teks, BarisKatalog::Jenis jenis) {
            out.push_back(BarisKatalog{nomor, kode, teks, jenis});
        };
        tambah(kode, BarisKatalog::Kode);
        tambah(nilai(row, cNama).text(), BarisKatalog::Nama);
        tambah(teksHarga(nilai(row, cSatuan), nilai(row, cHarga)), BarisKatalog::Harga);
        tambah(nilai(row, cDeskripsi).text(), BarisKatalog::Deskripsi);
        tambah(QStringLiteral(" "), BarisKatalog::Pemisah);
    }
    return out;
}

QString barisCetakKatalog(const QString& teks)
{
    // Texts longer than 190 characters are cut; shorter ones pass whole.
    return QLatin1Char(' ') + teks.left(190);
}

bool cetakKatalog(platform::PrintJob& job, const std::vector<QString>& teks)
{
    platform::TextPrinter printer(job);
    printer.setFont(QStringLiteral("Arial"), 10);
    printer.setBold(false);
    for (const QString& t : teks) {
        printer.print(barisCetakKatalog(t));
        printer.endLine();
    }
    // The result is the job's own finish status, whatever the printer calls did.
    return job.finish();
}

} // namespace backoffice
