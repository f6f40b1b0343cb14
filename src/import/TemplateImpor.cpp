/*
 * Makes the import template workbook and opens it.
 */
#include "import/TemplateImpor.h"

#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "students/LembarSiswa.h"

namespace importer {

QString buatTemplate()
{
    platform::SpreadsheetWriter writer(QStringLiteral("TemplateSiswa"));
    students::tulisHeaderLembarSiswa(writer);
    // If the writer did not open or could not finish, the result is an empty path and nothing is
    // opened.
    if (!writer.isOpen() || !writer.finish())
        return QString();
    platform::DocumentOpener::open(writer.path());
    return writer.path();
}

} // namespace importer
