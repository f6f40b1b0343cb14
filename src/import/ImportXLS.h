#pragma once

#include "platform/WorkbookReader.h"

#include <QString>

// The import's workbook connection: the workbook last chosen, kept open apart from
// the register's own connection until the next choice or the end of the program.
namespace importer {

// The open workbook; each choice replaces it.
platform::WorkbookReader& KoneksiExcel();
// The path of the workbook last chosen, as the path box held it.
QString& FileExcel();

// Closes the workbook open now and opens the one at the path: 0 when it opened,
// else 1 (the workbook then stays closed until the next choice).
int BukaFileExcel(const QString& path);

// The sheet of that name of the open workbook, read whole. False when it cannot
// be read (no workbook open, no such sheet, a damaged sheet).
bool AmbilDataExcel(const QString& sheet, platform::WorkbookReader::Table& table);

} // namespace importer
