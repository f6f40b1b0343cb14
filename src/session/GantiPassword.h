#pragma once

#include "platform/db/Database.h"

#include <QString>

// Changing the password of one account whose old password the user knows.
namespace session {

enum class HasilRubahPassword { Berhasil, LamaSalah, BaruBeda, BaruTerlaluPanjang, Gagal };

// The name must match the stored name exactly and the old password the stored one;
// the new password, typed twice alike, is stored as a hash. Gagal when the
// account has no row or no password text, or the write is refused.
HasilRubahPassword rubahPassword(db::Connection& connection, const QString& nama, const QString& passwordLama,
                                 const QString& passwordBaru1, const QString& passwordBaru2);

} // namespace session
