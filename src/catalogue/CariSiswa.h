#pragma once

#include "catalogue/ModelDaftar.h"
#include "platform/db/Database.h"
#include "students/DaftarSiswa.h"

#include <QString>
#include <QStringList>

#include <vector>

// The student picker's list: every student, or those whose joined number,
// national number, full name and nickname contain the typed text.
namespace catalogue {

// The typed text without the characters the search leaves out: ' [ ] \ ; , . /
// (and NUL, which the embedded engine would read as the end of the pattern).
QString bersihkanKataKunci(const QString& teks);

// NIS, NISN, full name and status of every student, in no requested order.
students::Kueri kueriIsiPilih();
// The same columns where the joined text matches "%" + the cleaned text + "%":
// a "%" or "_" typed stays a wildcard, letters match without regard to case.
students::Kueri kueriCariPilih(db::Engine engine, const QString& teks);

// The rows of the query, its four columns each trimmed of blanks; the error when
// the read failed, the rows then empty. A search (pencarian) runs as one: a
// pattern that costs the engine far too much per row stops it (TooCostly).
db::Error bacaDaftarPilih(db::Connection& connection, const students::Kueri& kueri, SelDaftar& rows,
                          bool pencarian = false);

} // namespace catalogue
