#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// The catalogue's two workbooks, written by the student sheet's writer and
// handed to the desktop to open. Each returns the workbook's path, empty when
// none could be made.
namespace catalogue {

// The student whose NIS equals the trimmed number: the student sheet with one row.
QString EksportProfil(db::Connection& connection, const QString& teksNIS);

// The header of the notes sheet, A1 to G1.
const QStringList& headerLembarCatatan();
// The student's notes in key order, one per row, every value as stored but the two times.
QString EksportCatatan(db::Connection& connection, const QString& teksNIS);

} // namespace catalogue
