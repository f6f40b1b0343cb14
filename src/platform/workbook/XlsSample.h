#pragma once

#include <QByteArray>

namespace platform::workbook {

// A small workbook of one sheet, made here, that holds a cell of each kind
// most workbooks hold: a shared string, a text of its own, numbers whole, with
// a fraction and as a date, several in one record, a truth value, an error and
// a formula's text.
QByteArray sampleWorkbook();

// Reads the sample as a child reads a workbook, its cells handed over and
// dropped: the functions a child calls into the shared libraries are then bound
// in this process, and each child forked from it finds them bound, where it
// would look each one up again and write the pages that keep them.
void readSample();

} // namespace platform::workbook
