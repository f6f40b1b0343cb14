#include "import/ImporSiswa.h"

#include "core/Pesan.h"
#include "core/Teks.h"
#include "import/ModelPratinjau.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"

#include <QHash>

namespace importer {

namespace {

using platform::MessageBox;

struct Penulisan
{
    QString sql;
    std::vector<int> field; // per column written, its field of the record
    int nis = -1;           // the column of NIS among them
};

// One attempt: every row in one transaction, the result counted afresh.
db::Error tulis(db::Connection& connection, const ModelPratinjau& pratinjau, const Penulisan& p, HasilImpor& hasil)
{
    hasil = HasilImpor();
    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return transaksi.beginError();
    QHash<QString, int> tersimpanDi; // each NIS stored in this run, as stored, and its row
    db::Params nilai(p.field.size());
    const int rows = pratinjau.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (pratinjau.barisKosong(r))
            continue;
        int panjang = -1;
        for (std::size_t i = 0; i < p.field.size(); ++i) {
            // The text stays in the preview while the row is written: no copy of it is made.
            const QStringView teks = core::trimBlanks(pratinjau.nilai(r, p.field[i]));
            const QString v =
                teks.isEmpty() ? QString(QLatin1String("")) : QString::fromRawData(teks.data(), teks.size());
            if (panjang < 0 && core::isianTerlaluPanjang(v))
                panjang = int(i);
            nilai[i] = db::Value(v);
        }
        BarisDitolak tolak;
        tolak.baris = pratinjau.nomorBarisSheet(r);
        if (p.nis < 0 || nilai[std::size_t(p.nis)].text().isEmpty()) {
            tolak.alasan = BarisDitolak::NisKosong;
            hasil.ditolak.push_back(tolak);
            continue;
        }
        if (panjang >= 0) {
            tolak.alasan = BarisDitolak::IsianTerlaluPanjang;
            tolak.kolom = pratinjau.namaKolomSheet(p.field[std::size_t(panjang)]);
            hasil.ditolak.push_back(tolak);
            continue;
        }
        const db::Value& nis = nilai[std::size_t(p.nis)];
        const db::Error error = connection.execute(p.sql, nilai);
        if (error.ok()) {
            ++hasil.tersimpan;
            tersimpanDi.insert(QStringView(nis.text()).toString(), tolak.baris);
        } else if (error.is(db::ErrorKind::DuplicateKey)) {
            // With nothing stored yet in this run the NIS was there before; this very NIS
            // stored by an earlier row names that row. Otherwise the key compares as the
            // database compares it: the stored NIS it met tells whether a row of this run stored it.
            if (!tersimpanDi.isEmpty()) {
                tolak.barisSama = tersimpanDi.value(nis.text(), 0);
                if (tolak.barisSama == 0) {
                    const db::Result ada =
                        connection.query(QStringLiteral("SELECT NIS FROM MASTERSISWA WHERE NIS = ?"), {nis});
                    if (!ada.ok())
                        return ada.error;
                    if (!ada.rows.empty())
                        tolak.barisSama = tersimpanDi.value(ada.rows.front().front().text(), 0);
                }
            }
            tolak.alasan = tolak.barisSama > 0 ? BarisDitolak::NisSamaDengan : BarisDitolak::NisSudahAda;
            hasil.ditolak.push_back(tolak);
        } else if (error.is(db::ErrorKind::ValueTooLong)) {
            // The database counted longer than the check before the write: its longest value.
            std::size_t terpanjang = 0;
            for (std::size_t i = 1; i < nilai.size(); ++i) {
                if (core::panjangIsian(nilai[i].text()) > core::panjangIsian(nilai[terpanjang].text()))
                    terpanjang = i;
            }
            tolak.alasan = BarisDitolak::IsianTerlaluPanjang;
            tolak.kolom = pratinjau.namaKolomSheet(p.field[terpanjang]);
            hasil.ditolak.push_back(tolak);
        } else {
            return error;
        }
    }
    return transaksi.commit();
}

QString alasan(const BarisDitolak& b)
{
    switch (b.alasan) {
    case BarisDitolak::NisKosong:
        return QStringLiteral("NIS kosong");
    case BarisDitolak::NisSudahAda:
        return QStringLiteral("NIS sudah ada di database");
    case BarisDitolak::NisSamaDengan:
        return QStringLiteral("NIS sama dengan baris %1").arg(b.barisSama);
    case BarisDitolak::IsianTerlaluPanjang:
        return QStringLiteral("isian %1 lebih dari %2 karakter")
            .arg(b.kolom, QString::number(core::panjangIsianMaksimum));
    }
    return QString();
}

} // namespace

HasilImpor imporSiswa(db::Connection& connection, const ModelPratinjau& pratinjau)
{
    HasilImpor hasil;
    bool adaData = false;
    for (int r = 0; r < pratinjau.rowCount() && !adaData; ++r)
        adaData = !pratinjau.barisKosong(r);
    if (!adaData) {
        hasil.status = HasilImpor::TidakAdaData;
        return hasil;
    }

    // The columns the table has, each filled from its field of the record.
    Penulisan p;
    const QStringList kolom = students::kolomLembarTersedia(connection);
    const QStringList semua = students::namaKolomSiswa();
    QStringList tanda;
    for (const QString& k : kolom) {
        p.field.push_back(int(semua.indexOf(k)));
        tanda << QStringLiteral("?");
    }
    p.nis = int(kolom.indexOf(QStringLiteral("NIS")));
    p.sql = QStringLiteral("INSERT INTO MASTERSISWA (%1) VALUES (%2)")
                .arg(kolom.join(QLatin1String(", ")), tanda.join(QLatin1String(", ")));

    // Busy is tried again as a whole, as a student's save is.
    const db::Error e = db::retryWhileBusy([&] { return tulis(connection, pratinjau, p, hasil); });
    if (!e.ok()) {
        hasil = HasilImpor();
        hasil.status = e.is(db::ErrorKind::Busy) ? HasilImpor::Sibuk : HasilImpor::Gagal;
        return hasil;
    }
    hasil.status = HasilImpor::Selesai;
    return hasil;
}

MessageBox::Request laporanImpor(const HasilImpor& hasil)
{
    MessageBox::Request box;
    box.title = judulStatusImpor();
    box.buttons = MessageBox::Ok;
    box.defaultButton = MessageBox::Ok;
    switch (hasil.status) {
    case HasilImpor::TidakAdaData:
        box.text = pesanTidakAdaData();
        box.icon = MessageBox::Information;
        break;
    case HasilImpor::Sibuk:
        // The one box of every write refused as busy, as a student's save shows it.
        box = core::kotakDatabaseSibuk();
        break;
    case HasilImpor::Gagal:
        box.text = pesanImporGagal();
        box.icon = MessageBox::Critical;
        break;
    case HasilImpor::Selesai:
        if (hasil.ditolak.empty()) {
            box.text = pesanImporSelesai();
            box.icon = MessageBox::Information;
            break;
        }
        // A run that stored nothing does not say that it imported.
        QStringList baris{hasil.tersimpan > 0 ? pesanImporSelesai() : pesanImporGagal(), QString(),
                          QStringLiteral("%1 siswa tersimpan, %2 baris tidak diimport:")
                              .arg(hasil.tersimpan)
                              .arg(qsizetype(hasil.ditolak.size()))};
        const std::size_t terlapor = std::min(hasil.ditolak.size(), std::size_t(barisDitolakTerlapor));
        for (std::size_t i = 0; i < terlapor; ++i)
            baris << QStringLiteral("Baris %1: ").arg(hasil.ditolak[i].baris) + alasan(hasil.ditolak[i]);
        if (hasil.ditolak.size() > terlapor)
            baris << QStringLiteral("... dan %1 baris lainnya").arg(qsizetype(hasil.ditolak.size() - terlapor));
        box.text = baris.join(QLatin1Char('\n'));
        box.icon = MessageBox::Warning;
        break;
    }
    return box;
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

QString pesanTidakAdaData()
{
    return QStringLiteral("Tidak ada data siswa di sheet ini, tidak ada data yang disimpan");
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
