/*
 * Saves the input dialog's values as a new MASTERSISWA row or over an existing one. Both paths
 * first call periksa, which trims the values, sizes the list to kolomInput() and stops on an empty
 * NIS or an over-long value. Only then does penulisan pair each present value with its column,
 * keeping only the columns the table reports. The SQL gets one placeholder per value and runs
 * inside a transaction under db::retryWhileBusy, and akhir turns the final error into the status
 * of HasilSimpan.
 */
#include "students/SimpanSiswa.h"

#include "core/Pesan.h"
#include "core/Teks.h"
#include "students/RecordSiswa.h"

#include <QSet>

namespace students {

namespace {

const QString kTabel = QStringLiteral("MASTERSISWA");

// The columns the table really has: a column whose addition failed is skipped,
// as a field that cannot be assigned is. All of them when the table cannot be asked.
QSet<QString> kolomTersedia(db::Connection& connection)
{
    QSet<QString> names;
    db::Error error;
    // Names are lowered on both sides, so the check in penulisan does not depend on the case in
    // which the server spells a column.
    const QStringList columns = connection.tableColumns(kTabel, &error);
    if (!error.ok()) {
        for (const KolomSiswa* k : kolomInput())
            names.insert(k->kolom.toLower());
        return names;
    }
    for (const QString& c : columns)
        names.insert(c.toLower());
    return names;
}

struct Penulisan
{
    QStringList kolom;
    db::Params nilai;
};

Penulisan penulisan(db::Connection& connection, const IsianSiswa& nilai)
{
    const QSet<QString> ada = kolomTersedia(connection);
    Penulisan p;
    const auto& input = kolomInput();
    // Index i is the field's place both in kolomInput() and in nilai; after periksa both lists are
    // the same size, so the second bound matters only for a shorter list.
    for (std::size_t i = 0; i < input.size() && i < nilai.size(); ++i) {
        // A nullopt value, or a column the table lacks, is left out of the statement, so an edit
        // leaves that column as stored and an insert does not name it.
        if (!nilai[i] || !ada.contains(input[i]->kolom.toLower()))
            continue;
        p.kolom << input[i]->kolom;
        p.nilai.push_back(db::Value(*nilai[i]));
    }
    return p;
}

// The outcome of the write: stored, refused as busy after the attempts, cut off
// with its connection, or failed otherwise (a key taken, a row gone).
HasilSimpan::Status akhir(const db::Error& e)
{
    if (e.ok())
        return HasilSimpan::Tersimpan;
    if (e.is(db::ErrorKind::Busy))
        return HasilSimpan::Sibuk;
    return e.is(db::ErrorKind::NotOpen) ? HasilSimpan::Terputus : HasilSimpan::GagalTulis;
}

} // namespace

IsianSiswa rapikan(const IsianSiswa& isian)
{
    IsianSiswa out;
    out.reserve(isian.size());
    for (const auto& v : isian)
        out.push_back(v ? std::optional<QString>(core::trimBlanks(*v)) : std::nullopt);
    return out;
}

HasilSimpan periksa(const IsianSiswa& isian)
{
    HasilSimpan h;
    h.nilai = rapikan(isian);
    // resize pads a short list with nullopt and drops values past the last input field, so every
    // later index is in range, including NIS's index 0 from indeksInput.
    h.nilai.resize(kolomInput().size());
    const int nis = indeksInput(QStringLiteral("NIS"));
    // Example: {"  123 "} trims to "123" and passes; {"   "} trims to empty and {nullopt} holds
    // nothing, so both stop here with indeks 0.
    if (!h.nilai[std::size_t(nis)] || h.nilai[std::size_t(nis)]->isEmpty()) {
        h.status = HasilSimpan::NisKosong;
        h.indeks = nis;
        return h;
    }
    // Only the first over-long value in field order is reported; later ones are not looked at.
    for (std::size_t i = 0; i < h.nilai.size(); ++i) {
        if (h.nilai[i] && core::isianTerlaluPanjang(*h.nilai[i])) {
            h.status = HasilSimpan::TerlaluPanjang;
            h.indeks = int(i);
            return h;
        }
    }
    h.status = HasilSimpan::Tersimpan;
    return h;
}

HasilSimpan simpanSiswaBaru(db::Connection& connection, const IsianSiswa& isian)
{
    HasilSimpan h = periksa(isian);
    if (!h.ok())
        return h;
    // periksa left Tersimpan here; the status is reset to a failure until akhir maps the outcome
    // of the write.
    h.status = HasilSimpan::GagalTulis;

    const Penulisan p = penulisan(connection, h.nilai);
    QStringList tanda;
    // One placeholder per kept column, e.g. NIS, NISN and Status give "INSERT INTO MASTERSISWA
    // (NIS, NISN, Status) VALUES (?, ?, ?)".
    for (qsizetype i = 0; i < p.kolom.size(); ++i)
        tanda << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(kTabel, p.kolom.join(QLatin1String(", ")), tanda.join(QLatin1String(", ")));
    // The lambda is the unit that is tried again when the database is busy, so each attempt opens
    // its own transaction and runs the insert afresh.
    const db::Error e = db::retryWhileBusy([&] {
        db::Transaction transaksi(connection);
        if (!transaksi.beginError().ok())
            return transaksi.beginError();
        const db::Error tulis = connection.execute(sql, p.nilai);
        return tulis.ok() ? transaksi.commit() : tulis;
    });
    h.status = akhir(e);
    return h;
}

HasilSimpan simpanEditSiswa(db::Connection& connection, const QString& nisTerpilih, const IsianSiswa& isian)
{
    HasilSimpan h = periksa(isian);
    if (!h.ok())
        return h;
    h.status = HasilSimpan::GagalTulis;
    if (nisTerpilih.isEmpty())
        return h;

    const Penulisan p = penulisan(connection, h.nilai);
    QStringList set;
    for (const QString& k : p.kolom)
        set << k + QStringLiteral(" = ?");
    db::Params params = p.nilai;
    // nisTerpilih goes last to match the WHERE placeholder, which follows all the SET
    // placeholders; a changed NIS travels among the SET values.
    params.push_back(db::Value(nisTerpilih));

    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE NIS = ?").arg(kTabel, set.join(QLatin1String(", ")));
    const db::Error e = db::retryWhileBusy([&] {
        db::Transaction transaksi(connection);
        if (!transaksi.beginError().ok())
            return transaksi.beginError();
        // The row is looked for first: a server may count an update that changes nothing as no row.
        const db::Result ada = connection.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NIS = ?").arg(kTabel),
                                                {db::Value(nisTerpilih)});
        if (!ada.ok())
            return ada.error;
        // Zero rows or more than one row under that NIS both end the attempt with an Other error,
        // which akhir reports as GagalTulis, and the update is not run.
        if (ada.rows.empty() || ada.rows.front().front().text().toLongLong() != 1)
            return db::Error{db::ErrorKind::Other, QStringLiteral("The student is not there")};
        const db::Error tulis = connection.execute(sql, params);
        return tulis.ok() ? transaksi.commit() : tulis;
    });
    h.status = akhir(e);
    return h;
}

QString pesanGagalSimpanBaru()
{
    return QStringLiteral("Siswa dengan kode / barcode yang sama sudah ada dalam daftar   ");
}

QString pesanGagalSimpanEdit()
{
    return QStringLiteral("Siswa dengan kode yang sama sudah ada dalam daftar   ");
}

QString pesanNisKosong()
{
    return QStringLiteral("NIS belum diisi.");
}

QString infoTersimpanBaru()
{
    return QStringLiteral("Data Siswa berhasil disimpan  ");
}

QString infoTersimpanEdit()
{
    return QStringLiteral("Edit data Siswa berhasil disimpan  ");
}

} // namespace students
