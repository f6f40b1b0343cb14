/*
 * Holds the twelve fixed entries of the clearing window, each with its caption, position, table
 * and messages, and empties one table on request. daftarEntriHapus builds the list on its first
 * call and returns that same vector every time after. A caller takes an entry's tabel and passes
 * it to hapusSeluruhData. That function runs the DELETE inside a transaction and reports a missing
 * table apart from any other failure.
 */
#include "settings/HapusData.h"

namespace settings {

const std::vector<EntriHapus>& daftarEntriHapus()
{
    // A function-local static, so the list is built once, on the first call, and C++ makes that
    // first build happen only once even across threads.
    static const std::vector<EntriHapus> list = [] {
        const QString tanya =
            QStringLiteral("Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  ");
        const QString proses = QStringLiteral("Proses ");
        const QString selesai = QStringLiteral(" berhasil dilaksanakan    ");
        const QString berhasil = QStringLiteral("Berhasil");
        // Each entry's name is "A" followed by its number. Its question is the shared prefix, then
        // sebutan, then " ?   ". Its success message is "Proses " + hasil + " berhasil
        // dilaksanakan    ". Entry 1, for example, gets "Proses hapus Data siswa berhasil
        // dilaksanakan    ".
        auto entri = [&](int n, const char* caption, int top, int width, const char* tabel, const QString& sebutan,
                         const QString& hasil, const QString& judul) {
            return EntriHapus{QStringLiteral("A%1").arg(n),
                              QString::fromUtf8(caption),
                              top,
                              width,
                              QString::fromUtf8(tabel),
                              tanya + sebutan + QStringLiteral(" ?   "),
                              proses + hasil + selesai,
                              judul};
        };
        // The retail entries name their table in the success message as the question does.
        auto ritel = [&](int n, const char* caption, int top, const char* tabel, const QString& sebutan,
                         const QString& diSukses) {
            // Every retail entry gets width 2685 and the title "Berhasil". Its hasil is the whole
            // question prefix plus diSukses, so entry 8's message reads "Proses Apakah Anda yakin
            // ... data:  KAS (Cash Flow) berhasil dilaksanakan    ".
            return entri(n, caption, top, 2685, tabel, sebutan, tanya + diSukses, berhasil);
        };
        return std::vector<EntriHapus>{
            entri(1, "Hapus Data Siswa", 600, 1965, "MASTERSISWA", QStringLiteral("siswa"),
                  QStringLiteral("hapus Data siswa"), berhasil),
            entri(2, "Hapus Data Catatan", 960, 2325, "MASTERCATATAN", QStringLiteral("catatan"),
                  QStringLiteral("hapus Data catatan"), berhasil),
            entri(3, "Hapus Data SUPLIER", 1320, 2445, "MASTERSUPLIER", QStringLiteral("SUPLIER"),
                  QStringLiteral("hapus Data SUPLIER"), berhasil),
            entri(4, "Hapus Data PEMBELIAN", 1680, 2205, "PembelianGlobal", QStringLiteral("PEMBELIAN"),
                  QStringLiteral("hapus Data Pembelian"), berhasil),
            entri(5, "Hapus Data DETAIL PEMBELIAN", 2040, 2685, "PembelianDetail", QStringLiteral("DETAIL PEMBELIAN"),
                  QStringLiteral("hapus Data DETAIL PEMBELIAN"), berhasil),
            entri(6, "Hapus Data PENJUALAN", 2400, 2325, "PenjualanGlobal", QStringLiteral("PENJUALAN"),
                  QStringLiteral("hapus Data PENJUALAN"), berhasil),
            entri(7, "Hapus Data DETAIL PENJUALAN", 2760, 2565, "PenjualanDetail", QStringLiteral("DETAIL PENJUALAN"),
                  QStringLiteral("hapus seluruh Detail PENJUALAN"), QStringLiteral("BERHASIL")),
            ritel(8, "Hapus Data KAS", 3120, "Kas", QStringLiteral("KAS (Cash Flow)"),
                  QStringLiteral("KAS (Cash Flow)")),
            ritel(9, "Hapus Data HUTANG", 3480, "Hutang", QStringLiteral("Hutang "), QStringLiteral("Hutang ")),
            ritel(10, "Hapus Data PIUTANG", 3840, "Piutang", QStringLiteral("Piutang "), QStringLiteral("Piutang")),
            ritel(11, "Hapus Data Keluar Masuk Barang", 4200, "KeluarMasuk", QStringLiteral("KeluarMasuk "),
                  QStringLiteral("KeluarMasuk")),
            ritel(12, "Hapus Data STOK OPNAME", 4560, "StokOpname", QStringLiteral("StokOpname "),
                  QStringLiteral("StokOpname")),
        };
    }();
    return list;
}

HasilHapusData hapusSeluruhData(db::Connection& connection, const QString& tabel)
{
    // The transaction is opened before the DELETE, so a failure before the commit leaves every row
    // in place.
    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return HasilHapusData::Gagal;
    // The table name is one of the entries' own constants.
    const db::Error e = connection.execute(QStringLiteral("DELETE FROM %1").arg(tabel));
    // A missing table is checked before the general failure test, so the caller can tell it apart
    // from any other error. It returns without a commit.
    if (e.is(db::ErrorKind::TableMissing))
        return HasilHapusData::TabelTidakAda;
    // A failed DELETE or a failed commit both give Gagal; only a committed delete reports
    // Terhapus.
    if (!e.ok() || !transaksi.commit().ok())
        return HasilHapusData::Gagal;
    return HasilHapusData::Terhapus;
}

} // namespace settings
