#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <vector>

// The short lists that goods data picks from: units (table Satuan) and
// categories (table Kategori), one text column each. The program creates
// neither table; the lists work where the database holds them.
namespace students {

struct DaftarBarang
{
    QString tabel; // also the name of its text column
};

const DaftarBarang& daftarSatuan();
const DaftarBarang& daftarKategori();

// The entries in the order the database gives them, as stored (NULL as the
// empty text); the column is found without regard to letter case. Empty when
// the table or its column cannot be read.
std::vector<QString> bacaDaftarBarang(db::Connection& connection, const DaftarBarang& daftar);

// Appends one entry holding only the text.
db::Error tambahDaftarBarang(db::Connection& connection, const DaftarBarang& daftar, const QString& teks);

// Deletes one row holding the text, even when several hold it. True when a row was deleted.
bool hapusSatuDaftarBarang(db::Connection& connection, const DaftarBarang& daftar, const QString& teks);

} // namespace students
