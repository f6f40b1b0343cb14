/*
 * Keeps one workbook reader and one path for the whole program, as function-local statics.
 */
#include "import/ImportXLS.h"

namespace importer {

platform::WorkbookReader& KoneksiExcel()
{
    static platform::WorkbookReader reader;
    return reader;
}

QString& FileExcel()
{
    static QString path;
    return path;
}

int BukaFileExcel(const QString& path)
{
    // The workbook is closed first, so a failed open leaves no workbook open.
    KoneksiExcel().close();
    return KoneksiExcel().open(path) ? 0 : 1;
}

bool AmbilDataExcel(const QString& sheet, platform::WorkbookReader::Table& table)
{
    return KoneksiExcel().readSheet(sheet, table);
}

} // namespace importer
