#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace testing {

struct Pindaian
{
    QString teks;     // the characters read, start and stop included ("?" for a pattern Code 39 does not have)
    QStringList pola; // each character's nine elements, "w" wide and "n" narrow
    QString galat;    // why the row could not be read
};

// Reads one row of a drawn barcode back into bar and space widths, from its
// left edge (x0) to the end of its white margin (the trailing space and at
// most one module of background), and then into characters,
// with a module of w pixels. The characters come from Code 39 as the
// symbology lays it out, not from the program's table. Widths must be whole
// modules; a picture that went through a printer may be read with a tolerance
// of half a module.
Pindaian pindai(const QImage& image, int y, int w, int x0 = 0, int x1 = -1, bool longgar = false);

// True when every pixel from the given row down is white.
bool semuaPutih(const QImage& image, int dariBaris = 0);

} // namespace testing
