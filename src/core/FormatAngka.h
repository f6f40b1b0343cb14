#pragma once

#include <QString>

// Numbers written with the program's own US regional values, whatever the system locale is.
namespace core {

// Made whole (a half to the even neighbour) and grouped in thousands: 10,000 and -1,235.
QString angkaBulatBerkelompok(double value);

// The shortest decimal form a number is stored and shown in: 10000, 12.5, 1E+20.
QString angkaTeks(double value);

} // namespace core
