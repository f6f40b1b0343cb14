#pragma once

#include "catalogue/ModelDaftar.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Notes about a student: one row of MASTERCATATAN each, keyed by the second it
// was saved in, the student's number and the name's initial. A stored note is
// never changed, only deleted.
namespace catalogue {

// The clock the notes take their times from; a test may set its own (an empty function restores the real one).
QDateTime sekarang();
void aturJam(std::function<QDateTime()> jam);

struct RecordCatatan
{
    QString kode;
    QString nis;     // trimmed
    QString tanggal; // the date, stored as "yyyy-MM-dd"
    QString waktu;   // the date and time, stored as "yyyy-MM-dd HH:mm:ss"
    QString nama;    // trimmed
    QString catatan; // as typed
};

// Only blanks (spaces) make a note empty: line breaks and tabs are a note.
bool catatanKosong(const QString& teks);

// "yyyyMMddhhmmss" of the moment, the number and the name's first character (nothing for an empty name).
QString kodeCatatan(const QDateTime& saat, const QString& nis, const QString& nama);

// The record saved at that moment from the editor's two labels and its text.
RecordCatatan buatCatatan(const QDateTime& saat, const QString& labelNIS, const QString& labelNama,
                          const QString& teks);

// Whether a value of the record exceeds its column's limit (the key, the number or the name).
bool catatanTerlaluPanjang(const RecordCatatan& record);

// Appends the row; a key that exists already (a second note in the same second) is refused.
db::Error simpanCatatan(db::Connection& connection, const RecordCatatan& record);

// The notes of a student, newest first, as the notes list shows them: the key
// trimmed, the time "dd-MMM-yyyy  hh:mm:ss", and NIS, name and text joined by " : ".
// Three texts a row. False when they could not be read: the rows are then empty.
bool bacaDaftarCatatan(db::Connection& connection, const QString& teksNIS, SelDaftar& rows);

struct CatatanTersimpan
{
    bool ada = false;
    QString nis;
    QString nama;
    QString catatan;
};
CatatanTersimpan bacaCatatan(db::Connection& connection, const QString& kode);

db::Error hapusCatatan(db::Connection& connection, const QString& kode);

// The eight lines of the delete question.
QString pertanyaanHapusCatatan(const QString& kode, const QString& waktu, const QString& teks);

// Says a note could not be stored; the editor stays open with the text.
QString pesanCatatanGagalDisimpan();

} // namespace catalogue
