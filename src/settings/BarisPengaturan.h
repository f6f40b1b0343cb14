#pragma once

#include "platform/db/Database.h"

#include <QString>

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

} // namespace settings
