#pragma once

#include "catalogue/ModelDaftar.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

// The student's profile as the catalogue shows it: three identity rows, then the
// ten sections "A." to "J.", each a title row and its field rows, 86 rows in all.
namespace catalogue {

struct BarisProfil
{
    QString huruf; // a section row's letter, "A." to "J."; empty for a label row
    QString judul; // a section row's title, or a label row's label
    QString kolom; // the column a label row shows; empty for a section row
};

// The 86 rows in their order.
const std::vector<BarisProfil>& barisProfil();

// What one lookup found.
struct ProfilSiswa
{
    bool ada = false;
    QString nisn; // trimmed
    QString nama; // as stored
    // Sub-items 1 to 4 of each of the 86 rows: letter, label or title, ":" and value.
    SelDaftar baris{4};
};

// The student whose NIS equals the number with its blanks trimmed (a parameter,
// plain equality). Not found when there is no such student or the read fails.
ProfilSiswa bacaProfil(db::Connection& connection, const QString& teksNIS);

// Row 8: the place trimmed, ", ", and the date "dd-MMM-yyyy"; a stored date that
// cannot be read as one shows as stored, trimmed.
QString tempatTanggalLahir(const QString& tempat, const QString& tanggal);

} // namespace catalogue
