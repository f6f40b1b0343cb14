#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringView>

#include <memory>

// The generator of prefixed sequential codes and its table of the last run.
namespace labels {

// The largest count a run makes: the counter has seven digits.
constexpr qint64 jumlahKodeMaksimum = 9999999;
QString pesanJumlahKodeMaksimum();

// How many codes a count text asks for: one for each whole number from 1 up to
// its leading number (12.7 makes 12; none for 0, a negative number or a text
// without a number); -1 when that is more than jumlahKodeMaksimum.
qint64 jumlahKode(QStringView teks);

// The prefix exactly as typed, then k in seven digits with leading zeros.
QString kodeOtomatis(const QString& prefix, qint64 k);

// One run on one connection, step by step: empty the table, make the codes,
// hand them over. The emptying and the new codes are kept together or not at
// all; what is not committed is rolled back when the run ends.
class PembuatKode
{
public:
    explicit PembuatKode(db::Connection& connection);
    ~PembuatKode();
    PembuatKode(const PembuatKode&) = delete;
    PembuatKode& operator=(const PembuatKode&) = delete;

    // Empties the table, trying twice; false ends the run (no such table, say).
    bool HapusDataLama();
    // Makes codes 1 to jumlah and keeps them with the emptying. A row that
    // cannot be written is skipped; false when nothing could be kept.
    bool BuatDataBaru(const QString& prefix, qint64 jumlah);
    QString kodeTerakhir() const { return m_kodeTerakhir; }
    qint64 tertulis() const { return m_tertulis; }

    // Writes every code the table holds into a new workbook, one per row in the
    // first column, no header, and opens it; the workbook's path, empty when
    // none could be made.
    QString Eksport();

private:
    db::Connection& m_connection;
    std::unique_ptr<db::Transaction> m_transaksi;
    QString m_kodeTerakhir;
    qint64 m_tertulis = 0;
};

} // namespace labels
