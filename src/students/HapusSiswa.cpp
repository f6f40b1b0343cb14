/*
 * Builds the two delete questions and the report from a list row, and deletes that row's NIS from
 * MASTERSISWA. HapusSiswa asks both questions, then checks masihBoleh, then calls
 * hapusDariDatabase, then shows the report. hapusDariDatabase turns the database outcome into a
 * HasilHapus.
 */
#include "students/HapusSiswa.h"

#include "core/Pesan.h"
#include "platform/MessageBox.h"

namespace students {

namespace {

const QString kBaris = QStringLiteral("\r\n");

bool tanya(const QString& text)
{
    using platform::MessageBox;
    // Only an explicit Yes counts; No is the default, and any other result is treated as No.
    return MessageBox::show(text, QStringLiteral("Hapus"), MessageBox::Question, MessageBox::Yes | MessageBox::No,
                            MessageBox::No) == MessageBox::Yes;
}

} // namespace

QString pertanyaanHapusPertama(const BarisSiswa& baris)
{
    QString text = QStringLiteral("Apakah anda yakin akan menghapus data berikut:") + kBaris + kBaris;
    for (const QString& t : baris.teks)
        text += t + kBaris;
    return text + kBaris + kBaris + QStringLiteral("Jika yakin HAPUS silakan klik YES") + kBaris + kBaris;
}

QString pertanyaanHapusKedua()
{
    return QStringLiteral("Jika anda betul-betul yakin hapus, silakan klik Yes");
}

QString laporanHapus(const BarisSiswa& baris)
{
    const QString spasi = QStringLiteral(" ");
    // Joins sub-items 1 to 4 (NIS, NISN, full name, nickname) with single spaces.
    return baris.teks[0] + spasi + baris.teks[1] + spasi + baris.teks[2] + spasi + baris.teks[3] + kBaris + kBaris +
           QStringLiteral("Telah berhasil dihapus");
}

HasilHapus hapusDariDatabase(db::Connection& connection, const QString& nis)
{
    bool ada = true;
    // The lambda may run again while the database is busy, so ada is set afresh on each attempt
    // that reaches the delete.
    const db::Error e = db::retryWhileBusy([&] {
        db::Transaction transaksi(connection);
        if (!transaksi.beginError().ok())
            return transaksi.beginError();
        const db::Result r =
            connection.query(QStringLiteral("DELETE FROM MASTERSISWA WHERE NIS = ?"), {db::Value(nis)});
        if (!r.ok())
            return r.error;
        ada = r.affected >= 1;
        // When no row matched, nothing is committed and an empty error is returned, which gives
        // TidakAda.
        return ada ? transaksi.commit() : db::Error{};
    });
    if (e.is(db::ErrorKind::Busy))
        return HasilHapus::Sibuk;
    if (!e.ok())
        return HasilHapus::Gagal;
    return ada ? HasilHapus::Terhapus : HasilHapus::TidakAda;
}

bool HapusSiswa(db::Connection& connection, const BarisSiswa& baris, const std::function<bool()>& masihBoleh)
{
    // Both texts are made before anything is deleted.
    const QString pertama = pertanyaanHapusPertama(baris);
    const QString laporan = laporanHapus(baris);
    if (!tanya(pertama) || !tanya(pertanyaanHapusKedua()))
        return false;
    if (masihBoleh && !masihBoleh())
        return false;
    // teks[0] is the NIS; a row already gone or a failed delete returns false here without a
    // message.
    switch (hapusDariDatabase(connection, baris.teks[0])) {
    case HasilHapus::Terhapus:
        break;
    case HasilHapus::Sibuk:
        core::tampilkanDatabaseSibuk();
        return false;
    case HasilHapus::TidakAda:
    case HasilHapus::Gagal:
        return false;
    }
    platform::MessageBox::show(laporan, QString(), platform::MessageBox::Information, platform::MessageBox::Ok);
    return true;
}

} // namespace students
