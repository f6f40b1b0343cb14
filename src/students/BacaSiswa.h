#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <vector>

// Reading a student for the input dialog's edit mode.
namespace students {

struct RecordTersimpan
{
    bool ada = false;
    std::vector<db::Value> nilai; // by recordSiswa() index; NULL where there is no value (or no column)
};

// The row whose NIS equals nis (bound as a parameter), read whole into memory.
RecordTersimpan bacaSiswa(db::Connection& connection, const QString& nis);

// The date a stored birth date shows in the picker: the short date "M/d/yyyy",
// also with a time after it (as earlier imports kept dates and times), spaces
// trimmed, within the picker's range. Invalid when the picker cannot show it; the
// edit save then keeps the stored text unless the user changes the picker.
QDate tanggalLahirTampil(const db::Value& stored, const QDate& minimum, const QDate& maximum);
// The text the saves write for the picker's date.
QString teksTanggalLahir(const QDate& date);

} // namespace students
