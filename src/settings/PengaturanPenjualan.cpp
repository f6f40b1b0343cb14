/*
 * Keeps three sales settings as rows read through bacaNilai and written through simpanBaris. The
 * six price-date values are trimmed both when read and when saved. The rounding and the points
 * amount pass through angkaTersimpan, so what is stored is the text form of the leading number,
 * not the typed text. kalimatPoinKonversi builds its customer sentence from that same leading
 * number, made whole and grouped.
 */
#include "settings/PengaturanPenjualan.h"

#include "core/AngkaDepan.h"
#include "core/FormatAngka.h"
#include "core/Teks.h"
#include "settings/Pengaturan.h"

namespace settings {

namespace {

// The leading number of the text, written back as text, so stored values never carry trailing
// words.
QString angkaTersimpan(const QString& teks)
{
    return core::angkaTeks(core::angkaDepan(teks));
}

std::optional<QString> nilaiPertama(db::Connection& connection, const QString& jenis)
{
    // With a count of 1, bacaNilai always returns exactly one slot, so front() always has an
    // element.
    return bacaNilai(connection, jenis, 1).front();
}

} // namespace

QString jenisRubahTanggalHarga()
{
    return QStringLiteral("RubahTanggalHarga");
}

QString jenisPembulatanPenjualan()
{
    return QStringLiteral("PembulatanPenjualan");
}

QString jenisPoinKonversi()
{
    return QStringLiteral("PoinKonversi");
}

std::vector<std::optional<QString>> bacaRubahTanggalHarga(db::Connection& connection)
{
    auto nilai = bacaNilai(connection, jenisRubahTanggalHarga(), 6);
    for (auto& n : nilai) {
        if (n)
            n = core::trimBlanks(*n);
    }
    return nilai;
}

HasilSimpan simpanRubahTanggalHarga(db::Connection& connection, const QStringList& nilai)
{
    QStringList trimmed;
    // Only the first six values are kept. An empty list reaches simpanBaris with no values at all.
    for (const QString& n : nilai.mid(0, 6))
        trimmed << core::trimBlanks(n);
    return simpanBaris(connection, jenisRubahTanggalHarga(), trimmed);
}

std::optional<double> bacaPembulatanPenjualan(db::Connection& connection)
{
    const std::optional<QString> n = nilaiPertama(connection, jenisPembulatanPenjualan());
    if (!n)
        return std::nullopt;
    // The rounding is read as a raw number. Unlike the points amount, it is not put back into text
    // form.
    return core::angkaDepan(*n);
}

HasilSimpan simpanPembulatanPenjualan(db::Connection& connection, const QString& teks)
{
    return simpanBaris(connection, jenisPembulatanPenjualan(), {angkaTersimpan(teks)});
}

std::optional<QString> bacaPoinKonversi(db::Connection& connection)
{
    const std::optional<QString> n = nilaiPertama(connection, jenisPoinKonversi());
    if (!n)
        return std::nullopt;
    // The stored text is normalised again when read, so a value that holds more than its number
    // still shows only the number.
    return angkaTersimpan(*n);
}

HasilSimpan simpanPoinKonversi(db::Connection& connection, const QString& teks)
{
    return simpanBaris(connection, jenisPoinKonversi(), {angkaTersimpan(teks)});
}

QString kalimatPoinKonversi(const QString& teks)
{
    return QStringLiteral(
               "Pelanggan yang terdaftar di daftar pelanggan, belanja produk yang mengandung poin senilai ") +
           core::angkaBulatBerkelompok(core::angkaDepan(teks)) +
           QStringLiteral(" akan mendapatkan 1 poin hadiah. Berlaku kelipatannya.");
}

} // namespace settings
