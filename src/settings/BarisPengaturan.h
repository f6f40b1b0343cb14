#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

// Rows of the table Pengaturan: one row per kind (Jenis), values in Nilai01 to Nilai20.
namespace settings {

struct BarisPengaturan
{
    db::Row nilai; // Nilai01 .. Nilai20, NULL where never stored
    // Value n (1-based); NULL when absent.
    db::Value operator[](int n) const;
};

// The first row of a kind, or nothing when there is none or it cannot be read.
std::optional<BarisPengaturan> bacaBaris(db::Connection& connection, const QString& jenis);

struct HasilSimpan
{
    enum Status { Tersimpan, TerlaluPanjang, Gagal };
    Status status = Gagal;
    int nilaiTerlaluPanjang = 0; // the first value over the limit, 1-based
    db::Error error;

    bool ok() const { return status == Tersimpan; }
};

// Stores the values into Nilai01, Nilai02, ... of the kind's first row, creating
// the row when the kind has none. A value over the column's limit refuses the
// whole save before anything is written; otherwise the row is written whole or
// not at all. With no values it only makes sure the kind has its row.
HasilSimpan simpanBaris(db::Connection& connection, const QString& jenis, const QStringList& nilai);

} // namespace settings
