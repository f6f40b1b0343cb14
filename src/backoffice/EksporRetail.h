#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

// Copies of the retail tables in new workbooks. Values the database gives as
// numbers are number cells, every other value a text cell; NULL leaves the cell empty.
namespace backoffice {

// One export link of the back-office page.
struct LinkEkspor
{
    QString nama; // A11 .. A20
    QString caption;
    int top = 0; // twips in the export panel
    QString tabel;
};

// In the panel's order, top to bottom; the goods export first.
const std::vector<LinkEkspor>& daftarLinkEkspor();

// The goods sheet's header texts and the MASTERBARANG column under each (found without regard to case).
const QStringList& headerBarang();
const QStringList& kolomBarang();

// The goods sheet: the header row (bold, blue, A1:Z1) and the eight columns of
// every goods row; a column the table lacks stays empty below its header, a
// missing table leaves the header alone. The finished workbook's path; empty
// when no workbook could be made.
QString eksporBarang(db::Connection& connection);

// Every column of every row of the table from A1 on, no header; a missing table
// gives an empty sheet.
QString eksporTabel(db::Connection& connection, const QString& tabel);

} // namespace backoffice
