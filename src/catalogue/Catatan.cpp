/*
 * Keeps free-text notes per student in MASTERCATATAN. buatCatatan builds a record whose code is
 * the saving time's text with separators stripped, followed by the NIS and the name's first
 * character. The record is then saved, listed by NIS, read, or deleted by code. sekarang() gives
 * the current time unless aturJam installed a replacement clock.
 */
#include "catalogue/Catatan.h"

#include "catalogue/WaktuCatatan.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "students/DaftarSiswa.h"

namespace catalogue {

namespace {

std::function<QDateTime()>& jam()
{
    // An empty function means no replacement clock is set, and sekarang() falls back to the system
    // time.
    static std::function<QDateTime()> f;
    return f;
}

// The first character of a text, a surrogate pair counting as one.
QString hurufPertama(const QString& teks)
{
    if (teks.isEmpty())
        return QString();
    // A character outside the Basic Multilingual Plane takes two UTF-16 units, and both are kept
    // so the pair is never split.
    return teks.left(teks.at(0).isHighSurrogate() && teks.size() > 1 && teks.at(1).isLowSurrogate() ? 2 : 1);
}

} // namespace

QDateTime sekarang()
{
    return jam() ? jam()() : QDateTime::currentDateTime();
}

void aturJam(std::function<QDateTime()> f)
{
    jam() = std::move(f);
}

bool catatanKosong(const QString& teks)
{
    return core::trimBlanks(teks).isEmpty();
}

QString kodeCatatan(const QDateTime& saat, const QString& nis, const QString& nama)
{
    QString kode = teksWaktuSimpan(saat);
    // All '-', ' ' and ':' are removed. With NIS "123" and a name starting "S", the code ends in
    // "123S" after the remaining time characters.
    kode.remove(QLatin1Char('-')).remove(QLatin1Char(' ')).remove(QLatin1Char(':'));
    return kode + nis + hurufPertama(nama);
}

RecordCatatan buatCatatan(const QDateTime& saat, const QString& labelNIS, const QString& labelNama, const QString& teks)
{
    RecordCatatan r;
    // The labels are trimmed before the code is built, so the code and the stored NIS and name
    // agree.
    r.nis = core::trimBlanks(labelNIS);
    r.nama = core::trimBlanks(labelNama);
    r.kode = kodeCatatan(saat, r.nis, r.nama);
    r.tanggal = teksTanggalSimpan(saat.date());
    r.waktu = teksWaktuSimpan(saat);
    r.catatan = teks;
    return r;
}

bool catatanTerlaluPanjang(const RecordCatatan& record)
{
    // Only the code, NIS and name are checked; the note text itself is not.
    return core::isianTerlaluPanjang(record.kode) || core::isianTerlaluPanjang(record.nis) ||
           core::isianTerlaluPanjang(record.nama);
}

db::Error simpanCatatan(db::Connection& connection, const RecordCatatan& r)
{
    return connection.execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, Tanggal, Waktu, NIS, A_NamaLengkap, "
                                             "Catatan) VALUES (?, ?, ?, ?, ?, ?)"),
                              {db::Value(r.kode), db::Value(r.tanggal), db::Value(r.waktu), db::Value(r.nis),
                               db::Value(r.nama), db::Value(r.catatan)});
}

bool bacaDaftarCatatan(db::Connection& connection, const QString& teksNIS, SelDaftar& rows)
{
    // The rows are reset to three columns before reading, so a previous list never lingers.
    rows = SelDaftar(3);
    // The note column joined by the database: one text to read a row instead of three.
    const QString gabungan = students::ekspresiGabungan(
        connection.engine(), {QStringLiteral("NIS"), QStringLiteral("' : '"), QStringLiteral("A_NamaLengkap"),
                              QStringLiteral("' : '"), QStringLiteral("Catatan")});
    const db::Error error = connection.forEach(
        QStringLiteral("SELECT Kode, Waktu, %1 FROM MASTERCATATAN WHERE NIS = ? ORDER BY Kode DESC").arg(gabungan),
        {db::Value(core::trimBlanks(teksNIS))}, [&rows](const db::RowCursor& row) {
            rows.sel.appendTrimmed(row, 0);
            rows.sel.append(teksWaktuDaftar(row.text(1)));
            // The joined note cell is kept untrimmed, unlike the code cell.
            rows.sel.append(row, 2);
            return true;
        });
    if (!error.ok())
        rows.kosongkan();
    // The rows are emptied on failure, and only success or failure is returned.
    return error.ok();
}

CatatanTersimpan bacaCatatan(db::Connection& connection, const QString& kode)
{
    CatatanTersimpan c;
    const db::Result r = connection.query(
        QStringLiteral("SELECT NIS, A_NamaLengkap, Catatan FROM MASTERCATATAN WHERE Kode = ?"), {db::Value(kode)});
    // A failed query and a missing code both return ada false with empty fields.
    if (!r.ok() || r.rows.empty())
        return c;
    c.ada = true;
    c.nis = r.rows[0][0].text();
    c.nama = r.rows[0][1].text();
    c.catatan = r.rows[0][2].text();
    return c;
}

db::Error hapusCatatan(db::Connection& connection, const QString& kode)
{
    return connection.execute(QStringLiteral("DELETE FROM MASTERCATATAN WHERE Kode = ?"), {db::Value(kode)});
}

QString pertanyaanHapusCatatan(const QString& kode, const QString& waktu, const QString& teks)
{
    // The lines are joined with CRLF, with two blank lines before the closing prompt.
    return QStringList{
        QStringLiteral("Apakah yakin akan menghapus data berikut:"), QString(), kode, waktu, teks, QString(), QString(),
        QStringLiteral("Jika yakin hapus silakan klik Yes")}
        .join(QStringLiteral("\r\n"));
}

QString pesanCatatanGagalDisimpan()
{
    return QStringLiteral("Catatan gagal disimpan, silakan diulangi");
}

} // namespace catalogue
