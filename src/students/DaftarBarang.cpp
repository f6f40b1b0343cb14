#include "students/DaftarBarang.h"

namespace students {

const DaftarBarang& daftarSatuan()
{
    static const DaftarBarang d{QStringLiteral("Satuan")};
    return d;
}

const DaftarBarang& daftarKategori()
{
    static const DaftarBarang d{QStringLiteral("Kategori")};
    return d;
}

std::vector<QString> bacaDaftarBarang(db::Connection& connection, const DaftarBarang& daftar)
{
    // Table and column names are the lists' own constants.
    const db::Result r = connection.query(QStringLiteral("SELECT * FROM %1").arg(daftar.tabel));
    const int kolom = r.columnIndex(daftar.tabel);
    std::vector<QString> out;
    if (!r.ok() || kolom < 0)
        return out;
    out.reserve(r.rows.size());
    for (const db::Row& row : r.rows)
        out.push_back(row.at(std::size_t(kolom)).text());
    return out;
}

db::Error tambahDaftarBarang(db::Connection& connection, const DaftarBarang& daftar, const QString& teks)
{
    return connection.execute(QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(daftar.tabel), {db::Value(teks)});
}

bool hapusSatuDaftarBarang(db::Connection& connection, const DaftarBarang& daftar, const QString& teks)
{
    // The tables have no key to tell equal rows apart: the embedded engine takes
    // the first by its rowid, the server stops after one row.
    const QString sql =
        connection.engine() == db::Engine::Server
            ? QStringLiteral("DELETE FROM %1 WHERE %1 = ? LIMIT 1")
            : QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %1 = ? LIMIT 1)");
    const db::Result r = connection.query(sql.arg(daftar.tabel), {db::Value(teks)});
    return r.ok() && r.affected == 1;
}

} // namespace students
