/*
 * Computes the daily figures behind the monthly charts. daftarGrafik is the static table of chart
 * kinds, giving each kind's source table, summed column, colour and whether it is shown in
 * thousands. infoGrafik and pilihJenisGrafik map a kind or a box text to an entry. hitungGrafik
 * turns the month and year texts into a first day through tanggalGrafik and reads that month's
 * rows in one query. It keeps only rows whose Tanggal parses to a midnight date through
 * hariTengahMalam and adds each one to its day's slot among 31. judulGrafik builds the title from
 * the same table.
 */
#include "backoffice/Grafik.h"

#include "core/AngkaDepan.h"
#include "core/Teks.h"

#include <QDateTime>
#include <QRegularExpression>

namespace backoffice {

namespace {

// A stored Tanggal: ISO date text, with or without a time ("2014-02-03",
// "2014-02-03 10:30:00", "2014-02-03T00:00:00.000"). The day when the time is
// midnight or absent; nothing otherwise.
std::optional<QDate> hariTengahMalam(const QString& stored)
{
    // Groups 1 to 3 capture year, month and day. Groups 4 to 7 capture the optional hour, minute,
    // second and fraction, and each is empty when absent.
    static const QRegularExpression bentuk(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?\\s*$"));
    const QRegularExpressionMatch m = bentuk.match(stored);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate rejects impossible days: "2014-02-30" matches the pattern but yields nothing.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // Any time part that is present and not zero rejects the row. "2014-02-03 00:00:00.000" gives
    // the 3rd, because ".000" reads as 0; "2014-02-03 00:00:01" gives nothing.
    for (int i = 4; i <= 7; ++i) {
        const QString part = m.captured(i);
        if (!part.isEmpty() && part.toLongLong() != 0)
            return std::nullopt;
    }
    return date;
}

} // namespace

const std::vector<InfoGrafik>& daftarGrafik()
{
    // The order here is both the kind box's order and the lookups' search order. The
    // transaction-count entry has an empty column, so each row counts once and the count is not
    // divided by a thousand.
    static const std::vector<InfoGrafik> list{
        {JenisGrafik::Omzet, QStringLiteral("OMZET PENJUALAN"), QStringLiteral("GRAFIK OMZET PENJUALAN"),
         QStringLiteral(" (dalam ribuan)"), QColor(250, 0, 0), QStringLiteral("PenjualanGlobal"),
         QStringLiteral("GrandTotal"), true},
        {JenisGrafik::Laba, QStringLiteral("LABA PENJUALAN"), QStringLiteral("GRAFIK LABA PENJUALAN"),
         QStringLiteral(" (dalam ribuan)"), QColor(0, 250, 0), QStringLiteral("PenjualanGlobal"),
         QStringLiteral("Laba"), true},
        {JenisGrafik::JumlahTransaksi, QStringLiteral("JUMLAH TANSAKSI PENJUALAN"),
         QStringLiteral("GRAFIK JUMLAH TANSAKSI PENJUALAN"), QStringLiteral(" "), QColor(250, 250, 0),
         QStringLiteral("PenjualanGlobal"), QString(), false},
        {JenisGrafik::TotalPembelian, QStringLiteral("TOTAL NILAI PEMBELIAN"),
         QStringLiteral("GRAFIK TOTAL NILAI PEMBELIAN"), QStringLiteral(" (dalam ribuan)"), QColor(0, 0, 250),
         QStringLiteral("PembelianGlobal"), QStringLiteral("GrandTotal"), true},
    };
    return list;
}

const InfoGrafik& infoGrafik(JenisGrafik jenis)
{
    for (const InfoGrafik& i : daftarGrafik()) {
        if (i.jenis == jenis)
            return i;
    }
    // A kind missing from the list falls back to the first entry, the turnover chart.
    return daftarGrafik().front();
}

JenisGrafik pilihJenisGrafik(const QString& teks)
{
    // Both sides are lowered before comparing, so "omzet penjualan" selects Omzet.
    const QString dicari = core::trimBlanks(teks).toLower();
    for (const InfoGrafik& i : daftarGrafik()) {
        if (i.teks.toLower() == dicari)
            return i.jenis;
    }
    return JenisGrafik::Omzet;
}

const QStringList& namaBulan()
{
    static const QStringList names{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                   QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                   QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                   QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

std::optional<QDate> tanggalGrafik(const QString& bulan, const QString& tahun, int hari)
{
    const QString b = core::trimBlanks(bulan);
    int month = 0;
    // Month stays 0 when no name matches, and that rejects the date below.
    for (int i = 0; i < namaBulan().size() && month == 0; ++i) {
        if (namaBulan().at(i).compare(b, Qt::CaseInsensitive) == 0)
            month = i + 1;
    }
    // After trimming, exactly four digits are required, so "14" or "2014a" gives nothing.
    static const QRegularExpression empatAngka(QStringLiteral("^\\d{4}$"));
    const QString t = core::trimBlanks(tahun);
    if (month == 0 || !empatAngka.match(t).hasMatch())
        return std::nullopt;
    // A day the month lacks, such as 31 in April, makes the date invalid and gives nothing.
    const QDate date(t.toInt(), month, hari);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

DataGrafik hitungGrafik(db::Connection& connection, JenisGrafik jenis, const QString& bulan, const QString& tahun)
{
    const InfoGrafik& info = infoGrafik(jenis);
    DataGrafik data;
    // There are always 31 slots whatever the month's length; days the month lacks, or an
    // unreadable month or year, leave zeros.
    std::vector<double> jumlah(31, 0.0);
    for (int d = 1; d <= 31; ++d)
        data.label << QStringLiteral("Tgl %1").arg(d);

    // One read for the whole month, each row then put on its day: the same sums
    // as a read per day.
    if (const std::optional<QDate> awal = tanggalGrafik(bulan, tahun, 1)) {
        // The end is exclusive: for January 2014 the bounds are "2014-01-01" and "2014-02-01".
        const QDate akhir = awal->addMonths(1);
        // For the counting kind, the query still selects a second column as NULL, so every row
        // keeps the shape of Tanggal plus one value.
        const QString nilai = info.kolom.isEmpty() ? QStringLiteral("NULL") : info.kolom;
        // Names are the chart kinds' own constants; the dates go as values.
        const QString sql =
            QStringLiteral("SELECT Tanggal, %1 FROM %2 WHERE Tanggal >= ? AND Tanggal < ?").arg(nilai, info.tabel);
        connection.forEach(sql, {db::Value(awal->toString(Qt::ISODate)), db::Value(akhir.toString(Qt::ISODate))},
                           [&](const db::RowCursor& row) {
                               const std::optional<QDate> hari = hariTengahMalam(row.text(0));
                               // A returned row whose Tanggal does not parse, carries a
                               // non-midnight time, or falls in another month is skipped and the
                               // read goes on.
                               if (!hari || hari->year() != awal->year() || hari->month() != awal->month())
                                   return true;
                               // Days 1 to 31 map to indices 0 to 30.
                               double& sum = jumlah[std::size_t(hari->day() - 1)];
                               if (info.kolom.isEmpty())
                                   sum += 1;
                               else if (!row.isNull(1))
                                   sum += core::angkaDepan(row.text(1));
                               return true;
                           });
    }
    for (double sum : jumlah)
        data.nilai.push_back(info.ribuan ? sum / 1000.0 : sum);
    return data;
}

QString judulGrafik(JenisGrafik jenis, const QString& bulan, const QString& tahun)
{
    const InfoGrafik& info = infoGrafik(jenis);
    // The month and year texts go in exactly as given, untrimmed and unchecked, so the title shows
    // what was typed even when it names no month.
    return info.nama + QLatin1Char(' ') + bulan + QLatin1Char(' ') + tahun + info.akhirJudul;
}

} // namespace backoffice
