#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

// Saving a student from the input dialog: a new one, or the one being edited.
namespace students {

// What the controls give for the fields of kolomInput(), in that order. An empty
// optional leaves the column as it is stored (never written).
using IsianSiswa = std::vector<std::optional<QString>>;

struct HasilSimpan
{
    // Sibuk: another workstation held the database through every attempt; nothing was written.
    // Terputus: the connection broke under the save or the register cannot be reached; the save
    // may or may not have been stored, and is not tried again on its own.
    enum Status { Tersimpan, NisKosong, TerlaluPanjang, GagalTulis, Sibuk, Terputus };
    Status status = GagalTulis;
    int indeks = -1;  // the field at fault, an index of kolomInput()
    IsianSiswa nilai; // the values as stored: trimmed of spaces

    bool ok() const { return status == Tersimpan; }
};

// Spaces off both ends of every value; tabs and line breaks stay.
IsianSiswa rapikan(const IsianSiswa& isian);
// The checks before any write: a NIS that is empty after trimming, then the first
// value over 250 characters in field order.
HasilSimpan periksa(const IsianSiswa& isian);

// One row added, in one transaction; nothing stored unless every value was. A
// busy database is tried again a few times before the save gives up as Sibuk.
HasilSimpan simpanSiswaBaru(db::Connection& connection, const IsianSiswa& isian);
// The row of nisTerpilih rewritten whole, NIS included, in one transaction. A
// missing row, or an empty nisTerpilih, writes nothing and fails.
HasilSimpan simpanEditSiswa(db::Connection& connection, const QString& nisTerpilih, const IsianSiswa& isian);

QString pesanGagalSimpanBaru();
QString pesanGagalSimpanEdit();
QString pesanNisKosong();
QString infoTersimpanBaru();
QString infoTersimpanEdit();

} // namespace students
