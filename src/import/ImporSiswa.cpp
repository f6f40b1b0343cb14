#include "import/ImporSiswa.h"

#include "core/Pesan.h"
#include "core/Teks.h"
#include "import/ModelPratinjau.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"

#include <vector>

namespace importer {

HasilImpor imporSiswa(db::Connection& connection, const ModelPratinjau& pratinjau)
{
    HasilImpor hasil;
    // The columns the table has, each filled from its field of the record.
    const QStringList kolom = students::kolomLembarTersedia(connection);
    const QStringList semua = students::namaKolomSiswa();
    std::vector<int> field;
    QStringList tanda;
    for (const QString& k : kolom) {
        field.push_back(int(semua.indexOf(k)));
        tanda << QStringLiteral("?");
    }
    const int nis = int(kolom.indexOf(QStringLiteral("NIS")));
    const QString sql = QStringLiteral("INSERT INTO MASTERSISWA (%1) VALUES (%2)")
                            .arg(kolom.join(QLatin1String(", ")), tanda.join(QLatin1String(", ")));

    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return hasil;
    db::Params nilai(field.size());
    const int rows = pratinjau.rowCount();
    for (int r = 0; r < rows; ++r) {
        bool tolak = false;
        for (std::size_t i = 0; i < field.size() && !tolak; ++i) {
            // The text stays in the preview while the row is written: no copy of it is made.
            const QStringView teks = core::trimBlanks(pratinjau.nilai(r, field[i]));
            const QString v =
                teks.isEmpty() ? QString(QLatin1String("")) : QString::fromRawData(teks.data(), teks.size());
            tolak = core::isianTerlaluPanjang(v);
            nilai[i] = db::Value(v);
        }
        if (tolak || nis < 0 || nilai[std::size_t(nis)].text().isEmpty()) {
            ++hasil.ditolak;
            continue;
        }
        const db::Error error = connection.execute(sql, nilai);
        if (error.is(db::ErrorKind::DuplicateKey) || error.is(db::ErrorKind::ValueTooLong)) {
            ++hasil.ditolak;
        } else if (!error.ok()) {
            return HasilImpor{HasilImpor::Gagal, 0, 0};
        } else {
            ++hasil.tersimpan;
        }
    }
    if (!transaksi.commit().ok())
        return HasilImpor{HasilImpor::Gagal, 0, 0};
    hasil.status = HasilImpor::Selesai;
    return hasil;
}

QString pertanyaanImpor()
{
    return QStringLiteral("Apakah anda yakin akan melakukan proses import data ?  ");
}

QString pesanImporSelesai()
{
    return QStringLiteral("Imported    ");
}

QString pesanImporGagal()
{
    return QStringLiteral("Import gagal, tidak ada data yang disimpan");
}

QString judulStatusImpor()
{
    return QStringLiteral("Status Import");
}

QString pesanBukuTidakTerbaca()
{
    return QStringLiteral("File Excel tidak dapat dibuka atau dibaca.");
}

} // namespace importer
