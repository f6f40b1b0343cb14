#pragma once

#include "platform/db/Database.h"
#include "students/DaftarSiswa.h"

#include <QString>
#include <QStringList>

namespace platform {
class SpreadsheetWriter;
}

// The student sheet: a header row of the 81 column names (the third reads
// "STATUS"), bold and blue, then one student per row, every value as stored.
namespace students {

const QStringList& headerLembarSiswa();
// Writes the header row, styled, into row 1 of the writer's sheet.
void tulisHeaderLembarSiswa(platform::SpreadsheetWriter& writer);

// Writes the sheet for the rows the query selects; the query selects the
// record's columns that lembarKolom() gives, in that order. Returns the new
// workbook's path, empty when no workbook could be made. A failed read leaves
// the header alone.
QString tulisLembarSiswa(db::Connection& connection, const Kueri& kueri, const QStringList& lembarKolom);

// The record's columns that the table has, in record order (all of them when
// the table cannot be asked).
QStringList kolomLembarTersedia(db::Connection& connection);

// The list page's export: the students of the filters, opened for the user.
QString EksporLembarSiswa(db::Connection& connection, const FilterSiswa& filter);

} // namespace students
