#pragma once

#include "platform/db/Database.h"
#include "students/ModelSiswa.h"

#include <QString>

#include <functional>

// Deleting the student of the list's selected row, after two questions.
namespace students {

QString pertanyaanHapusPertama(const BarisSiswa& baris);
QString pertanyaanHapusKedua();
QString laporanHapus(const BarisSiswa& baris);

enum class HasilHapus { Terhapus, TidakAda, Sibuk, Gagal };
// Deletes the row of that NIS in one transaction, tried again while the database is busy.
HasilHapus hapusDariDatabase(db::Connection& connection, const QString& nis);

// Both questions (Yes, No; No the default), the deletion, then the report. True
// when the student was deleted and its list row should go. masihBoleh, asked
// after the last answer, may still stop it (it tells the user why). A database
// busy through every attempt is reported; nothing was deleted.
bool HapusSiswa(db::Connection& connection, const BarisSiswa& baris, const std::function<bool()>& masihBoleh = {});

} // namespace students
