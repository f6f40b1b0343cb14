#pragma once

#include "platform/db/Database.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The monthly charts: one bar per day, 1 to 31, of sales turnover, sales
// profit, the number of sales or the value of purchases.
namespace backoffice {

enum class JenisGrafik { Omzet, Laba, JumlahTransaksi, TotalPembelian };

struct InfoGrafik
{
    JenisGrafik jenis;
    QString teks; // the kind as the kind box lists it
    QString nama; // the chart's name and the page's heading
    QString akhirJudul;
    QColor warna;
    QString tabel;
    QString kolom; // the column summed; empty: each row counts 1
    bool ribuan;   // the sum shown in thousands
};

// In the kind box's order.
const std::vector<InfoGrafik>& daftarGrafik();
const InfoGrafik& infoGrafik(JenisGrafik jenis);

// The kind the text names (blanks around it and letter case ignored); the
// turnover chart for any other text.
JenisGrafik pilihJenisGrafik(const QString& teks);

// The English month names of the month box, January to December.
const QStringList& namaBulan();

// Day d of the month and year the two texts name (a full English month name in
// any letter case, a four-digit year); nothing when there is no such day.
std::optional<QDate> tanggalGrafik(const QString& bulan, const QString& tahun, int hari);

struct DataGrafik
{
    QStringList label;         // "Tgl 1" .. "Tgl 31"
    std::vector<double> nilai; // 31 values
};

// The 31 rows of one chart. A row whose Tanggal carries a time of day other
// than midnight belongs to no day; a value counts by its leading number and an
// empty value adds nothing. A missing table or column gives 0 for every day.
DataGrafik hitungGrafik(db::Connection& connection, JenisGrafik jenis, const QString& bulan, const QString& tahun);

// "GRAFIK OMZET PENJUALAN January 2014 (dalam ribuan)": the two texts as they stand.
QString judulGrafik(JenisGrafik jenis, const QString& bulan, const QString& tahun);

} // namespace backoffice
