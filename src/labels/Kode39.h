#pragma once

#include <QLatin1String>
#include <QString>

namespace labels {

class Permukaan;

// The bars of a character, read left to right: "1" is a narrow space and a
// narrow bar, "2" a narrow space and a wide bar, a blank one more narrow space
// (which makes the space after it wide). Character codes 1 and 2 carry the
// asterisk's bars, for the start and stop characters. Empty for a code without
// bars, and for any code outside 0 to 90.
QLatin1String polaKode39(int kodeKarakter);

// The module width for an inner height in pixels: a fortieth of it, made
// whole (a half to the even neighbour), at least 1.
int lebarModul(int tinggiDalam);

// The code's text in capitals, character by character, as it is encoded and printed.
QString hurufBesar(const QString& kode);

// Draws a code as Code 39 between start and stop characters, its text centred
// under the bars, and fits the surface's width to the bars. An empty code only
// clears the surface.
void GambarBarcode(const QString& kode, Permukaan& permukaan);

// The price label: the barcode and code laid out 200 twips higher than the
// surface is, and under the code the price text, two blanks and the name
// (trimmed). The surface ends at the height it had.
void GambarLabelHarga(const QString& kode, Permukaan& permukaan, const QString& hargaJual, const QString& nama);

} // namespace labels
