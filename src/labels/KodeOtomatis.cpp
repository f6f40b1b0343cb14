/*
 * Makes automatic codes: it parses a requested count, formats each code, and runs one generation
 * as a single transaction on one connection. HapusDataLama opens the transaction and empties the
 * table. BuatDataBaru must come after it, inserting in batches and then committing. Eksport reads
 * the table back into a workbook afterwards. If HapusDataLama did not succeed first, BuatDataBaru
 * writes nothing and returns false.
 */
#include "labels/KodeOtomatis.h"

#include "core/AngkaDepan.h"
#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"

#include <cmath>

namespace labels {

namespace {

const QString kHapus = QStringLiteral("DELETE FROM KodeOtomatis");
const QString kBaca = QStringLiteral("SELECT Kode FROM KodeOtomatis");

// Rows per insert statement: far fewer round trips and statements than one row each.
constexpr qint64 kBarisPerPerintah = 250;

// Builds one placeholder per row, so perintahTambah(3) gives VALUES (?),(?),(?). The reserve
// covers the four characters that each extra row adds.
QString perintahTambah(qint64 baris)
{
    QString sql = QStringLiteral("INSERT INTO KodeOtomatis (Kode) VALUES (?)");
    sql.reserve(sql.size() + int(baris) * 4);
    for (qint64 i = 1; i < baris; ++i)
        sql += QStringLiteral(",(?)");
    return sql;
}

} // namespace

QString pesanJumlahKodeMaksimum()
{
    return QStringLiteral("Jumlah kode paling banyak 9.999.999");
}

qint64 jumlahKode(QStringView teks)
{
    // The floor comes before the checks, so 12.7 counts as 12 and 0.9 drops below 1 and gives 0.
    // NaN is tested on its own because every comparison with it is false.
    const double n = std::floor(core::angkaDepan(teks));
    if (std::isnan(n) || n < 1)
        return 0;
    if (n > double(jumlahKodeMaksimum))
        return -1;
    return qint64(n);
}

QString kodeOtomatis(const QString& prefix, qint64 k)
{
    return prefix + QStringLiteral("%1").arg(k, 7, 10, QLatin1Char('0'));
}

PembuatKode::PembuatKode(db::Connection& connection) : m_connection(connection) {}

PembuatKode::~PembuatKode() = default;

bool PembuatKode::HapusDataLama()
{
    // There are two attempts. A failed begin drops the transaction object, so the next round
    // starts a new one. A failed delete is retried inside the same transaction.
    for (int percobaan = 0; percobaan < 2; ++percobaan) {
        if (!m_transaksi) {
            m_transaksi = std::make_unique<db::Transaction>(m_connection);
            if (!m_transaksi->beginError().ok()) {
                m_transaksi.reset();
                continue;
            }
        }
        if (m_connection.execute(kHapus).ok())
            return true;
    }
    // Resetting the transaction also makes BuatDataBaru refuse to run, so no codes are written
    // after a failed emptying.
    m_transaksi.reset();
    return false;
}

bool PembuatKode::BuatDataBaru(const QString& prefix, qint64 jumlah)
{
    if (!m_transaksi)
        return false;
    const QString penuh = perintahTambah(kBarisPerPerintah);
    db::Params params;
    params.reserve(std::size_t(kBarisPerPerintah));
    for (qint64 awal = 1; awal <= jumlah; awal += kBarisPerPerintah) {
        // Batches cover 250 codes each. For jumlah 600 they are 1–250, 251–500 and 501–600, and
        // the last batch needs its own statement with 100 placeholders.
        const qint64 akhir = std::min(jumlah, awal + kBarisPerPerintah - 1);
        params.clear();
        for (qint64 k = awal; k <= akhir; ++k)
            params.emplace_back(kodeOtomatis(prefix, k));
        const qint64 baris = akhir - awal + 1;
        if (m_connection.execute(baris == kBarisPerPerintah ? penuh : perintahTambah(baris), params).ok()) {
            m_tertulis += baris;
        } else {
            // One by one, so that only the rows that cannot be written are left out.
            const QString satu = perintahTambah(1);
            for (const db::Value& kode : params) {
                if (m_connection.execute(satu, {kode}).ok())
                    ++m_tertulis;
            }
        }
        // Each batch holds at least one code, so back() is the last code attempted, whether or not
        // it was written.
        m_kodeTerakhir = params.back().text();
    }
    const bool tersimpan = m_transaksi->commit().ok();
    m_transaksi.reset();
    return tersimpan;
}

QString PembuatKode::Eksport()
{
    platform::SpreadsheetWriter writer(QStringLiteral("KodeOtomatis"), platform::SpreadsheetWriter::Options{true});
    if (!writer.isOpen())
        return QString();
    int baris = 0;
    m_connection.forEach(kBaca, {}, [&writer, &baris](const db::RowCursor& row) {
        writer.write(baris++, 0, row.text(0));
        return true;
    });
    if (!writer.finish())
        return QString();
    platform::DocumentOpener::open(writer.path());
    return writer.path();
}

} // namespace labels
