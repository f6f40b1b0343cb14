/*
 * Reads and writes the settings table one kind at a time. A read keeps the first row of a kind,
 * with all twenty value columns. A save checks the values' lengths first. Then, in one
 * transaction, it makes sure the kind has a row, updates that row's leading columns and commits
 * only when every step succeeded.
 */
#include "settings/BarisPengaturan.h"

#include "core/Pesan.h"

namespace settings {

namespace {

// Two digits, zero-padded: 3 gives Nilai03, and 20 gives Nilai20.
QString namaNilai(int n)
{
    return QStringLiteral("Nilai%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The twenty column names joined for a SELECT: "Nilai01, Nilai02, ..., Nilai20".
QString kolomNilai()
{
    QStringList cols;
    for (int i = 1; i <= 20; ++i)
        cols << namaNilai(i);
    return cols.join(QStringLiteral(", "));
}

// Whether the kind has a row; nothing when the table cannot be read.
std::optional<bool> adaBaris(db::Connection& connection, const QString& jenis, db::Error& error)
{
    const db::Result r =
        connection.query(QStringLiteral("SELECT Jenis FROM Pengaturan WHERE Jenis = ? LIMIT 1"), {db::Value(jenis)});
    // The error is handed back on success too, so the caller's error is ok whenever an answer
    // comes back.
    error = r.error;
    if (!r.ok())
        return std::nullopt;
    return !r.rows.empty();
}

// Writes the values into the first row of the kind, the one every reader takes.
db::Error tulisBarisPertama(db::Connection& connection, const QString& jenis, const QStringList& nilai)
{
    QStringList set;
    db::Params params;
    // Values fill the placeholders in order, and the kind comes last for the WHERE. For example,
    // {"a", "b"} gives SET Nilai01 = ?, Nilai02 = ? with parameters a, b and the kind. Columns
    // after the last value keep what they held.
    for (int i = 0; i < nilai.size(); ++i) {
        set << namaNilai(i + 1) + QStringLiteral(" = ?");
        params.push_back(db::Value(nilai.at(i)));
    }
    params.push_back(db::Value(jenis));
    // The table has no key: the embedded engine finds the first row by its rowid,
    // the server limits the update to the first row it meets.
    const QString sql = connection.engine() == db::Engine::Server
                            ? QStringLiteral("UPDATE Pengaturan SET %1 WHERE Jenis = ? LIMIT 1")
                            : QStringLiteral("UPDATE Pengaturan SET %1 WHERE rowid = "
                                             "(SELECT rowid FROM Pengaturan WHERE Jenis = ? LIMIT 1)");
    return connection.execute(sql.arg(set.join(QStringLiteral(", "))), params);
}

HasilSimpan gagal(const db::Error& error)
{
    HasilSimpan h;
    h.status = HasilSimpan::Gagal;
    // An ok error here means the row was still missing after its insert, so a message of its own
    // takes its place.
    h.error = error.ok() ? db::Error{db::ErrorKind::Other, QStringLiteral("The row was not found")} : error;
    return h;
}

} // namespace

db::Value BarisPengaturan::operator[](int n) const
{
    // 1-based: with twenty values, 1 gives the first and 20 the last, while 0 or 21 gives a NULL
    // value.
    return n >= 1 && std::size_t(n) <= nilai.size() ? nilai[std::size_t(n - 1)] : db::Value();
}

std::optional<BarisPengaturan> bacaBaris(db::Connection& connection, const QString& jenis)
{
    std::optional<BarisPengaturan> first;
    connection.forEach(QStringLiteral("SELECT %1 FROM Pengaturan WHERE Jenis = ?").arg(kolomNilai()),
                       {db::Value(jenis)}, [&](const db::RowCursor& row) {
                           BarisPengaturan b;
                           for (int i = 0; i < row.columnCount(); ++i)
                               b.nilai.push_back(row.value(i));
                           first = std::move(b);
                           // The callback keeps the first row it gets and returns false after it.
                           // With no row, or a failed read, first stays empty.
                           return false;
                       });
    return first;
}

HasilSimpan simpanBaris(db::Connection& connection, const QString& jenis, const QStringList& nilai)
{
    HasilSimpan hasil;
    // Lengths are checked before the count. So a list of 25 whose third value is too long reports
    // TerlaluPanjang with 3, not a failure.
    for (int i = 0; i < nilai.size() && i < 20; ++i) {
        if (core::isianTerlaluPanjang(nilai.at(i))) {
            hasil.status = HasilSimpan::TerlaluPanjang;
            hasil.nilaiTerlaluPanjang = i + 1;
            return hasil;
        }
    }
    // Over twenty values fails before the transaction begins, so nothing is written.
    if (nilai.size() > 20)
        return gagal(db::Error{db::ErrorKind::Other, QStringLiteral("Too many values")});

    db::Transaction transaksi(connection);
    if (!transaksi.beginError().ok())
        return gagal(transaksi.beginError());

    db::Error e;
    std::optional<bool> ada = adaBaris(connection, jenis, e);
    if (!ada)
        return gagal(e);
    if (!*ada) {
        // A missing kind gets its row first; the write below then finds it. Only once.
        e = connection.execute(QStringLiteral("INSERT INTO Pengaturan (Jenis) VALUES (?)"), {db::Value(jenis)});
        if (!e.ok())
            return gagal(e);
        ada = adaBaris(connection, jenis, e);
        // The kind is looked up again after the insert, so the update below is run only against a
        // row this transaction can see.
        if (!ada || !*ada)
            return gagal(e);
    }
    if (!nilai.isEmpty()) {
        e = tulisBarisPertama(connection, jenis, nilai);
        if (!e.ok())
            return gagal(e);
    }
    e = transaksi.commit();
    if (!e.ok())
        return gagal(e);
    // Tersimpan is set only after the commit succeeds.
    hasil.status = HasilSimpan::Tersimpan;
    return hasil;
}

} // namespace settings
