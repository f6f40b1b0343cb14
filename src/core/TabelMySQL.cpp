/*
 * Holds the server back end's table script, built once, and sends the part of it the server still
 * lacks. Two helpers shape every statement: a keyed table with one `kode` VARCHAR(50) primary key,
 * or an unkeyed table with a single VARCHAR(100) column. Both use MyISAM, utf8 and IF NOT EXISTS.
 */
#include "core/TabelMySQL.h"

#include "core/Koneksi.h"
#include "core/Tabel.h"

namespace core {

namespace {

// A keyed table: for example, berkunci("MASTERUSER") gives a table MASTERUSER whose only column,
// kode, is also its primary key.
QString berkunci(const char* tabel)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS `%1` (`kode` VARCHAR(50), PRIMARY KEY (`kode`)) ENGINE=MyISAM "
                          "DEFAULT CHARSET=utf8;")
        .arg(QLatin1String(tabel));
}

// An unkeyed table whose one column is named by the caller, such as kode, faktur or jenis below.
QString tanpaKunci(const char* tabel, const char* kolom)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS `%1` (`%2` VARCHAR(100)) ENGINE=MyISAM DEFAULT CHARSET=utf8;")
        .arg(QLatin1String(tabel), QLatin1String(kolom));
}

} // namespace

const QStringList& perintahTabelMySQL()
{
    // The script is built on the first call only and kept for the rest of the program's life, and
    // its order here is the order in which BuatTabelMySQL sends it.
    static const QStringList list = [] {
        QStringList s;
        for (const char* t : {"MASTERUSER", "MASTERBARANG", "MASTERPELANGGAN", "MASTERSUPLIER", "MASTERDOKTER"})
            s << berkunci(t);
        for (const char* t : {"Kategori", "SatuanBeli", "SatuanJual", "KodeAuto", "KeluarMasuk", "Kas"})
            s << tanpaKunci(t, "kode");
        for (const char* t :
             {"PenjualanGlobal", "PenjualanDetail", "PembelianGlobal", "PembelianDetail", "ReturJualGlobal",
              "ReturJualDetail", "ReturBeliGlobal", "ReturBeliDetail", "Hutang", "Piutang"})
            s << tanpaKunci(t, "faktur");
        s << tanpaKunci("MASTERETIKET", "kode");
        s << tanpaKunci("BayarHutang", "faktur") << tanpaKunci("BayarPiutang", "faktur");
        s << tanpaKunci("Pengaturan", "jenis");
        for (const char* t : {"FakturPembelian", "FakturReturBeli", "FakturPenjualan", "FakturReturJual"})
            s << tanpaKunci(t, "faktur");
        for (const char* t : {"HistoryProgram", "RatingBarang", "RatingBarang_Temp", "RatingBeliBarang",
                              "RatingBeliBarang_Temp", "KodeOtomatis"})
            s << tanpaKunci(t, "kode");
        s << berkunci("MASTERBiayaGaji") << berkunci("MASTERBARANG");
        s << tanpaKunci("uuuuuuuuu", "kode");
        return s;
    }();
    return list;
}

void BuatTabelMySQL()
{
    // The result of each statement is dropped, so a table that cannot be made does not stop the
    // tables after it.
    const db::ConnectionPtr connection = KoneksiDatabase();
    // Tables that are there are left out: each statement would change nothing.
    for (const QString& s : perintahTabelYangBelumAda(*connection, perintahTabelMySQL()))
        connection->execute(s);
}

} // namespace core
