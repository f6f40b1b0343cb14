#include "students/HapusSiswa.h"

#include "platform/MessageBox.h"

namespace students {

namespace {

const QString kBaris = QStringLiteral("\r\n");

bool tanya(const QString& text)
{
    using platform::MessageBox;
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
    return baris.teks[0] + spasi + baris.teks[1] + spasi + baris.teks[2] + spasi + baris.teks[3] + kBaris + kBaris +
           QStringLiteral("Telah berhasil dihapus");
}

bool hapusDariDatabase(db::Connection& connection, const QString& nis)
{
    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return false;
    const db::Result r = connection.query(QStringLiteral("DELETE FROM MASTERSISWA WHERE NIS = ?"), {db::Value(nis)});
    if (!r.ok() || r.affected < 1)
        return false;
    return transaksi.commit().ok();
}

bool HapusSiswa(db::Connection& connection, const BarisSiswa& baris)
{
    // Both texts are made before anything is deleted.
    const QString pertama = pertanyaanHapusPertama(baris);
    const QString laporan = laporanHapus(baris);
    if (!tanya(pertama) || !tanya(pertanyaanHapusKedua()))
        return false;
    if (!hapusDariDatabase(connection, baris.teks[0]))
        return false;
    platform::MessageBox::show(laporan, QString(), platform::MessageBox::Information, platform::MessageBox::Ok);
    return true;
}

} // namespace students
