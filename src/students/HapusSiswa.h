#pragma once

#include "platform/db/Database.h"
#include "students/ModelSiswa.h"

#include <QString>

// Deleting the student of the list's selected row, after two questions.
namespace students {

QString pertanyaanHapusPertama(const BarisSiswa& baris);
QString pertanyaanHapusKedua();
QString laporanHapus(const BarisSiswa& baris);

// True when a row of that NIS was deleted.
bool hapusDariDatabase(db::Connection& connection, const QString& nis);

// Both questions (Yes, No; No the default), the deletion, then the report. True
// when the student was deleted and its list row should go.
bool HapusSiswa(db::Connection& connection, const BarisSiswa& baris);

} // namespace students
