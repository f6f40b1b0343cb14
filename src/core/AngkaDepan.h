#pragma once

#include <QStringView>

namespace core {

// The number a text begins with, wherever the program takes a typed or stored
// text as a number: blanks, tabs and line feeds anywhere are passed over; a
// sign, digits, one decimal point and an exponent are read, or a whole number
// written &H (hexadecimal) or &O (octal); reading stops at the first character
// that cannot go on with the number (a comma, say). A text that begins with no
// number reads as 0.
double angkaDepan(QStringView text);

// Made whole: to the nearest whole number, a half to the even neighbour.
double bulatkan(double value);

} // namespace core
