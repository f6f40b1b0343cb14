#pragma once

#include "platform/db/Database.h"
#include "students/DaftarSiswa.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class SpreadsheetWriter;
}

// The student sheet: a header row of the 81 column names (the third reads
// "STATUS"), bold and blue, then one student per row, every value as stored.
namespace students {

const QStringList& headerLembarSiswa();
// Writes the header row, styled, into row 1 of the writer's sheet.
void tulisHeaderLembarSiswa(platform::SpreadsheetWriter& writer);

// The shape of a sheet that the shared writer fills: the student sheet, and the
// other sheets the program writes the same way.
struct BentukLembar
{
    QString namaBerkas;     // the start of the workbook's file name
    QStringList header;     // row 1, from column A, bold and blue
    int lebarHeader = 0;    // the header's style reaches this many columns, cells without text included
    QList<int> kolomLembar; // the sheet column of each column the query selects
    // The text of a cell from the value stored in selected column n; unset: every value as stored.
    // Runs on the reading thread.
    std::function<QString(int n, const QString& value)> ubahNilai;
};

// Writes the header, then one row per row the query selects, every cell a string.
// Returns the new workbook's path, empty when no workbook could be made. A failed
// read leaves the header alone.
QString tulisLembar(db::Connection& connection, const Kueri& kueri, const BentukLembar& bentuk);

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
