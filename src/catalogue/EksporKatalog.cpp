/*
 * Builds the catalogue's two workbooks through the student sheet writer, then opens the file that
 * results. The profile export selects, for one NIS, every sheet column the table has. The notes
 * export describes its own sheet shape and reformats the two stored times. Both bind the trimmed
 * number as a parameter and pass the path back, which is empty when nothing was written.
 */
#include "catalogue/EksporKatalog.h"

#include "catalogue/WaktuCatatan.h"
#include "core/Teks.h"
#include "platform/DocumentOpener.h"
#include "students/LembarSiswa.h"

namespace catalogue {

namespace {

QString bukaUntukPengguna(const QString& path)
{
    // An empty path means no workbook was made, so nothing is opened and the empty path goes back
    // as the failure.
    if (!path.isEmpty())
        platform::DocumentOpener::open(path);
    return path;
}

} // namespace

QString EksportProfil(db::Connection& connection, const QString& teksNIS)
{
    // Only the columns kolomLembarTersedia reports are selected, and the same list is handed to
    // the writer along with the query.
    const QStringList kolom = students::kolomLembarTersedia(connection);
    const students::Kueri kueri{
        QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE NIS = ?").arg(kolom.join(QStringLiteral(", "))),
        {db::Value(core::trimBlanks(teksNIS))}};
    return bukaUntukPengguna(students::tulisLembarSiswa(connection, kueri, kolom));
}

const QStringList& headerLembarCatatan()
{
    static const QStringList header{
        QStringLiteral("Kode"), QStringLiteral("Tanggal"),       QStringLiteral("Waktu"),  QStringLiteral("Nis"),
        QStringLiteral("Nisn"), QStringLiteral("A_NamaLengkap"), QStringLiteral("Catatan")};
    return header;
}

QString EksportCatatan(db::Connection& connection, const QString& teksNIS)
{
    students::BentukLembar bentuk;
    bentuk.namaBerkas = QStringLiteral("CatatanSiswa");
    bentuk.header = headerLembarCatatan();
    // The header's style spans the student sheet's 81 columns, as the student sheet's does.
    bentuk.lebarHeader = int(students::headerLembarSiswa().size());
    // Column E ("Nisn") stays empty: a note has no national number.
    bentuk.kolomLembar = {0, 1, 2, 3, 5, 6};
    // Position 1 is Tanggal and 2 is Waktu, both reformatted for the sheet; the key, NIS, name and
    // text pass as stored. A time that cannot be read as a stored one comes back unchanged.
    bentuk.ubahNilai = [](int n, const QString& value) {
        if (n == 1)
            return teksTanggalEkspor(value);
        if (n == 2)
            return teksWaktuEkspor(value);
        return value;
    };
    // Ordering by Kode is ordering by save time, because the key starts with the moment as
    // yyyyMMddhhmmss.
    const students::Kueri kueri{
        QStringLiteral("SELECT Kode, Tanggal, Waktu, NIS, A_NamaLengkap, Catatan FROM MASTERCATATAN WHERE NIS = ? "
                       "ORDER BY Kode"),
        {db::Value(core::trimBlanks(teksNIS))}};
    return bukaUntukPengguna(students::tulisLembar(connection, kueri, bentuk));
}

} // namespace catalogue
