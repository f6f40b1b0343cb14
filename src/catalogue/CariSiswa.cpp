#include "catalogue/CariSiswa.h"

#include "core/Teks.h"

namespace catalogue {

namespace {

const QString kKolom = QStringLiteral("NIS, NISN, A_NamaLengkap, Status");

} // namespace

QString bersihkanKataKunci(const QString& teks)
{
    QString out = teks;
    for (const QChar c : {u'\'', u'[', u']', u'\\', u';', u',', u'.', u'/', u'\0'})
        out.remove(c);
    return out;
}

students::Kueri kueriIsiPilih()
{
    return students::Kueri{QStringLiteral("SELECT %1 FROM MASTERSISWA").arg(kKolom), {}};
}

students::Kueri kueriCariPilih(db::Engine engine, const QString& teks)
{
    const QString gabungan =
        students::ekspresiGabungan(engine, {QStringLiteral("NIS"), QStringLiteral("NISN"),
                                            QStringLiteral("A_NamaLengkap"), QStringLiteral("A_NamaPanggilan")});
    return students::Kueri{QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE %2 LIKE ?").arg(kKolom, gabungan),
                           {db::Value(QLatin1Char('%') + bersihkanKataKunci(teks) + QLatin1Char('%'))}};
}

bool bacaDaftarPilih(db::Connection& connection, const students::Kueri& kueri, SelDaftar& rows)
{
    constexpr int kLebar = 4;
    rows = SelDaftar(kLebar);
    const db::Error error = connection.forEach(kueri.sql, kueri.params, [&rows](const db::RowCursor& row) {
        for (int i = 0; i < kLebar; ++i)
            rows.sel.push_back(i < row.columnCount() ? core::trimBlanks(row.text(i)) : QString());
        return true;
    });
    if (!error.ok())
        rows.kosongkan();
    return error.ok();
}

} // namespace catalogue
