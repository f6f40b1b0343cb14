#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The catalogue's date and time texts. Notes keep their times as ISO text; the
// catalogue shows and writes them in the program's own forms, with the month
// names of the US regional values it writes.
namespace catalogue {

// As stored: "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss".
QString teksTanggalSimpan(const QDate& date);
QString teksWaktuSimpan(const QDateTime& time);
// A stored date, date and time, or date and time with a "T"; invalid for anything else.
QDateTime bacaWaktu(const QString& stored);

// "dd-MMM-yyyy": the profile's date of birth.
QString teksTanggalProfil(const QDate& date);
// From a stored value; a value that is not a date and time stays as stored, NULL is empty.
QString teksWaktuDaftar(const QString& stored);   // "dd-MMM-yyyy  hh:mm:ss", the notes list
QString teksTanggalEkspor(const QString& stored); // "dd/MMM/yyyy", the notes sheet
QString teksWaktuEkspor(const QString& stored);   // "dd-MM-yyyy  hh:mm:ss", the notes sheet
// "dd-MM-yyyy   hh:mm:ss": when the notes were printed.
QString teksWaktuCetak(const QDateTime& time);

} // namespace catalogue
