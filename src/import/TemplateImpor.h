#pragma once

#include <QString>

namespace importer {

// The import template: a new workbook holding the student sheet's header row
// alone, handed to the desktop to open. Its path, empty when none could be made.
QString buatTemplate();

} // namespace importer
