/*
 * Reads one student by NIS into values in recordSiswa() order. It also turns a stored birth date
 * into a date the picker can show, and a picker date into the text the saves write.
 */
#include "students/BacaSiswa.h"

#include "core/FormatTanggal.h"
#include "core/Teks.h"
#include "students/RecordSiswa.h"

namespace students {

RecordTersimpan bacaSiswa(db::Connection& connection, const QString& nis)
{
    RecordTersimpan r;
    // Every column by name: a column the table lacks reads as no value.
    const db::Result result =
        connection.query(QStringLiteral("SELECT * FROM MASTERSISWA WHERE NIS = ?"), {db::Value(nis)});
    // A failed query and a missing NIS both give ada false with no values.
    if (!result.ok() || result.rows.empty())
        return r;
    r.ada = true;
    const auto& record = recordSiswa();
    r.nilai.reserve(record.size());
    for (const auto& k : record)
        r.nilai.push_back(result.value(0, k.kolom));
    return r;
}

QDate tanggalLahirTampil(const db::Value& stored, const QDate& minimum, const QDate& maximum)
{
    if (stored.isNull())
        return QDate();
    const QDate date = core::dates::parseDate(core::trimBlanks(stored.text()));
    if (!date.isValid() || date < minimum || date > maximum)
        return QDate();
    return date;
}

QString teksTanggalLahir(const QDate& date)
{
    return core::dates::formatShortDate(date);
}

} // namespace students
