#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What the label windows read of the retail goods table, where the database holds it.
namespace labels {

// Every goods code, trimmed, in the order the database gives them; empty when
// the table cannot be read.
QStringList daftarKodeBarang(db::Connection& connection);

struct DataBarang
{
    enum class Hasil { TidakTerbaca, TidakAda, Ada };
    Hasil hasil = Hasil::TidakTerbaca;
    // Of the first row found; nothing where the row holds no value (or the table has no such column).
    std::optional<QString> nama;      // trimmed
    std::optional<QString> teksHarga; // the price text of its selling price
};

// The goods row of a code, looked up trimmed.
DataBarang bacaDataBarang(db::Connection& connection, const QString& kode);

// "Rp." and the selling price's leading number made whole, with the thousands
// grouped as the regional values the program sets write them: 12500 gives Rp.12,500.
QString teksHarga(QStringView hargaJual);

} // namespace labels
