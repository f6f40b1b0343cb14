#pragma once

#include "platform/db/Database.h"
#include "settings/BarisPengaturan.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Settings of sales work kept in Pengaturan: the price-date values, the sales
// rounding and the points conversion.
namespace settings {

QString jenisRubahTanggalHarga();   // "RubahTanggalHarga"
QString jenisPembulatanPenjualan(); // "PembulatanPenjualan"
QString jenisPoinKonversi();        // "PoinKonversi"

// The six price-date values, trimmed; nothing where a value was never stored.
std::vector<std::optional<QString>> bacaRubahTanggalHarga(db::Connection& connection);
// Stores the given values (up to six), trimmed; with none it only makes sure the row is there.
HasilSimpan simpanRubahTanggalHarga(db::Connection& connection, const QStringList& nilai);

// The stored rounding as a number; nothing without a row or value.
std::optional<double> bacaPembulatanPenjualan(db::Connection& connection);
// Stores the leading number of the text, in its text form.
HasilSimpan simpanPembulatanPenjualan(db::Connection& connection, const QString& teks);

// The stored amount per reward point in its shortest decimal form (12.5, 10000,
// 0 for an empty value); nothing without a row or value.
std::optional<QString> bacaPoinKonversi(db::Connection& connection);
// Stores the leading number of the typed text, in its text form.
HasilSimpan simpanPoinKonversi(db::Connection& connection, const QString& teks);
// The sentence under the amount: the amount made whole and grouped in thousands.
QString kalimatPoinKonversi(const QString& teks);

} // namespace settings
